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

#include <charconv>
#include <cstring>
#include <limits>
#include <random>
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

// The correctly rounded reading of a number's text as F (out of range: an
// infinity or a zero of the sign); a zero coefficient reads +0, as a
// decimal holds no negative zero.
template <class F>
F readText(const std::string& text) {
  F x{};
  const char* const end = text.data() + text.size();
  const bool negative = text[0] == '-';
  const auto [ptr, ec] = std::from_chars(text.data(), end, x);
  if (ptr != end) ADD_FAILURE() << text;
  if (ec == std::errc::result_out_of_range) {
    const std::size_t e = text.find_first_of("eE");
    const long long exponent = e == std::string::npos ? 0 : std::stoll(text.substr(e + 1));
    x = exponent > 0 ? std::numeric_limits<F>::infinity() : F(0);
    if (negative) x = -x;
  }
  const std::string coefficient = text.substr(0, text.find_first_of("eE"));
  return coefficient.find_first_of("123456789") == std::string::npos ? F(0) : x;
}

// A number of a parsed document read as a double and a float (`->toDouble()`,
// `->toFloat()`) is the nearest to its text, for the numbers a tape holds
// inline and the longer ones it keeps as nodes: every length of
// coefficient up to 20 digits, both signs, exponents through the subnormals
// and past the largest finite values, negative zeros.
TEST(NumberRef, ReadsTheNearestDoubleAndFloat) {
  std::mt19937_64 g(94);
  std::vector<std::string> texts = {"0",     "-0",   "-0.0", "-0e5",  "0.000e-400", "1e400", "-1e400",
                                    "1e-400", "-1e-400", "4.9e-324", "2.4703282292062328e-324",
                                    "1.7976931348623157e308", "1.7976931348623159e308", "9223372036854775807",
                                    "-9223372036854775808", "9223372036854775808", "18446744073709551615",
                                    "18446744073709551616", "99999999999999999999", "3.4028235677973366e38",
                                    "1.4012984643248171e-45", "9007199254740993", "0.1", "-2.5"};
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(g() % 20);
    std::string t = (g() & 1) ? "-" : "";
    t.push_back(static_cast<char>('1' + g() % 9));
    for (int d = 1; d < digits; ++d) t.push_back(static_cast<char>('0' + g() % 10));
    // A point after one of the digits but the last, now and then.
    if (digits > 1 && g() % 3 == 0) t.insert(t.size() - 1 - static_cast<std::size_t>(g() % (digits - 1)), ".");
    const int range = static_cast<int>(g() % 3);
    const long long e = range == 0 ? static_cast<long long>(g() % 700) - 360
                        : range == 1 ? static_cast<long long>(g() % 50) - 345
                                     : static_cast<long long>(g() % 40) - 20;
    texts.push_back(t + "e" + std::to_string(e));
  }
  std::string document = "[";
  for (const std::string& t : texts) document += (document.size() > 1 ? "," : "") + t;
  document += "]";
  const ParseResult r = jsonEOF_().runStrict(document);
  ASSERT_TRUE(r.ok) << r.failureText();
  const ValueVector& a = *r.value.asArray();
  ASSERT_EQ(a.size(), static_cast<long long>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Value& v = a[static_cast<long long>(i)];
    const double x = v.asNumber()->toDouble(), wantX = readText<double>(texts[i]);
    const float f = v.asNumber()->toFloat(), wantF = readText<float>(texts[i]);
    ASSERT_EQ(std::memcmp(&x, &wantX, sizeof x), 0) << texts[i] << ": " << x << " want " << wantX;
    ASSERT_EQ(std::memcmp(&f, &wantF, sizeof f), 0) << texts[i] << ": " << f << " want " << wantF;
  }
}

}  // namespace
