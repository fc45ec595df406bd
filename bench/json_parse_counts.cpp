// The JSON parse of the corpus documents split into calls of their own, for
// counting instructions under callgrind: per document, one warm-up parse
// and drop (warmUp), then four parses whose values are kept (parseKept),
// their four drops (dropKept) and four parses each dropped at once
// (parseAndDrop), then four parses each read whole twice through the public
// accessors (bench::readAll: firstWalk, then secondWalk over the same
// value). Then twelve more parses (parseToRead) read as a program reads
// (bench::readAsProgram: numbers as doubles, members looked up by copies of
// their keys): four read by firstRead then secondRead (members in the order
// the iteration gives), four by firstReadShuffled then secondReadShuffled
// (in the fixed shuffled order), four by firstReadParts (numbers by their
// coefficient and exponent instead). Each counted call is a function of its
// own, never in line, so `callgrind_annotate --inclusive=yes` gives its
// cost, which divided by its calls (4 per document given; parseToRead 12)
// is the figure per document:
//
//   valgrind --tool=callgrind --callgrind-out-file=out json_parse_counts twitter.json
//   callgrind_annotate --inclusive=yes out | grep -E 'parse|drop|first|second'
//
// The cost of reading a document whole above its parse is firstWalk's (or
// firstRead's); a walk over what an earlier walk made, secondWalk's (or
// secondRead's).
//
// Usage: json_parse_counts [file...] (names in data/json-corpus; none: the
// three documents).

#include <Data/Orvane/Parser.hpp>
#include <platform/core/inline.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "json_read_all.hpp"

namespace {

SUITE_NOINLINE orvane::ParseResult parseKept(const std::string& text) { return orvane::jsonEOF_().runStrict(text); }

// The parses of the reads as a program reads: their own function, so that
// parseKept's count stays that of its eight calls a document (the bytes
// handed as a span, a body of its own that the compiler cannot fold into
// parseKept's).
SUITE_NOINLINE orvane::ParseResult parseToRead(const std::string& text) {
  return orvane::jsonEOF_().runStrict(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

SUITE_NOINLINE void dropKept(orvane::ParseResult& r) { r = orvane::ParseResult(); }

SUITE_NOINLINE bool parseAndDrop(const std::string& text) { return orvane::jsonEOF_().runStrict(text).ok; }

SUITE_NOINLINE std::uint64_t firstWalk(const orvane::Value& v) { return bench::readAll(v); }

SUITE_NOINLINE std::uint64_t secondWalk(const orvane::Value& v) { return bench::readAll(v) + 1; }

SUITE_NOINLINE std::uint64_t firstRead(const orvane::Value& v) {
  return bench::readAsProgram(v, bench::LookupOrder::members);
}

SUITE_NOINLINE std::uint64_t secondRead(const orvane::Value& v) {
  return bench::readAsProgram(v, bench::LookupOrder::members) + 1;
}

SUITE_NOINLINE std::uint64_t firstReadShuffled(const orvane::Value& v) {
  return bench::readAsProgram(v, bench::LookupOrder::shuffled);
}

SUITE_NOINLINE std::uint64_t secondReadShuffled(const orvane::Value& v) {
  return bench::readAsProgram(v, bench::LookupOrder::shuffled) + 1;
}

SUITE_NOINLINE std::uint64_t firstReadParts(const orvane::Value& v) {
  return bench::readAsProgram(v, bench::LookupOrder::members, bench::NumberRead::parts);
}

// (Its own body, so that the compiler does not fold it into parseAndDrop.)
SUITE_NOINLINE std::uint64_t warmUp(const std::string& text) { return orvane::jsonEOF_().runStrict(text).position; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) names.push_back(argv[i]);
  if (names.empty()) names = {"canada.json", "citm_catalog.json", "twitter.json"};
  for (const std::string& name : names) {
    std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    bool ok = warmUp(text) == text.size();
    for (int i = 0; i < 4; ++i) {
      orvane::ParseResult r = parseKept(text);
      ok = ok && r.ok;
      dropKept(r);
    }
    for (int i = 0; i < 4; ++i) ok = parseAndDrop(text) && ok;
    for (int i = 0; i < 4; ++i) {
      orvane::ParseResult r = parseKept(text);
      const std::uint64_t first = firstWalk(r.value);
      ok = ok && r.ok && secondWalk(r.value) == first + 1;
    }
    for (int i = 0; i < 4; ++i) {
      orvane::ParseResult r = parseToRead(text);
      const std::uint64_t first = firstRead(r.value);
      ok = ok && r.ok && secondRead(r.value) == first + 1;
    }
    for (int i = 0; i < 4; ++i) {
      orvane::ParseResult r = parseToRead(text);
      const std::uint64_t first = firstReadShuffled(r.value);
      ok = ok && r.ok && secondReadShuffled(r.value) == first + 1;
    }
    for (int i = 0; i < 4; ++i) {
      orvane::ParseResult r = parseToRead(text);
      ok = ok && r.ok && firstReadParts(r.value) != 0;
    }
    std::printf("%s: %s\n", name.c_str(), ok ? "parsed" : "FAILED");
  }
  return 0;
}
