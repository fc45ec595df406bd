// The output of every JSON encoder, as one line per input and road:
//   <name> <bytes> <64-bit FNV-1a of the bytes>
// over the corpus documents, the parsing and transform suites and the fuzz
// seeds (each parsed into a Value and written by the value writer, the typed
// encoder of Value, the Encoding of a Value, the Encoding combinators and a
// sink of tiny chunks), the corpus documents decoded into the benchmark
// structs (typed, generated, and through toJSON), and number and string
// tables (random doubles and floats over all bit patterns, subnormals,
// integral values and the neighbours of every power of ten; integers at each
// digit count; strings with every escape). Two trees are compared byte for
// byte by the diff of two runs:
//   encode_digest > old.txt      (on the old tree)
//   encode_digest > new.txt && diff old.txt new.txt
//   encode_digest --dump DIR     also writes each output to DIR/<name>
// Inputs: the data folder built in (SUITE_DATA_DIR) and the fuzz seeds
// beside it, or the folders given as arguments.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_typed_documents.hpp"
#include "bench_typed_generated.hpp"
#include "bench_typed_records.hpp"

namespace fs = std::filesystem;

namespace {

// Set at most once, in main, before any output is made. Empty means that only the digest lines are
// printed.
std::string dumpDir;

// Each byte is mixed in before the multiplication, so the result depends on the order of the bytes
// as well as their values. The product wraps modulo 2^64, which is well defined for unsigned
// integers.
std::uint64_t fnv(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  // Reading as unsigned char keeps a byte such as 0xff at 255; a signed char would extend its sign
  // over the upper bits of h.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Both other overloads end here. A dump goes into one flat folder, so "corpus/a.json/value"
// becomes the file "corpus_a.json_value"; names must stay distinct after that replacement, because
// opening the stream truncates an existing file.
void line(const std::string& name, std::string_view bytes) {
  std::printf("%s %zu %016llx\n", name.c_str(), bytes.size(), static_cast<unsigned long long>(fnv(bytes)));
  if (!dumpDir.empty()) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    // Binary mode keeps the file byte for byte equal to what was hashed, with no newline
    // translation.
    std::ofstream(dumpDir + "/" + file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}
// The temporary made by toString lives until the call returns, so the view passed on stays valid.
void line(const std::string& name, const platform::Bytes& b) { line(name, b.toString()); }
void line(const std::string& name, const platform::LazyBytes& b) { line(name, b.toStrict()); }

// A file that cannot be opened gives an empty string and no error, which the callers then hand to
// the parser or decoder like any other text.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The value rebuilt through the Encoding and Series combinators.
orvane::Encoding viaCombinators(const orvane::Value& v) {
  namespace e = orvane::encoding;
  using orvane::Tag;
  // The tag picks the accessor, so each dereference below matches the kind just tested. Arrays and
  // objects recurse once per nesting level, so a deep document uses stack in proportion to its
  // depth.
  switch (v.tag()) {
    case Tag::Object: {
      orvane::Series s;
      for (const auto& [k, x] : *v.asObject()) s += e::pair(k, viaCombinators(x));
      return e::pairs(s);
    }
    case Tag::Array: {
      std::vector<orvane::Value> xs(v.asArray()->begin(), v.asArray()->end());
      return e::list([](const orvane::Value& x) { return viaCombinators(x); }, xs);
    }
    case Tag::String:
      return e::text(*v.asString());
    case Tag::Number:
      return e::scientific(*v.asNumber());
    case Tag::Bool:
      return e::bool_(*v.asBool());
    // Null leaves the switch for the return below, which also keeps every path returning a value.
    case Tag::Null:
      break;
  }
  return e::null_();
}

void valueRoads(const std::string& name, const orvane::Value& v) {
  {
    platform::Sink s;
    orvane::builder::encodeToBuilder(s, v);
    line(name + "/value", s.finishStrict());
  }
  {
    // The same call on the same value as above, with only the sink's options changed. If this
    // digest differs from that of "/value", the bytes depend on how the output is split into
    // chunks.
    platform::Sink s(platform::Sink::Options{1, 7, 3});
    orvane::builder::encodeToBuilder(s, v);
    line(name + "/value-tiny-chunks", s.finishStrict());
  }
  line(name + "/encode", orvane::encode(v));
  line(name + "/encoding", orvane::encoding::value(v).toBytes());
  line(name + "/combinators", viaCombinators(v).toBytes());
}

void jsonFiles(const fs::path& dir, const std::string& label) {
  // A missing folder is skipped without a line, so two runs are comparable only if both find the
  // same folders.
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory iteration has no specified order; without the sort, two runs could differ in line
  // order alone.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string text = readFile(f);
    orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    const std::string name = label + "/" + f.filename().string();
    // Rejected texts get a line too, so a change in what the parser accepts shows up in the diff.
    // No dump file is written for them.
    if (!r.ok) {
      std::printf("%s unparsed\n", name.c_str());
      continue;
    }
    valueRoads(name, r.value);
  }
}

// Writes one value by five roads, three of them through different entry points for a whole output.
// The value is only read, so all five start from the same state.
template <class T>
void typedRoads(const std::string& name, const T& x) {
  line(name + "/typed-encode", orvane::encode(x));
  line(name + "/typed-strict", orvane::encodeStrict(x));
  line(name + "/typed-encoding", orvane::toEncoding(x).toBytes());
  {
    platform::Sink s(platform::Sink::Options{1, 5, 2});
    orvane::toEncoding(s, x);
    line(name + "/typed-tiny-chunks", s.finishStrict());
  }
  // Builds a Value first and encodes that, unlike the roads above, which start from the typed
  // object.
  line(name + "/typed-tojson", orvane::encode(orvane::toJSON(x)));
}

template <class T>
void typedDocument(const fs::path& file, const std::string& name) {
  const std::string text = readFile(file);
  auto r = orvane::eitherDecodeStrict<T>(std::string_view(text));
  // A failed decode prints a marker and returns, so the remaining inputs still run and the failure
  // appears in the diff.
  if (r.isLeft()) {
    std::printf("%s undecoded\n", name.c_str());
    return;
  }
  typedRoads(name, std::move(r).right());
}

// Doubles: every bit pattern at random, subnormals, integral values, the
// neighbours of every power of ten and of the form's switches (0.1, 10^7).
std::vector<double> doubles() {
  // The fixed seed makes repeated runs of one build draw the same values; adding or removing a
  // draw shifts all the random ones after it.
  std::mt19937_64 g(20261218);
  std::vector<double> xs;
  // About one pattern in 2048 has all exponent bits set, so some hundreds of these are NaN or
  // infinite.
  for (int i = 0; i < 1000000; ++i) xs.push_back(std::bit_cast<double>(g()));
  // The mask keeps the sign and the 52 fraction bits and clears the exponent, leaving a subnormal
  // or a zero of either sign.
  for (int i = 0; i < 300000; ++i) xs.push_back(std::bit_cast<double>(g() & 0x800FFFFFFFFFFFFFULL));
  // The shift of 0 to 63 spreads the magnitudes; without it nearly all values would have 18 or 19
  // digits.
  for (int i = 0; i < 300000; ++i) xs.push_back(static_cast<double>(static_cast<std::int64_t>(g()) >> (g() % 64)));
  for (int i = 0; i < 300000; ++i) xs.push_back(static_cast<double>(g() % 100000000) / 1024.0);
  for (int i = 0; i < 100000; ++i) xs.push_back(static_cast<double>(g() % 1000000) / 100.0);
  // Dyadic values about the 15-digit and 6-digit lengths: m / 2^k and
  // integers about 10^15, 10^16 and 2^53.
  for (int i = 0; i < 300000; ++i)
    xs.push_back(std::ldexp(static_cast<double>(g() >> (g() % 40 + 11)), -static_cast<int>(g() % 40)));
  // Doubles above 2^53 are 2 apart, so around 10^16 an odd offset rounds to an even neighbour and
  // some values repeat.
  for (double base : {1e15, 1e16, 9007199254740992.0, 1e6, 1e7})
    for (int d = -3000; d <= 3000; ++d) xs.push_back(base + d);
  // The ends overrun on purpose of range: 10^-325 underflows to 0 and 10^309 overflows to
  // infinity, so the steps below also reach the smallest subnormals and the largest finite double.
  for (int e = -325; e <= 309; ++e) {
    const double p = std::pow(10.0, e);
    double x = p;
    // Four steps down, then nine values going up, cover p and four neighbours on each side. From
    // infinity the first step down lands on the largest finite double.
    for (int k = 0; k < 4; ++k) x = std::nextafter(x, 0.0);
    for (int k = 0; k < 9; ++k, x = std::nextafter(x, std::numeric_limits<double>::infinity())) {
      xs.push_back(x);
      xs.push_back(-x);
    }
  }
  // Some entries coincide: 5e-324 is denorm_min, and 2^53 + 1 has no double of its own.
  const double specials[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::epsilon(),
                             9007199254740992.0,
                             9007199254740993.0,
                             1e7,
                             9999999.999999998,
                             0.1,
                             0.09999999999999999,
                             1e23,
                             5e-324,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  xs.insert(xs.end(), std::begin(specials), std::end(specials));
  return xs;
}

std::vector<float> floats() {
  std::mt19937 g(1218);
  std::vector<float> xs;
  for (int i = 0; i < 500000; ++i) xs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(g())));
  // The single-precision counterpart of the mask in doubles: sign and 23 fraction bits kept,
  // exponent cleared.
  for (int i = 0; i < 100000; ++i) xs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(g()) & 0x807FFFFFU));
  for (int i = 0; i < 100000; ++i) xs.push_back(static_cast<float>(g() % 100000) / 64.0F);
  for (int i = 0; i < 100000; ++i)
    xs.push_back(std::ldexp(static_cast<float>(g() >> (g() % 20 + 8)), -static_cast<int>(g() % 20)));
  for (int e = -45; e <= 38; ++e) {
    float x = std::pow(10.0F, static_cast<float>(e));
    // Three steps down and seven values up give the power and three neighbours on each side,
    // positive only. Near 10^-45 the steps down stop at 0.
    for (int k = 0; k < 3; ++k) x = std::nextafter(x, 0.0F);
    for (int k = 0; k < 7; ++k, x = std::nextafter(x, std::numeric_limits<float>::infinity())) xs.push_back(x);
  }
  return xs;
}

std::vector<long long> integers() {
  std::mt19937_64 g(66);
  std::vector<long long> xs = {0, 1, -1, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
  long long p = 1;
  // Stops at 10^18 because 10^19 does not fit a long long. Each turn adds the change of digit
  // count, such as 99, 100 and 101 for d = 2, with both signs.
  for (int d = 1; d <= 18; ++d) {
    p *= 10;
    for (long long x : {p - 1, p, p + 1}) {
      xs.push_back(x);
      xs.push_back(-x);
    }
  }
  // The right shift keeps the sign, so a shift of 63 gives 0 or -1 and smaller shifts give longer
  // numbers.
  for (int i = 0; i < 500000; ++i) xs.push_back(static_cast<long long>(g()) >> (g() % 64));
  return xs;
}

std::vector<std::string> strings() {
  std::mt19937 g(7);
  // The NUL needs the sized constructor, since a literal "\0" would become an empty string. The
  // byte 0xff never occurs in valid UTF-8. The first three entries need no escape, and the loop
  // below relies on their position.
  const std::string alphabet[] = {"a", "Z", " ", "\"", "\\", "/", "\n", "\r", "\t", "\b", "\f", std::string(1, '\0'),
                                  "\x01", "\x1f", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xff", "q"};
  std::vector<std::string> xs;
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    // Counts alphabet entries, not bytes: up to 399 in every tenth string and up to 39 in the
    // others. Zero is possible and gives an empty string.
    const unsigned n = g() % (i % 10 == 0 ? 400 : 40);
    const unsigned dirt = g() % 4;  // 0: clean runs, else more escapes
    // With dirt 1, one pick in 4 comes from the whole alphabet, with 2 one in 8, with 3 one in 12.
    // Testing dirt == 0 first also avoids a remainder by zero.
    for (unsigned k = 0; k < n; ++k)
      s += (dirt == 0 || g() % (dirt * 4) != 0) ? alphabet[g() % 3] : alphabet[g() % std::size(alphabet)];
    xs.push_back(std::move(s));
  }
  return xs;
}

void tables() {
  const std::vector<double> ds = doubles();
  typedRoads("numbers/doubles", ds);
  {
    platform::Sink s;
    for (double x : ds) {
      orvane::encoding::writeDouble(s, x);
      // The space marks where one number ends; without it, 1 then 23 would give the same bytes as
      // 12 then 3.
      s.put(' ');
      orvane::encoding::doubleText(x).run(s);
      s.put(' ');
    }
    line("numbers/doubles-writers", s.finishStrict());
  }
  const std::vector<float> fs = floats();
  typedRoads("numbers/floats", fs);
  {
    platform::Sink s;
    for (float x : fs) {
      orvane::encoding::writeFloat(s, x);
      s.put(' ');
      orvane::encoding::floatText(x).run(s);
      s.put(' ');
    }
    line("numbers/floats-writers", s.finishStrict());
  }
  const std::vector<long long> is = integers();
  typedRoads("numbers/integers", is);
  {
    std::vector<int> small;
    std::vector<unsigned long long> words;
    for (long long x : is) {
      // Narrowing keeps the low bits: with a 32-bit int, 10^10 becomes 1410065408 and the largest
      // long long becomes -1.
      small.push_back(static_cast<int>(x));
      // Negative values wrap to the upper half of the unsigned range, so -1 gives
      // 18446744073709551615.
      words.push_back(static_cast<unsigned long long>(x));
    }
    typedRoads("numbers/ints", small);
    typedRoads("numbers/words", words);
    platform::Sink s;
    for (long long x : is) {
      orvane::encoding::int64Text(x).run(s);
      orvane::encoding::word64(static_cast<std::uint64_t>(x)).run(s);
    }
    line("numbers/integer-writers", s.finishStrict());
  }
  const std::vector<std::string> ss = strings();
  typedRoads("strings/std", ss);
  {
    std::vector<platform::Text> ts;
    // Decoded leniently because the strings may contain the byte 0xff, which is not UTF-8.
    for (const std::string& s : ss) ts.push_back(platform::Text::decodeUtf8Lenient(platform::Bytes::copy(s)));
    typedRoads("strings/text", ts);
    std::map<std::string, long long> m;
    // Repeated strings, the empty one for instance, share a key and keep the last index, so the
    // map can have fewer entries than ss.
    for (std::size_t i = 0; i < ss.size(); ++i) m[ss[i]] = static_cast<long long>(i);
    typedRoads("strings/map-keys", m);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The option counts only as the first argument and with a folder after it. Both are then erased,
  // so whatever is left is a list of input folders.
  if (args.size() >= 2 && args[0] == "--dump") {
    dumpDir = args[1];
    fs::create_directories(dumpDir);
    args.erase(args.begin(), args.begin() + 2);
  }
  const fs::path data = fs::path(SUITE_DATA_DIR);
  const fs::path corpus = data / "json-corpus";
  std::vector<std::pair<fs::path, std::string>> dirs;
  if (args.empty()) {
    dirs = {{corpus, "corpus"},
            {data / "json-test-suite" / "test_parsing", "parsing"},
            {data / "json-test-suite" / "test_transform", "transform"},
            {data.parent_path() / "fuzz" / "orvane" / "json_parser", "fuzz"}};
  } else {
    // The label is the last path component: "x/seeds" gives "seeds", but "x/seeds/" gives an empty
    // label. Two folders with the same last name share their label.
    for (const std::string& a : args) dirs.emplace_back(a, fs::path(a).filename().string());
  }
  for (const auto& [dir, label] : dirs) jsonFiles(dir, label);
  // From here on the inputs do not depend on the folder arguments; both documents come from the
  // built-in corpus.
  typedDocument<bench::twitter::Document>(corpus / "twitter.json", "typed/twitter");
  typedDocument<bench::citm::Document>(corpus / "citm_catalog.json", "typed/citm");
  {
    std::mt19937_64 g(11);
    bench::containers::Document c;
    for (int i = 0; i < 1000000; ++i) c.samples.push_back(static_cast<double>(g() % 100000000) / 1024.0);
    // The right side of an assignment is evaluated first since C++17, so the value is drawn before
    // the key. A repeated key overwrites its entry, so the map may end slightly below 10^5
    // entries.
    for (int i = 0; i < 100000; ++i) c.counts["key" + std::to_string(g() % 100000000)] = static_cast<long long>(g() % 1000000);
    typedRoads("typed/containers", c);
  }
  typedRoads("typed/records", bench::makeRecords(100000));
  typedRoads("typed/generated-records", bench::makeGenRecords(100000));
  tables();
  return 0;
}
