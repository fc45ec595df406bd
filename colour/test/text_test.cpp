/*
 * Checks the text forms of the colour types and of plain numbers, written by show and read back by
 * readsPrec and readList. Reading returns a list of pairs, a value and the unread rest, and an
 * empty list means no parse. A precedence runs through both directions: the higher it is, the more
 * forms need parentheses, with 11 standing for a function argument. The helpers showAt and
 * complete fix that precedence for writing and for reading.
 */
#include <Data/Colour.hpp>
#include <Data/Colour/CIE/Illuminant.hpp>
#include <Data/Colour/RGB.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace colour;

namespace {
// showsPrec appends to the string it is given, so a fresh one yields just the text of x at
// precedence d.
template <class T>
std::string showAt(int d, const T& x) {
  std::string out;
  platform::showsPrec(d, x, out);
  return out;
}
// The readings of `s` at `d` whose rest is empty (or only white space).
template <class T>
std::vector<T> complete(int d, std::string_view s) {
  std::vector<T> out;
  for (auto& [x, rest] : readsPrec<T>(d, s)) {
    // A reading that stops early is dropped here, so an empty result can mean either no parse or
    // only partial ones. Tests that must rule out partial readings as well call readsPrec
    // directly.
    if (internal::skipSpace(rest).empty()) out.push_back(x);
  }
  return out;
}
}  // namespace

TEST(TextRGB, WriteAndRead) {
  const RGB<double> t{0.5, 0.25, 0.125};
  const std::string s = "RGB {channelRed = 0.5, channelGreen = 0.25, channelBlue = 0.125}";
  EXPECT_EQ(platform::show(t), s);
  EXPECT_EQ(showAt(11, t), "(" + s + ")");
  // A field value stands after "=", where a minus sign needs no parentheses, unlike the arguments
  // of mkChromaticity or rgb below.
  EXPECT_EQ(platform::show(RGB<double>{-0.5, 0.25, 0.125}),
            "RGB {channelRed = -0.5, channelGreen = 0.25, channelBlue = 0.125}");
  EXPECT_EQ(complete<RGB<double>>(0, s), std::vector<RGB<double>>{t});
  EXPECT_EQ(complete<RGB<double>>(0, "RGB{channelRed=0.5,channelGreen=0.25,channelBlue=0.125}"),
            std::vector<RGB<double>>{t});
  // Writing and reading differ on purpose of precedence: show adds parentheses at 11, but the bare
  // record form is still read there.
  EXPECT_EQ(complete<RGB<double>>(11, s), std::vector<RGB<double>>{t});
  EXPECT_EQ(complete<RGB<double>>(11, "((" + s + "))"), std::vector<RGB<double>>{t});
  EXPECT_EQ(complete<RGB<double>>(0, platform::show(RGB<double>{-0.5, 1, 2})), (std::vector<RGB<double>>{{-0.5, 1, 2}}));
  // The fields must all be present, in this order and without a trailing comma, and the
  // constructor name must match as a whole word, including case.
  for (const char* bad : {"RGB {channelGreen = 0.25, channelRed = 0.5, channelBlue = 0.125}",
                          "RGB {channelRed = 0.5, channelGreen = 0.25}",
                          "RGB {channelRed = 0.5, channelGreen = 0.25, channelBlue = 0.125,}",
                          "rgb {channelRed = 0.5, channelGreen = 0.25, channelBlue = 0.125}",
                          "RGBx {channelRed = 0.5, channelGreen = 0.25, channelBlue = 0.125}"}) {
    EXPECT_TRUE(readsPrec<RGB<double>>(0, bad).empty()) << bad;
  }
  const std::string tailed = s + "  tail";
  auto r = readsPrec<RGB<double>>(0, tailed);
  ASSERT_EQ(r.size(), 1u);
  // The reader stops right after the closing brace and leaves the following spaces in the rest.
  EXPECT_EQ(r[0].second, "  tail");
  EXPECT_EQ(showList(std::vector<RGB<double>>{t, t}), "[" + s + "," + s + "]");
  EXPECT_EQ(showList(std::vector<RGB<double>>{}), "[]");
  auto l = readList<RGB<double>>(" [ " + s + " , " + s + " ] ");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].first.size(), 2u);
  // An empty list is a successful reading, so there is one result rather than none.
  EXPECT_EQ(readList<RGB<double>>("[]").size(), 1u);
}

TEST(TextRGB, Adapters) {
  auto green = curryRGB([](const RGB<int>& t) { return t.channelGreen; }, 1, 2, 3);
  EXPECT_EQ(green, 2);
  EXPECT_EQ(uncurryRGB([](int r, int, int) { return r; }, RGB<int>{7, 8, 9}), 7);
  EXPECT_EQ(mapRGB([](int x) { return x * 2; }, RGB<int>{1, 2, 3}), (RGB<int>{2, 4, 6}));
  // Subtraction is not commutative, so this also fixes the argument order: 5 - 1 = 4, not -4.
  EXPECT_EQ(combineRGB([](int a, int b) { return a - b; }, RGB<int>{5, 5, 5}, RGB<int>{1, 2, 3}), (RGB<int>{4, 3, 2}));
  EXPECT_NE((RGB<double>{1, 2, 3}), (RGB<double>{1, 2, 4}));
  // Equality follows floating-point rules, so a triple holding a NaN differs even from itself.
  const RGB<double> n{std::nan(""), 0, 0};
  EXPECT_NE(n, n);
}

TEST(TextChromaticity, WriteAndRead) {
  const auto c = mkChromaticity(0.3127, 0.329);
  const std::string s = "mkChromaticity 0.3127 0.329";
  EXPECT_EQ(platform::show(c), s);
  EXPECT_EQ(showAt(11, c), "(" + s + ")");
  EXPECT_EQ(platform::show(mkChromaticity(-0.5, 0.25)), "mkChromaticity (-0.5) 0.25");
  EXPECT_EQ(complete<Chromaticity<double>>(0, s).size(), 1u);
  // Unlike the record form of RGB, this is a function application, so at 11 it is read only inside
  // parentheses.
  EXPECT_TRUE(readsPrec<Chromaticity<double>>(11, s).empty());
  EXPECT_EQ(complete<Chromaticity<double>>(11, "(" + s + ")").size(), 1u);
  EXPECT_EQ(complete<Chromaticity<double>>(0, "((" + s + "))").size(), 1u);
  // The name must end where the word ends; a longer word that merely starts with it is not
  // accepted.
  EXPECT_TRUE(readsPrec<Chromaticity<double>>(0, "mkChromaticity2 0.3127 0.329").empty());
  EXPECT_EQ(complete<Chromaticity<double>>(0, "mkChromaticity (-0.5) 0.25"),
            std::vector<Chromaticity<double>>{mkChromaticity(-0.5, 0.25)});
  const std::string rested = s + " rest";
  auto r = readsPrec<Chromaticity<double>>(0, rested);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].second, " rest");
  // A Rational prints as an operator expression, so as an argument each one gets its own
  // parentheses.
  const auto e = illuminant::e<Rational>();
  EXPECT_EQ(platform::show(e), "mkChromaticity (1 % 3) (1 % 3)");
  EXPECT_EQ(complete<Chromaticity<Rational>>(0, platform::show(e)), std::vector<Chromaticity<Rational>>{e});
  EXPECT_EQ(showList(std::vector<Chromaticity<double>>{c, c}), "[" + s + "," + s + "]");
  // at(0) throws when there is no reading, so a failed parse fails the test instead of indexing an
  // empty vector.
  EXPECT_EQ(readList<Chromaticity<double>>("[" + s + ", " + s + "]").at(0).first.size(), 2u);
}

TEST(TextGamut, WriteAndRead) {
  const RGBGamut& g = sRGBGamut();
  const std::string s = platform::show(g);
  // The coordinates are exact fractions in lowest terms, so 0.64 appears as 16 % 25 and the text
  // reads back to an equal gamut without rounding.
  EXPECT_EQ(s,
            "mkRGBGamut (RGB {channelRed = mkChromaticity (16 % 25) (33 % 100), channelGreen = mkChromaticity "
            "(3 % 10) (3 % 5), channelBlue = mkChromaticity (3 % 20) (3 % 50)}) (mkChromaticity (31271 % 100000) "
            "(16451 % 50000))");
  EXPECT_EQ(showAt(11, g), "(" + s + ")");
  EXPECT_EQ(complete<RGBGamut>(0, s), std::vector<RGBGamut>{g});
  // complete would hide extra partial readings; this shows that the text has exactly one reading
  // in total.
  EXPECT_EQ(readsPrec<RGBGamut>(0, s).size(), 1u);
  EXPECT_TRUE(readsPrec<RGBGamut>(11, s).empty());
  EXPECT_EQ(complete<RGBGamut>(11, showAt(11, g)), std::vector<RGBGamut>{g});
  EXPECT_EQ(complete<RGBGamut>(0, "  " + s).size(), 1u);
  // "mkRGBGamut" is 10 characters long, so substr(10) keeps everything after the name and only the
  // name itself changes.
  EXPECT_TRUE(readsPrec<RGBGamut>(0, "mkRGBGamutX" + s.substr(10)).empty());
  // Primaries without their parentheses still read; a bare white point does not.
  const std::string bareP =
      "mkRGBGamut RGB {channelRed = mkChromaticity (16 % 25) (33 % 100), channelGreen = mkChromaticity (3 % 10) "
      "(3 % 5), channelBlue = mkChromaticity (3 % 20) (3 % 50)} (mkChromaticity (31271 % 100000) (16451 % 50000))";
  EXPECT_EQ(complete<RGBGamut>(0, bareP), std::vector<RGBGamut>{g});
  const std::string bareW = s.substr(0, s.rfind(" (")) + " mkChromaticity (31271 % 100000) (16451 % 50000)";
  EXPECT_TRUE(complete<RGBGamut>(0, bareW).empty());
}

TEST(TextColour, Write) {
  EXPECT_EQ(platform::show(rgb(1.0, 0.5, 0.0)), "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0");
  EXPECT_EQ(showAt(11, rgb(1.0, 0.5, 0.0)), "(Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0)");
  // Application binds at 10, so 10 is the last precedence without parentheses and 11 the first
  // with them.
  EXPECT_EQ(showAt(10, rgb(1.0, 0.5, 0.0)), "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0");
  EXPECT_EQ(platform::show(rgb(-0.5, 0.0, 0.0)), "Data.Colour.SRGB.Linear.rgb (-0.5) 0.0 0.0");
  const AlphaColour<double> red = withOpacity(rgb(1.0, 0.0, 0.0), 0.5);
  EXPECT_EQ(platform::show(red), "Data.Colour.SRGB.Linear.rgb 1.0 0.0 0.0 `withOpacity` 0.5");
  // The infix form binds more loosely than an application, so it already needs parentheses at 10.
  EXPECT_EQ(showAt(10, red), "(Data.Colour.SRGB.Linear.rgb 1.0 0.0 0.0 `withOpacity` 0.5)");
  for (int d : {0, 9, 11}) {
    // At zero opacity the colour part is not written at all, and -0.0 counts as zero because the
    // two compare equal.
    EXPECT_EQ(showAt(d, withOpacity(rgb(0.3, 0.2, 0.1), 0.0)), "transparent");
    EXPECT_EQ(showAt(d, withOpacity(rgb(0.3, 0.2, 0.1), -0.0)), "transparent");
  }
  EXPECT_EQ(platform::show(rgb(Rational(Integer(1), Integer(3)), Rational(0), Rational(1))),
            "Data.Colour.SRGB.Linear.rgb (1 % 3) (0 % 1) (1 % 1)");
}

TEST(TextColour, Read) {
  const Colour<double> c = rgb(1.0, 0.5, 0.0);
  // Both the short and the fully qualified name are read, and whole numbers serve as components.
  // The partly qualified "Linear.rgb" below is refused.
  for (const char* t : {"rgb 1.0 0.5 0.0", "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0", "((rgb 1.0 0.5 0.0))",
                        "rgb 1 0.5 0"}) {
    EXPECT_EQ(complete<Colour<double>>(0, t), std::vector<Colour<double>>{c}) << t;
  }
  EXPECT_TRUE(readsPrec<Colour<double>>(11, "rgb 1.0 0.5 0.0").empty());
  EXPECT_EQ(complete<Colour<double>>(11, "(rgb 1.0 0.5 0.0)").size(), 1u);
  // "rgb1.0" is refused for lack of a break after the name, and "rgb -0.5 0 0" because a negative
  // argument needs parentheses.
  for (const char* bad : {"RGB 1.0 0.5 0.0", "Linear.rgb 1.0 0.5 0.0", "rgb1.0 0.5 0.0", "rgb -0.5 0 0"}) {
    EXPECT_TRUE(readsPrec<Colour<double>>(0, bad).empty()) << bad;
  }
  EXPECT_EQ(complete<Colour<double>>(0, "rgb (-0.5) 0.0 0.0"), std::vector<Colour<double>>{rgb(-0.5, 0.0, 0.0)});
  // Only the number of readings is checked, since a colour holding a NaN would not compare equal
  // to the expected one.
  EXPECT_EQ(complete<Colour<double>>(0, "rgb NaN Infinity (-Infinity)").size(), 1u);
  const auto lc = readList<Colour<double>>("[rgb 1.0 0.5 0.0,rgb 0 0 0]");
  ASSERT_EQ(lc.size(), 1u);
  EXPECT_EQ(lc[0].first, (std::vector<Colour<double>>{c, black<double>()}));
}

TEST(TextColour, ReadAlpha) {
  for (int d : {0, 9, 11}) {
    EXPECT_EQ(complete<AlphaColour<double>>(d, "transparent"),
              std::vector<AlphaColour<double>>{transparent<double>()});
  }
  // "transparent" is read bare at each precedence tried above, yet its parenthesised form is not
  // accepted.
  EXPECT_TRUE(readsPrec<AlphaColour<double>>(0, "(transparent)").empty());
  const AlphaColour<double> red = withOpacity(rgb(1.0, 0.0, 0.0), 0.5);
  // The colour operand may be bare or parenthesised, and the backquotes separate the words without
  // spaces.
  for (const char* t : {"rgb 1.0 0.0 0.0 `withOpacity` 0.5", "(rgb 1.0 0.0 0.0) `withOpacity` 0.5",
                        "rgb 1.0 0.0 0.0`withOpacity`0.5", "(Data.Colour.SRGB.Linear.rgb 1.0 0.0 0.0 `withOpacity` 0.5)"}) {
    EXPECT_EQ(complete<AlphaColour<double>>(0, t), std::vector<AlphaColour<double>>{red}) << t;
  }
  EXPECT_TRUE(complete<AlphaColour<double>>(10, "rgb 1.0 0.0 0.0 `withOpacity` 0.5").empty());
  EXPECT_EQ(complete<AlphaColour<double>>(10, "(rgb 1.0 0.0 0.0 `withOpacity` 0.5)").size(), 1u);
  // Round trip: the colour part comes back through colourChannel and withOpacity.
  const AlphaColour<double> x = withOpacity(rgb(0.25, 0.5, 1.0), 0.25);
  // These components and the opacity are powers of two, so scaling by 0.25 and undoing it loses no
  // bits and exact equality can hold.
  EXPECT_EQ(complete<AlphaColour<double>>(0, platform::show(x)), std::vector<AlphaColour<double>>{x});
}

TEST(TextNumbers, Parentheses) {
  // 1000 pairs is the deepest nesting still read; the check below adds one more pair and gets
  // nothing.
  const std::string deep = std::string(1000, '(') + "0.5" + std::string(1000, ')');
  EXPECT_EQ(complete<double>(0, deep), std::vector<double>{0.5});
  // Beyond the nesting limit nothing is read, and hostile nesting stays cheap.
  EXPECT_TRUE(readsPrec<double>(0, "(" + deep + ")").empty());
  EXPECT_TRUE(readsPrec<double>(0, std::string(100000, '(')).empty());
  // The limit has to hold in each reader, not just the one for numbers, so the same unclosed input
  // goes to the compound types too.
  EXPECT_TRUE(readsPrec<RGBGamut>(0, std::string(100000, '(')).empty());
  EXPECT_TRUE(readsPrec<AlphaColour<double>>(0, std::string(100000, '(')).empty());
  EXPECT_TRUE(readsPrec<Rational>(0, std::string(100000, '(')).empty());
  EXPECT_EQ(complete<Chromaticity<Rational>>(0, "(((mkChromaticity (((1 % 3))) ((-1) % 3))))").size(), 1u);
  // Out-of-range values are read, not refused: 1e-60 is below the smallest float and becomes 0,
  // and a huge exponent becomes infinity.
  EXPECT_EQ(complete<float>(0, "1e-60"), std::vector<float>{0.0f});
  EXPECT_EQ(complete<double>(0, "1e999999999999"), std::vector<double>{INFINITY});
  EXPECT_EQ(complete<double>(0, "-2.5e-1"), std::vector<double>{-0.25});
  // A leading minus binds more loosely than 7, so the bare form read at 0 is refused here.
  EXPECT_TRUE(readsPrec<double>(7, "-2.5").empty());
  EXPECT_TRUE(readsPrec<Rational>(0, "1 % 0").empty());
  EXPECT_EQ(complete<Rational>(0, "(-3) % 4"), std::vector<Rational>{Rational(Integer(-3), Integer(4))});
  // The % operator binds at 7, so at 8 the fraction needs parentheses.
  EXPECT_TRUE(readsPrec<Rational>(8, "3 % 4").empty());
}
