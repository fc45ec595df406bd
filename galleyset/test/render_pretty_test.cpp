/*
 * Checks how C++ values become documents, mostly by laying them out at a chosen width and
 * comparing the text. A second group of checks looks at the document nodes themselves, since
 * different nodes can render alike. The end of the file adds a user type through a Pretty
 * specialization and puts it in a vector, which exercises the list form that the type does not
 * define itself.
 */
#include "Galleyset/Internal/Pretty.hpp"
#include "Galleyset/Render/Text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace galleyset;

// The ratio 1.0 lets text fill the whole width, so a test can predict breaks from the column count
// alone.
std::string render(const Doc<>& d, long long width = 80) {
  return std::string(renderStrict(layoutPretty(LayoutOptions{AvailablePerLine{width, 1.0}}, d)).view());
}

std::u32string chars(const char32_t* s) { return std::u32string(s); }

// Character lists are joined as text while other lists get brackets. Empty optionals vanish from a
// list together with their separator, so {1, nullopt, 3} gives "[1, 3]". A line feed inside a
// character list becomes a space once an enclosing list is laid out flat, as in "[a b]", but stays
// a line feed at top level.
TEST(RenderPretty, ListAndTupleForms) {
  using VI = std::vector<int>;
  const std::vector<std::pair<Doc<>, std::string>> cases = {
      {prettyList(std::vector<int>{}), "[]"},
      {prettyList(std::vector<char32_t>{}), ""},
      {pretty(VI{1, 2, 3}), "[1, 2, 3]"},
      {pretty(std::vector<char32_t>{'a', 'b', 'c'}), "abc"},
      {pretty(std::vector<std::vector<char32_t>>{{'a', 'b'}, {'c'}}), "[ab, c]"},
      {pretty(std::vector<VI>{{1, 2}, {3}}), "[[1, 2], [3]]"},
      {pretty(std::pair<int, bool>{1, true}), "(1, True)"},
      {pretty(std::tuple<int, int, int>{1, 2, 3}), "(1, 2, 3)"},
      {pretty(std::vector<std::pair<int, int>>{{1, 2}}), "[(1, 2)]"},
      {pretty(std::pair<std::tuple<>, std::tuple<>>{}), "((), ())"},
      {pretty(std::vector<std::optional<int>>{1, std::nullopt, 3}), "[1, 3]"},
      {pretty(std::vector<std::optional<int>>{std::nullopt, std::nullopt}), "[]"},
      {pretty(std::optional<int>{}), ""},
      {pretty(NonEmpty<char32_t>{'x', {'y'}}), "xy"},
      {pretty(NonEmpty<int>{7, {}}), "[7]"},
      {pretty(std::vector<std::vector<char32_t>>{{'a', '\n', 'b'}}), "[a b]"},
      {pretty(platform::Identity<int>{5}), "5"},
      {pretty(platform::Const<bool, int>{false}), "False"},
      {prettyList(std::vector<Void>{}), "[]"},
      {pretty(std::monostate{}), "()"},
      {pretty(chars(U"ab\ncd")), "ab\ncd"},
      {pretty(std::string("t\nu")), "t\nu"},
      {pretty("lit\neral"), "lit\neral"},
  };
  for (const auto& [doc, text] : cases) EXPECT_EQ(render(doc), text);
}

TEST(RenderPretty, BrokenListsAlignUnderTheirBracketTuplesDoNot) {
  // Flat, this needs 4 + 12 = 16 columns and only 12 are available. The separators line up at
  // column 4, where the bracket stands.
  EXPECT_EQ(render(Doc<>("x = ") + pretty(std::vector<int>{1, 2, 3, 4}), 12),
            "x = [ 1\n    , 2\n    , 3\n    , 4 ]");
  // Also 16 columns flat, against a limit of 10. Without alignment the comma falls back to column
  // 0 instead of the column of the parenthesis.
  EXPECT_EQ(render(Doc<>("p = ") + pretty(std::pair<std::u32string, std::u32string>{U"aaaa", U"bbbb"}), 10),
            "p = ( aaaa\n, bbbb )");
  // A lone element that is too wide still takes the broken form, seen in the padding inside the
  // brackets, although that form has 10 columns and does not fit either.
  EXPECT_EQ(render(pretty(std::vector<int>{123456}), 5), "[ 123456 ]");
}

// Floating values print in plain decimals from 0.1 up to but not including 10^7 and with an
// exponent outside that range: 9999999.0 stays plain while 1e7 becomes "1.0e7". The sign of
// negative zero is kept, and a float shows only the digits its own precision needs.
TEST(RenderPretty, NumbersAndTruthValues) {
  const std::vector<std::pair<Doc<>, std::string>> cases = {
      {pretty(7), "7"},
      {pretty(-7), "-7"},
      {pretty(std::uint8_t{255}), "255"},
      {pretty(std::int8_t{-128}), "-128"},
      {pretty(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {pretty(std::numeric_limits<long long>::min()), "-9223372036854775808"},
      {pretty(static_cast<short>(-32768)), "-32768"},
      {pretty(platform::Integer::fromString("-123456789012345678901234567890").value()),
       "-123456789012345678901234567890"},
      {pretty(platform::Natural(12345u)), "12345"},
      {pretty(1.0), "1.0"},
      {pretty(0.1), "0.1"},
      {pretty(12.5), "12.5"},
      {pretty(100.0), "100.0"},
      {pretty(0.0), "0.0"},
      {pretty(-0.0), "-0.0"},
      {pretty(9999999.0), "9999999.0"},
      {pretty(1e7), "1.0e7"},
      {pretty(0.01), "1.0e-2"},
      {pretty(1.5e-5), "1.5e-5"},
      {pretty(-2.5), "-2.5"},
      {pretty(1.0f / 3.0f), "0.33333334"},
      {pretty(std::nan("")), "NaN"},
      {pretty(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {pretty(true), "True"},
      {pretty(false), "False"},
      {pretty(std::tuple<>{}), "()"},
      {prettyList(std::vector<bool>{true, false}), "[True, False]"},
  };
  for (const auto& [doc, text] : cases) EXPECT_EQ(render(doc), text);
}

TEST(RenderPretty, DocumentShapes) {
  // Length picks the node: one character gives Char, none gives Empty, and two or more give Text
  // with a stored length, so the sign moves -7 from Char to Text.
  EXPECT_EQ(pretty(7).kind(), DocKind::Char);
  EXPECT_EQ(pretty(-7).kind(), DocKind::Text);
  EXPECT_EQ(pretty(-7).textLength(), 2);
  EXPECT_EQ(pretty(std::nan("")).textLength(), 3);
  EXPECT_EQ(pretty(platform::Text("")).kind(), DocKind::Empty);
  EXPECT_EQ(pretty(platform::Text("x")).character(), U'x');
  EXPECT_EQ(pretty(platform::Text("ab")).textLength(), 2);
  // A line feed character is `line`; a carriage return an ordinary Char.
  EXPECT_EQ(pretty(U'\n').raw(), line().raw());
  EXPECT_EQ(pretty(U'\r').kind(), DocKind::Char);
  // A lone surrogate: kept by the Char document, U+FFFD in a character list.
  EXPECT_EQ(pretty(char32_t{0xD800}).character(), char32_t{0xD800});
  EXPECT_EQ(render(pretty(std::vector<char32_t>{'a', 0xDC00})), "a\xEF\xBF\xBD");
  // The constants are shared: unit and truth values allocate nothing.
  EXPECT_EQ(pretty(true).raw(), pretty(true).raw());
  EXPECT_EQ(pretty(std::tuple<>{}).raw(), unitDoc().raw());
  // The default list form is aligned: a Column node at the top.
  EXPECT_EQ(prettyList(std::vector<int>{1}).kind(), DocKind::Column);
  // Pairs are not aligned: a Union from group at the top.
  EXPECT_EQ(pretty(std::pair<int, int>{1, 2}).kind(), DocKind::Union);
  // viaShow takes the show form, which has no space after the comma, unlike pretty on the same
  // list.
  EXPECT_EQ(render(viaShow(std::vector<int>{1, 2})), "[1,2]");
}

}  // namespace

// A user type with only `pretty` gets the default list form.
struct Point {
  int x, y;
};
// An explicit specialization must stand in a namespace that encloses galleyset, so the unnamed
// namespace is closed before it and reopened after it. It must also come before the first use of
// pretty on a Point.
template <>
struct galleyset::Pretty<Point> {
  static Doc<> pretty(const Point& p) { return galleyset::pretty(p.x) + Doc<>(":") + galleyset::pretty(p.y); }
};

namespace {
TEST(RenderPretty, UserImplementationsTakeTheDefaultListForm) {
  EXPECT_EQ(render(pretty(std::vector<Point>{{1, 2}, {3, 4}})), "[1:2, 3:4]");
}
}  // namespace
