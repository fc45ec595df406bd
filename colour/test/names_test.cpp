/*
 * Checks the table of named colours, the constants and the lookup by name against one another. The
 * result type asked of readColourName picks how an unknown name is reported: an empty optional, a
 * variant holding the message, or a thrown Error. The table test feeds each row's name back
 * through the lookup, so rows and lookup cannot drift apart unnoticed.
 */
#include <Data/Colour/Names.hpp>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace colour;

namespace {
using Opt = std::optional<Colour<double>>;
using Var = std::variant<std::string, Colour<double>>;
}  // namespace

TEST(Names, Table) {
  const auto t = colourNameTable();
  ASSERT_EQ(t.size(), 147u);
  EXPECT_EQ(t.front().name, "aliceblue");
  EXPECT_EQ(t.back().name, "yellowgreen");
  std::set<std::tuple<int, int, int>> distinct;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i) {
      // The strict comparison proves two things at once: the rows are sorted by name, and no name
      // occurs twice.
      EXPECT_LT(t[i - 1].name, t[i].name);
    }
    distinct.insert({t[i].red, t[i].green, t[i].blue});
    const Colour<double> c = readColourName<Colour<double>>(t[i].name);
    EXPECT_EQ(toSRGB24(c), (RGB<std::uint8_t>{t[i].red, t[i].green, t[i].blue})) << t[i].name;
  }
  // 147 rows with 138 distinct triples means nine rows repeat a colour under another name, such as
  // cyan and aqua.
  EXPECT_EQ(distinct.size(), 138u);
}

TEST(Names, Constants) {
  EXPECT_EQ(white<double>(), rgb(1.0, 1.0, 1.0));
  // The components are linear, not sRGB encoded: 128/255 is about 0.502, which decodes to about
  // 0.2159.
  EXPECT_NEAR(gray<double>().red.value, 0.2159, 1e-4);
  EXPECT_EQ(cyan<double>(), aqua<double>());
  EXPECT_EQ(magenta<double>(), fuchsia<double>());
  EXPECT_EQ(grey<double>(), gray<double>());
  EXPECT_EQ(lightslategrey<double>(), lightslategray<double>());
  EXPECT_EQ(toSRGB24(green<double>()), (RGB<std::uint8_t>{0, 0x80, 0}));
  EXPECT_EQ(toSRGB24(lime<double>()), (RGB<std::uint8_t>{0, 0xff, 0}));
  EXPECT_EQ(toSRGB24(maroon<double>()), (RGB<std::uint8_t>{0x80, 0, 0}));
  EXPECT_EQ(toSRGB24(purple<double>()), (RGB<std::uint8_t>{0x80, 0, 0x80}));
  EXPECT_EQ(sRGB24show(cornflowerblue<double>()), "#6495ed");
  EXPECT_EQ(sRGB24show(tan<float>()), "#d2b48c");
}

TEST(Names, Lookup) {
  EXPECT_EQ(readColourName<Opt>("red"), Opt(red<double>()));
  EXPECT_EQ(readColourName<Opt>("black"), Opt(black<double>()));
  EXPECT_EQ(readColourName<Opt>("black"), Opt(sRGB24<double>(0, 0, 0)));
  EXPECT_EQ(readColourName<Opt>("grey"), readColourName<Opt>("gray"));
  EXPECT_EQ(readColourName<Opt>("aqua"), readColourName<Opt>("cyan"));
  // Matching is exact: case is not folded, spaces are not trimmed, and neither hex text nor
  // "transparent" counts as a name.
  for (const char* bad : {"Red", "RED", " red", "red ", "red\n", "transparent", "#ff0000", ""}) {
    EXPECT_EQ(readColourName<Opt>(bad), std::nullopt) << bad;
  }
}

// The message quotes the name with escapes, so a newline or an escape character is spelled out.
// The bytes c3 a9 are one UTF-8 code point, 233, and the \& after it keeps the digit 1 from
// reading as part of that number.
TEST(Names, Messages) {
  struct Case {
    std::string_view name;
    const char* message;
  } const cases[] = {
      {"", "Data.Colour.Names.readColourName: Unknown colour name \"\""},
      {"a\"b", "Data.Colour.Names.readColourName: Unknown colour name \"a\\\"b\""},
      {"a\\b", "Data.Colour.Names.readColourName: Unknown colour name \"a\\\\b\""},
      {"Red", "Data.Colour.Names.readColourName: Unknown colour name \"Red\""},
      {"red\n", "Data.Colour.Names.readColourName: Unknown colour name \"red\\n\""},
      {"\x1b[2J", "Data.Colour.Names.readColourName: Unknown colour name \"\\ESC[2J\""},
      {"\xc3\xa9" "1", "Data.Colour.Names.readColourName: Unknown colour name \"\\233\\&1\""},
  };
  for (const auto& c : cases) {
    const Var v = readColourName<Var>(c.name);
    ASSERT_EQ(v.index(), 0u);
    EXPECT_EQ(std::get<0>(v), c.message);
    try {
      readColourName<Colour<double>>(c.name);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(std::get<1>(readColourName<Var>("yellowgreen")), yellowgreen<double>());
}
