/*
 * Checks when a bar draws, which bytes it writes and what state it keeps, from its creation
 * through later updates. Output goes through a Handle into a string, and a manual clock stands in
 * for real time, so a test can stop exactly on the refresh delay or just past it. A typical test
 * makes a bar, discards the creation draw with take, advances the clock, updates the bar and
 * compares the new output. The terminal width tests also redirect file descriptor 1, because the
 * width is read from standard output.
 */
#include <System/Tallyline.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace tallyline;
using namespace std::chrono_literals;
using P = Progress<>;

// The members are shared pointers because the Handle's callbacks hold their own copies, so the bar
// and the test work on the same string. take leaves that string empty, which lets the next
// comparison see just the newer output. The flush count is not reset.
struct Capture {
  std::shared_ptr<std::string> out = std::make_shared<std::string>();
  std::shared_ptr<int> flushes = std::make_shared<int>(0);
  Handle handle() const {
    return Handle([o = out](std::string_view s) { o->append(s); }, [f = flushes] { ++*f; });
  }
  std::string take() {
    std::string r;
    r.swap(*out);
    return r;
  }
};

// Nine columns less two brackets, a space and a label such as 2/4 leave three cells. At 2/4 the
// 1.5 done cells are cut to one, followed by the current cell: [=>.]. At 1/4 the 0.75 is cut to
// zero, and then no current cell appears either.
Style<> small(OnComplete oc = OnComplete::WriteNewline) {
  Style<> s = defStyle();
  s.styleWidth = ConstantWidth(9);
  s.stylePostfix = exact();
  s.styleOnComplete = oc;
  return s;
}

// GoogleTest builds a new fixture for each test, so the clock starts at the same time and the
// capture is empty. Advancing the clock also moves time for bars already made with it.
struct Fixture : ::testing::Test {
  platform::ManualClock clock{platform::SystemTime{1700000000, 0}};
  Capture cap;
  Tallyline<> make(double rate, P initial, OnComplete oc = OnComplete::WriteNewline) {
    return hNewTallyline(cap.handle(), small(oc), rate, initial, clock);
  }
};

TEST_F(Fixture, CreationDrawsOnceWithItsEnding) {
  auto bar = make(10, P{0, 4, {}});
  EXPECT_EQ(cap.take(), "[...] 0/4\r");
  EXPECT_EQ(*cap.flushes, 1);
  // The delay is the reciprocal of the rate, in seconds: rate 10 gives 0.1.
  EXPECT_EQ(bar.tlRefreshDelay, 0.1);
  // The creation draw counts as the latest draw, so the first delay runs from the start time.
  EXPECT_EQ(bar.tlStateMv->state.stRenderTime, bar.tlStartTime);
  make(10, P{4, 4, {}});
  EXPECT_EQ(cap.take(), "[===] 4/4\n");
  make(10, P{5, 4, {}}, OnComplete::Clear);
  EXPECT_EQ(cap.take(), "[===] 5/4\r\x1b[K");
}

TEST_F(Fixture, RefreshDelayLimitsDraws) {
  auto bar = make(10, P{0, 4, {}});
  cap.take();
  clock.advance(50ms);
  incProgress(bar, 1);
  EXPECT_EQ(cap.take(), "");  // within the delay
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressDone, 1);
  clock.advance(50ms);  // exactly the delay since the last draw: not more
  incProgress(bar, 1);
  EXPECT_EQ(cap.take(), "");
  clock.advance(1ms);
  // Adding zero gives the bar a chance to draw without changing the progress. The 101 ms are
  // counted from the creation draw: the two skipped updates did not restart the delay, and their
  // increments now show as 2/4.
  incProgress(bar, 0);
  EXPECT_EQ(cap.take(), "[=>.] 2/4\r");
  clock.advance(1ms);
  incProgress(bar, 2);  // completes within the delay: drawn anyway
  EXPECT_EQ(cap.take(), "[===] 4/4\n");
  incProgress(bar, 1);  // every later update draws again
  EXPECT_EQ(cap.take(), "[===] 5/4\n");
  incProgress(bar, -3);  // below the total again: carriage return, not drawn yet
  EXPECT_EQ(cap.take(), "");
  clock.advance(200ms);
  incProgress(bar, 0);
  EXPECT_EQ(cap.take(), "[=>.] 2/4\r");
}

TEST_F(Fixture, RateZeroDrawsOnlyCompleteProgress) {
  auto bar = make(0, P{0, 2, {}});
  // No elapsed time exceeds an infinite delay, so only completion can cause a draw after the first
  // one.
  EXPECT_EQ(bar.tlRefreshDelay, std::numeric_limits<double>::infinity());
  cap.take();
  clock.advance(std::chrono::hours(1000));
  incProgress(bar, 1);
  EXPECT_EQ(cap.take(), "");
  incProgress(bar, 1);
  EXPECT_EQ(cap.take(), "[===] 2/2\n");
}

TEST_F(Fixture, NegativeOrNaNRateDrawsEveryUpdate) {
  for (double rate : {-1.0, std::nan("")}) {
    auto bar = make(rate, P{0, 4, {}});
    cap.take();
    // The clock has not moved since creation, so this draw does not depend on any time passing.
    incProgress(bar, 1);
    EXPECT_EQ(cap.take(), "[...] 1/4\r");
  }
}

TEST_F(Fixture, ClearErasesTheLine) {
  auto bar = make(10, P{0, 2, {}}, OnComplete::Clear);
  cap.take();
  incProgress(bar, 2);
  EXPECT_EQ(cap.take(), "[===] 2/2\r\x1b[K");
}

TEST_F(Fixture, FailingUpdateKeepsTheOldState) {
  auto bar = make(10, P{1, 4, {}});
  cap.take();
  EXPECT_THROW(updateProgress(bar, [](const P&) -> P { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_EQ(cap.take(), "");
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressDone, 1);
  // The variable is usable again and holds the old progress.
  clock.advance(1s);
  incProgress(bar, 1);
  EXPECT_EQ(cap.take(), "[=>.] 2/4\r");
}

TEST_F(Fixture, FailingLabelDuringDrawKeepsTheOldState) {
  Style<> s = small();
  // Fails at exactly 3 done, so the creation draw at 0 succeeds and the error comes from the later
  // update.
  s.stylePrefix = Label<>([](const P& p, const Timing&) -> Text {
    if (p.progressDone == 3) throw std::runtime_error("label");
    return Text();
  });
  auto bar = hNewTallyline(cap.handle(), s, -1, P{0, 4, {}}, clock);
  const auto before = bar.tlStateMv->state.stRenderTime;
  clock.advance(1s);
  // The update itself works and only its draw fails, yet neither the new progress nor the new draw
  // time is kept.
  EXPECT_THROW(incProgress(bar, 3), std::runtime_error);
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressDone, 0);
  EXPECT_EQ(bar.tlStateMv->state.stRenderTime, before);
  // Creation raises what its draw raises.
  EXPECT_THROW(hNewTallyline(cap.handle(), s, 1, P{3, 4, {}}, clock), std::runtime_error);
}

TEST(Update, DefaultConstructedBarThrows) {
  // Built by hand with null pointers, not through hNewTallyline. An update must report this as an
  // Error.
  Tallyline<> bar{defStyle(), nullptr, 0, {}, Handle(Handle::WriteFn{}), nullptr};
  EXPECT_THROW(incProgress(bar, 1), Error);
}

TEST_F(Fixture, IncProgressWrapsWithoutOverflow) {
  auto bar = make(-1, P{std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max(), {}});
  cap.take();
  // Plain signed addition would be undefined here; the count must wrap from the largest value to
  // the smallest, leaving the total alone.
  incProgress(bar, 1);
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressDone, std::numeric_limits<long long>::min());
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressTodo, std::numeric_limits<long long>::max());
}

TEST_F(Fixture, TimingReachesLabels) {
  Style<> s = small();
  // The cells shrink as the label grows: 00 leaves four cells, 01:05 leaves one, and half of one
  // cell is cut to none.
  s.stylePostfix = elapsedTime<>(renderDuration);
  auto bar = hNewTallyline(cap.handle(), s, 1, P{0, 4, {}}, clock);
  EXPECT_EQ(cap.take(), "[....] 00\r");
  clock.advance(65s);
  incProgress(bar, 2);
  EXPECT_EQ(cap.take(), "[.] 01:05\r");
}

TEST(Handle, FileWritesAndFlushes) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  platform::ManualClock clock;
  Style<> s = small();
  auto bar = hNewTallyline(Handle::file(f), s, 1, P{1, 1, {}}, clock);
  (void)bar;
  // C streams need a reposition between writing and reading, and rewind provides it.
  std::rewind(f);
  char buf[64] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf, f);
  EXPECT_EQ(std::string(buf, n), "[===] 1/1\n");
  std::fclose(f);
}

// Runs `body` with file descriptor 1 redirected to `fd`, then restores it.
template <class F>
void withStdout(int fd, F body) {
  // Text already buffered must leave before the descriptor changes, or it would end up in fd.
  std::fflush(stdout);
  const int saved = ::dup(1);
  // A fatal assertion returns from the function without a value, so this helper has to return
  // void.
  ASSERT_GE(saved, 0);
  ::dup2(fd, 1);
  body();
  ::dup2(saved, 1);
  ::close(saved);
}

TEST(TerminalWidth, FallbackWhenStdoutIsNoTerminal) {
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  withStdout(fd, [] {
    EXPECT_FALSE(terminalColumns().has_value());
    Capture cap;
    platform::ManualClock clock;
    Style<> s = defStyle();
    // With no terminal to ask, the given 12 is used: less brackets, space and the four-character
    // percentage, five cells remain.
    s.styleWidth = TerminalWidth(12);
    auto bar = hNewTallyline(cap.handle(), s, 1, P{0, 1, {}}, clock);
    EXPECT_EQ(bar.tlStyle.styleWidth.width, 12);
    EXPECT_EQ(*cap.out, "[.....]   0%\r");
  });
  ::close(fd);
}

TEST(TerminalWidth, ReadFromAPseudoTerminalOnStdout) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminals";
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Zero columns is a reported width, not a missing one: the optional holds 0, which replaces the
  // default of 50 and leaves no cells. Seventeen columns leave ten.
  for (unsigned short cols : {static_cast<unsigned short>(17), static_cast<unsigned short>(0)}) {
    struct winsize ws {};
    ws.ws_row = 24;
    ws.ws_col = cols;
    ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &ws), 0);
    withStdout(slave, [cols] {
      EXPECT_EQ(terminalColumns(), std::optional<long long>(cols));
      Capture cap;
      platform::ManualClock clock;
      auto bar = hNewTallyline(cap.handle(), defStyle(), 1, P{1, 2, {}}, clock);
      EXPECT_EQ(bar.tlStyle.styleWidth.kind, TallylineWidth::Kind::TerminalWidth);
      EXPECT_EQ(bar.tlStyle.styleWidth.width, cols);
      EXPECT_EQ(*cap.out, cols == 17 ? "[=====>....]  50%\r" : "[]  50%\r");
      // A constant width asks nothing.
      Style<> s = defStyle();
      // The terminal on descriptor 1 still reports cols here, so getting 9 back shows that the
      // constant wins.
      s.styleWidth = ConstantWidth(9);
      EXPECT_EQ(hNewTallyline(cap.handle(), s, 1, P{1, 2, {}}, clock).tlStyle.styleWidth.width, 9);
    });
  }
  ::close(slave);
  ::close(master);
}

}  // namespace
