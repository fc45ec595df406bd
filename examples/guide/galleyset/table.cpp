// A report table: columns padded to a width counted in characters.
#include <Galleyset.hpp>
#include <Galleyset/Render/String.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using galleyset::Doc;

struct Row {
  std::string city;
  std::string country;
  long long visits;
};

// The width galleyset counts for a text: its number of code points.
long long widthOf(const std::string& s) { return static_cast<long long>(platform::Text(s).length()); }

// s after spaces, so that it ends at column n of its cell.
Doc<> right(long long n, const std::string& s) { return galleyset::spaceRun(n - widthOf(s)) + Doc<>(s); }

// Terminal cells of a text, by a rough rule of this program's own: two for
// the wide East Asian blocks (CJK ideographs, kana, Hangul, full-width
// forms), one for anything else.
long long cellsOf(const std::string& s) {
  long long n = 0;
  for (char32_t c : platform::Text(s)) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                      (c >= 0x20000 && c <= 0x3FFFD);
    n += wide ? 2 : 1;
  }
  return n;
}

// A cell whose width is the count given: Doc<>::Text(n, t) records n as the
// text's width, and the layout (fill included) counts that.
Doc<> cell(const std::string& s) { return Doc<>::Text(cellsOf(s), platform::Text(s)); }

// The table: the first two columns left-aligned and padded with fill, the
// last right-aligned; `text` makes a cell's document.
template <class MakeCell>
std::string table(const std::vector<Row>& rows, MakeCell text, long long (*measure)(const std::string&)) {
  long long w1 = measure("city"), w2 = measure("country"), w3 = measure("visits");
  for (const Row& r : rows) {
    w1 = std::max(w1, measure(r.city));
    w2 = std::max(w2, measure(r.country));
    w3 = std::max(w3, widthOf(std::to_string(r.visits)));
  }
  auto line = [&](const Doc<>& a, const Doc<>& b, const std::string& c) {
    return galleyset::fill(w1, a) + Doc<>("  ") + galleyset::fill(w2, b) + Doc<>("  ") + right(w3, c);
  };
  std::vector<Doc<>> lines{line(Doc<>("city"), Doc<>("country"), "visits"),
                           line(Doc<>(std::string(w1, '-')), Doc<>(std::string(w2, '-')), std::string(w3, '-'))};
  for (const Row& r : rows) lines.push_back(line(text(r.city), text(r.country), std::to_string(r.visits)));
  // vsep breaks every line: nothing groups it onto one.
  return galleyset::renderString(galleyset::layoutPretty(galleyset::defaultLayoutOptions, galleyset::vsep(lines)));
}

int main() {
  const std::vector<Row> rows{{"Zürich", "Schweiz", 1204}, {"東京", "日本", 987}, {"Lyon", "France", 56}};
  // Widths in code points: "Zürich" is 6 wide (7 bytes), "東京" 2 (6 bytes).
  std::cout << table(rows, [](const std::string& s) { return Doc<>(s); }, widthOf) << "\n\n";
  // Widths in terminal cells: "東京" is 4 wide.
  std::cout << table(rows, cell, cellsOf) << "\n";
}
