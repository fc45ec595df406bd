#pragma once
// Exact time spans and times of day.
//
// `Pico` (seconds with twelve decimals), `DiffTime` (a span of time) and
// `NominalDiffTime` (a span of UTC time that ignores leap seconds) are
// exact picosecond counts held in platform::Integer: sums and differences
// never overflow, and values of ordinary size stay on the inline 64-bit path.
// Products, quotients and reciprocals of spans are cut down to a whole
// picosecond toward negative infinity; `roundSeconds` rounds to the nearest
// whole second, ties to the even second.
//
// `TimeOfDay` is hour, minute (machine integers) and seconds (`Pico`); a
// leap second has seconds from 60 up to 61.
//
//   auto t = platform::TimeOfDay{23, 59, platform::Pico::fromSeconds(60)};
//   platform::show(t) == "23:59:60"

#include <platform/core/hash.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

inline constexpr std::int64_t picosPerSecond = 1000000000000LL;

namespace detail {

// Appends a value 0 to 99 as two digits.
inline void appendTwo(long long v, std::string& out) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

inline const Integer& picosPerSecondI() {
  static const Integer v(picosPerSecond);
  return v;
}

// A span of time as an exact picosecond count; Tag keeps the kinds apart.
template <class Tag>
class PicoSpan {
 public:
  PicoSpan() = default;
  static PicoSpan fromPicoseconds(Integer ps) { return PicoSpan(std::move(ps)); }
  static PicoSpan fromSeconds(const Integer& s) { return PicoSpan(s * picosPerSecondI()); }
  const Integer& picoseconds() const noexcept { return ps_; }

  friend bool operator==(const PicoSpan&, const PicoSpan&) = default;
  friend std::strong_ordering operator<=>(const PicoSpan& a, const PicoSpan& b) noexcept { return a.ps_ <=> b.ps_; }

  friend PicoSpan operator+(const PicoSpan& a, const PicoSpan& b) { return PicoSpan(a.ps_ + b.ps_); }
  friend PicoSpan operator-(const PicoSpan& a, const PicoSpan& b) { return PicoSpan(a.ps_ - b.ps_); }
  PicoSpan operator-() const { return PicoSpan(-ps_); }
  PicoSpan& operator+=(const PicoSpan& b) { return *this = *this + b; }
  PicoSpan& operator-=(const PicoSpan& b) { return *this = *this - b; }

  // Fixed-point products and quotients, cut down to a picosecond (floor).
  // Division by a zero span throws platform::Error("divide by zero").
  friend PicoSpan operator*(const PicoSpan& a, const PicoSpan& b) {
    return PicoSpan(div(a.ps_ * b.ps_, picosPerSecondI()));
  }
  friend PicoSpan operator/(const PicoSpan& a, const PicoSpan& b) {
    return PicoSpan(div(a.ps_ * picosPerSecondI(), b.ps_));
  }
  friend PicoSpan recip(const PicoSpan& a) { return PicoSpan(div(picosPerSecondI() * picosPerSecondI(), a.ps_)); }
  friend PicoSpan abs(const PicoSpan& a) { return PicoSpan(abs(a.ps_)); }

  // Whole seconds toward negative infinity, and the picoseconds beyond them.
  Integer floorSeconds() const { return div(ps_, picosPerSecondI()); }
  Integer roundSeconds() const {
    auto [q, r] = divMod(ps_, picosPerSecondI());  // 0 <= r < 10^12
    const std::int64_t rr = *r.template to<std::int64_t>();
    if (rr > picosPerSecond / 2 || (rr == picosPerSecond / 2 && q.isOdd())) return q + Integer(1);
    return q;
  }
  Rational toRational() const { return Rational(ps_, picosPerSecondI()); }
  // Seconds as the nearest double.
  double toDouble() const { return toRational().toDouble(); }

 private:
  explicit PicoSpan(Integer ps) : ps_(std::move(ps)) {}
  Integer ps_;
};

struct PicoTag {};
struct DiffTimeTag {};
struct NominalDiffTimeTag {};

// Appends the fraction of a second (0 < f < 10^12 picoseconds) as '.' and
// twelve digits with the trailing zeros removed.
inline void appendPicoFraction(std::int64_t f, std::string& out) {
  if (f <= 0) return;
  char digits[12];
  for (int i = 11; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + f % 10);
    f /= 10;
  }
  int n = 12;
  while (n > 1 && digits[n - 1] == '0') --n;
  out.push_back('.');
  out.append(digits, static_cast<std::size_t>(n));
}

// Appends an exact decimal of seconds: sign, integer part, fraction trimmed.
inline void appendSecondsDecimal(const Integer& ps, std::string& out) {
  Integer m = abs(ps);
  auto [q, r] = divMod(m, picosPerSecondI());
  if (ps.isNegative()) out.push_back('-');
  q.appendTo(out);
  appendPicoFraction(*r.to<std::int64_t>(), out);
}

}  // namespace detail

using Pico = detail::PicoSpan<detail::PicoTag>;
using DiffTime = detail::PicoSpan<detail::DiffTimeTag>;
using NominalDiffTime = detail::PicoSpan<detail::NominalDiffTimeTag>;

inline Pico toPico(Integer count) { return Pico::fromPicoseconds(std::move(count)); }
inline const Integer& fromPico(const Pico& p) noexcept { return p.picoseconds(); }

// Conversions between the span kinds keep the picosecond count.
template <class To, class From>
To convertSpan(const From& x) {
  return To::fromPicoseconds(x.picoseconds());
}

struct TimeOfDay {
  long long hour = 0;
  long long minute = 0;
  Pico seconds;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
  friend std::strong_ordering operator<=>(const TimeOfDay& a, const TimeOfDay& b) {
    if (auto c = a.hour <=> b.hour; c != 0) return c;
    if (auto c = a.minute <=> b.minute; c != 0) return c;
    return a.seconds <=> b.seconds;
  }
};

inline TimeOfDay midnight() { return TimeOfDay{0, 0, Pico()}; }
inline TimeOfDay midday() { return TimeOfDay{12, 0, Pico()}; }

// A valid time of day: hour 0-23, minute 0-59, seconds 0 to just under 61.
inline std::optional<TimeOfDay> makeTimeOfDayValid(long long h, long long m, Pico s) {
  if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
  if (s.picoseconds().isNegative() || s.picoseconds() >= Integer(61 * picosPerSecond)) return std::nullopt;
  return TimeOfDay{h, m, std::move(s)};
}

// The time since midnight: hour * 3600 + minute * 60 + seconds, exactly.
inline DiffTime timeOfDayToTime(const TimeOfDay& t) {
  const Integer whole = Integer(t.hour) * Integer(3600) + Integer(t.minute) * Integer(60);
  return DiffTime::fromPicoseconds(whole * detail::picosPerSecondI() + t.seconds.picoseconds());
}

// The time of day of a time since midnight. From 86,400 s on (a leap
// second) it is 23:59 with seconds 60 and more.
inline TimeOfDay timeToTimeOfDay(const DiffTime& d) {
  static const Integer day(86400 * picosPerSecond);
  const Integer& ps = d.picoseconds();
  if (ps >= day) return TimeOfDay{23, 59, Pico::fromPicoseconds(ps - day + Integer(60 * picosPerSecond))};
  auto [mins, secs] = divMod(ps, Integer(60 * picosPerSecond));
  auto [h, m] = divMod(mins, Integer(60));
  return TimeOfDay{*h.toLongLong(), *m.toLongLong(), Pico::fromPicoseconds(std::move(secs))};
}

// Appends hh:mm:ss[.fraction] (fraction only when non-zero).
inline void appendTimeOfDay(const TimeOfDay& t, std::string& out) {
  const auto twoOrMore = [&out](long long v) {
    if (v >= 0 && v < 10) out.push_back('0');
    out += std::to_string(v);
  };
  twoOrMore(t.hour);
  out.push_back(':');
  twoOrMore(t.minute);
  out.push_back(':');
  const Integer& ps = t.seconds.picoseconds();
  if (!ps.isNegative() && ps < Integer(100 * picosPerSecond)) {
    const std::int64_t p = *ps.to<std::int64_t>();
    detail::appendTwo(p / picosPerSecond, out);
    detail::appendPicoFraction(p % picosPerSecond, out);
  } else {
    detail::appendSecondsDecimal(ps, out);
  }
}

// A difference in months and a nominal time.
struct CalendarDiffTime {
  Integer months;
  NominalDiffTime time;
  friend bool operator==(const CalendarDiffTime&, const CalendarDiffTime&) = default;
};

template <class Tag>
struct Show<detail::PicoSpan<Tag>> {
  // Exact seconds followed by "s": 1.5s, -0.25s, 90s.
  static void showsPrec(int, const detail::PicoSpan<Tag>& x, std::string& out) {
    detail::appendSecondsDecimal(x.picoseconds(), out);
    if constexpr (!std::is_same_v<Tag, detail::PicoTag>) out.push_back('s');
  }
};
template <>
struct Show<TimeOfDay> {
  static void showsPrec(int, const TimeOfDay& t, std::string& out) { appendTimeOfDay(t, out); }
};
template <>
struct Show<CalendarDiffTime> {
  static void showsPrec(int, const CalendarDiffTime& c, std::string& out) {
    out.push_back('P');
    c.months.appendTo(out);
    out += "MT";
    detail::appendSecondsDecimal(c.time.picoseconds(), out);
    out.push_back('S');
  }
};

}  // namespace platform
