/*
 * Sends values through the generic views of a Value and back: printed text, constructor and field
 * walks, C++ source text, and the sum type ValueRep. Each test builds its values by hand, passes
 * them to a platform function and compares the result with a literal or with the value it began
 * from. The order Object, Array, String, Number, Bool, Null is fixed by both constructor tests, so
 * reordering the alternatives breaks their index checks. The tests share no state and can run in
 * any order.
 */
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/ValueRep.hpp>

#include <platform/forms/datawalk.hpp>
#include <platform/forms/lift.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include "value_support.hpp"

#include <array>
#include <string>
#include <vector>

using namespace orvane;
using platform::Decimal;
using platform::Integer;

namespace {

using value_support::arr;
using value_support::num;

// Reading back the printed form, at the top and as an argument.
TEST(ValueForms, ReadingPrintedFormsGivesEqualValues) {
  // The helper num takes a coefficient and a power of ten, so num(-15, -1) is -1.5. The strings
  // mix an empty text, a tab, a quote, two-byte and four-byte UTF-8 and the control character
  // 0x7F, so that escaping is exercised in both directions.
  const Value values[] = {
      Null(),
      Bool(false),
      num(-15, -1),
      num(12345, 20),
      String(""),
      String("tab\t quote\" \xC3\xA9\xF0\x9F\x98\x80 \x7F"),
      emptyArray(),
      object({}),
      object({{"a", arr({num(1), object({{"", Null()}, {"\xC3\xA9", arr({})}})})}, {"b", String("x")}}),
      arr({arr({arr({Bool(true)})}), object({{"k", num(-1)}})}),
  };
  for (const Value& v : values) {
    const std::string shown = platform::show(v);
    EXPECT_EQ(platform::read<Value>(shown), v) << shown;
    // Precedence 11 is the position of a constructor's argument. showsPrec appends to the string,
    // so it starts empty for each value.
    std::string at11;
    platform::showsPrec(11, v, at11);
    auto rs = platform::readsPrec<Value>(11, at11);
    // Exactly one reading must come back, since a second would make the text ambiguous. The
    // assertion stops the test before rs[0] could be read from an empty list.
    ASSERT_EQ(rs.size(), 1u) << at11;
    EXPECT_EQ(rs[0].first, v);
    // White space between tokens and extra parentheses are accepted.
    EXPECT_EQ(platform::read<Value>(" ( " + shown + " ) "), v);
  }
  EXPECT_EQ(platform::show(std::vector<Value>{Null(), Bool(true)}), "[Null,Bool True]");
  EXPECT_EQ(platform::read<std::vector<Value>>("[Null, Bool True]"), (std::vector<Value>{Null(), Bool(true)}));
  // At precedence 11 a constructor with an argument must stand in parentheses, so the bare form
  // gives no reading at all.
  EXPECT_TRUE(platform::readsPrec<Value>(11, "Bool True").empty());
  EXPECT_EQ(platform::read<Value>("Array [ Null , Number 2 ]"), arr({Null(), num(2)}));
  // The members are written with b before a, yet the result equals an object built in the other
  // order.
  EXPECT_EQ(platform::read<Value>("Object (fromList [(\"b\",Null),(\"a\",Bool True)])"),
            object({{"a", Bool(true)}, {"b", Null()}}));
  // What follows a reading is handed back.
  auto rest = platform::readsPrec<Value>(0, "Null ]");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].second, " ]");
  // Among these are a wrong case, a missing argument, an argument of the wrong type and an
  // unclosed parenthesis. Failure shows as an empty optional, not as an exception.
  for (const char* bad : {"null", "Bool", "Bool 1", "Number x", "String 'a'", "Array Null", "Object []", "(Null"})
    EXPECT_FALSE(platform::read<Value>(bad).has_value()) << bad;
}

TEST(ValueForms, GenericWalk) {
  const platform::DataType& t = platform::Data<Value>::dataTypeOf();
  EXPECT_EQ(t.name, "Data.Orvane.Types.Internal.Value");
  ASSERT_EQ(t.constrs.size(), 6u);
  const Value values[] = {object({{"a", Null()}}), arr({Null()}), String("s"), num(2), Bool(true), Null()};
  const char* names[] = {"Object", "Array", "String", "Number", "Bool", "Null"};
  for (int i = 0; i < 6; ++i) {
    const platform::Constr c = platform::toConstr(values[i]);
    EXPECT_EQ(c.name, names[i]);
    // Constructor indices count from 1 here, so Object is 1 and Null is 6.
    EXPECT_EQ(c.index, i + 1);
    EXPECT_TRUE(c.fields.empty());
    EXPECT_EQ(c.fixity, platform::Fixity::Prefix);
    // One field, except Null; gmapQi off the fields fails.
    const auto q = platform::gmapQ<int>([](const auto&) { return 1; }, values[i]);
    EXPECT_EQ(q.size(), i < 5 ? 1u : 0u);
    // Field positions count from 0, so position 1 is already past the single field, and Null has
    // no field to offer.
    EXPECT_THROW(platform::gmapQi<int>(1, [](const auto&) { return 1; }, values[i]), platform::DataError);
    // gmapT with the identity rebuilds an equal value.
    EXPECT_EQ(platform::gmapT([](const auto& d) { return d; }, values[i]), values[i]);
  }
  // gmapT over the one field: negate a Bool's field.
  auto flip = [](const auto& d) {
    using D = std::decay_t<decltype(d)>;
    // The walk calls the lambda with fields of different types and needs the same type back. The
    // choice is made at compile time, so the negation is never compiled for the text, number or
    // container fields.
    if constexpr (std::is_same_v<D, bool>)
      return !d;
    else
      return d;
  };
  EXPECT_EQ(platform::gmapT(flip, Bool(true)), Bool(false));
  // gunfold by constructor index.
  auto gen = [](auto id) {
    using D = typename decltype(id)::type;
    // gunfold asks for a field by type alone, through the id, as there is no old value to copy
    // from. Other fields are default constructed, which is why constructor 2 below yields the
    // empty array. Null needs no field.
    if constexpr (std::is_same_v<D, bool>)
      return true;
    else
      return D();
  };
  EXPECT_EQ(platform::gunfold<Value>(gen, t.indexConstr(5)), Bool(true));
  EXPECT_EQ(platform::gunfold<Value>(gen, t.indexConstr(6)), Null());
  EXPECT_EQ(platform::gunfold<Value>(gen, t.indexConstr(2)), emptyArray());
  // A constructor taken from the description of bool is refused, not matched to a Value
  // constructor by its position.
  EXPECT_THROW(platform::gunfold<Value>(gen, platform::Data<bool>::dataTypeOf().constrs[0]), platform::DataError);
  EXPECT_FALSE(platform::dataCast1<KeyMapTag>(Null(), [](const Value&) { return 0; }).has_value());
}

// The expected code is text, which the test can't compile while it runs. Each case therefore
// repeats the expression as real C++ in built: one check compares the text, the other shows that
// the expression makes an equal value. Change both together.
TEST(ValueForms, CodeLifting) {
  struct Case {
    Value v;
    std::string code;
    Value built;  // the same expression, compiled here
  } cases[] = {
      {Null(), "::orvane::Null()", ::orvane::Null()},
      {Bool(true), "::orvane::Bool(true)", ::orvane::Bool(true)},
      {num(150, -2), "::orvane::Number(::platform::Decimal(::platform::Integer(150LL), -2L))",
       ::orvane::Number(::platform::Decimal(::platform::Integer(150LL), -2L))},
      {String("\xC3\xA9x"), "::orvane::String(::platform::Text::pack(U\"\\u00E9x\"))",
       ::orvane::String(::platform::Text::pack(U"\u00E9x"))},
      {emptyArray(), "::orvane::Array(::platform::Vector<::orvane::Value>{})",
       ::orvane::Array(::platform::Vector<::orvane::Value>{})},
      {object({}), "::orvane::Object(::orvane::keymap::empty<::orvane::Value>())",
       ::orvane::Object(::orvane::keymap::empty<::orvane::Value>())},
      {object({{"a", arr({Null(), Bool(false)})}, {"b", object({})}}),
       "::orvane::Object(::orvane::keymap::fromList<::orvane::Value>({{::orvane::Key(::platform::Text::pack(U\"a\")), "
       "::orvane::Array(::platform::Vector<::orvane::Value>{::orvane::Null(), ::orvane::Bool(false)})}, "
       "{::orvane::Key(::platform::Text::pack(U\"b\")), ::orvane::Object(::orvane::keymap::empty<::orvane::Value>())}}))",
       ::orvane::Object(::orvane::keymap::fromList<::orvane::Value>(
           {{::orvane::Key(::platform::Text::pack(U"a")),
             ::orvane::Array(::platform::Vector<::orvane::Value>{::orvane::Null(), ::orvane::Bool(false)})},
            {::orvane::Key(::platform::Text::pack(U"b")),
             ::orvane::Object(::orvane::keymap::empty<::orvane::Value>())}}))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::lift(c.v), c.code);
    EXPECT_EQ(platform::liftTyped(c.v), c.code);
    EXPECT_EQ(c.built, c.v);
  }
  EXPECT_EQ(platform::liftTypeName<Value>(), "::orvane::Value");
  EXPECT_EQ(platform::lift(std::vector<Value>{Null()}), "std::vector<::orvane::Value>{::orvane::Null()}");
}

// Printing, lifting and reading stay off the native stack's depth limits.
TEST(ValueForms, DeepValues) {
  constexpr int depth = 100000;
  Value v = Null();
  // Even steps wrap in an object and odd steps in an array. The last step is 99999, so the
  // outermost layer is an array.
  for (int i = 0; i < depth; ++i) v = i % 2 ? arr({v}) : object({{"k", v}});
  const std::string code = platform::lift(v);
  // The first and last positions agree when the innermost Null is written once and no layer
  // repeats its contents.
  EXPECT_EQ(code.rfind("::orvane::Null()"), code.find("::orvane::Null()"));
  std::size_t objects = 0;
  for (std::size_t at = code.find("::orvane::Object("); at != std::string::npos; at = code.find("::orvane::Object(", at + 1))
    ++objects;
  EXPECT_EQ(objects, static_cast<std::size_t>(depth / 2));
  // The tail closes the two outermost layers: the object ends in }})) and the array around it in
  // }), and the last five characters of that are compared.
  EXPECT_EQ(code.substr(code.size() - 5), "}))})");
  const std::string shown = platform::show(v);
  EXPECT_FALSE(platform::read<Value>(shown).has_value());  // deeper than the reader's limit
}

}  // namespace

namespace {

TEST(ValueForms, GenericDescription) {
  static_assert(platform::typeKind<ValueRep> == platform::TypeKind::Sum);
  static_assert(platform::constructorCount<ValueRep> == 6);
  // The extra parentheses around the array keep the macro from splitting its arguments at the
  // comma in the template list.
  EXPECT_EQ((platform::constructorNames<ValueRep>()),
            (std::array<std::string_view, 6>{"Object", "Array", "String", "Number", "Bool", "Null"}));
  static_assert(platform::fieldCount<valuerep::Array> == 1 && platform::fieldCount<valuerep::Null> == 0);
  const Value values[] = {object({{"a", Null()}}), arr({Null()}), String("s"), num(2), Bool(true), Null()};
  for (std::size_t i = 0; i < 6; ++i) {
    const ValueRep r = from(values[i]);
    // The variant index counts from 0, one less than the constructor index in the generic walk.
    EXPECT_EQ(r.index(), i);
    EXPECT_EQ(to(r), values[i]);
  }
}

}  // namespace
