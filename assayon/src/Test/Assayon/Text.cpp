// The terminal the runner writes to (lines, and the temporary status text it
// erases) and the text helpers of its reports: padding, numbers, tables.
#include "Text.hpp"

#include "Exception.hpp"

#include <platform/system/process.hpp>
#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <cmath>

namespace assayon {

// Copies of a Terminal share one Impl, so the log and the temporary length stay common to them
// all.
Terminal::Terminal(Action output, Action temp)
    : impl_(std::make_shared<Impl>(Impl{{}, 0, std::move(output), std::move(temp)})) {}

// The cursor is left at the start of the temporary text, so the next call can blank it with spaces
// and step back. With "abcd" showing, putting "ok" sends 4 spaces, 4 backspaces, "ok" and 2
// backspaces, and the stored length becomes 2.
void Terminal::putTemp(const std::string& s) const {
  const auto n = static_cast<std::size_t>(impl_->tempLength);
  const std::size_t len = textLength(s);
  std::string t;
  t.reserve(2 * n + s.size() + len);
  t.append(n, ' ');
  t.append(n, '\b');
  t += s;
  t.append(len, '\b');
  if (impl_->tempAction) impl_->tempAction(t);
  // Updated even when no action shows the text.
  impl_->tempLength = static_cast<long long>(len);
}

void Terminal::putPart(const std::string& s) const {
  // Erase the status text first, or its tail would remain beside a shorter permanent part.
  putTemp(std::string());
  impl_->outputAction(s);
  // Logged after the write, so a part whose output action throws is not in the log.
  impl_->outputLog += s;
}

void Terminal::putLine(const std::string& s) const {
  std::string line = s;
  // The newline travels with the text, so one putPart call erases, writes and logs the whole line.
  line += '\n';
  putPart(line);
}
std::string Terminal::terminalOutput() const { return impl_->outputLog; }
long long Terminal::tempLength() const { return impl_->tempLength; }

void handle(std::FILE* h, const std::string& s) {
  // Written by size, so embedded NUL bytes are kept. The flush keeps text on stdout and stderr in
  // call order.
  std::fwrite(s.data(), 1, s.size(), h);
  std::fflush(h);
}

Terminal stdioTerminal() {
  const bool tty = platform::process::isTerminal(2);
  return Terminal([](const std::string& s) { handle(stdout, s); },
                  tty ? Terminal::Action([](const std::string& s) { handle(stderr, s); }) : Terminal::Action());
}

Terminal nullTerminal() {
  // Output is discarded but putPart still logs it, so terminalOutput works here too.
  return Terminal([](const std::string&) {}, Terminal::Action());
}

// ---- text helpers ------------------------------------------------------------

namespace {
// The byte offset of code point i of s (s.size() when past the end).
std::size_t offsetOf(std::string_view s, std::size_t i) {
  std::size_t off = 0;
  for (; i > 0 && off < s.size(); --i) {
    auto d = platform::utf8::decodeOne(s.substr(off));
    // A byte that does not decode counts as one code point, as in textLength, so positions
    // computed from that length agree with these offsets.
    off += d ? d->length : 1;
  }
  return off;
}
}  // namespace

std::size_t textLength(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t off = 0; off < s.size(); ++n) {
    auto d = platform::utf8::decodeOne(s.substr(off));
    off += d ? d->length : 1;
  }
  return n;
}

std::string ljust(long long n, const std::string& s) {
  const auto len = static_cast<long long>(textLength(s));
  // Text already wide enough is returned whole, never cut; this also keeps the pad count from
  // going negative.
  if (n <= len) return s;
  std::string out = s;
  out.append(static_cast<std::size_t>(n - len), ' ');
  return out;
}

std::string rjust(long long n, const std::string& s) {
  const auto len = static_cast<long long>(textLength(s));
  if (n <= len) return s;
  std::string out(static_cast<std::size_t>(n - len), ' ');
  out += s;
  return out;
}

std::string centre(long long n, const std::string& s) {
  const long long d = n - static_cast<long long>(textLength(s));
  // Below 2 there is nothing to put on the left, and a negative d must not reach the unsigned
  // cast.
  if (d < 2) return ljust(n, s);
  std::string padded(static_cast<std::size_t>(d / 2), ' ');
  padded += s;
  // An odd spare space goes to the right: "ab" in width 7 gets 2 before and 3 after.
  return ljust(n, padded);
}

std::string number(long long n, const std::string& w) {
  std::string out = std::to_string(n);
  out += ' ';
  out += w;
  if (n != 1) out += 's';
  return out;
}

std::string short_(long long n, const std::string& s) {
  const auto len = static_cast<long long>(textLength(s));
  if (len <= n) return s;
  // From width 5 up, the last 3 code points are kept as well. A 20-long text cut to 10 keeps 5,
  // the two dots and 3; cut to 4 it keeps 2 and the dots. Below 2 the dots alone exceed n.
  const long long i = n >= 5 ? 3 : 0;
  const long long keep = std::max(0LL, n - i - 2);
  std::string out = s.substr(0, offsetOf(s, static_cast<std::size_t>(keep)));
  out += "..";
  out += s.substr(offsetOf(s, static_cast<std::size_t>(len - i)));
  return out;
}

std::string oneLine(const std::string& s) {
  std::string out;
  std::size_t off = 0;
  bool pending = false;
  while (off < s.size()) {
    auto d = platform::utf8::decodeOne(std::string_view(s).substr(off));
    const std::size_t l = d ? d->length : 1;
    if (d && platform::unicode::isSpace(d->codePoint)) {
      // A run of whitespace becomes one space, written only when more text follows, so leading and
      // trailing whitespace vanish.
      pending = !out.empty();
    } else {
      if (pending) out += ' ';
      pending = false;
      out.append(s, off, l);
    }
    off += l;
  }
  return out;
}

bool isOneLine(std::string_view s) { return s.find('\n') == std::string_view::npos; }

std::string lpercentage(double p, long long t) {
  int places = 0;
  if (t > 0) {
    // Decimals grow with the sample size: t = 100 gives 0, t = 5000 gives ceil(1.69) = 2, so p =
    // 0.1234 prints as 12.34%.
    const double c = std::ceil(std::log(static_cast<double>(t)) / std::log(10.0) - 2);
    places = c > 0 ? static_cast<int>(c) : 0;
  }
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", places, 100 * p);
  std::string out = buf;
  out += '%';
  return out;
}

std::string rpercentage(double p, long long t) {
  // Pads one-digit percentages to line up with two-digit ones: " 5%" beside "50%".
  std::string out = p < 0.1 ? " " : "";
  out += lpercentage(p, t);
  return out;
}

Lines paragraphs(const std::vector<Lines>& ps) {
  Lines out;
  for (const auto& p : ps) {
    // Skipped before the separator is added, so empty paragraphs leave no doubled blank lines.
    if (p.empty()) continue;
    if (!out.empty()) out.emplace_back();
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

Str ranges(long long k, long long n) {
  if (k == 0) throw ErrorCall("divide by zero");
  long long q = n / k;
  // Division truncates toward zero, but buckets need the floor: n = -3 with k = 10 gives q = -1,
  // hence "-10 -- -1" rather than the bucket starting at 0.
  if ((n % k != 0) && ((n < 0) != (k < 0))) --q;
  const long long m = k * q;
  std::string t = std::to_string(m);
  t += " -- ";
  t += std::to_string(m + k - 1);
  return Str{t};
}

Lines drawTable(const Lines& headers, const std::vector<std::vector<Cell>>& rows) {
  std::vector<long long> widths;
  for (const auto& r : rows)
    for (std::size_t j = 0; j < r.size(); ++j) {
      // Rows may differ in length; widths grows to the longest one.
      if (widths.size() <= j) widths.resize(j + 1, 0);
      widths[j] = std::max(widths[j], static_cast<long long>(textLength(r[j].text)));
    }
  Lines rendered;
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t j = 0; j < r.size(); ++j) {
      if (j > 0) line += ' ';
      const Cell& c = r[j];
      line += c.kind == Cell::LJust ? ljust(widths[j], c.text)
              : c.kind == Cell::RJust ? rjust(widths[j], c.text)
                                      : centre(widths[j], c.text);
    }
    rendered.push_back(std::move(line));
  }
  long long w = 0;
  for (const auto& h : headers) w = std::max(w, static_cast<long long>(textLength(h)));
  for (const auto& r : rendered) w = std::max(w, static_cast<long long>(textLength(r)));
  std::string border = "+";
  // Two extra dashes cover the space boxed puts on each side of the text.
  border.append(static_cast<std::size_t>(w + 2), '-');
  border += '+';
  auto boxed = [w](const std::string& s) {
    std::string line = "| ";
    line += centre(w, s);
    line += " |";
    return line;
  };
  Lines out{border};
  for (const auto& h : headers) out.push_back(boxed(h));
  // Without both parts this rule would only double the top or bottom border.
  if (!headers.empty() && !rows.empty()) out.push_back(border);
  for (const auto& r : rendered) out.push_back(boxed(r));
  out.push_back(border);
  return out;
}

}  // namespace assayon
