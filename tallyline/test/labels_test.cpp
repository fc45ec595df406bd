/*
 * Checks the text that labels and the duration formatter produce, without drawing a bar. Most
 * tests go through run, which applies a label to a progress value and to a timing made by after,
 * then turns the resulting Text into a string to compare. No real clock is read: the times are a
 * fixed base plus an offset in picoseconds, so even the last digit of a computed time can be
 * expected exactly. The larger tests walk a table of inputs and expected strings.
 */
#include <System/Tallyline.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace tallyline;
using P = Progress<>;

// The offset may be negative. The base of 1,000,000 seconds keeps small negative offsets after the
// epoch, and the sum is formed in platform::Integer, not in long long.
platform::UTCTime at(long long ps) {
  return platform::posixSecondsToUTCTime(
      platform::NominalDiffTime::fromPicoseconds(platform::Integer(1000000) * platform::Integer(platform::picosPerSecond) +
                                                 platform::Integer(ps)));
}
constexpr long long S = platform::picosPerSecond;
// The first time is the start and the second the current one, so after(65 * S) makes elapsedTime
// show 01:05.
Timing after(long long ps) { return Timing{at(0), at(ps)}; }

std::string run(const Label<>& l, long long done, long long todo, long long elapsedPs = 0) {
  return l(P{done, todo, {}}, after(elapsedPs)).str();
}

Duration ps(long long n) { return Duration::fromPicoseconds(platform::Integer(n)); }

TEST(Labels, MonoidLaws) {
  // d prints just the done count and t just the total, so the output shows which labels ran and in
  // what order: d + t at 7 of 9 gives 79.
  const Label<> d{Label<>::Fn([](const P& p, const Timing&) { return Text(std::to_string(p.progressDone)); })};
  const Label<> t{Label<>::Fn([](const P& p, const Timing&) { return Text(std::to_string(p.progressTodo)); })};
  EXPECT_EQ(run(Label<>(""), 1, 2), "");
  EXPECT_EQ(run(mempty(), 1, 2), "");
  EXPECT_EQ(run(mempty() + d, 7, 9), "7");
  EXPECT_EQ(run(d + mempty(), 7, 9), "7");
  EXPECT_EQ(run(d + t, 7, 9), "79");
  EXPECT_EQ(run(mconcat<std::monostate>({}), 7, 9), "");
  EXPECT_EQ(run(mconcat<std::monostate>({d}), 7, 9), "7");
  EXPECT_EQ(run(mconcat<std::monostate>({d, Label<>("/"), t}), 7, 9), "7/9");
  EXPECT_EQ(run(sconcat(d, {Label<>("/"), t}), 7, 9), "7/9");
  EXPECT_EQ(run(stimes(1, d + Label<>(",")), 7, 9), "7,");
  EXPECT_EQ(run(stimes(3, d + Label<>(",")), 7, 9), "7,7,7,");
  // Repetition needs a count of at least one. Zero is an error here, not a way to get the empty
  // label.
  EXPECT_THROW(stimes(0, d), Error);
  EXPECT_THROW(stimes(-1, d), Error);
  EXPECT_EQ(run(msg<>(Text("hi")), 1, 2), "hi");
  EXPECT_EQ(run(Label<>(std::string("s")) + Label<>([](const P&, const Timing&) { return Text("!"); }), 1, 2), "s!");
  EXPECT_EQ(run(msg<>(Text("")), 1, 2), "");
}

TEST(Labels, StringConversionRepairsSurrogates) {
  // An encoded surrogate (ED A0 80) is ill-formed UTF-8 and becomes U+FFFD.
  const std::string out = run(Label<>("a\xED\xA0\x80"), 0, 0);
  EXPECT_EQ(out.substr(0, 1), "a");
  EXPECT_TRUE(platform::utf8::isValid(out));
  EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(Labels, Percentage) {
  struct Case {
    long long done, todo;
    const char* text;
  };
  // Exact halves go to the even neighbour: 1/8 is 12.5 and gives 12, while 3/8 is 37.5 and gives
  // 38. The number is right-aligned in three characters and grows when it needs more. A zero total
  // counts as complete, even with nothing done.
  const Case cases[] = {
      {0, 10, "  0%"},   {1, 8, " 12%"},   {3, 8, " 38%"},   {5, 8, " 62%"},          {7, 8, " 88%"},
      {2, 3, " 67%"},    {1, 3, " 33%"},   {10, 10, "100%"}, {25, 10, "250%"},        {1001, 100, "1001%"},
      {-1, 8, "-12%"},   {5, 0, "100%"},   {0, 0, "100%"},   {1, -8, "-12%"},         {-1, -8, " 12%"},
      // Beyond done * 100 in 64 bits: still exact.
      {9223372036854775807LL, 1, "922337203685477580700%"},
      {-9223372036854775807LL - 1, -9223372036854775807LL - 1, "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(percentage(), c.done, c.todo), c.text) << c.done << "/" << c.todo;
}

TEST(Labels, Exact) {
  struct Case {
    long long done, todo;
    const char* text;
  };
  // The done count is padded on the left to the length of the total's text, minus sign included:
  // -100 has four characters, so -5 gets two spaces. A longer done count is not cut.
  const Case cases[] = {{5, 100, "  5/100"},   {100, 100, "100/100"}, {1234, 100, "1234/100"},
                        {-5, 100, " -5/100"},  {0, 0, "0/0"},         {-5, -100, "  -5/-100"},
                        {-9223372036854775807LL - 1, 1, "-9223372036854775808/1"}};
  for (const auto& c : cases) EXPECT_EQ(run(exact(), c.done, c.todo), c.text);
}

TEST(Labels, RenderDuration) {
  struct Case {
    long long ps;
    const char* text;
  };
  // Durations round to whole seconds, halves to even: 4.5 gives 04 and 5.5 gives 06. A negative
  // duration carries its sign into each nonzero part, as truncating division does: -65 seconds is
  // -1 minute and -5 seconds, and the sign takes the place of the padding zero.
  const Case cases[] = {
      {0, "00"},
      {5 * S, "05"},
      {59 * S, "59"},
      {60 * S, "01:00"},
      {65 * S, "01:05"},
      {3599 * S, "59:59"},
      {3661 * S, "01:01:01"},
      {5400 * S, "01:30:00"},
      {86399 * S, "23:59:59"},
      {(100 * 3600 + 36 * 60) * S, "100:36:00"},
      {4 * S + S / 2, "04"},
      {5 * S + S / 2, "06"},
      {2 * S + S / 2, "02"},
      {-65 * S, "-1:-5"},
      {-3599 * S, "-59:-59"},
      // Hours with zero minutes keep the minutes: never read as m:s.
      {3600 * S, "01:00:00"},
      {3605 * S, "01:00:05"},
      {-3600 * S, "-1:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(renderDuration(ps(c.ps)).str(), c.text) << c.ps;
}

// A formatter that shows the exact picosecond count.
Text picos(const Duration& d) { return Text(d.picoseconds().toString()); }

TEST(Labels, ElapsedTime) {
  EXPECT_EQ(run(elapsedTime<>(renderDuration), 0, 1, 0), "00");
  EXPECT_EQ(run(elapsedTime<>(renderDuration), 0, 1, 65 * S), "01:05");
  EXPECT_EQ(run(elapsedTime<>(picos), 0, 1, 123), "123");
}

TEST(Labels, RemainingAndTotalTime) {
  struct Case {
    long long done, todo, elapsed;
    const char* total;
    const char* remaining;
  };
  // The total is the elapsed time multiplied by the reciprocal of the done fraction; the remaining
  // time is that total minus the elapsed time. Fraction and reciprocal are both cut to twelve
  // decimals, which explains the odd digits: 1/3 becomes 0.333333333333, its reciprocal
  // 3.000000000003, and 10 seconds become 30000000000030 picoseconds. Past the total, as at
  // 150/100, the remaining time turns negative.
  const Case cases[] = {
      {25, 100, 10 * S, "40000000000000", "30000000000000"},
      {1, 3, 10 * S, "30000000000030", "20000000000030"},
      {5, 0, 10 * S, "10000000000000", "0"},
      {5, -3, 10 * S, "10000000000000", "0"},
      {150, 100, 3 * S, "1999999999998", "-1000000000002"},
      // At most one second: the alternative text.
      {1, 2, S, "alt", "alt"},
      {1, 2, 0, "alt", "alt"},
      {1, 2, -5 * S, "alt", "alt"},
      {1, 2, S + 1, "2000000000002", "1000000000001"},
      // Nothing done yet, or less than a picosecond of the whole: no
      // reciprocal exists, so the alternative text.
      {0, 10, 10 * S, "alt", "alt"},
      {1, 2000000000000LL, 10 * S, "alt", "alt"},
      {9223372036854775807LL, 9223372036854775807LL, 2 * S, "2000000000000", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(totalTime<>(picos, Text("alt")), c.done, c.todo, c.elapsed), c.total) << c.done << "/" << c.todo;
    EXPECT_EQ(run(remainingTime<>(picos, Text("alt")), c.done, c.todo, c.elapsed), c.remaining)
        << c.done << "/" << c.todo;
  }
  EXPECT_EQ(run(remainingTime<>(renderDuration, Text("?")), 25, 100, 10 * S), "30");
}

TEST(Labels, DefaultStyle) {
  const Style<>& s = defStyle();
  // Comparing addresses shows that repeated calls give the same object, so a test that wants a
  // variant changes a copy.
  EXPECT_EQ(&s, &defStyle());
  EXPECT_EQ(s.styleOpen.str(), "[");
  EXPECT_EQ(s.styleClose.str(), "]");
  EXPECT_EQ(s.styleDone, U'=');
  EXPECT_EQ(s.styleCurrent, U'>');
  EXPECT_EQ(s.styleTodo, U'.');
  EXPECT_EQ(s.styleWidth.kind, TallylineWidth::Kind::TerminalWidth);
  EXPECT_EQ(s.styleWidth.width, 50);
  EXPECT_EQ(s.styleOnComplete, OnComplete::WriteNewline);
  EXPECT_EQ(run(s.stylePrefix, 1, 2), "");
  EXPECT_EQ(run(s.stylePostfix, 1, 2), " 50%");
  for (const auto* e : {&s.styleEscapeOpen, &s.styleEscapeClose, &s.styleEscapeDone, &s.styleEscapeCurrent,
                        &s.styleEscapeTodo, &s.styleEscapePrefix, &s.styleEscapePostfix})
    EXPECT_EQ((*e)(P{1, 2, {}}).str(), "");
}

}  // namespace
