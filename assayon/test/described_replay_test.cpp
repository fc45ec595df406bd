// Fixed seeds over described records, sums and enumerations give fixed
// outcomes: the generated values, the order of the shrink candidates, the
// values that generated functions give, and each run's counterexample with
// its shrink counts. The expected figures were taken from the generic
// templates that the field tables replaced; a change to either road shows
// here first.
#include <Test/Assayon/Arbitrary/Functions.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace replay {
// Appears alone, inside Rec and Outer, and as an element of lists and maps, so a change to its
// fields moves nearly all the figures below.
struct Leaf {
  long long a;
  std::string b;
};
PLATFORM_RECORD(Leaf, "Gold", a, b)
struct Rec {
  std::int64_t id;
  std::int32_t count;
  double ratio;
  std::string name;
  bool flag;
  std::vector<double> xs;
  std::optional<std::string> note;
  Leaf inner;
  std::map<std::string, long long> counts;
};
// The names listed here set the printed order, as the expected strings show. Reordering, renaming
// or adding a field changes the digests even if the struct still compiles.
PLATFORM_RECORD(Rec, "Gold", id, count, ratio, name, flag, xs, note, inner, counts)
enum class Colour { Red, Green, Blue, Cyan, Magenta };
PLATFORM_ENUM(Colour, "Gold", Red, Green, Blue, Cyan, Magenta)
struct Dot {};
// A positional type prints its constructor and bare values, as in Span 0 0, where a record prints
// its field names.
PLATFORM_POSITIONAL(Dot, "Gold")
struct Span {
  long long from;
  long long to;
};
PLATFORM_POSITIONAL(Span, "Gold", from, to)
struct Named {
  std::string label;
  Colour colour;
  std::vector<int> marks;
};
PLATFORM_RECORD(Named, "Gold", label, colour, marks)
using Shape = std::variant<Dot, Span, Named>;
// The sum adds no wrapper when printed: a shape shows as the alternative it holds, such as shape =
// Span 0 0 inside Outer.
PLATFORM_SUM(Shape, "Gold")
struct Outer {
  Shape shape;
  Rec rec;
  std::vector<Leaf> leaves;
};
PLATFORM_RECORD(Outer, "Gold", shape, rec, leaves)
}  // namespace replay

namespace {
using namespace replay;

// A digest of a long transcript (FNV-1a, 64 bits).
std::uint64_t digest(const std::string& s) {
  // Each byte is XORed in before the multiplication, and the product wraps modulo 2^64, which is
  // well defined for unsigned types. Reading the bytes as unsigned char keeps those from 0x80 up
  // from being sign-extended, which would make the digest depend on the platform.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// The printed values for seeds 1, 5, 42 at sizes 0, 3, 30, one a line.
template <class T>
std::string generated(const char* what) {
  // Gives nine lines, with the size changing fastest. The label in what is part of the text, so
  // renaming it alters the digest.
  std::string out;
  for (int seed : {1, 5, 42})
    for (long long size : {0, 3, 30})
      out += "gen " + std::string(what) + " seed " + std::to_string(seed) + " size " + std::to_string(size) + ": " +
             platform::show(assayon::arbitrary<T>().unGen(assayon::mkAssayonGen(seed), size)) + "\n";
  return out;
}
// The value for the seed and size, then its first `most` candidates.
template <class T>
std::string shrinks(const char* what, int seed, long long size, std::size_t most) {
  const T x = assayon::arbitrary<T>().unGen(assayon::mkAssayonGen(seed), size);
  std::string out = "shrink " + std::string(what) + " of " + platform::show(x) + "\n";
  // The limit is tested once a candidate has been fetched: with most at 40, forty are printed and
  // the loop stops on the 41st. The rest of the lazy list is not walked.
  std::size_t i = 0;
  for (const T& c : assayon::shrink(x)) {
    if (i++ == most) break;
    out += "  " + platform::show(c) + "\n";
  }
  return out;
}
// Generates one function from a fixed seed and applies it to three generated arguments. The
// results depend on how an argument of type T perturbs the generator, so they pin the order and
// manner in which its fields are mixed in.
template <class T>
std::vector<long long> coarbitrary() {
  const auto f = assayon::arbitrary<std::function<long long(T)>>().unGen(assayon::mkAssayonGen(9), 20);
  std::vector<long long> out;
  for (int seed : {2, 3, 4}) out.push_back(f(assayon::arbitrary<T>().unGen(assayon::mkAssayonGen(seed), 10)));
  return out;
}

// Made to be falsified: it fails once the name has at least 3 bytes and xs at least 2 elements.
// size() counts bytes, not characters, which is why the smallest names expected below are a single
// character that takes three or four bytes in UTF-8.
bool smallName(const Rec& r) { return r.name.size() < 3 || r.xs.size() < 2; }
// Fails when the map entries and the bytes of b add up to 4 or more. In the expected result the
// map is empty and b is one four-byte character, so 0 + 4 just reaches the limit.
bool fewCounts(const Rec& r, const Leaf& l) { return r.counts.size() + l.b.size() < 4; }
// Fails only for a Span with the flag off, so the smallest case is Span 0 0 with every other field
// at its least.
bool noSpan(const Outer& o) { return !std::holds_alternative<Span>(o.shape) || o.rec.flag; }
// Holds for the other alternatives, where get_if gives null. A failure needs a blue Named with at
// least one mark.
bool notBlue(const Shape& s) {
  const auto* n = std::get_if<Named>(&s);
  return n == nullptr || n->colour != Colour::Blue || n->marks.empty();
}

// Replays the named property from a fixed generator and starting size 0. A name that matches none
// of the first three runs notBlue without complaint, so a new property needs its own line here.
assayon::TestResult replayed(const std::string& name, int seed) {
  assayon::Args a = assayon::stdArgs();
  a.chatty = false;
  a.replay = {{assayon::mkAssayonGen(seed), 0}};
  if (name == "smallName") return assayon::assayonWithResult(a, smallName);
  if (name == "fewCounts") return assayon::assayonWithResult(a, fewCounts);
  if (name == "noSpan") return assayon::assayonWithResult(a, noSpan);
  return assayon::assayonWithResult(a, notBlue);
}
}  // namespace

TEST(DescribedReplay, GeneratedValues) {
  const std::string rec = generated<Rec>("Rec");
  const std::string first =
      "gen Rec seed 1 size 0: Rec {id = -1, count = 1, ratio = 0.0, name = \"\", flag = False, xs = [], "
      "note = Just \"\", inner = Leaf {a = 0, b = \"\"}, counts = fromList []}\ngen Rec seed 1 size 3: Rec {id = -1, count";
  // The readable prefix shows at a glance how the start of the output differs; the digest covers
  // the whole text but says only that something changed.
  EXPECT_EQ(rec.substr(0, first.size()), first);
  EXPECT_EQ(digest(rec), 0xf9ee66a960ba56e0ULL);
  EXPECT_EQ(digest(generated<Shape>("Shape")), 0x94d8cab641e232ccULL);
  EXPECT_EQ(digest(generated<Colour>("Colour")), 0xb0271d113176479bULL);
  EXPECT_EQ(digest(generated<Outer>("Outer")), 0xedd0c59fe9fad050ULL);
}

TEST(DescribedReplay, ShrinkOrder) {
  // The seed, the size and the candidate limit all shape the digested text, so changing one calls
  // for a new figure. The prefix shows the label being shrunk first: emptied, then cut from the
  // front.
  const std::string shape = shrinks<Shape>("Shape", 5, 12, 40);
  const std::string first =
      "shrink Shape of Named {label = \"\\RS\\1022406\\CAN[\\\\\\29158\\&9A\\998142S\", colour = Green, marks = []}\n"
      "  Named {label = \"\", colour = Green, marks = []}\n"
      "  Named {label = \"\\29158\\&9A\\998142S\", colour = Green, marks = []}\n";
  EXPECT_EQ(shape.substr(0, first.size()), first);
  EXPECT_EQ(digest(shape), 0x2afe96ff9fd3e187ULL);
  EXPECT_EQ(digest(shrinks<Rec>("Rec", 3, 12, 40)), 0xd51df4bf8fb3f9c7ULL);
  EXPECT_EQ(digest(shrinks<Outer>("Outer", 8, 6, 60)), 0x6437445bc0d01ca8ULL);
}

// Lists and maps of records and pairs, as a property's own arguments: the
// elements generated where they lie and the candidates of the walk over
// boxed lists, the same as the typed list walk gave.
TEST(DescribedReplay, ListsOfRecords) {
  EXPECT_EQ(digest(generated<std::vector<Leaf>>("Leaves")), 0x8c24b22faf412a05ULL);
  EXPECT_EQ(digest(shrinks<std::vector<Leaf>>("Leaves", 4, 12, 60)), 0x514b009a49c2cd5bULL);
  EXPECT_EQ(digest(shrinks<std::vector<std::pair<std::string, long long>>>("Pairs", 6, 10, 60)), 0x62f32f7755bdf40bULL);
  EXPECT_EQ(digest(shrinks<std::map<std::string, std::vector<Leaf>>>("Map", 7, 8, 60)), 0xe0e6fe68e7302df4ULL);
  EXPECT_EQ(digest(shrinks<std::vector<std::vector<Leaf>>>("Nested", 2, 8, 80)), 0xd93d5825851b961eULL);
}

TEST(DescribedReplay, GeneratedFunctions) {
  // The three figures belong to the arguments from seeds 2, 3 and 4, in that order.
  EXPECT_EQ(coarbitrary<Rec>(), (std::vector<long long>{-2, 3, -3}));
  EXPECT_EQ(coarbitrary<Shape>(), (std::vector<long long>{-12, 8, 0}));
}

TEST(DescribedReplay, Counterexamples) {
  struct Case {
    const char* property;
    int seed;
    // Listed in the order of the checks below. The tries do not include those counted in final:
    // the first fewCounts row has 2 and 12.
    long long tests, shrinks, tries, final;
    // One string per argument of the property, so the fewCounts rows hold two.
    std::vector<std::string> counterexample;
  };
  const std::vector<Case> cases{
    {"smallName", 7, 5, 15, 120, 15, {"Rec {id = 0, count = 0, ratio = 0.0, name = \"\\1109819\", flag = False, xs = [0.0,0.0], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}"}},
    {"smallName", 2024, 6, 15, 120, 15, {"Rec {id = 0, count = 0, ratio = 0.0, name = \"\\24932\", flag = False, xs = [0.0,0.0], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}"}},
    {"fewCounts", 7, 4, 11, 2, 12, {"Rec {id = 0, count = 0, ratio = 0.0, name = \"\", flag = False, xs = [], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}", "Leaf {a = 0, b = \"\\1084844\"}"}},
    {"fewCounts", 2024, 5, 14, 4, 12, {"Rec {id = 0, count = 0, ratio = 0.0, name = \"\", flag = False, xs = [], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}", "Leaf {a = 0, b = \"\\1092042\"}"}},
    {"noSpan", 7, 2, 7, 0, 0, {"Outer {shape = Span 0 0, rec = Rec {id = 0, count = 0, ratio = 0.0, name = \"\", flag = False, xs = [], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}, leaves = []}"}},
    {"noSpan", 2024, 4, 14, 0, 0, {"Outer {shape = Span 0 0, rec = Rec {id = 0, count = 0, ratio = 0.0, name = \"\", flag = False, xs = [], note = Nothing, inner = Leaf {a = 0, b = \"\"}, counts = fromList []}, leaves = []}"}},
    {"notBlue", 7, 11, 4, 4, 1, {"Named {label = \"\", colour = Blue, marks = [0]}"}},
    {"notBlue", 2024, 14, 7, 6, 1, {"Named {label = \"\", colour = Blue, marks = [0]}"}},
  };
  for (const Case& c : cases) {
    // Names the row in each message, since all rows fail at the same source lines.
    SCOPED_TRACE(std::string(c.property) + " seed " + std::to_string(c.seed));
    const assayon::TestResult r = replayed(c.property, c.seed);
    // The later checks read figures of a failed run, so any other outcome ends the whole test
    // here, including the remaining rows.
    ASSERT_TRUE(r.is<assayon::Failure>());
    EXPECT_EQ(r.numTests(), c.tests);
    EXPECT_EQ(r.numShrinks(), c.shrinks);
    EXPECT_EQ(r.numShrinkTries(), c.tries);
    EXPECT_EQ(r.numShrinkFinal(), c.final);
    EXPECT_EQ(r.failingTestCase(), c.counterexample);
  }
}

// The verbose run prints every test and every shrink step it tries, in order.
TEST(DescribedReplay, VerboseShrinkSteps) {
  // The same set-up as the smallName row with seed 7, so that row shows where this run ends.
  assayon::Args a = assayon::stdArgs();
  a.chatty = false;
  a.replay = {{assayon::mkAssayonGen(7), 0}};
  const std::string out = assayon::verboseCheckWithResult(a, smallName).output();
  // Both checks run even if the first fails: a matching length with a different digest points to
  // changed content rather than added or lost lines.
  EXPECT_EQ(out.size(), 34721U);
  EXPECT_EQ(digest(out), 0xea40ddf4f36bb350ULL);
}
