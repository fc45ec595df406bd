// The terminal sink and the text layout helpers of the reports.
#include <Test/Assayon/Exception.hpp>
#include <Test/Assayon/State.hpp>
#include <Test/Assayon/Text.hpp>

#include <gtest/gtest.h>

using namespace assayon;

namespace {
// Collects each string a terminal writes, kept apart by sink, so a test can check single writes as
// well as their order.
struct Recorder {
  std::vector<std::string> out, temp;
  Terminal terminal() {
    // Both sinks capture `this`, so the Recorder must outlive the terminal and stay at the same
    // address.
    return Terminal([this](const std::string& s) { out.push_back(s); },
                    [this](const std::string& s) { temp.push_back(s); });
  }
};
}  // namespace

TEST(Terminal, TemporaryTextIsOverwrittenAndNeverLogged) {
  Recorder r;
  Terminal t = r.terminal();
  t.putTemp("abc");
  t.putTemp("d");
  // Three blanks and three backspaces wipe "abc"; then "d" is written, and one backspace puts the
  // cursor back at its start, ready for the next overwrite.
  EXPECT_EQ(r.temp.back(), "   \b\b\bd\b");
  EXPECT_EQ(t.tempLength(), 1);
  t.putTemp("xyz");
  t.putLine("c");
  // A permanent line first wipes the pending "xyz", with nothing temporary written after it, so
  // the length falls to 0.
  EXPECT_EQ(r.temp.back(), "   \b\b\b");
  EXPECT_EQ(r.out.back(), "c\n");
  EXPECT_EQ(t.tempLength(), 0);
  t.putPart("a");
  t.putPart("b");
  EXPECT_EQ(t.terminalOutput(), "c\nab");
  // The null terminal still keeps the log.
  Terminal n = nullTerminal();
  n.putPart("a");
  n.putPart("b");
  n.putLine("c");
  EXPECT_EQ(n.terminalOutput(), "abc\n");
}

TEST(Text, JustificationAndShortening) {
  // Of the 5 spare columns 2 go left and 3 right: an odd one goes to the right.
  EXPECT_EQ(centre(7, "ab"), "  ab   ");
  EXPECT_EQ(centre(3, "ab"), "ab ");
  EXPECT_EQ(centre(1, "abc"), "abc");
  EXPECT_EQ(ljust(4, "é"), "é   ");  // widths in code points
  EXPECT_EQ(rjust(3, "é"), "  é");
  // The two dots count towards the width: 5 + 2 + 3 = 10. Width 1 below still yields both dots.
  EXPECT_EQ(short_(10, "abcdefghijkl"), "abcde..jkl");
  EXPECT_EQ(short_(5, "abcdef"), "..def");
  EXPECT_EQ(short_(4, "abcdef"), "ab..");
  EXPECT_EQ(short_(1, "abcdef"), "..");
  EXPECT_EQ(short_(6, "abcdef"), "abcdef");
  EXPECT_EQ(number(1, "test"), "1 test");
  EXPECT_EQ(number(0, "test"), "0 tests");
  // The no-break space (C2 A0) counts as white space too, so it is trimmed at the end.
  EXPECT_EQ(oneLine("  a\nb  \t c \xC2\xA0"), "a b c");
}

TEST(Text, Percentages) {
  EXPECT_EQ(rpercentage(0.05, 100), " 5%");
  EXPECT_EQ(rpercentage(0.1, 100), "10%");
  // Decimals follow the total: none up to 100, one from above 100 to 1000, two at 1001. A total of
  // 0 is accepted.
  EXPECT_EQ(lpercentage(0.45, 101), "45.0%");
  EXPECT_EQ(lpercentage(0.5, 1000), "50.0%");
  EXPECT_EQ(lpercentage(0.5, 1001), "50.00%");
  EXPECT_EQ(lpercentage(0.5, 0), "50%");
  EXPECT_EQ(lpercent(8, 250), "3.2%");
}

TEST(Text, RangesParagraphsAndTables) {
  EXPECT_EQ(platform::show(ranges(10, 37)), "30 -- 39");
  // Buckets round down, not towards zero, so -3 falls in -10 to -1; a width of 0 throws.
  EXPECT_EQ(ranges(10, -3).text, "-10 -- -1");
  EXPECT_THROW(ranges(0, 3), ErrorCall);
  EXPECT_EQ(platform::show(std::vector<Str>{{"a b"}, {"c"}}), "[a b,c]");
  EXPECT_EQ(paragraphs({{"a"}, {}, {"b", "c"}}), (Lines{"a", "", "b", "c"}));
  // Columns are 3 and 2 wide with a space between, 6 in all; the 7 letters of "Results" widen the
  // box, so rows get one more blank on the right.
  EXPECT_EQ(drawTable({"Results"}, {{{Cell::LJust, "a"}, {Cell::RJust, "10"}},
                                    {{Cell::LJust, "bcd"}, {Cell::RJust, "2"}}}),
            (Lines{"+---------+", "| Results |", "+---------+", "| a   10  |", "| bcd  2  |", "+---------+"}));
  EXPECT_EQ(drawTable({}, {}), (Lines{"+--+", "+--+"}));
  // Without rows, the rule under the heading is also the bottom border.
  EXPECT_EQ(drawTable({"h"}, {}), (Lines{"+---+", "| h |", "+---+"}));
  EXPECT_EQ(platform::show(std::vector<Cell>{{Cell::LJust, "a"}, {Cell::Centred, "b"}}),
            "[LJust \"a\",Centred \"b\"]");
  // Inside an optional the cell gains parentheses, which it lacks as a list element.
  EXPECT_EQ(platform::show(std::optional<Cell>(Cell{Cell::RJust, "x"})), "Just (RJust \"x\")");
}

TEST(Confidence, PrintedForm) {
  Confidence c{platform::Integer(1000000000), 0.9};
  EXPECT_EQ(platform::show(c), "Confidence {certainty = 1000000000, tolerance = 0.9}");
  EXPECT_EQ(platform::show(std::optional<Confidence>(c)), "Just (Confidence {certainty = 1000000000, tolerance = 0.9})");
}
