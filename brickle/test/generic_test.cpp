#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include "brickle_test_util.hpp"


using namespace brickle;
using platform::Bytes;

namespace shapes {
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
PLATFORM_POSITIONAL(Empty, "Shapes")
struct Header {
  std::uint16_t id;
  bool flag;
  friend bool operator==(const Header&, const Header&) = default;
};
PLATFORM_RECORD(Header, "Shapes", id, flag)
enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Shapes", Red, Green, Blue)
struct Circle {
  double r;
  friend bool operator==(const Circle&, const Circle&) = default;
};
PLATFORM_RECORD(Circle, "Shapes", r)
struct Label {
  std::string text;
  std::vector<std::int32_t> xs;
  friend bool operator==(const Label&, const Label&) = default;
};
PLATFORM_RECORD(Label, "Shapes", text, xs)
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
PLATFORM_POSITIONAL(Dot, "Shapes")
using Shape = std::variant<Circle, Label, Dot>;
PLATFORM_SUM(Shape, "Shapes")
enum class Never {};
PLATFORM_ENUM(Never, "Shapes")
// A field without direct forms: the general path only.
struct Boxed {
  platform::OrdSet<std::uint8_t> set;
  Colour colour;
  friend bool operator==(const Boxed&, const Boxed&) = default;
};
PLATFORM_RECORD(Boxed, "Shapes", set, colour)
// Only put given: get comes from the generic structure.
struct Custom {
  std::uint8_t a;
  friend bool operator==(const Custom&, const Custom&) = default;
};
PLATFORM_RECORD(Custom, "Shapes", a)
// A field type without a default value, so its records cannot be made
// first and filled in: read from the parts, as a tuple is.
struct Odd {
  explicit Odd(std::uint8_t x) : v(x) {}
  std::uint8_t v;
  friend bool operator==(const Odd&, const Odd&) = default;
};
struct Pinned {
  Odd odd;
  std::string name;
  friend bool operator==(const Pinned&, const Pinned&) = default;
};
PLATFORM_RECORD(Pinned, "Shapes", odd, name)
using Pinnable = std::variant<Pinned, Header>;
PLATFORM_SUM(Pinnable, "Shapes")
// Records in records, in lists and in optionals (read in place), beside a
// variant and a map.
struct Nest {
  Header head;
  std::vector<Label> labels;
  std::optional<Header> extra;
  std::optional<Header> none;
  std::variant<std::uint8_t, std::string> either;
  std::map<std::string, std::uint8_t> counts;
  std::vector<Header> empty;
  friend bool operator==(const Nest&, const Nest&) = default;
};
PLATFORM_RECORD(Nest, "Shapes", head, labels, extra, none, either, counts, empty)
// Fields whose defaults are not empty: a decoded value holds what was
// written, never the defaults beside it.
struct Seeded {
  std::vector<Header> hs{Header{1, true}};
  std::optional<Header> h = Header{2, false};
  std::vector<std::int32_t> xs{5};
  friend bool operator==(const Seeded&, const Seeded&) = default;
};
PLATFORM_RECORD(Seeded, "Shapes", hs, h, xs)
struct Seeds {
  Seeded one;
  std::vector<Seeded> many;
  friend bool operator==(const Seeds&, const Seeds&) = default;
};
PLATFORM_RECORD(Seeds, "Shapes", one, many)
}  // namespace shapes

// Odd bytes only: an even byte fails.
template <>
struct brickle::Serialize<shapes::Odd> {
  static Put put(const shapes::Odd& o) { return putWord8(o.v); }
  static Get<shapes::Odd> get() {
    return getWord8().bind([](std::uint8_t b) {
      return b % 2 == 1 ? pureGet(shapes::Odd(b)) : failDesc<shapes::Odd>("even");
    });
  }
  static void write(platform::Sink& s, const shapes::Odd& o) { s.put(o.v); }
  static std::optional<shapes::Odd> read(internal::Cursor& c) {
    if (c.p == c.end || *c.p % 2 == 0) return std::nullopt;
    return shapes::Odd(*c.p++);
  }
};

template <>
struct brickle::Serialize<shapes::Custom> : brickle::GenericSerialize<shapes::Custom> {
  static Put put(const shapes::Custom& c) { return putWord8(c.a); }
};

namespace {
using brickle_test::hex;
template <class T>
void roundTrip(const T& x, const Bytes& bytes) {
  EXPECT_EQ(encode(x), bytes);
  EXPECT_EQ(runPut(Serialize<T>::put(x)), bytes);
  EXPECT_EQ(decode<T>(bytes).right(), x);
  EXPECT_EQ(runGet(Serialize<T>::get(), bytes).right(), x);
}
}  // namespace

using namespace shapes;

TEST(Generic, PositionalForms) {
  roundTrip(Empty{}, Bytes());
  EXPECT_TRUE(decode<Empty>(Bytes()).isRight());
  roundTrip(Header{0x0102, true}, hex("01 02 01"));
  roundTrip(Colour::Red, hex("00"));
  roundTrip(Colour::Green, hex("01"));
  roundTrip(Colour::Blue, hex("02"));
  auto bad = runGetState(Serialize<Colour>::get(), hex("03 AA"), 0);
  EXPECT_EQ(bad.left(), "Failed reading: Unknown encoding for constructor\nEmpty call stack\n");
  Result<Colour> r = runGetPartial(Serialize<Colour>::get(), hex("03 AA"));
  ASSERT_TRUE(r.isFail());
  EXPECT_EQ(r.rest(), hex("AA"));  // the failure carries the input after the tag
  roundTrip(Shape(Circle{1.0}), hex("00 3F F0 00 00 00 00 00 00"));
  roundTrip(Shape(Label{"ab", {1}}),
            hex("01 00 00 00 00 00 00 00 02 61 62 00 00 00 00 00 00 00 01 00 00 00 01"));
  roundTrip(Shape(Dot{}), hex("02"));
  roundTrip(Boxed{{2, 1}, Colour::Blue}, hex("00 00 00 00 00 00 00 02 01 02 02"));
  EXPECT_EQ(encode(Custom{7}), hex("07"));
  EXPECT_EQ(decode<Custom>(hex("07")).right(), Custom{7});
  // Field failures pass through unchanged.
  EXPECT_EQ(decode<Header>(hex("01 02 07")).left(), "Failed reading: Invalid Bool encoding 7\nEmpty call stack\n");
  EXPECT_EQ(decode<Header>(hex("01")).left(), "too few bytes\nFrom:\tdemandInput\n\n");
}

TEST(Generic, TypeWithoutConstructors) {
  for (const Bytes& in : {Bytes(), hex("00 01")}) {
    Result<Never> r = runGetPartial(Serialize<Never>::get(), in);
    ASSERT_TRUE(r.isFail());
    EXPECT_EQ(r.message(), "Failed reading: GSerializeGet.V1\nEmpty call stack\n");
    EXPECT_EQ(r.rest(), in);  // nothing consumed
  }
}

TEST(Generic, TagWidths) {
  struct Case {
    std::uint64_t n;
    int width;
  };
  for (const Case c : {Case{2, 1}, Case{256, 1}, Case{257, 2}, Case{65536, 2}, Case{65537, 4},
                       Case{std::uint64_t{1} << 32, 4}, Case{(std::uint64_t{1} << 32) + 1, 8}})
    EXPECT_EQ(sumTagWidth(c.n), c.width) << c.n;
  EXPECT_EQ(runPut(putSumTag(256, 255)), hex("FF"));
  EXPECT_EQ(runPut(putSumTag(257, 0)), hex("00 00"));
  EXPECT_EQ(runPut(putSumTag(257, 256)), hex("01 00"));
  EXPECT_EQ(runPut(putSumTag(65536, 65535)), hex("FF FF"));
  EXPECT_EQ(runPut(putSumTag(65537, 65536)), hex("00 01 00 00"));
  EXPECT_EQ(runGet(getSumTag(257), hex("01 00")).right(), 256u);
  EXPECT_EQ(runGet(getSumTag(257), hex("01 01")).left(),
            "Failed reading: Unknown encoding for constructor\nEmpty call stack\n");
  EXPECT_EQ(runGet(getSumTag(257), hex("01")).left(), "too few bytes\nFrom:\tdemandInput\n\n");
  // All 256 one-byte tags are distinct and read back.
  for (std::uint64_t t = 0; t < 256; ++t) EXPECT_EQ(runGet(getSumTag(256), runPut(putSumTag(256, t))).right(), t);
}

// Every cut of the input into two pieces, and byte-by-byte feeding, give
// the outcome of one piece, for a value mixing the derived, numeric and
// container forms (each has its own direct and general readers).
TEST(Generic, EveryCutGivesTheSameOutcome) {
  using Tr = platform::Tree<std::uint8_t>;
  using Value = std::tuple<platform::Integer, Shape, std::map<std::string, Colour>, Tr, platform::Natural, Boxed>;
  const Value v{-platform::Integer::pow2(100), Shape(Label{"xy", {1, -2}}), {{"a", Colour::Blue}, {"b", Colour::Red}},
                Tr(1, {Tr(2, {Tr(3)}), Tr(4)}), platform::Natural::pow2(70), Boxed{{5, 6}, Colour::Green}};
  const Bytes b = encode(v);
  EXPECT_EQ(runPut(Serialize<Value>::put(v)), b);
  const Get<Value> g = Serialize<Value>::get();
  for (std::size_t i = 0; i <= b.size(); ++i) {
    Result<Value> r = runGetPartial(g, b.take(i));
    if (r.isPartial()) r = r.feed(b.drop(i));
    if (r.isPartial()) r = r.feed(Bytes());
    ASSERT_TRUE(r.isDone()) << "cut at " << i;
    EXPECT_EQ(r.value(), v);
  }
  Result<Value> r = runGetPartial(g, Bytes());
  for (std::size_t i = 0; i < b.size() && r.isPartial(); ++i) r = r.feed(b.slice(i, 1));
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), v);
  // Complete input cut short fails at the end, whatever the cut.
  for (std::size_t i = 0; i < b.size(); i += 7) EXPECT_TRUE(decode<Value>(b.take(i)).isLeft()) << i;
}

// Nested records read in place give the general decoder's outcome on the
// whole input, on every cut of it and on a byte changed anywhere in it.
TEST(Generic, NestedRecordsReadInPlaceAsGeneral) {
  const Nest v{Header{7, true}, {Label{"ab", {1, -2}}, Label{"", {}}}, Header{9, false}, std::nullopt,
               std::string("x"), {{"a", 1}, {"b", 2}}, {}};
  const Bytes b = encode(v);
  EXPECT_EQ(runPut(Serialize<Nest>::put(v)), b);
  EXPECT_EQ(decode<Nest>(b).right(), v);
  const auto outcome = [](const platform::Either<std::string, Nest>& e) { return e.isRight() ? std::string("ok") : e.left(); };
  for (std::size_t i = 0; i <= b.size(); ++i) {
    const Bytes cut = b.take(i);
    EXPECT_EQ(outcome(decode<Nest>(cut)), outcome(runGet(Serialize<Nest>::get(), cut))) << "cut at " << i;
    std::vector<std::uint8_t> changed(b.data(), b.data() + b.size());
    if (i < changed.size()) changed[i] = static_cast<std::uint8_t>(changed[i] + 0x81);
    const platform::Either<std::string, Nest> direct = decode<Nest>(Bytes(changed));
    const platform::Either<std::string, Nest> general = runGet(Serialize<Nest>::get(), Bytes(changed));
    ASSERT_EQ(direct.isRight(), general.isRight()) << "byte " << i;
    if (direct.isRight()) EXPECT_EQ(direct.right(), general.right()) << "byte " << i;
    else EXPECT_EQ(direct.left(), general.left()) << "byte " << i;
  }
}

// Records read directly and by the general decoder alike, whether the
// engine fills in a default record (Header, Label) or builds one from its
// parts (Pinned, whose field has no default); a field that fails gives the
// general decoder's text.
TEST(Generic, RecordsWithAndWithoutDefaults) {
  roundTrip(Pinned{Odd(3), "ab"}, hex("03 00 00 00 00 00 00 00 02 61 62"));
  roundTrip(Pinnable(Pinned{Odd(5), ""}), hex("00 05 00 00 00 00 00 00 00 00"));
  roundTrip(Pinnable(Header{0x0102, true}), hex("01 01 02 01"));
  EXPECT_EQ(decode<Pinned>(hex("04 00")).left(), "Failed reading: even\nEmpty call stack\n");
  EXPECT_EQ(decode<Pinnable>(hex("01 01 02 02")).left(),
            "Failed reading: Invalid Bool encoding 2\nEmpty call stack\n");
  EXPECT_EQ(decode<Label>(hex("00 00 00 00 00 00 00 01 61 00 00 00")).left(), brickle_test::kTooFew);
  EXPECT_EQ(decode<Pinnable>(hex("02")).left(), "Failed reading: Unknown encoding for constructor\nEmpty call stack\n");
}

// A decode suspended inside a record resumes from the same point as often
// as it is fed, each time independently of the others: the fields read
// before the cut are shared, never changed.
TEST(Generic, SuspendedRecordResumesIndependently) {
  const Label a{"xy", {1, -2}};
  const Label b{"xy", {7}};
  const Bytes ba = encode(a), bb = encode(b);
  const std::size_t cut = 8 + 2 + 4;  // the text, and half the count of the list
  ASSERT_EQ(ba.take(cut), bb.take(cut));
  const Result<Label> r = runGetPartial(Serialize<Label>::get(), ba.take(cut));
  ASSERT_TRUE(r.isPartial());
  const auto rest = [&r](const Bytes& more) {
    Result<Label> o = r.feed(more);
    return o.isPartial() ? o.feed(Bytes()) : o;
  };
  const Result<Label> ra = rest(ba.drop(cut));
  const Result<Label> rb = rest(bb.drop(cut));
  const Result<Label> rc = rest(hex("00 00"));
  ASSERT_TRUE(ra.isDone());
  ASSERT_TRUE(rb.isDone());
  EXPECT_EQ(ra.value(), a);
  EXPECT_EQ(rb.value(), b);
  EXPECT_EQ(rc.message(), brickle_test::kTooFew);
  EXPECT_EQ(rest(ba.drop(cut)).value(), a);
}

// Pairs read as records of two fields (or, with a part that has no default,
// from their parts), maps and variants through the library's mapping step:
// the general decoder gives the direct reader's outcome on every cut and
// every changed byte, and a decode suspended between a pair's parts resumes
// independently each time it is fed.
TEST(Generic, PairsMapsAndVariantsAsDirect) {
  using Value = std::tuple<std::vector<std::pair<std::string, Header>>, std::map<std::string, std::vector<std::int32_t>>,
                           std::pair<Odd, std::string>, std::variant<Circle, std::string>, std::set<std::uint8_t>>;
  const Value v{{{"a", Header{1, true}}, {"", Header{2, false}}}, {{"k", {1, 2}}, {"l", {}}},
                {Odd(7), "x"}, std::string("yz"), {3, 1}};
  const Bytes b = encode(v);
  EXPECT_EQ(runPut(Serialize<Value>::put(v)), b);
  EXPECT_EQ(runGet(Serialize<Value>::get(), b).right(), v);
  const auto outcome = [](const platform::Either<std::string, Value>& e) {
    return e.isRight() ? std::string("ok") : e.left();
  };
  for (std::size_t i = 0; i <= b.size(); ++i) {
    EXPECT_EQ(outcome(decode<Value>(b.take(i))), outcome(runGet(Serialize<Value>::get(), b.take(i)))) << "cut at " << i;
    std::vector<std::uint8_t> changed(b.data(), b.data() + b.size());
    if (i < changed.size()) changed[i] = static_cast<std::uint8_t>(changed[i] + 0x81);
    const auto direct = decode<Value>(Bytes(changed));
    const auto general = runGet(Serialize<Value>::get(), Bytes(changed));
    ASSERT_EQ(direct.isRight(), general.isRight()) << "byte " << i;
    if (direct.isRight())
      EXPECT_EQ(direct.right(), general.right()) << "byte " << i;
    else
      EXPECT_EQ(direct.left(), general.left()) << "byte " << i;
    Result<Value> r = runGetPartial(Serialize<Value>::get(), b.take(i));
    if (r.isPartial()) r = r.feed(b.drop(i));
    if (r.isPartial()) r = r.feed(Bytes());
    ASSERT_TRUE(r.isDone()) << "cut at " << i;
    EXPECT_EQ(r.value(), v);
  }
  using OddPair = std::pair<Odd, std::string>;
  EXPECT_EQ(decode<OddPair>(hex("02")).left(), "Failed reading: even\nEmpty call stack\n");

  using P = std::pair<std::string, std::vector<std::int32_t>>;
  const P pa{"ab", {1, 2}}, pb{"ab", {3}};
  const Bytes ea = encode(pa), eb = encode(pb);
  const std::size_t cut = 8 + 2 + 3;  // the first part, and part of the second one's count
  const Result<P> r = runGetPartial(Serialize<P>::get(), ea.take(cut));
  ASSERT_TRUE(r.isPartial());
  const auto rest = [&r](const Bytes& more) {
    Result<P> o = r.feed(more);
    return o.isPartial() ? o.feed(Bytes()) : o;
  };
  EXPECT_EQ(rest(ea.drop(cut)).value(), pa);
  EXPECT_EQ(rest(eb.drop(cut)).value(), pb);
  EXPECT_EQ(rest(hex("00")).message(), brickle_test::kTooFew);
  EXPECT_EQ(rest(ea.drop(cut)).value(), pa);
}

// A record read in place starts from its default value: the fields it
// reads replace the defaults, lists and optionals included, on every road.
TEST(Generic, FieldsReadInPlaceReplaceTheirDefaults) {
  Seeded empty;
  empty.hs.clear();
  empty.h.reset();
  empty.xs.clear();
  Seeded other;
  other.hs = {Header{7, false}, Header{8, true}};
  other.h = Header{9, true};
  for (const Seeded& x : {empty, other, Seeded{}}) {
    const Bytes b = encode(x);
    EXPECT_EQ(decode<Seeded>(b).right(), x);
    EXPECT_EQ(runGet(Serialize<Seeded>::get(), b).right(), x);
  }
  const Seeds v{empty, {empty, other, empty}};
  const Bytes b = encode(v);
  EXPECT_EQ(decode<Seeds>(b).right(), v);
  EXPECT_EQ(runGet(Serialize<Seeds>::get(), b).right(), v);
}
