// The spellings of reading a number that compiled when `asNumber()` gave a
// pointer to the decimal, against the handle it gives now: each one that
// still compiles reads the right decimal after its statement has ended,
// for a number of a parsed document's tape (which the handle holds) and for
// a number node (which it shows). Under ASan a read of the handle's decimal
// after the handle is gone is a stack-use-after-scope. The spellings that
// would keep such a reference are refused at compile time (compile_fail/).

#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace orvane;
using platform::Decimal;
using platform::Integer;

struct Form {
  const char* spelling;
  Decimal (*read)(const Value&);
};

// The form's text and a function of `v` that spells it and returns what it
// read (the last read after the statement that took the reference).
#define FORM(...) \
  Form { #__VA_ARGS__, [](const Value& v) -> Decimal { __VA_ARGS__ } }

const Form forms[] = {
    FORM(const Decimal& d = *v.asNumber(); return d;),
    FORM(const auto& d = *v.asNumber(); return d;),
    FORM(auto& d = *v.asNumber(); return d;),
    FORM(auto&& d = *v.asNumber(); return d;),
    FORM(decltype(auto) d = *v.asNumber(); return d;),
    FORM(static const Decimal none; const Decimal& d = v.isNull() ? none : *v.asNumber(); return d;),
    FORM(Decimal d = *v.asNumber(); return d;),
    FORM(return *v.asNumber();),
    FORM(const auto n = v.asNumber(); return *n;),
    FORM(if (const auto n = v.asNumber()) return *n; return Decimal(-1);),
    FORM(return Decimal(v.asNumber()->coefficient(), v.asNumber()->base10Exponent());),
    // The safe spelling of a reference into the decimal: through a kept
    // handle.
    FORM(auto n = v.asNumber(); const auto& c = n->coefficient(); return Decimal(c, n->base10Exponent());),
};
#undef FORM

bool onTape(const Value& v) { return v.rawNode() && internal::isSlot(v.rawNode()); }

TEST(NumberRef, EveryFormerSpellingReadsTheDecimal) {
  const Integer big = Integer::pow10(30) + Integer(7);
  const std::vector<std::pair<std::string, std::vector<Decimal>>> documents = {
      // Held as a tape: each number inline in its slot.
      {"[-12500, 1e2147483647, 7e-3, -9223372036854775808e-2147483648]",
       {Decimal(-12500), Decimal(Integer(1), 2147483647), Decimal(Integer(7), -3),
        Decimal(Integer(INT64_MIN), -2147483648LL)}},
      // A coefficient past 64 bits: held as nodes.
      {"[1000000000000000000000000000007e5, 3]", {Decimal(big, 5), Decimal(3)}},
  };
  for (std::size_t i = 0; i < std::size(documents); ++i) {
    const auto& [text, expected] = documents[i];
    const ParseResult r = jsonEOF_().runStrict(text);
    ASSERT_TRUE(r.ok) << text;
    EXPECT_EQ(onTape(r.value), i == 0) << text;
    const ValueVector& items = *r.value.asArray();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), expected.size());
    auto want = expected.begin();
    for (const Value& item : items) {
      for (const Form& f : forms) EXPECT_EQ(f.read(item), *want) << f.spelling << " on " << text;
      ++want;
    }
  }
  const Value built = Number(Decimal(big, -4));
  for (const Form& f : forms) EXPECT_EQ(f.read(built), Decimal(big, -4)) << f.spelling;
}

// `*` on a kept handle gives the decimal it shows, in place; on a
// temporary handle, the decimal itself.
TEST(NumberRef, StarOnAKeptHandleIsAReference) {
  const ParseResult r = jsonEOF_().runStrict(std::string("[25e-1]"));
  ASSERT_TRUE(r.ok && onTape(r.value));
  const Value node = Number(Decimal(Integer(3), 1));
  for (const Value* v : {&(*r.value.asArray())[0], &node}) {
    NumberRef n = v->asNumber();
    const NumberRef& kept = n;
    EXPECT_EQ(&*n, n.get());
    EXPECT_EQ(&*kept, n.get());
    EXPECT_EQ(*std::move(n), *kept);
  }
  static_assert(std::is_same_v<decltype(*std::declval<NumberRef&>()), const Decimal&>);
  static_assert(std::is_same_v<decltype(*std::declval<const NumberRef&>()), const Decimal&>);
  static_assert(std::is_same_v<decltype(*std::declval<Value>().asNumber()), const Decimal>);
  // Still a pointer-like handle: made from nullptr, compared with it.
  const NumberRef none = nullptr;
  EXPECT_TRUE(none == nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  static_assert(!std::is_convertible_v<NumberRef, bool>);
}

}  // namespace
