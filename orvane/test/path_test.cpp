#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace orvane;
using E = JSONPathElement;

namespace {

TEST(Path, Rendering) {
  struct Case {
    JSONPath path;
    std::string relative;
  } cases[] = {
      {{}, ""},
      {{E::Key("users"), Index(3), E::Key("name")}, ".users[3].name"},
      {{Index(0), Index(1)}, "[0][1]"},
      {{E::Key("first name")}, "['first name']"},
      {{E::Key("")}, "['']"},
      {{E::Key("a_b")}, "['a_b']"},
      {{E::Key("2nd")}, "['2nd']"},
      {{E::Key("a2")}, ".a2"},
      {{E::Key("a.b")}, "['a.b']"},
      {{E::Key("$")}, "['$']"},
      {{E::Key("'")}, "['\\'']"},
      {{E::Key("\\")}, "['\\\\']"},
      {{E::Key("\"]x")}, "['\"]x']"},
      {{E::Key("\xC3\xA9")}, ".\xC3\xA9"},                 // U+00E9, a letter
      {{E::Key("x\xD9\xA1")}, ".x\xD9\xA1"},               // U+0661, category Nd
      {{E::Key("\xD9\xA1")}, "['\xD9\xA1']"},              // a number cannot come first
      {{E::Key("a\n\xE2\x82\xAC")}, "['a\n\xE2\x82\xAC']"},  // controls and symbols unchanged
      {{Index(std::numeric_limits<std::int64_t>::min())}, "[-9223372036854775808]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatRelativePath(c.path), c.relative);
    EXPECT_EQ(formatPath(c.path), "$" + c.relative);
    EXPECT_EQ(formatError(c.path, "boom"), "Error in $" + c.relative + ": boom");
  }
  EXPECT_EQ(formatError({}, ""), "Error in $: ");
}

TEST(Path, OrderAndEquality) {
  EXPECT_LT(E::Key("zzz"), Index(std::numeric_limits<std::int64_t>::min()));
  EXPECT_LT(Index(-1), Index(0));
  EXPECT_LT(E::Key("B"), E::Key("a"));
  EXPECT_LT(E::Key("a"), E::Key("ab"));
  EXPECT_EQ(E::Key("a"), E::Key("a"));
  EXPECT_NE(E::Key("0"), Index(0));
  // max of equal elements is the second argument, min the first.
  const E a = E::Key("k"), b = E::Key("k");
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
  EXPECT_LT((JSONPath{E::Key("a")}), (JSONPath{E::Key("a"), Index(0)}));
}

TEST(Path, PrintedForms) {
  EXPECT_EQ(platform::show(E::Key("a")), "Key \"a\"");
  EXPECT_EQ(platform::show(Index(-1)), "Index (-1)");
  EXPECT_EQ(platform::show(Index(7)), "Index 7");
  std::string at11;
  platform::showsPrec(11, Index(7), at11);
  EXPECT_EQ(at11, "(Index 7)");
  EXPECT_EQ(platform::show(JSONPath{E::Key("a"), Index(0)}), "[Key \"a\",Index 0]");
  EXPECT_EQ(platform::show(JSONPath{E::Key("\xC3\xA9")}), "[Key \"\\233\"]");
}

}  // namespace
