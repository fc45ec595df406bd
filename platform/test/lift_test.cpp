/*
 * Checks that lift and liftTyped turn values into C++ source text that rebuilds them. Each case
 * gives a value and the expected code once; the macro compiles that code to get the rebuilt value
 * and also turns it into the text to compare. The cases cover integers, text, big numbers and
 * nested containers.
 */
#include <platform/forms/lift.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The expected texts are written once, as code: STR gives their spelling,
// and compiling them here checks that they rebuild the lifted values.
#define STR_(...) #__VA_ARGS__
// Going through STR_ lets macros in the arguments expand before # applies. It is variadic because
// the comma in std::vector<int>{1, -2} splits the code into two macro arguments.
#define STR(...) STR_(__VA_ARGS__)

namespace {

template <class T>
void expectLifts(const T& x, const std::string& text, const T& rebuilt) {
  EXPECT_EQ(platform::lift(x), text);
  EXPECT_EQ(platform::liftTyped(x), text);
  EXPECT_EQ(rebuilt, x);
}

// The type must match exactly, so 7 in place of 7L fails to compile. The code comes last so that
// it may hold commas; an x with commas needs its own parentheses.
#define EXPECT_LIFTS(x, ...)                                                   \
  do {                                                                         \
    auto rebuilt_ = __VA_ARGS__;                                               \
    static_assert(std::is_same_v<decltype(rebuilt_), std::decay_t<decltype(x)>>); \
    expectLifts(x, STR(__VA_ARGS__), rebuilt_);                                \
  } while (0)

TEST(Lift, Integers) {
  EXPECT_LIFTS(true, true);
  EXPECT_LIFTS(false, false);
  EXPECT_LIFTS(-7, -7);
  EXPECT_LIFTS(7L, 7L);
  EXPECT_LIFTS(-7LL, -7LL);
  EXPECT_LIFTS(7U, 7U);
  EXPECT_LIFTS(7UL, 7UL);
  EXPECT_LIFTS(ULLONG_MAX, 18446744073709551615ULL);
  // 2147483648 does not fit int, so its plain negative would have a wider type; -2147483647 - 1
  // stays int.
  EXPECT_LIFTS(INT_MIN, (-2147483647 - 1));
  EXPECT_LIFTS(LLONG_MIN, (-9223372036854775807LL - 1));
  EXPECT_LIFTS(std::int8_t{-128}, static_cast<signed char>(-128));
  EXPECT_LIFTS(std::uint16_t{65535}, static_cast<unsigned short>(65535));
  // Holds where std::int64_t is long and not long long, which are distinct types even at equal
  // width.
  EXPECT_EQ(platform::liftTypeName<std::int64_t>(), "long");
}

TEST(Lift, TextHoldsCodePoints) {
  // Quote and backslash escaped, controls in octal, U+00E9 followed by a
  // digit, a character outside the BMP.
  EXPECT_LIFTS(platform::Text("a\"b\\c\t\x7F" "\xC3\xA9" "1\xF0\x9F\x98\x80"),
               ::platform::Text::pack(U"a\"b\\c\011\177\u00E91\U0001F600"));
  EXPECT_LIFTS(platform::Text(), ::platform::Text::pack(U""));
  // An embedded U+0000 needs the explicit length.
  EXPECT_LIFTS(platform::Text(std::string_view("a\0b", 3)),
               ::platform::Text::pack(std::u32string_view(U"a\000b", 3)));
}

TEST(Lift, Numbers) {
  EXPECT_LIFTS(platform::Integer(-42), ::platform::Integer(-42LL));
  const auto big = platform::Integer::fromString("-123456789012345678901234567890").value();
  EXPECT_LIFTS(big, ::platform::Integer::fromString("-123456789012345678901234567890").value());
  // 1.50 as written: coefficient 150, exponent -2, not normalised.
  EXPECT_LIFTS(platform::Decimal::fromString("1.50").value(), ::platform::Decimal(::platform::Integer(150LL), -2L));
}

TEST(Lift, Containers) {
  EXPECT_LIFTS((std::vector<int>{1, -2}), std::vector<int>{1, -2});
  EXPECT_LIFTS(std::vector<int>{}, std::vector<int>{});
  EXPECT_LIFTS((platform::Vector<std::vector<bool>>{{true}, {}}),
               ::platform::Vector<std::vector<bool>>{std::vector<bool>{true}, std::vector<bool>{}});
  EXPECT_LIFTS((std::pair<int, std::optional<long>>(1, std::nullopt)),
               std::pair<int, std::optional<long>>(1, std::optional<long>()));
  EXPECT_LIFTS(std::optional<int>(3), std::optional<int>(3));
}

}  // namespace
