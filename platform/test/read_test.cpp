/*
 * Exercises the parsing of printed values back into typed ones, from integers and strings to
 * containers, records and a recursive type. Two entry points are used: read must consume the whole
 * text and yields an optional, while readsPrec takes a precedence and returns a list of readings,
 * each with its unread rest. Much of the checking is on input that must have no reading, including
 * nesting deep enough to exhaust the stack of an unbounded recursive parser.
 */
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using platform::read;
using platform::readsPrec;
using platform::show;

namespace {

// A recursive type whose reader recurses once per level of its input.
struct Nest {
  // A vector may be declared with the still incomplete Nest as its element. An empty list ends the
  // nesting, so the innermost value is written N [].
  std::vector<Nest> kids;
};

}  // namespace

// The specialization has to come before the first use of read<Nest>, which would otherwise
// instantiate the primary template. Reading the list of kids leads back here for its elements, so
// nested input costs call depth.
template <>
struct platform::Read<Nest> {
  static Readings<Nest> readsPrec(int prec, std::string_view in) {
    return readConstructor<Nest, std::vector<Nest>>(prec, in, "N", [](std::tuple<std::vector<Nest>>&& t) {
      return Nest{std::move(std::get<0>(t))};
    });
  }
};

namespace {

TEST(Read, Integers) {
  EXPECT_EQ(read<int>("42"), 42);
  EXPECT_EQ(read<int>("  42  "), 42);
  EXPECT_EQ(read<int>("-3"), -3);
  EXPECT_EQ(read<int>("(-3)"), -3);
  EXPECT_EQ(read<int>("- 3"), -3);
  EXPECT_EQ(read<int>("((((7))))"), 7);
  EXPECT_EQ(read<int>("0x1F"), 31);
  EXPECT_EQ(read<int>("0o17"), 15);
  // The magnitude 9223372036854775808 does not fit a positive long long, so the range can be
  // judged only together with the sign.
  EXPECT_EQ(read<long long>("-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(read<long long>("9223372036854775807"), LLONG_MAX);
  EXPECT_EQ(read<unsigned long long>("18446744073709551615"), ULLONG_MAX);
  EXPECT_EQ(read<std::int8_t>("-128"), std::int8_t{-128});
  // One above the maximum is rejected instead of wrapping. "3 4" starts with a good number but
  // fails because something is left over.
  for (const char* bad : {"", "x", "9223372036854775808", "1.5", "1e3", "--3", "(3", "3)", "-", "(-)", "3 4"})
    EXPECT_EQ(read<long long>(bad), std::nullopt) << bad;
  EXPECT_EQ(read<std::int8_t>("128"), std::nullopt);
  EXPECT_EQ(read<unsigned>("-1"), std::nullopt);

  // Precedence: a bare negative number only at 6 or lower.
  EXPECT_EQ(readsPrec<int>(6, "-3").size(), 1u);
  EXPECT_TRUE(readsPrec<int>(7, "-3").empty());
  EXPECT_EQ(readsPrec<int>(11, "(-3)").size(), 1u);
  // The rest of the input is kept.
  auto r = readsPrec<int>(0, "12 rest");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, 12);
  EXPECT_EQ(r[0].second, " rest");
}

TEST(Read, StringsAndChars) {
  struct Case {
    const char* in;
    std::u32string out;
  };
  // The texts pass through C++ escaping first, so the reader sees single backslashes. Its \&
  // stands for no character and ends an escape: \233\&1 is character 233 and then 1, not character
  // 2331, and \SO\&H is two characters where \SOH is one. A backslash, blanks and another
  // backslash form a gap that vanishes.
  const Case cases[] = {
      {"\"\"", U""},
      {"\"abc\"", U"abc"},
      {"\"a\\\"b\"", U"a\"b"},
      {"\"\\233\\&1\"", U"\u00e91"},
      {"\"\\SO\\&H\"", U"\x0eH"},
      {"\"\\SOH\"", U"\x01"},
      {"\"\\DEL\\n\\t\\a\"", U"\x7f\n\t\a"},
      {"\"\\x41\\o101\\65\"", U"AAA"},
      {"\"\\^A\\^@\"", std::u32string{U'\x01', U'\0'}},
      {"\"a\\   \\b\"", U"ab"},
      {"\"\\1114111\"", U"\U0010FFFF"},
      {"\"\xc3\xa9\"", U"\u00e9"},
      {"(\"x\")", U"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(read<std::u32string>(c.in), c.out) << c.in;
  // 1114112 is 0x110000, one past the last code point, and \^a fails because control escapes take
  // a capital letter.
  for (const char* bad : {"\"abc", "\"\\1114112\"", "\"\\q\"", "\"\\", "abc", "\"\\^a\"", "\"a\\  b\""})
    EXPECT_EQ(read<std::u32string>(bad), std::nullopt) << bad;

  // A string may also be written as a list of character literals.
  EXPECT_EQ(read<std::u32string>("['a', '\\233']"), U"a\u00e9");
  EXPECT_EQ(read<std::u32string>("[]"), U"");
  EXPECT_EQ(read<std::string>("\"a\\233\""), std::string("a\xc3\xa9"));
  // 55296 is 0xD800, which has no UTF-8 encoding, so the byte string receives the replacement
  // character U+FFFD.
  EXPECT_EQ(read<std::string>("\"\\55296\""), std::string("\xef\xbf\xbd"));  // surrogate
  EXPECT_EQ(read<char32_t>("'x'"), U'x');
  EXPECT_EQ(read<char32_t>("'\\''"), U'\'');
  EXPECT_EQ(read<char32_t>("'\"'"), U'"');
  EXPECT_EQ(read<char32_t>("'\\SOH'"), U'\x01');
  EXPECT_EQ(read<char32_t>("'''"), std::nullopt);
  EXPECT_EQ(read<char32_t>("'ab'"), std::nullopt);
  // \& stands for no character, and a character literal needs exactly one.
  EXPECT_EQ(read<char32_t>("'\\&'"), std::nullopt);
}

TEST(Read, RoundTripsPrintedForms) {
  std::u32string all;
  for (char32_t c = 0; c < 300; ++c) all.push_back(c);
  // These pairs are ambiguous when printed carelessly: \SO before H would read as \SOH, and \233
  // before 1 as \2331, so show has to separate them.
  all += U"\x0eH\u00e91\U0001F600";
  EXPECT_EQ(read<std::u32string>(show(all)), all);
  for (char32_t c : all) EXPECT_EQ(read<char32_t>(show(c)), c);

  using V = std::vector<std::pair<std::optional<int>, std::string>>;
  // Covers a negative number inside Just, which needs parentheses, and quotes inside a string,
  // which need escapes.
  V v{{std::nullopt, "a"}, {-4, "\"q\""}, {7, ""}};
  EXPECT_EQ(read<V>(show(v)), v);
  auto t = std::make_tuple(true, -1LL, std::vector<bool>{false});
  EXPECT_EQ(read<decltype(t)>(show(t)), t);
  EXPECT_EQ(read<std::tuple<>>("()"), std::tuple<>{});
  EXPECT_EQ(read<std::tuple<>>("(())"), std::tuple<>{});
}

TEST(Read, Containers) {
  using VI = std::vector<int>;
  EXPECT_EQ(read<VI>("[]"), VI{});
  EXPECT_EQ(read<VI>(" [ 1 , -2 ,(3)] "), (VI{1, -2, 3}));
  EXPECT_EQ(read<VI>("([1])"), VI{1});
  for (const char* bad : {"[", "[1,]", "[,1]", "[1 2]", "1"}) EXPECT_EQ(read<VI>(bad), std::nullopt) << bad;

  using O = std::optional<int>;
  // Two optionals are nested here: the outer one says whether a reading exists, the inner one is
  // the value read. "Nothing" gives a present outer holding an empty inner, while a failed read
  // gives an empty outer.
  EXPECT_EQ(read<O>("Nothing"), std::optional<O>(O{}));
  EXPECT_EQ(read<O>("Just 3"), O{3});
  EXPECT_EQ(read<O>("Just (-3)"), O{-3});
  // A constructor argument is read at precedence 11, where a bare minus is not accepted.
  EXPECT_EQ(read<O>("Just -3"), std::nullopt);
  EXPECT_EQ(read<O>("Justx"), std::nullopt);
  EXPECT_EQ(read<std::optional<O>>("Just (Just 1)"), std::optional<O>(O{1}));
  EXPECT_EQ(read<std::optional<O>>("Just Just 1"), std::nullopt);
  // Just with its argument is an application and needs parentheses at 11; Nothing has no argument
  // and does not.
  EXPECT_TRUE(readsPrec<O>(11, "Just 1").empty());
  EXPECT_EQ(readsPrec<O>(11, "Nothing").size(), 1u);
  EXPECT_EQ(readsPrec<O>(11, "(Just 1)").size(), 1u);

  EXPECT_EQ((read<std::pair<int, bool>>("( 1 , True )")), std::make_pair(1, true));
  EXPECT_EQ((read<std::pair<int, bool>>("(((1,True)))")), std::make_pair(1, true));
  EXPECT_EQ((read<std::pair<int, bool>>("((1),(True))")), std::make_pair(1, true));
  EXPECT_EQ(read<bool>("False"), false);
  EXPECT_EQ(read<bool>("Falsey"), std::nullopt);
}

TEST(Read, EitherTheseAndConstructorForms) {
  using E = platform::Either<std::string, int>;
  EXPECT_EQ(read<E>("Left \"x\""), E(platform::Left(std::string("x"))));
  EXPECT_EQ(read<E>("(Right (-2))"), E(platform::Right(-2)));
  EXPECT_EQ(read<E>(show(E(platform::Right(5)))), E(platform::Right(5)));
  using T = platform::These<int, bool>;
  EXPECT_EQ(read<T>("These 1 True"), T::makeThese(1, true));
  EXPECT_EQ(read<T>("That False"), T::makeThat(false));
  EXPECT_EQ(read<platform::Identity<int>>("Identity 4"), platform::Identity<int>{4});

  struct P {
    int x;
    std::optional<int> y;
  };
  // P is local to the function, where a Read specialization cannot be declared, so the lambda
  // calls readRecord directly. The fields arrive as a tuple in the order of the name list, and
  // that order is required in the input too.
  auto rec = [](int prec, std::string_view in) {
    return platform::readRecord<P, int, std::optional<int>>(
        prec, in, "P", {"x", "y"}, [](std::tuple<int, std::optional<int>>&& t) {
          return P{std::get<0>(t), std::get<1>(t)};
        });
  };
  auto r = rec(0, "P {x = -1, y = Just 2}");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first.x, -1);
  EXPECT_EQ(r[0].first.y, 2);
  EXPECT_EQ(rec(11, "P{x=1,y=Nothing}").size(), 1u);  // records bind tighter than application
  EXPECT_TRUE(rec(12, "P {x = 1, y = Nothing}").empty());
  EXPECT_TRUE(rec(0, "P {y = Nothing, x = 1}").empty());
  EXPECT_TRUE(rec(0, "P {x = 1}").empty());
  // Written together, =- counts as one symbol, so the lone = after the field name is not found.
  EXPECT_TRUE(rec(0, "P {x =- 1, y = Nothing}").empty());
}

TEST(Read, DepthLimits) {
  // Redundant parentheses are counted in a loop: deep is fine, past the
  // limit is no reading.
  const std::size_t n = platform::readParenLimit;
  EXPECT_EQ(read<int>(std::string(n, '(') + "5" + std::string(n, ')')), 5);
  EXPECT_EQ(read<int>(std::string(n + 1, '(') + "5" + std::string(n + 1, ')')), std::nullopt);
  // A million unclosed parentheses must end in an empty result, not in a stack overflow.
  EXPECT_EQ(read<int>(std::string(1000000, '(')), std::nullopt);
  // The innermost parenthesis belongs to the pair itself and must be told apart from the 300
  // redundant ones around it.
  const std::string deepPair = std::string(300, '(') + "(1,2)" + std::string(300, ')');
  EXPECT_EQ((read<std::pair<int, int>>(deepPair)), std::make_pair(1, 2));

  // A recursive type's reader is cut off by the nesting limit.
  auto nested = [](int depth) {
    // A depth of 2 gives N [N [N []]], so depth counts the levels around the innermost N [].
    std::string s;
    for (int i = 0; i < depth; ++i) s += "N [";
    s += "N []";
    for (int i = 0; i < depth; ++i) s += "]";
    return s;
  };
  auto shallow = read<Nest>(nested(100));
  ASSERT_TRUE(shallow);
  EXPECT_EQ(shallow->kids.size(), 1u);
  EXPECT_EQ(read<Nest>(nested(100000)), std::nullopt);

  // Long flat lists are read in a loop.
  std::string big = "[";
  // The list has 100000 elements but a single level of nesting, so the depth limit must not count
  // its length.
  for (int i = 0; i < 100000; ++i) big += (i ? ",1" : "1");
  big += "]";
  auto v = read<std::vector<int>>(big);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->size(), 100000u);
}

}  // namespace
