#include <System/Tallyline.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace tallyline;
using P = Progress<>;

Timing zeroTiming() {
  const auto t = platform::systemToUTCTime(platform::SystemTime{1000, 0});
  return Timing{t, t};
}

Style<> plain(long long width, Label<> prefix = {}, Label<> postfix = {}) {
  Style<> s = defStyle();
  s.styleWidth = ConstantWidth(width);
  s.stylePrefix = prefix;
  s.stylePostfix = postfix;
  return s;
}

std::string render(const Style<>& s, long long done, long long todo) {
  return renderTallyline(s, P{done, todo, {}}, zeroTiming()).str();
}

TEST(Render, Table) {
  struct Case {
    long long width, done, todo;
    const char* prefix;
    const char* postfix;
    const char* line;
  };
  const Case cases[] = {
      {20, 5, 10, "", "abc", "[=======>......] abc"},  // C = 14, K = 7
      {9, 5, 10, "", "", "[===>...]"},                 // C = 7, K = 3, R = 4
      {12, 1, 100, "", "", "[..........]"},            // F x C = 1/10: K = 0, no current cell
      {12, 0, 10, "", "", "[..........]"},             // nothing done
      {12, 7, 0, "", "", "[..........]"},              // total 0: F = 0 whatever D is
      {12, 10, 10, "", "", "[==========]"},            // complete: all done, no current cell
      {12, 25, 10, "", "", "[==========]"},            // beyond complete is capped
      {12, 1, 1, "x", "", "x [========]"},             // one-character prefix takes two cells
      {5, 1, 2, "long", "", "long []"},                // labels wider than the width: no cells
      {3, 1, 2, "long", "post", "long [] post"},       // line longer than W
      {-7, 1, 2, "", "", "[]"},                        // negative width acts as 0
      {2, 1, 2, "", "", "[]"},                         // exactly the open and close texts
      // Negative progress is kept at zero cells done: the pending run never
      // exceeds the cells.
      {12, -5, 10, "", "", "[..........]"},
      {12, 5, -10, "", "", "[..........]"},
      {12, -1000000, 1, "", "", "[..........]"},
      {12, -5, -10, "", "", "[=====>....]"},
      // Huge counts are exact, no overflow.
      {12, 9223372036854775807LL, 9223372036854775807LL, "", "", "[==========]"},
      {12, 4611686018427387904LL, 9223372036854775807LL, "", "", "[=====>....]"},
      {12, -9223372036854775807LL - 1, 9223372036854775807LL, "", "", "[..........]"},
      {12, 1, -9223372036854775807LL - 1, "", "", "[..........]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render(plain(c.width, Label<>(c.prefix), Label<>(c.postfix)), c.done, c.todo), c.line)
        << c.width << " " << c.done << "/" << c.todo;
  }
}

TEST(Render, DefaultStyleWithPercentage) {
  Style<> s = defStyle();
  s.styleWidth = TerminalWidth(20);  // the number is used as is
  // U = 2 + 4 + 1 = 7, C = 13, K = 6.
  EXPECT_EQ(render(s, 5, 10), "[======>......]  50%");
}

TEST(Render, CodePointsNotBytes) {
  // U+1F600 (outside the BMP) and a combining mark count one each.
  Style<> s = plain(10, Label<>("\xF0\x9F\x98\x80"), Label<>("e\xCC\x81"));
  s.styleDone = U'\u2588';
  s.styleTodo = U'\u2591';
  // U = 2 + 1 + 2 + 2 = 7, C = 3, K = 3.
  EXPECT_EQ(render(s, 1, 1), "\xF0\x9F\x98\x80 [\u2588\u2588\u2588] e\xCC\x81");
  s.styleWidth = ConstantWidth(11);
  EXPECT_EQ(render(s, 0, 1), "\xF0\x9F\x98\x80 [\u2591\u2591\u2591\u2591] e\xCC\x81");
}

TEST(Render, EscapesInPlaceAndNotCounted) {
  Style<> s = plain(9);
  std::string order;
  auto esc = [&order](const char* name) {
    return EscapeFn<>([&order, name](const P&) {
      order += name;
      return Text(std::string("<") + name + ">");
    });
  };
  s.styleEscapePrefix = esc("p");
  s.styleEscapeOpen = esc("o");
  s.styleEscapeDone = esc("d");
  s.styleEscapeCurrent = esc("c");
  s.styleEscapeTodo = esc("t");
  s.styleEscapeClose = esc("l");
  s.styleEscapePostfix = esc("q");
  EXPECT_EQ(render(s, 5, 10), "<p><o>[<d>===<c>><t>...<l>]<q>");
  EXPECT_EQ(order, "podctlq");
}

TEST(Render, LabelsRunOncePerCallAndAreMeasuredEachTime) {
  int runs = 0;
  std::string text = "ab";
  Label<> post{Label<>::Fn([&](const P&, const Timing&) {
    ++runs;
    return Text(text);
  })};
  Style<> s = plain(10, {}, post);
  EXPECT_EQ(render(s, 0, 1), "[.....] ab");
  EXPECT_EQ(runs, 1);
  text = "abc";
  EXPECT_EQ(render(s, 0, 1), "[....] abc");
}

TEST(Render, LabelErrorReachesTheCaller) {
  Style<> s = plain(10, Label<>(Label<>::Fn([](const P&, const Timing&) -> Text {
                          throw std::runtime_error("boom");
                        })));
  EXPECT_THROW(render(s, 1, 2), std::runtime_error);
}

}  // namespace
