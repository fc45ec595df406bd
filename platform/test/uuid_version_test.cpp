/*
 * Checks the text and number forms of two value types. The UUID case goes from text to two 64-bit
 * words and back, then through ill-formed texts. The version cases print, parse and order versions
 * made of a list of numbers and a list of tags; parseVersion must use up its whole input, while
 * readVersions reports the readings of a prefix.
 */
#include <platform/values/uuid.hpp>
#include <platform/values/version.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(UUID, TextRoundTrips) {
  const char* text = "123e4567-e89b-12d3-a456-426614174000";
  auto u = UUID::fromString(text);
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->toString(), text);
  EXPECT_EQ(u->highWord(), 0x123e4567e89b12d3ULL);
  EXPECT_EQ(u->lowWord(), 0xa456426614174000ULL);
  EXPECT_EQ(UUID::fromWords(u->highWord(), u->lowWord()), *u);
  EXPECT_EQ(UUID::fromString("123E4567-E89B-12D3-A456-426614174000"), u);  // upper case in, lower out
  EXPECT_EQ(UUID().toString(), "00000000-0000-0000-0000-000000000000");
  const UUID all = UUID::fromWords(~0ULL, ~0ULL);
  EXPECT_EQ(all.toString(), "ffffffff-ffff-ffff-ffff-ffffffffffff");
  EXPECT_EQ(UUID::fromString(all.toString()), all);
  // The last text is 36 characters long, as a valid one is, because a leading space makes up for a
  // missing digit; a length check alone would let it through.
  for (const char* bad : {"", "123e4567e89b12d3a456426614174000", "123e4567-e89b-12d3-a456-42661417400",
                          "123e4567-e89b-12d3-a456-4266141740000", "123e4567-e89b-12d3-a456_426614174000",
                          "{23e4567-e89b-12d3-a456-426614174000", "123e4567-e89b-12d3-a456-42661417400g",
                          " 123e4567-e89b-12d3-a456-42661417400"})
    EXPECT_FALSE(UUID::fromString(bad).has_value()) << bad;
  EXPECT_LT(UUID::fromWords(0, 1), UUID::fromWords(1, 0));
}

TEST(Version, TextAndReadings) {
  Version v{{1, 2, 3}, {"beta", "x"}};
  EXPECT_EQ(v.toString(), "1.2.3-beta-x");
  EXPECT_EQ((Version{{1, 0}, {}}).toString(), "1.0");
  EXPECT_EQ(Version{}.toString(), "");
  EXPECT_EQ(parseVersion("1.2.3-beta-x"), v);
  // A reading carries the count of characters it used: 1 for "1" and 7 for "1.2-rc1"; shorter
  // readings come first.
  auto r = readVersions("1.2-rc1 tail");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].first, (Version{{1}, {}}));
  EXPECT_EQ(r[0].second, 1u);
  EXPECT_EQ(r[1].first, (Version{{1, 2}, {}}));
  EXPECT_EQ(r[2].first, (Version{{1, 2}, {"rc1"}}));
  EXPECT_EQ(r[2].second, 7u);
  EXPECT_EQ(parseVersion("007.1"), (Version{{7, 1}, {}}));
  for (const char* bad : {"", "1.2.3 ", "v1", "1.", "1..2", "1-", "1.2-beta-", "-1", "99999999999999999999"})
    EXPECT_FALSE(parseVersion(bad).has_value()) << bad;
  EXPECT_EQ(show(v), "Version {versionBranch = [1,2,3], versionTags = [\"beta\",\"x\"]}");
}

TEST(Version, OrderByBranchThenTags) {
  // Branches compare as lists of numbers, so 1 comes before 1.2 whatever its tags, and 10 follows
  // 2. Equal branches fall back to tags, none first.
  std::vector<Version> vs = {{{1, 10}, {}}, {{1, 2}, {"b"}}, {{1, 2}, {}}, {{1, 2}, {"a"}}, {{1}, {"z"}}, {{2}, {}}};
  std::sort(vs.begin(), vs.end());
  std::vector<std::string> texts;
  for (const auto& v : vs) texts.push_back(v.toString());
  EXPECT_EQ(texts, (std::vector<std::string>{"1-z", "1.2", "1.2-a", "1.2-b", "1.10", "2"}));
  EXPECT_NE((Version{{1}, {"a"}}), (Version{{1}, {}}));
}

}  // namespace
