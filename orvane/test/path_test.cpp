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
  // The longer path grown by a push: a list of both alternatives at once
  // draws a false uninitialised-use warning from GCC 12 here.
  const JSONPath shorter{E::Key("a")};
  JSONPath longer = shorter;
  longer.push_back(Index(0));
  EXPECT_LT(shorter, longer);
}

// Copies, moves and assignments between the two alternatives keep each
// element's own alternative and content, whatever the target held before.
TEST(Path, CopiesAndAssignments) {
  const std::string longKey(100, 'k');  // held out of line by the text
  const E samples[] = {E(), E::Key("a"), E::Key(longKey), Index(0), Index(-5)};
  for (const E& from : samples) {
    for (const E& to : samples) {
      E copy = to;
      copy = from;
      EXPECT_EQ(copy, from);
      E moved = to;
      E source = from;
      moved = std::move(source);
      EXPECT_EQ(moved, from);
      E built(std::move(moved));
      EXPECT_EQ(built, from);
    }
    E self = from;
    const E& alias = self;
    self = alias;
    EXPECT_EQ(self, from);
  }
  EXPECT_EQ(E(), E::Key(""));
  EXPECT_EQ(*Index(-5).index(), -5);
  EXPECT_EQ(Index(-5).key(), nullptr);
  EXPECT_EQ(E::Key(longKey).index(), nullptr);
  EXPECT_EQ(E::Key(longKey).key()->view(), longKey);
  JSONPath grown{E::Key("a")};
  for (int i = 0; i < 64; ++i) grown.push_back(i % 2 ? Index(i) : E::Key(std::to_string(i)));
  const JSONPath copied = grown;
  EXPECT_EQ(copied, grown);
  EXPECT_EQ(formatRelativePath(copied).substr(0, 7), ".a['0']");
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
