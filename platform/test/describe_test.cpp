/*
 * Checks that describing a type once, by listing its fields or constructors in a macro, is enough
 * to query its structure, visit and build its values, and print and read them. One namespace holds
 * plain described types, another holds types that have a printed form of their own or cannot be
 * printed. The specialisations for printing and reading come after the types and before the tests
 * that use them. Structure is mostly checked at compile time, the rest by comparing text and
 * values at run time.
 */
#include <platform/forms/describe.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace geo {

struct Point {
  int x;
  std::optional<int> y;
};
PLATFORM_RECORD(Point, "Geometry.Types", x, y)

struct Pair {
  int a;
  bool b;
};
// Positional types print and read their fields by place, without names or braces: Pair (-1) True.
PLATFORM_POSITIONAL(Pair, "Geometry.Types", a, b)

enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Geometry.Types", Red, Green, Blue)

struct Circle {
  int radius;
};
PLATFORM_RECORD(Circle, "Geometry.Types", radius)
struct Rect {
  int w;
  int h;
};
PLATFORM_POSITIONAL(Rect, "Geometry.Types", w, h)
struct Dot {};
// With no fields, this constructor prints as its bare name and never needs parentheses.
PLATFORM_POSITIONAL(Dot, "Geometry.Types")

using Shape = std::variant<Circle, Rect, Dot>;
// Constructors are numbered in the order of the variant's alternatives, so Rect is constructor 1
// both here and in index(). Reordering the alternatives changes the expected indices and names
// below.
PLATFORM_SUM(Shape, "Geometry.Types")

// A sum as a class of its own.
struct Token : std::variant<Dot, Circle> {
  using variant::variant;
};
// Token derives from a variant and inherits its constructors, so it can carry its own name and
// module while holding the same alternatives.
PLATFORM_SUM(Token, "Geometry.Lex")

// A type without constructors.
enum class Never {};
// There are no enumerators, yet a cast can still produce a value, so visiting has to cope with a
// value that matches no constructor.
PLATFORM_ENUM(Never, "Geometry.Types")

}  // namespace geo

// The described types print by their descriptions with no instance of
// their own; the ones below have one, which wins.
namespace own {

struct Custom {
  int v;
};
PLATFORM_RECORD(Custom, "Own", v)

template <class A>
struct Box {
  A x;
  PLATFORM_RECORD_IN(Box, "Own", x)
};
// Described inside the class like Box, but given no Show specialisation, so its output shows the
// generic form for a template.
template <class A>
struct Pt {
  A a;
  A b;
  PLATFORM_POSITIONAL_IN(Pt, "Own", a, b)
};

// A described sum over a type with a printed form of its own: the sum
// prints by its description, field by field.
using Mixed = std::variant<Custom, geo::Circle>;
PLATFORM_SUM(Mixed, "Own")

struct Opaque {};
// Opaque has neither a description nor a Show specialisation, which makes Holder described but not
// printable.
struct Holder {
  Opaque o;
  int n;
};
PLATFORM_RECORD(Holder, "Own", o, n)

}  // namespace own

// A specialisation has to be declared before anything would instantiate the general template for
// that type, so these stand ahead of the tests.
template <>
struct platform::Show<own::Custom> {
  static void showsPrec(int, const own::Custom& c, std::string& out) { out += "custom " + std::to_string(c.v); }
};
template <class A>
struct platform::Show<own::Box<A>> {
  static void showsPrec(int, const own::Box<A>&, std::string& out) { out += "a box"; }
};

// Reading is opted into type by type, while printing works from the description alone. Circle,
// Rect and Dot need no instance here because they are read as constructors of Shape.
template <>
struct platform::Read<geo::Point> : platform::ReadDescribed<geo::Point> {};
template <>
struct platform::Read<geo::Pair> : platform::ReadDescribed<geo::Pair> {};
template <>
struct platform::Read<geo::Colour> : platform::ReadDescribed<geo::Colour> {};
template <>
struct platform::Read<geo::Shape> : platform::ReadDescribed<geo::Shape> {};

namespace {

using namespace geo;
using platform::show;

// A failed static_assert stops the build, so most of this test has nothing left to do at run time.
TEST(Describe, CompileTimeStructure) {
  static_assert(platform::typeKind<Point> == platform::TypeKind::Record);
  static_assert(platform::typeName<Point>() == "Point");
  static_assert(platform::moduleName<Point>() == "Geometry.Types");
  static_assert(platform::constructorCount<Point> == 1);
  static_assert(platform::fieldCount<Point> == 2);
  static_assert(platform::fieldName<Point, 1>() == "y");
  static_assert(std::is_same_v<platform::FieldType<Point, 1>, std::optional<int>>);
  static_assert(platform::isRecord<Point>);
  static_assert(!platform::allNullary<Point>);

  static_assert(platform::typeKind<Pair> == platform::TypeKind::Positional);
  static_assert(!platform::isRecord<Pair>);
  // A positional type reports no field names, since its text form has none, but the C++ member
  // names remain available separately.
  static_assert(platform::fieldName<Pair, 0>().empty());
  static_assert(platform::memberName<Pair, 0>() == "a");

  static_assert(platform::constructorCount<Colour> == 3);
  static_assert(platform::constructorName<Colour, 2>() == "Blue");
  static_assert(platform::allNullary<Colour>);
  static_assert(platform::fieldCount<platform::ConstructorType<Colour, 0>> == 0);

  static_assert(platform::constructorCount<Shape> == 3);
  static_assert(platform::constructorNames<Shape>() == std::array<std::string_view, 3>{"Circle", "Rect", "Dot"});
  static_assert(platform::isRecord<platform::ConstructorType<Shape, 0>>);
  static_assert(!platform::isRecord<platform::ConstructorType<Shape, 2>>);  // no fields: not a record
  static_assert(platform::fieldCount<Rect> == 2);
  static_assert(!platform::allNullary<Shape>);
  static_assert(std::is_same_v<platform::FieldTuple<Rect>, std::tuple<int, int>>);
  static_assert(platform::constructorCount<Token> == 2);

  static_assert(platform::isOptional<platform::FieldType<Point, 1>>);
  static_assert(!platform::isOptional<platform::FieldType<Point, 0>>);
  static_assert(platform::constructorCount<Never> == 0);
  static_assert(platform::allNullary<Never>);
  EXPECT_FALSE(platform::visitConstructor(static_cast<Never>(0), [](auto, const auto&) {}));

  static_assert(!platform::Described<int>);
  static_assert(!platform::Described<std::vector<int>>);
  EXPECT_EQ(platform::qualifiedName<Shape>(), "Geometry.Types.Shape");
}

TEST(Describe, FieldsAndConstructors) {
  Point p{3, 4};
  std::vector<std::string> seen;
  // The index arrives as an object whose type carries the number, so it can be used in constant
  // expressions. The first field gives "0" + "x" + "3".
  platform::forEachField(p, [&](auto index, std::string_view name, auto& v) {
    seen.push_back(std::to_string(decltype(index)::value) + std::string(name) + platform::show(v));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0x3", "1yJust 4"}));
  platform::getField<0>(p) = 9;
  EXPECT_EQ(p.x, 9);

  Shape s = platform::makeConstructor<Shape, 1>(2, 5);
  EXPECT_EQ(platform::constructorIndex(s), 1u);
  EXPECT_EQ(std::get<Rect>(s).h, 5);
  EXPECT_EQ((platform::makeConstructor<Colour, 1>()), Colour::Green);
  EXPECT_EQ(platform::constructorIndex(Colour::Blue), 2u);
  // A value outside the enumerators gets the constructor count, 3, as its index, one past the last
  // real one.
  EXPECT_EQ(platform::constructorIndex(static_cast<Colour>(7)), 3u);
  auto q = platform::fromFields<Point, 0>(std::make_tuple(1, std::optional<int>{}));
  EXPECT_EQ(q.x, 1);
  EXPECT_FALSE(q.y);

  // 99 is no valid index, so the check below proves that the visitor ran. The later visit with an
  // unlisted colour would set 0, and the unchanged 1 proves that it did not.
  std::size_t visited = 99;
  EXPECT_TRUE(platform::visitConstructor(s, [&](auto index, const auto& c) {
    visited = decltype(index)::value;
    EXPECT_EQ((platform::fieldCount<std::decay_t<decltype(c)>>), 2u);
  }));
  EXPECT_EQ(visited, 1u);
  EXPECT_FALSE(platform::visitConstructor(static_cast<Colour>(7), [&](auto, const auto&) { visited = 0; }));
  EXPECT_EQ(visited, 1u);
}

// Parentheses appear where a value is an argument and its text has several parts or a minus sign:
// Just (Rect 3 4), but Just Dot and, inside a list, plain Rect 3 4.
TEST(Describe, GenericPrintedForm) {
  EXPECT_EQ(show(Point{1, -2}), "Point {x = 1, y = Just (-2)}");
  EXPECT_EQ(show(std::optional<Point>(Point{1, {}})), "Just (Point {x = 1, y = Nothing})");
  EXPECT_EQ(show(Pair{-1, true}), "Pair (-1) True");
  EXPECT_EQ(show(std::vector<Colour>{Colour::Red, Colour::Blue}), "[Red,Blue]");
  // An enum value without an enumerator falls back to the type's name and the number.
  EXPECT_EQ(show(static_cast<Colour>(7)), "Colour 7");
  EXPECT_EQ(show(std::vector<Shape>{Circle{2}, Rect{3, 4}, Dot{}}), "[Circle {radius = 2},Rect 3 4,Dot]");
  EXPECT_EQ(show(std::optional<Shape>(Rect{3, 4})), "Just (Rect 3 4)");
  EXPECT_EQ(show(std::optional<Shape>(Dot{})), "Just Dot");
  EXPECT_EQ(show(Token{Circle{1}}), "Circle {radius = 1}");
}

TEST(Describe, PrintedFormsOfVariantsAndOwnInstances) {
  using Undescribed = std::variant<long long, std::string>;
  using WithCustom = std::variant<own::Custom, int>;  // not described
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, std::string got, const char* want) { cases.push_back({what, std::move(got), want}); };
  // Prints at precedence 11, that of a constructor argument, where show uses 0. The same -3 is
  // then "(-3)" instead of "-3".
  auto at11 = [](const auto& x) {
    std::string out;
    platform::showsPrec(11, x, out);
    return out;
  };
  add("variant, first alternative", show(Undescribed(3LL)), "3");
  add("variant, second alternative", show(Undescribed(std::string("a\"b"))), "\"a\\\"b\"");
  add("variant, negative at 0", show(Undescribed(-3LL)), "-3");
  add("variant, negative as an argument", at11(Undescribed(-3LL)), "(-3)");
  add("variant in a list", show(std::vector<Undescribed>{1LL, std::string("x")}), "[1,\"x\"]");
  add("variant in Just", show(std::optional<Undescribed>(-2LL)), "Just (-2)");
  add("variant of a described record", at11(std::variant<geo::Circle, int>(geo::Circle{2})), "(Circle {radius = 2})");
  add("variant of monostate", show(std::variant<std::monostate, int>()), "()");
  // The same Custom value prints differently by container: an undescribed variant uses the type's
  // own Show, while the described sum on the next line prints it as a constructor, field by field.
  add("variant of a type with its own form", show(WithCustom(own::Custom{4})), "custom 4");
  add("described sum over that type", show(own::Mixed(own::Custom{4})), "Custom {v = 4}");
  add("described sum, other constructor", at11(own::Mixed(geo::Circle{1})), "(Circle {radius = 1})");
  add("record with its own form", show(own::Custom{5}), "custom 5");
  add("record holding it", show(std::vector<own::Custom>{{1}}), "[custom 1]");
  add("template with its own form", show(own::Box<int>{7}), "a box");
  add("template by its description", show(own::Pt<long long>{-1, 2}), "Pt (-1) 2");
  add("template by description, argument", at11(own::Pt<bool>{true, false}), "(Pt True False)");
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // A described type is printable exactly when its fields are.
  static_assert(platform::Showable<Point> && platform::Showable<Shape> && platform::Showable<Token>);
  static_assert(platform::Showable<Colour> && platform::Showable<Never>);
  static_assert(!platform::Showable<own::Holder>);
}

// Point defines no equality operator, so the fields are compared here.
bool samePoint(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

TEST(Describe, GenericReadForm) {
  using platform::read;
  // Spaces and extra parentheses around a value are accepted.
  auto p = read<Point>(" ( Point {x = 1, y = Just (-2)} ) ");
  ASSERT_TRUE(p);
  EXPECT_TRUE(samePoint(*p, Point{1, -2}));
  // Fields have to come in the declared order and, as the next line shows, with their names.
  EXPECT_FALSE(read<Point>("Point {y = Nothing, x = 1}"));
  EXPECT_FALSE(read<Point>("Point 1 Nothing"));
  auto jp = read<std::optional<Point>>("Just Point {x = 1, y = Nothing}");  // records bind tighter
  // Two layers are checked: whether the text read at all, and whether it gave a Just and not
  // Nothing.
  ASSERT_TRUE(jp && *jp);
  EXPECT_EQ((*jp)->x, 1);

  auto pair = read<Pair>("Pair (-1) True");
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->a, -1);
  EXPECT_TRUE(pair->b);
  // A negative argument needs its parentheses, matching the printed form. The next line refuses a
  // positional value after Just without them.
  EXPECT_FALSE(read<Pair>("Pair -1 True"));
  EXPECT_FALSE(read<std::optional<Pair>>("Just Pair 1 True"));

  EXPECT_EQ(read<std::vector<Colour>>("[Red,(Blue),Green]"),
            (std::vector<Colour>{Colour::Red, Colour::Blue, Colour::Green}));
  EXPECT_FALSE(read<Colour>("Redd"));

  // Printing and reading back covers a record, a positional type with a negative field, and an
  // empty constructor. Dot has no fields, so its index is all there is to compare.
  const std::vector<Shape> shapes{Circle{2}, Rect{3, -4}, Dot{}};
  auto back = read<std::vector<Shape>>(show(shapes));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ(std::get<Circle>((*back)[0]).radius, 2);
  EXPECT_EQ(std::get<Rect>((*back)[1]).h, -4);
  EXPECT_EQ((*back)[2].index(), 2u);
}

}  // namespace
