/*
 * Checks the questions that generic code asks of a registered type: whether a constructor is a
 * record, whether no constructor has a field, and how many fields a product has. The types in
 * gentest are the inputs, with named, unnamed and absent fields and sums with and without a field.
 * The type-level answers are checked by static_assert, so a wrong one stops the build; the tests
 * cover what needs values.
 */
#include <Data/Orvane/Types/Generic.hpp>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

namespace g = orvane::generic;

namespace gentest {

struct Named {
  int x;
  bool y;
  long z;
};
PLATFORM_RECORD(Named, "Gen", x, y, z)
struct Plain {
  int a;
  bool b;
  long c;
};
PLATFORM_POSITIONAL(Plain, "Gen", a, b, c)
struct Empty {};
PLATFORM_POSITIONAL(Empty, "Gen")
struct EmptyRecord {};
// Registered as a record but without fields, to show that the answer of IsRecordT depends on there
// being a named field and not on the macro used.
PLATFORM_RECORD(EmptyRecord, "Gen")
struct One {
  int v;
};
PLATFORM_RECORD(One, "Gen", v)

enum class Colour { Red, Green };
PLATFORM_ENUM(Colour, "Gen", Red, Green)
struct Nil {};
PLATFORM_POSITIONAL(Nil, "Gen")
struct Stop {};
PLATFORM_POSITIONAL(Stop, "Gen")
using Signals = std::variant<Nil, Stop>;
PLATFORM_SUM(Signals, "Gen")
using Mixed = std::variant<Nil, Stop, One>;
PLATFORM_SUM(Mixed, "Gen")

}  // namespace gentest

namespace {

using namespace gentest;

static_assert(std::is_same_v<g::AndT<g::True, g::True>, g::True>);
static_assert(std::is_same_v<g::AndT<g::True, g::False>, g::False>);
static_assert(std::is_same_v<g::AndT<g::False, g::True>, g::False>);
static_assert(std::is_same_v<g::AndT<g::False, g::False>, g::False>);

// Named fields answer True; unnamed fields and no fields answer False.
static_assert(std::is_same_v<g::IsRecordT<Named>, g::True>);
static_assert(std::is_same_v<g::IsRecordT<One>, g::True>);
static_assert(std::is_same_v<g::IsRecordT<Plain>, g::False>);
static_assert(std::is_same_v<g::IsRecordT<Empty>, g::False>);
static_assert(std::is_same_v<g::IsRecordT<EmptyRecord>, g::False>);
static_assert(std::is_same_v<g::IsRecordT<platform::ConstructorType<gentest::Colour, 0>>, g::False>);

// No constructor with a field: True; one field anywhere makes it False.
static_assert(std::is_same_v<g::AllNullaryT<gentest::Colour>, g::True>);
static_assert(std::is_same_v<g::AllNullaryT<Signals>, g::True>);
static_assert(std::is_same_v<g::AllNullaryT<Empty>, g::True>);
static_assert(std::is_same_v<g::AllNullaryT<Mixed>, g::False>);
static_assert(std::is_same_v<g::AllNullaryT<One>, g::False>);

// Asks whether the call is well formed, so a type without fields must be turned away by a
// constraint on productSize. An error raised inside its body would break the build here instead of
// making the concept false.
template <class C>
concept HasProductSize = requires { g::productSize<C>(); };
static_assert(!HasProductSize<Empty>);

TEST(Generic, ProductSizeCountsFields) {
  EXPECT_EQ(g::productSize<Named>().unTagged2, 3);
  EXPECT_EQ(g::productSize<Plain>().unTagged2, 3);
  EXPECT_EQ(g::ProductSize<One>::productSize().unTagged2, 1);
  static_assert(std::is_same_v<decltype(g::productSize<Named>()), g::Tagged2<Named, long long>>);
}

TEST(Generic, Tagged2IsAFunctor) {
  const g::Tagged2<Named, int> t{20};
  const auto s = g::fmap([](int x) { return std::to_string(x + 1); }, t);
  static_assert(std::is_same_v<decltype(s), const g::Tagged2<Named, std::string>>);
  EXPECT_EQ(s.unTagged2, "21");
  EXPECT_EQ(g::replace(true, t), (g::Tagged2<Named, bool>{true}));
}

TEST(Generic, LazyPairMakesFieldsOnFirstUse) {
  // The counter shows when each part is made. Reading the inner "c" leaves it at 0, the first
  // fst() makes it 1, the second returns the kept 1, and the inner fst() adds 10 to give 11.
  int made = 0;
  auto p = g::lazyPair([&made] { return ++made; },
                       [&made] { return g::lazyPair([&made] { return made += 10; }, [] { return std::string("c"); }); });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(p.snd().snd(), "c");
  EXPECT_EQ(made, 0);
  EXPECT_EQ(p.fst(), 1);
  EXPECT_EQ(p.fst(), 1);
  EXPECT_EQ(p.snd().fst(), 11);
  EXPECT_EQ(made, 11);
}

}  // namespace
