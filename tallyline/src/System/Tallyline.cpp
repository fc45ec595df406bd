// The progress line: its pieces assembled (bar, percentages, counts, elapsed
// and estimated times) and drawn over itself on a terminal handle.
#include "Tallyline.hpp"

#include <platform/numeric/integer.hpp>
#include <platform/system/process.hpp>
#include <platform/text/utf8.hpp>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace tallyline {

using platform::Integer;

Error::~Error() = default;

namespace {

void appendRun(std::string& out, char32_t c, long long n) {
  if (n <= 0) return;
  std::string one;
  platform::utf8::append(one, c);
  if (one.size() == 1) {
    out.append(static_cast<std::size_t>(n), one[0]);
    return;
  }
  out.reserve(out.size() + one.size() * static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) out.append(one);
}

long long length(const Text& t) { return static_cast<long long>(t.length()); }

// Saturating sum of non-negative lengths.
long long addLen(long long a, long long b) {
  long long r;
  return __builtin_add_overflow(a, b, &r) ? std::numeric_limits<long long>::max() : r;
}

// Pads a text on the left with spaces to `width` code points.
Text padLeft(const std::string& s, long long width) {
  const long long have = static_cast<long long>(s.size());  // ASCII only here
  if (have >= width) return Text::unchecked(std::string_view(s));
  std::string out(static_cast<std::size_t>(width - have), ' ');
  out.append(s);
  return Text::unchecked(std::string_view(out));
}

// Rounds the exact fraction n / d (d != 0) to the nearest integer, ties to even.
Integer roundHalfEven(Integer n, Integer d) {
  if (d.isNegative()) {
    n = -n;
    d = -d;
  }
  auto [q, r] = divMod(n, d);  // 0 <= r < d
  const Integer twice = r * Integer(2);
  if (twice > d || (twice == d && q.isOdd())) return q + Integer(1);
  return q;
}

// A component of a duration: one leading "0" for a one-character text.
void appendComponent(std::string& out, const Integer& v) {
  const std::string s = v.toString();
  if (s.size() == 1) out.push_back('0');
  out.append(s);
}

void throwIoError(const char* what) {
  throw Error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

namespace internal {

Text assembleLine(const LinePieces& p) {
  const long long sp = p.prefix.empty() ? 0 : 1;
  const long long sq = p.postfix.empty() ? 0 : 1;
  long long used = 0;
  for (long long n : {length(p.open), length(p.close), length(p.prefix), length(p.postfix), sp, sq})
    used = addLen(used, n);
  // Width minus used space, 0 when negative (a negative width acts as 0).
  const long long cells = p.width > used ? p.width - used : 0;

  // Completed cells: floor(done / todo * cells), exact, then kept in
  // 0..cells so that negative counts cannot lengthen the pending run.
  long long k = 0;
  if (p.progressTodo != 0 && cells > 0) {
    Integer n = Integer(p.progressDone) * Integer(cells);
    Integer d(p.progressTodo);
    if (d.isNegative()) {
      n = -n;
      d = -d;
    }
    const Integer kk = div(n, d);
    if (kk.isNegative())
      k = 0;
    else if (kk > Integer(cells))
      k = cells;
    else
      k = *kk.to<long long>();
  }
  const long long r = cells - k;
  const long long pending = k != 0 ? r - 1 : r;

  std::string out;
  out.append(p.escPrefix.view());
  out.append(p.prefix.view());
  if (sp) out.push_back(' ');
  out.append(p.escOpen.view());
  out.append(p.open.view());
  out.append(p.escDone.view());
  appendRun(out, p.done, k);
  out.append(p.escCurrent.view());
  if (r != 0 && k != 0) appendRun(out, p.current, 1);
  out.append(p.escTodo.view());
  appendRun(out, p.todo, pending);
  out.append(p.escClose.view());
  out.append(p.close.view());
  out.append(p.escPostfix.view());
  if (sq) out.push_back(' ');
  out.append(p.postfix.view());
  return Text(std::move(out));
}

Text percentageText(long long done, long long todo) {
  if (todo == 0) return Text("100%");
  // Exact on big integers: no range limit on done * 100.
  std::string s = roundHalfEven(Integer(done) * Integer(100), Integer(todo)).toString();
  s.push_back('%');
  return padLeft(s, 4);
}

Text exactText(long long done, long long todo) {
  const std::string tt = std::to_string(todo);
  std::string out = padLeft(std::to_string(done), static_cast<long long>(tt.size())).str();
  out.push_back('/');
  out.append(tt);
  return Text::unchecked(std::string_view(out));
}

std::optional<Duration> estimateTotal(const Duration& elapsed, long long done, long long todo) {
  if (elapsed <= Duration::fromSeconds(Integer(1))) return std::nullopt;
  const Duration fraction = todo <= 0 ? Duration::fromSeconds(Integer(1))
                                      : Duration::fromSeconds(Integer(done)) / Duration::fromSeconds(Integer(todo));
  // Nothing done yet, or less than a picosecond of the whole: no reciprocal.
  if (fraction.picoseconds().isZero()) return std::nullopt;
  return elapsed * recip(fraction);
}

void drawLine(const Handle& h, const Text& line, bool complete, OnComplete onComplete) {
  h.write(line.view());
  if (!complete)
    h.write("\r");
  else if (onComplete == OnComplete::WriteNewline)
    h.write("\n");
  else
    h.write("\r\x1b[K");
  h.flush();
}

double secondsBetween(const ClockTime& later, const ClockTime& earlier) {
  return platform::diffUTCTime(later, earlier).toDouble();
}

}  // namespace internal

Text renderDuration(const Duration& d) {
  const Integer s = d.roundSeconds();
  auto [h, rest] = quotRem(s, Integer(3600));
  auto [m, sec] = quotRem(rest, Integer(60));
  std::string out;
  if (!h.isZero()) {
    // Hours always come with their minutes, "00" included: 3605 s is
    // 01:00:05, never the ambiguous 01:05.
    appendComponent(out, h);
    out.push_back(':');
    appendComponent(out, m);
    out.push_back(':');
  } else if (!m.isZero()) {
    appendComponent(out, m);
    out.push_back(':');
  }
  appendComponent(out, sec);
  return Text::unchecked(std::string_view(out));
}

std::optional<long long> terminalColumns() { return platform::process::terminalColumns(1); }

Handle Handle::file(std::FILE* f) {
  return Handle(
      [f](std::string_view s) {
        if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f) != s.size()) throwIoError("write failed");
      },
      [f] {
        if (std::fflush(f) != 0) throwIoError("flush failed");
      });
}

Handle Handle::standardError() { return file(stderr); }

}  // namespace tallyline
