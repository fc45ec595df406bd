// Every JSON road's outcome over a set of inputs, one line per input and
// road, so that two builds of the parser can be compared by `diff`: the
// conformance suite (data/json-test-suite), the fuzz seeds of the JSON
// parser target (fuzz/orvane/json_parser, less the first byte, which the
// target spends on its cut points) and the corpus (data/json-corpus).
//
// The roads: the value parsers over complete input (eager first-wins,
// on demand, last-wins, rejecting, accumulating, first-wins without the end
// of input, from a span and from shared bytes), the lazy road, the parser
// facility, the decoding entry points (direct and over pieces, into a Value
// and into a vector of Values) and the pull reader's skip. The roads over
// pieces are run whole, cut in two at every byte (inputs above 64 KiB: the
// first and last 256 cuts and every 4099th between) and in one-byte pieces.
// A cut road prints one line when every cut gives the outcome of the whole
// input, and otherwise a line per cut that does not.
//
// An outcome: "ok @<position> <hash>" (the hash of the value as written by
// the encoder, FNV-1a 64) or "fail @<position> [<labels>] <message>";
// "ok <hash>" / "fail <text>" for the decoding entry points, whose refusal
// is one text.
//
// Usage: json_outcomes [file...] (no file: the three sets above), output on
// stdout.

#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace pp = platform::parser;
using orvane::ParseResult;
using orvane::Value;

std::string hashOf(const Value& v) {
  const platform::Bytes out = orvane::encoding::value(v).toBytes();
  std::uint64_t h = 14695981039346656037ull;
  for (const std::uint8_t b : out.span()) h = (h ^ b) * 1099511628211ull;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return std::string(buf) + " (" + std::to_string(out.size()) + " bytes)";
}

std::string failure(std::uint64_t position, const std::vector<std::string>& contexts, const std::string& message) {
  std::string out = "fail @" + std::to_string(position) + " [";
  for (std::size_t i = 0; i < contexts.size(); ++i) out += (i ? "|" : "") + contexts[i];
  return out + "] " + message;
}

std::string describe(const ParseResult& r) {
  if (r.ok) return "ok @" + std::to_string(r.position) + " " + hashOf(r.value);
  return failure(r.position, r.contexts, r.message) + " / " + r.failureText();
}

std::string describe(const pp::Result<Value>& r) {
  if (r.isPartial()) return "partial";
  if (r.isDone()) return "ok @" + std::to_string(r.position()) + " " + hashOf(r.value());
  return failure(r.position(), r.contexts(), r.message());
}

template <class T>
std::string describe(const platform::Either<std::string, T>& r) {
  if (r.isLeft()) return "fail " + r.left();
  if constexpr (std::is_same_v<T, Value>) {
    return "ok " + hashOf(r.right());
  } else {
    return "ok " + hashOf(Value(orvane::Array(orvane::ValueVector(r.right().begin(), r.right().end()))));
  }
}

// The input as pieces.
using Pieces = std::vector<std::string_view>;

platform::LazyBytes lazyOf(const Pieces& pieces) {
  std::vector<platform::Bytes> chunks;
  chunks.reserve(pieces.size());
  for (const std::string_view p : pieces) chunks.push_back(platform::Bytes::copy(p));
  return platform::LazyBytes::fromChunks(chunks);
}

std::string facility(const orvane::ValueParser& p, const Pieces& pieces) {
  pp::Result<Value> r = pp::parse(p.parser(), std::string_view());
  // (An empty piece would tell the facility that the input ends.)
  for (const std::string_view piece : pieces)
    if (!piece.empty()) r = std::move(r).feed(piece);
  return describe(std::move(r).feed(""));
}

struct PieceRoad {
  const char* name;
  std::function<std::string(const Pieces&)> run;
};

const std::vector<PieceRoad>& pieceRoads() {
  static const std::vector<PieceRoad> roads = {
      {"lazy eager", [](const Pieces& p) { return describe(orvane::jsonEOF_().runLazy(lazyOf(p))); }},
      {"lazy on-demand", [](const Pieces& p) { return describe(orvane::jsonEOF().runLazy(lazyOf(p))); }},
      {"lazy last-wins", [](const Pieces& p) { return describe(orvane::jsonLast_().runLazy(lazyOf(p))); }},
      {"lazy prefix", [](const Pieces& p) { return describe(orvane::json_().runLazy(lazyOf(p))); }},
      {"facility eager", [](const Pieces& p) { return facility(orvane::jsonEOF_(), p); }},
      {"facility on-demand", [](const Pieces& p) { return facility(orvane::jsonEOF(), p); }},
      {"decode lazy Value",
       [](const Pieces& p) { return describe(orvane::decoding::eitherDecode<Value>(lazyOf(p))); }},
      {"decode lazy [Value]",
       [](const Pieces& p) { return describe(orvane::decoding::eitherDecode<std::vector<Value>>(lazyOf(p))); }},
  };
  return roads;
}

struct WholeRoad {
  const char* name;
  std::function<std::string(std::span<const std::uint8_t>)> run;
};

const std::vector<WholeRoad>& wholeRoads() {
  static const std::vector<WholeRoad> roads = {
      {"strict eager", [](auto in) { return describe(orvane::jsonEOF_().runStrict(in)); }},
      {"strict eager bytes",
       [](auto in) { return describe(orvane::jsonEOF_().runStrict(platform::Bytes::copy(in))); }},
      {"strict on-demand", [](auto in) { return describe(orvane::jsonEOF().runStrict(in)); }},
      {"strict on-demand bytes",
       [](auto in) { return describe(orvane::jsonEOF().runStrict(platform::Bytes::copy(in))); }},
      {"strict last-wins", [](auto in) { return describe(orvane::jsonLast_().runStrict(in)); }},
      {"strict last-wins on-demand", [](auto in) { return describe(orvane::jsonLast().runStrict(in)); }},
      {"strict rejecting", [](auto in) { return describe(orvane::jsonNoDup_().runStrict(in)); }},
      {"strict accumulating", [](auto in) { return describe(orvane::jsonAccum_().runStrict(in)); }},
      {"strict prefix", [](auto in) { return describe(orvane::json_().runStrict(in)); }},
      {"strict prefix on-demand", [](auto in) { return describe(orvane::json().runStrict(in)); }},
      {"decode strict Value", [](auto in) { return describe(orvane::decoding::eitherDecodeStrict<Value>(in)); }},
      {"decode strict [Value]",
       [](auto in) { return describe(orvane::decoding::eitherDecodeStrict<std::vector<Value>>(in)); }},
      {"reader skip",
       [](auto in) {
         orvane::Reader reader(in);
         const bool ok = reader.skip();
         return std::string(ok ? "ok" : "fail") + " @" + std::to_string(reader.position() - in.data()) +
                (reader.atEnd() ? " at end" : " not at end");
       }},
  };
  return roads;
}

// The cut points of an input of n bytes (see the top of the file).
std::vector<std::size_t> cutsOf(std::size_t n) {
  std::vector<std::size_t> cuts;
  if (n <= 65536) {
    for (std::size_t i = 0; i <= n; ++i) cuts.push_back(i);
    return cuts;
  }
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < 256 || n - i < 256 || i % 4099 == 0) cuts.push_back(i);
  }
  return cuts;
}

void outcomes(const std::string& name, const std::string& text) {
  const std::span<const std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (const WholeRoad& road : wholeRoads()) std::printf("%s | %s: %s\n", name.c_str(), road.name, road.run(in).c_str());
  const std::string_view all(text);
  Pieces singles;
  for (std::size_t i = 0; i < all.size(); ++i) singles.push_back(all.substr(i, 1));
  const std::vector<std::size_t> cuts = cutsOf(all.size());
  for (const PieceRoad& road : pieceRoads()) {
    const std::string whole = road.run({all});
    std::printf("%s | %s whole: %s\n", name.c_str(), road.name, whole.c_str());
    std::size_t differing = 0;
    for (const std::size_t i : cuts) {
      const std::string cut = road.run({all.substr(0, i), all.substr(i)});
      if (cut == whole) continue;
      ++differing;
      std::printf("%s | %s cut at %zu: %s\n", name.c_str(), road.name, i, cut.c_str());
    }
    std::printf("%s | %s cut: %zu cuts, %zu not as whole\n", name.c_str(), road.name, cuts.size(), differing);
    const std::string bytes = road.run(singles);
    std::printf("%s | %s one-byte pieces: %s\n", name.c_str(), road.name,
                bytes == whole ? "as whole" : bytes.c_str());
  }
  std::fflush(stdout);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The files of a folder, by name.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) outcomes(argv[i], readFile(argv[i]));
    return 0;
  }
  const std::filesystem::path data = SUITE_DATA_DIR;
  const std::filesystem::path root = (data / "..").lexically_normal();
  for (const char* set : {"json-test-suite/test_parsing", "json-test-suite/test_transform"}) {
    for (const auto& p : filesIn(data / set)) outcomes(std::string(set) + "/" + p.filename().string(), readFile(p));
  }
  for (const auto& p : filesIn(root / "fuzz/orvane/json_parser")) {
    const std::string seed = readFile(p);
    outcomes("fuzz seed " + p.filename().string(), seed.empty() ? seed : seed.substr(1));
  }
  for (const auto& p : filesIn(data / "json-corpus")) {
    if (p.extension() == ".json") outcomes("json-corpus/" + p.filename().string(), readFile(p));
  }
  return 0;
}
