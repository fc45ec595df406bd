#pragma once
// A terminal progress bar.
//
// A `Style<C>` describes the look of a bar (texts, cell characters, labels,
// escape functions, width, completion action); `renderTallyline` turns a
// style, a `Progress<C>` and a `Timing` into the line's text without side
// effects. `hNewTallyline` draws a new bar on a `Handle`; `updateProgress`
// and `incProgress` change it from any number of threads, redrawing at most
// once per refresh delay or whenever the work is complete.
//
//   auto bar = tallyline::hNewTallyline(tallyline::Handle::standardError(),
//                                       tallyline::defStyle(), 10.0,
//                                       tallyline::Progress<>{0, 100, {}});
//   tallyline::incProgress(bar, 5);
//
// C is the caller's own value carried in every progress record.

#include <platform/time/clock.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tallyline {

using Text = platform::Text;
using ClockTime = platform::UTCTime;
using Duration = platform::NominalDiffTime;

// The library's one exception type.
class TALLYLINE_API Error : public platform::Error {
 public:
  using platform::Error::Error;
  ~Error() override;
};

// ---------------------------------------------------------------- data model

template <class C = std::monostate>
struct Progress {
  long long progressDone = 0;
  long long progressTodo = 0;
  C progressCustom{};
};

struct Timing {
  ClockTime timingStart;
  ClockTime timingLastUpdate;
};

template <class C = std::monostate>
struct State {
  Progress<C> stProgress;
  ClockTime stRenderTime;
};

struct TallylineWidth {
  enum class Kind { ConstantWidth, TerminalWidth };
  Kind kind = Kind::TerminalWidth;
  long long width = 0;
};
inline TallylineWidth ConstantWidth(long long n) { return {TallylineWidth::Kind::ConstantWidth, n}; }
inline TallylineWidth TerminalWidth(long long n) { return {TallylineWidth::Kind::TerminalWidth, n}; }

enum class OnComplete { WriteNewline, Clear };

// A text computed from the progress and timing of one draw. Labels form a
// monoid under `+` (or `append`) with the empty label as identity.
template <class C = std::monostate>
class Label {
 public:
  using Fn = std::function<Text(const Progress<C>&, const Timing&)>;

  Label() : fn_(emptyFn()) {}
  explicit Label(Fn f) : fn_(f ? std::move(f) : emptyFn()) {}
  // Any callable of a progress and a timing giving a text.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Fn> && !std::is_same_v<std::decay_t<F>, Label> &&
             std::is_invocable_r_v<Text, const F&, const Progress<C>&, const Timing&>)
  explicit Label(F f) : fn_(Fn(std::move(f))) {}
  // The label whose text is this string for every progress and timing.
  Label(const char* s) : Label(Text(s)) {}  // NOLINT: implicit, like a literal
  Label(std::string_view s) : Label(Text(s)) {}  // NOLINT
  Label(const std::string& s) : Label(Text(s)) {}  // NOLINT
  Label(Text t) : fn_([t = std::move(t)](const Progress<C>&, const Timing&) { return t; }) {}  // NOLINT

  const Fn& runLabel() const noexcept { return fn_; }
  Text operator()(const Progress<C>& p, const Timing& t) const { return fn_(p, t); }

  friend Label operator+(const Label& a, const Label& b) { return append(a, b); }
  friend Label append(const Label& a, const Label& b) {
    return Label(Fn([a = a.fn_, b = b.fn_](const Progress<C>& p, const Timing& t) {
      Text x = a(p, t);
      Text y = b(p, t);
      std::string out(x.view());
      out.append(y.view());
      return Text::unchecked(std::string_view(out));
    }));
  }

 private:
  static Fn emptyFn() {
    return [](const Progress<C>&, const Timing&) { return Text(); };
  }
  Fn fn_;
};

template <class C = std::monostate>
Label<C> mempty() {
  return Label<C>();
}

// The labels' texts in list order; the empty list gives the empty label.
template <class C>
Label<C> mconcat(std::vector<Label<C>> ls) {
  return Label<C>(typename Label<C>::Fn([ls = std::move(ls)](const Progress<C>& p, const Timing& t) {
    std::string out;
    for (const auto& l : ls) out.append(l(p, t).view());
    return Text::unchecked(std::string_view(out));
  }));
}

// The first label followed by the others (a non-empty list).
template <class C>
Label<C> sconcat(const Label<C>& first, std::vector<Label<C>> rest) {
  rest.insert(rest.begin(), first);
  return mconcat(std::move(rest));
}

// n copies of the label's text; n must be positive.
template <class C>
Label<C> stimes(long long n, const Label<C>& l) {
  if (n <= 0) throw Error("stimes: positive multiplier expected");
  return Label<C>(typename Label<C>::Fn([n, f = l.runLabel()](const Progress<C>& p, const Timing& t) {
    std::string out;
    for (long long i = 0; i < n; ++i) out.append(f(p, t).view());
    return Text::unchecked(std::string_view(out));
  }));
}

// Terminal escape sequences for the progress; never counted in a width.
template <class C = std::monostate>
using EscapeFn = std::function<Text(const Progress<C>&)>;

template <class C = std::monostate>
struct Style {
  Text styleOpen;
  Text styleClose;
  char32_t styleDone = U'=';
  char32_t styleCurrent = U'>';
  char32_t styleTodo = U'.';
  Label<C> stylePrefix;
  Label<C> stylePostfix;
  TallylineWidth styleWidth;
  EscapeFn<C> styleEscapeOpen;
  EscapeFn<C> styleEscapeClose;
  EscapeFn<C> styleEscapeDone;
  EscapeFn<C> styleEscapeCurrent;
  EscapeFn<C> styleEscapeTodo;
  EscapeFn<C> styleEscapePrefix;
  EscapeFn<C> styleEscapePostfix;
  OnComplete styleOnComplete = OnComplete::WriteNewline;
};

// Where a bar is drawn: a text writer and a flush, shared by copies.
class Handle {
 public:
  using WriteFn = std::function<void(std::string_view)>;
  using FlushFn = std::function<void()>;

  Handle(WriteFn w, FlushFn f = {}) : write_(std::move(w)), flush_(std::move(f)) {}  // NOLINT
  // Writes to a C stream (not owned); a failing write or flush throws Error.
  TALLYLINE_API static Handle file(std::FILE* f);
  TALLYLINE_API static Handle standardError();

  void write(std::string_view s) const {
    if (write_) write_(s);
  }
  void flush() const {
    if (flush_) flush_();
  }

 private:
  WriteFn write_;
  FlushFn flush_;
};

// --------------------------------------------------------- non-template core

namespace internal {

// The pieces of one line with every label and escape text already computed.
struct LinePieces {
  Text open, close;
  char32_t done, current, todo;
  long long width;
  long long progressDone, progressTodo;
  Text prefix, postfix;
  Text escPrefix, escOpen, escDone, escCurrent, escTodo, escClose, escPostfix;
};
TALLYLINE_API Text assembleLine(const LinePieces& p);

TALLYLINE_API Text percentageText(long long done, long long todo);
TALLYLINE_API Text exactText(long long done, long long todo);
// The estimated total time after `elapsed`, or nothing when the alternative
// text is due (at most one second elapsed, or a zero fraction done).
TALLYLINE_API std::optional<Duration> estimateTotal(const Duration& elapsed, long long done, long long todo);
TALLYLINE_API void drawLine(const Handle& h, const Text& line, bool complete, OnComplete onComplete);
TALLYLINE_API double secondsBetween(const ClockTime& later, const ClockTime& earlier);

template <class C>
Text runEscape(const EscapeFn<C>& f, const Progress<C>& p) {
  return f ? f(p) : Text();
}

}  // namespace internal

// The column count of the terminal on file descriptor 1, or nothing when
// descriptor 1 is no terminal or the query fails.
TALLYLINE_API std::optional<long long> terminalColumns();

// Hours, minutes and seconds joined by ":", e.g. "01:05", "01:01:01".
TALLYLINE_API Text renderDuration(const Duration& d);

// ------------------------------------------------------------------ rendering

template <class C>
Text renderTallyline(const Style<C>& s, const Progress<C>& p, const Timing& t) {
  internal::LinePieces lp;
  lp.prefix = s.stylePrefix(p, t);
  lp.postfix = s.stylePostfix(p, t);
  lp.open = s.styleOpen;
  lp.close = s.styleClose;
  lp.done = s.styleDone;
  lp.current = s.styleCurrent;
  lp.todo = s.styleTodo;
  lp.width = s.styleWidth.width;
  lp.progressDone = p.progressDone;
  lp.progressTodo = p.progressTodo;
  // Escape functions run in the order of their pieces in the line.
  lp.escPrefix = internal::runEscape(s.styleEscapePrefix, p);
  lp.escOpen = internal::runEscape(s.styleEscapeOpen, p);
  lp.escDone = internal::runEscape(s.styleEscapeDone, p);
  lp.escCurrent = internal::runEscape(s.styleEscapeCurrent, p);
  lp.escTodo = internal::runEscape(s.styleEscapeTodo, p);
  lp.escClose = internal::runEscape(s.styleEscapeClose, p);
  lp.escPostfix = internal::runEscape(s.styleEscapePostfix, p);
  return internal::assembleLine(lp);
}

// ------------------------------------------------------- ready-made labels

using DurationFormatter = std::function<Text(const Duration&)>;

template <class C = std::monostate>
Label<C> msg(Text s) {
  return Label<C>(std::move(s));
}

template <class C = std::monostate>
Label<C> percentage() {
  return Label<C>(typename Label<C>::Fn([](const Progress<C>& p, const Timing&) {
    return internal::percentageText(p.progressDone, p.progressTodo);
  }));
}

template <class C = std::monostate>
Label<C> exact() {
  return Label<C>(typename Label<C>::Fn(
      [](const Progress<C>& p, const Timing&) { return internal::exactText(p.progressDone, p.progressTodo); }));
}

template <class C = std::monostate>
Label<C> elapsedTime(DurationFormatter f) {
  return Label<C>(typename Label<C>::Fn([f = std::move(f)](const Progress<C>&, const Timing& t) {
    return f(platform::diffUTCTime(t.timingLastUpdate, t.timingStart));
  }));
}

namespace internal {
// f(shown(estimated total time, elapsed time)), or alt while no total can be
// estimated.
template <class C, class Shown>
Label<C> estimatedTime(DurationFormatter f, Text alt, Shown shown) {
  return Label<C>(typename Label<C>::Fn(
      [f = std::move(f), alt = std::move(alt), shown](const Progress<C>& p, const Timing& t) {
        const Duration e = platform::diffUTCTime(t.timingLastUpdate, t.timingStart);
        auto total = estimateTotal(e, p.progressDone, p.progressTodo);
        return total ? f(shown(*total, e)) : alt;
      }));
}
}  // namespace internal

template <class C = std::monostate>
Label<C> totalTime(DurationFormatter f, Text alt) {
  return internal::estimatedTime<C>(std::move(f), std::move(alt),
                                    [](const Duration& total, const Duration&) { return total; });
}

template <class C = std::monostate>
Label<C> remainingTime(DurationFormatter f, Text alt) {
  return internal::estimatedTime<C>(std::move(f), std::move(alt),
                                    [](const Duration& total, const Duration& e) { return total - e; });
}

// The default style: "[", "]", '=', '>', '.', no prefix, the percentage as
// postfix, the terminal's width (50 when it cannot be read), no escapes and
// a line feed on completion. Built once per custom type.
template <class C = std::monostate>
const Style<C>& defStyle() {
  static const Style<C> s = [] {
    Style<C> r;
    r.styleOpen = Text("[");
    r.styleClose = Text("]");
    r.styleDone = U'=';
    r.styleCurrent = U'>';
    r.styleTodo = U'.';
    r.stylePrefix = mempty<C>();
    r.stylePostfix = percentage<C>();
    r.styleWidth = TerminalWidth(50);
    const EscapeFn<C> none = [](const Progress<C>&) { return Text(); };
    r.styleEscapeOpen = none;
    r.styleEscapeClose = none;
    r.styleEscapeDone = none;
    r.styleEscapeCurrent = none;
    r.styleEscapeTodo = none;
    r.styleEscapePrefix = none;
    r.styleEscapePostfix = none;
    r.styleOnComplete = OnComplete::WriteNewline;
    return r;
  }();
  return s;
}

// ----------------------------------------------------------- bars and updates

// The bar's take-and-put state: one update at a time holds the mutex.
template <class C>
struct StateVar {
  explicit StateVar(State<C> s) : state(std::move(s)) {}
  std::mutex m;
  State<C> state;
};

template <class C = std::monostate>
struct Tallyline {
  Style<C> tlStyle;
  std::shared_ptr<StateVar<C>> tlStateMv;
  double tlRefreshDelay = 0;
  ClockTime tlStartTime;
  Handle tlHandle;
  // The clock the bar reads (the system's unless a test hands in another).
  platform::Clock* tlClock = nullptr;
};

// A new bar on `h`, drawn once. `rate` is the maximum number of draws per
// second. A `TerminalWidth` is resolved here, once, from descriptor 1.
template <class C>
Tallyline<C> hNewTallyline(const Handle& h, const Style<C>& style, double rate, const Progress<C>& initial,
                           platform::Clock& clock) {
  Style<C> resolved = style;
  if (style.styleWidth.kind == TallylineWidth::Kind::TerminalWidth) {
    if (auto cols = terminalColumns()) resolved.styleWidth = TerminalWidth(*cols);
  }
  const ClockTime start = platform::getCurrentTime(clock);
  internal::drawLine(h, renderTallyline(resolved, initial, Timing{start, start}),
                   initial.progressDone >= initial.progressTodo, resolved.styleOnComplete);
  auto var = std::make_shared<StateVar<C>>(State<C>{initial, start});
  return Tallyline<C>{std::move(resolved), std::move(var), 1.0 / rate, start, h, &clock};
}

template <class C>
Tallyline<C> hNewTallyline(const Handle& h, const Style<C>& style, double rate, const Progress<C>& initial) {
  return hNewTallyline(h, style, rate, initial, platform::systemClock());
}

template <class C>
Tallyline<C> newTallyline(const Style<C>& style, double rate, const Progress<C>& initial) {
  return hNewTallyline(Handle::standardError(), style, rate, initial);
}

// Applies f to the bar's progress; draws when more than the refresh delay has
// passed since the last draw, or when the new progress is complete. When f,
// a label or the output throws, the state stays as it was and the exception
// passes on.
template <class C, class F>
void updateProgress(const Tallyline<C>& bar, F&& f) {
  if (!bar.tlStateMv) throw Error("updateProgress: the bar was not made by hNewTallyline");
  platform::Clock& clock = bar.tlClock ? *bar.tlClock : platform::systemClock();
  const ClockTime now = platform::getCurrentTime(clock);  // before waiting
  std::lock_guard<std::mutex> lock(bar.tlStateMv->m);
  State<C>& st = bar.tlStateMv->state;
  Progress<C> next = std::forward<F>(f)(static_cast<const Progress<C>&>(st.stProgress));
  const double dt = internal::secondsBetween(now, st.stRenderTime);
  const bool complete = next.progressDone >= next.progressTodo;
  const bool draw = !(dt <= bar.tlRefreshDelay) || complete;
  if (draw) {
    internal::drawLine(bar.tlHandle, renderTallyline(bar.tlStyle, next, Timing{bar.tlStartTime, now}), complete,
                     bar.tlStyle.styleOnComplete);
    st = State<C>{std::move(next), now};
  } else {
    st.stProgress = std::move(next);
  }
}

// Adds n to the count done (two's complement wrap-around, never undefined).
template <class C>
void incProgress(const Tallyline<C>& bar, long long n) {
  updateProgress(bar, [n](const Progress<C>& p) {
    Progress<C> q = p;
    q.progressDone = static_cast<long long>(static_cast<unsigned long long>(p.progressDone) +
                                            static_cast<unsigned long long>(n));
    return q;
  });
}

}  // namespace tallyline
