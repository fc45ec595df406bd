// Parses and drops JSON documents over and over in a program built with
// AddressSanitizer against the unsanitized libraries of dist/, as a user's
// own sanitized test run is: the memory a dropped document gives back is
// handed to the next parse, small documents and large ones (many chunks,
// long texts, long arrays) in turn, and none of it may be reported.
#include <Data/Orvane.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

// Parses `text` and checks it writes back as `compact`; the value is
// dropped on return.
void roundTrip(const std::string& text, const std::string& compact, const char* what) {
  const auto r = orvane::eitherDecodeStrict<orvane::Value>(std::string_view(text));
  if (r.isLeft()) {
    std::fprintf(stderr, "%s: %s\n", what, r.left().c_str());
    ++failures;
  } else if (orvane::encodeStrict(r.right()).toString() != compact) {
    std::fprintf(stderr, "%s: written back differently\n", what);
    ++failures;
  }
}

// A document of `n` objects, each with a short array and a text, then one
// long text and one long array: its nodes fill many chunks, and the long
// parts take blocks of their own. Returns the text and its compact form.
std::pair<std::string, std::string> large(int n) {
  std::string text = "[", compact = "[";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i), s = "\"text number " + k + " of the document\"";
    text += "{\"k\": " + k + ", \"l\": [true, null, " + k + "], \"s\": " + s + "}, ";
    compact += "{\"k\":" + k + ",\"l\":[true,null," + k + "],\"s\":" + s + "},";
  }
  const std::string longText = "\"" + std::string(200000, 'x') + "\"";
  text += longText + ", [";
  compact += longText + ",[";
  for (int i = 0; i < 30000; ++i) {
    if (i) text += ", ", compact += ",";
    text += std::to_string(i);
    compact += std::to_string(i);
  }
  return {text + "]]", compact + "]]"};
}

}  // namespace

int main() {
  const std::string small = "[1.5e3, {\"a\": [true]}]", smallCompact = "[1500,{\"a\":[true]}]";
  const auto [bigText, bigCompact] = large(5000);
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 200; ++i) roundTrip(small, smallCompact, "small document");
    roundTrip(bigText, bigCompact, "large document");
  }
  // Documents dropped in another order than they were parsed.
  std::vector<orvane::Value> held;
  for (int i = 0; i < 6; ++i) {
    auto r = orvane::eitherDecodeStrict<orvane::Value>(std::string_view(i % 2 ? small : bigText));
    if (r.isRight()) held.push_back(r.right());
  }
  for (std::size_t i = 0; i < held.size(); i += 2) held[i] = orvane::Value();
  roundTrip(bigText, bigCompact, "large document after partial drops");
  held.clear();
  roundTrip(small, smallCompact, "small document at the end");
  if (failures == 0) std::printf("ok\n");
  return failures == 0 ? 0 : 1;
}
