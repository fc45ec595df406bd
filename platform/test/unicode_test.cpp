/*
 * Checks character classification and one-to-one case mapping over Unicode code points. Tables of
 * picked characters test single answers, while loops over wide ranges compare a predicate with the
 * general category or with a complete expected set. The predicates build on the category order, so
 * the numeric values of the enumeration matter as well as its names.
 */
#include <platform/text/unicode.hpp>

#include <gtest/gtest.h>

#include <set>

using platform::unicode::GeneralCategory;
namespace u = platform::unicode;

TEST(UnicodeTest, GeneralCategoriesInStandardOrder) {
  struct Case {
    char32_t c;
    const char* code;
  } cases[] = {
      {U'A', "Lu"},    {U'a', "Ll"},    {0x01C5, "Lt"},  {0x02B0, "Lm"},  {0x05D0, "Lo"},    {0x0301, "Mn"},
      {0x0903, "Mc"},  {0x20DD, "Me"},  {U'0', "Nd"},    {0x0661, "Nd"},  {0x2160, "Nl"},    {0x00B2, "No"},
      {U'_', "Pc"},    {U'-', "Pd"},    {U'(', "Ps"},    {U')', "Pe"},    {0x00AB, "Pi"},    {0x00BB, "Pf"},
      {U'!', "Po"},    {U'+', "Sm"},    {U'$', "Sc"},    {U'^', "Sk"},    {0x00A9, "So"},    {U' ', "Zs"},
      {0x2028, "Zl"},  {0x2029, "Zp"},  {0x0000, "Cc"},  {0x200B, "Cf"},  {0xD800, "Cs"},    {0xE000, "Co"},
      {0x0378, "Cn"},  {0x10FFFF, "Cn"}, {0x110000, "Cn"}, {0xFFFFFFFF, "Cn"},
  };
  // Values above 0x10FFFF are not code points, yet they must be reported as unassigned and not
  // fail. The number is printed on failure because many of these characters are not readable.
  for (const auto& c : cases)
    EXPECT_EQ(u::categoryCode(u::generalCategory(c.c)), c.code) << static_cast<std::uint32_t>(c.c);
  // Fixing both ends at 0 and 29 guards the numbering; the letter test below compares categories
  // with <=.
  EXPECT_EQ(static_cast<int>(GeneralCategory::UppercaseLetter), 0);
  EXPECT_EQ(static_cast<int>(GeneralCategory::NotAssigned), 29);
}

TEST(UnicodeTest, LetterAndNumberTests) {
  EXPECT_TRUE(u::isAlpha(0x00E9));
  EXPECT_TRUE(u::isAlpha(0x01C5));
  EXPECT_FALSE(u::isAlpha(U'_'));
  EXPECT_FALSE(u::isAlpha(U'1'));
  EXPECT_FALSE(u::isAlpha(0x0301));  // marks are not letters
  // Every kind of number passes here: a decimal digit outside ASCII, a letter-like numeral and a
  // superscript. isDigit is far narrower.
  EXPECT_TRUE(u::isAlphaNum(0x0661));
  EXPECT_TRUE(u::isAlphaNum(0x2160));
  EXPECT_TRUE(u::isAlphaNum(0x00B2));
  for (char32_t c : {U'_', U'$', U'-', U' ', U'.'}) EXPECT_FALSE(u::isAlphaNum(c)) << static_cast<int>(c);
  EXPECT_TRUE(u::isDigit(U'7'));
  EXPECT_FALSE(u::isDigit(0x0661));  // only the ten ASCII digits
  EXPECT_TRUE(u::isNumber(0x0661));
  EXPECT_TRUE(u::isHexDigit(U'F') && u::isHexDigit(U'a') && !u::isHexDigit(U'g'));
  EXPECT_TRUE(u::isOctDigit(U'7') && !u::isOctDigit(U'8'));
  // No category outside the letters passes the alphabetic test.
  for (char32_t c = 0; c < 0x30000; ++c) {
    const auto g = u::generalCategory(c);
    ASSERT_EQ(u::isAlpha(c), g <= GeneralCategory::OtherLetter) << static_cast<std::uint32_t>(c);
  }
}

TEST(UnicodeTest, CaseTestsAndSimpleMappings) {
  EXPECT_TRUE(u::isUpper(U'A'));
  EXPECT_TRUE(u::isUpper(0x01C5));  // title case counts as upper
  EXPECT_FALSE(u::isUpper(U'a'));
  EXPECT_TRUE(u::isLower(0x00DF));
  EXPECT_FALSE(u::isLower(U'1'));
  EXPECT_EQ(u::toUpper(U'a'), U'A');
  EXPECT_EQ(u::toLower(U'A'), U'a');
  EXPECT_EQ(u::toUpper(0x00E9), 0x00C9u);
  EXPECT_EQ(u::toLower(0x00C9), 0x00E9u);
  EXPECT_EQ(u::toUpper(0x00DF), 0x00DFu);  // no one-character upper case
  EXPECT_EQ(u::toTitle(0x00DF), 0x00DFu);
  // Mappings need not reverse: 0x1E9E goes down to 0x00DF, but 0x00DF has no single upper-case
  // partner and stays as it is.
  EXPECT_EQ(u::toLower(0x1E9E), 0x00DFu);
  EXPECT_EQ(u::toLower(0x0130), U'i');     // simple mapping only
  // The title-case 0x01C5 sits between upper 0x01C4 and lower 0x01C6, so both directions change
  // it.
  EXPECT_EQ(u::toUpper(0x01C5), 0x01C4u);
  EXPECT_EQ(u::toLower(0x01C5), 0x01C6u);
  EXPECT_EQ(u::toTitle(0x01C4), 0x01C5u);
  EXPECT_EQ(u::toTitle(U'q'), U'Q');
  EXPECT_EQ(u::toUpper(U'1'), U'1');
  // Surrogates and values beyond the last code point come back unchanged.
  EXPECT_EQ(u::toUpper(0xD800), 0xD800u);
  EXPECT_EQ(u::toLower(0x110000), 0x110000u);
}

TEST(UnicodeTest, WhiteSpaceTable) {
  std::set<char32_t> low;
  // The two scans meet at 0x377 and 0x378, so together they test each value up to 0x10FFFF once,
  // and an extra space character fails as surely as a missing one.
  for (char32_t c = 0; c <= 0x377; ++c)
    if (u::isSpace(c)) low.insert(c);
  EXPECT_EQ(low, (std::set<char32_t>{9, 10, 11, 12, 13, 32, 0xA0}));
  std::set<char32_t> high;
  for (char32_t c = 0x378; c <= 0x10FFFF; ++c)
    if (u::isSpace(c)) high.insert(c);
  std::set<char32_t> zs = {0x1680, 0x202F, 0x205F, 0x3000};
  // Adds the eleven values 0x2000 to 0x200A, making fifteen expected spaces in the upper range.
  for (char32_t c = 0x2000; c <= 0x200A; ++c) zs.insert(c);
  EXPECT_EQ(high, zs);
  EXPECT_FALSE(u::isSpace(0x0085));
  EXPECT_FALSE(u::isSpace(0x200B));
  EXPECT_FALSE(u::isSpace(0x2028));
  EXPECT_FALSE(u::isSpace(0x1C));
}

TEST(UnicodeTest, PrintableAndOtherGroups) {
  // Blanks and combining marks count as printable. The second list refuses controls, format
  // characters, line separators, surrogates, private use and unassigned values.
  for (char32_t c : {U'a', U' ', char32_t{0xA0}, char32_t{0x0301}, char32_t{0x3000}, char32_t{0x1F600}})
    EXPECT_TRUE(u::isPrint(c)) << static_cast<std::uint32_t>(c);
  for (char32_t c : {U'\n', char32_t{0x7F}, char32_t{0x200B}, char32_t{0x2028}, char32_t{0xD800},
                     char32_t{0xE000}, char32_t{0x0378}})
    EXPECT_FALSE(u::isPrint(c)) << static_cast<std::uint32_t>(c);
  EXPECT_TRUE(u::isControl(0x7F));
  EXPECT_TRUE(u::isPunctuation(U'!'));
  EXPECT_TRUE(u::isSymbol(U'+'));
  EXPECT_TRUE(u::isSeparator(0x2029));
  EXPECT_TRUE(u::isMark(0x20DD));
  // Both limits are inclusive: 0x7F is the last ASCII value and 0xFF the last Latin-1 value.
  EXPECT_TRUE(u::isAscii(0x7F) && !u::isAscii(0x80));
  EXPECT_TRUE(u::isLatin1(0xFF) && !u::isLatin1(0x100));
}
