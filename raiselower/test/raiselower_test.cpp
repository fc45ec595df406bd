/*
 * Checks the two character mappings and the markup formatter against literal code points and
 * bytes. Single characters cover both mapped ones and ones that come back unchanged, a table of
 * input and output pairs covers the formatter's edge cases, and the last test goes through the
 * UTF-8 overload.
 */
#include <Data/Char/Raiselower.hpp>

#include <gtest/gtest.h>

using raiselower::formatRaiselower;
using raiselower::subscript;
using raiselower::superscript;

TEST(Raiselower, SingleCharacters) {
  EXPECT_EQ(superscript(U'2'), U'\u00B2');
  EXPECT_EQ(superscript(U'n'), U'\u207F');
  EXPECT_EQ(superscript(U'W'), U'\u1D42');
  EXPECT_EQ(superscript(U'q'), U'q');
  EXPECT_EQ(superscript(U'C'), U'C');  // no case folding
  EXPECT_EQ(subscript(U'x'), U'\u2093');
  EXPECT_EQ(subscript(U'b'), U'b');
  EXPECT_EQ(subscript(U'A'), U'A');
}

TEST(Raiselower, EveryDigitAndSignHasBothForms) {
  const std::u32string src = U"0123456789+-=()";
  for (char32_t c : src) {
    EXPECT_NE(superscript(c), c);
    EXPECT_NE(subscript(c), c);
  }
  // Subscript digits are contiguous from U+2080, so '7' must give U+2087. The superscripts of 1, 2
  // and 3 lie apart from the other digits, so no such formula fits them.
  for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_EQ(subscript(c), U'\u2080' + (c - U'0'));
}

TEST(Raiselower, Markup) {
  const struct {
    std::u32string in, out;
  } cases[] = {
      {U"x^2", U"x\u00B2"},
      {U"H_2O", U"H\u2082O"},
      {U"e^{i+1}", U"e\u2071\u207A\u00B9"},
      {U"_{ab}", U"\u2090b"},
      {U"a^", U"a^"},
      {U"a_", U"a_"},
      {U"", U""},
      {U"^{a^b}", U"\u1D43^\u1D47"},
      {U"^^2", U"^2"},
      {U"^_x", U"_x"},
      {U"^{}x", U"x"},
      {U"^q", U"q"},
      {U"a}b", U"a}b"},
      {U"^{a{b}c}", U"\u1D43{\u1D47c}"},  // groups do not nest
      // A group that is never closed is copied unchanged from its marker on.
      {U"x^2 ^{ab", U"x\u00B2 ^{ab"},
      {U"_{", U"_{"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRaiselower(c.in), c.out);
}

TEST(Raiselower, Utf8Text) {
  // The two bytes C3 A9 are one character without a marker and pass through; the '_' after them
  // lowers only the '1', to E2 82 81.
  EXPECT_EQ(formatRaiselower(std::string_view("x^2 \xC3\xA9_1")), "x\xC2\xB2 \xC3\xA9\xE2\x82\x81");
  // Ill-formed input bytes become U+FFFD rather than passing through.
  EXPECT_EQ(formatRaiselower(std::string_view("\xFF^n")), "\xEF\xBF\xBD\xE2\x81\xBF");
}
