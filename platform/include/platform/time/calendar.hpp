#pragma once
// Days of the proleptic Gregorian calendar with years of any size.
//
// `Day` is a Modified Julian Day number (day 0 is 1858-11-17) held in a
// platform::Integer, so years of any magnitude work; values of ordinary
// size stay on the Integer's inline 64-bit path. The conversions use the
// era / day-of-era method with floor division; only the era count is
// arbitrary-precision, everything within one 400-year era is machine
// arithmetic.
//
//   auto d = platform::fromGregorianValid(2000, 2, 29);      // std::optional<Day>
//   auto [y, m, dd] = platform::toGregorian(*d);
//   platform::show(*d) == "2000-02-29"
//
// Years are written with at least four digits ("0005", "-0005", "12345"),
// the form the suite's date texts use.

#include <platform/core/hash.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/forms/show.hpp>
#include <platform/time/timeofday.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace platform {

using Year = Integer;
using MonthOfYear = int;  // 1 to 12
using DayOfMonth = int;   // 1 to 31

// Leap years: divisible by 4 and not by 100, or by 400; applies unchanged
// to year 0 and negative years (0, -4, -400 are leap years, -100 is not).
inline bool isLeapYear(const Year& y) {
  if (auto s = y.to<std::int64_t>()) {
    const std::int64_t v = *s;
    return v % 4 == 0 && (v % 100 != 0 || v % 400 == 0);
  }
  return mod(y, Integer(4)).isZero() && (!mod(y, Integer(100)).isZero() || mod(y, Integer(400)).isZero());
}

inline int gregorianMonthLength(const Year& y, MonthOfYear m) {
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  if (m == 2 && isLeapYear(y)) return 29;
  return lengths[m - 1];
}

// Appends a year with at least four digits: 0999, 0045, -0001, -1000, 12345.
inline void appendYear(const Year& y, std::string& out) {
  if (y >= Integer(1000) || y <= Integer(-1000)) {
    y.appendTo(out);
    return;
  }
  long long v = *y.toLongLong();
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  out.push_back('0');
  out.push_back(static_cast<char>('0' + v / 100));
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

class Day {
 public:
  Day() = default;  // 1858-11-17
  static Day fromModifiedJulianDay(Integer mjd) { return Day(std::move(mjd)); }
  const Integer& toModifiedJulianDay() const noexcept { return mjd_; }

  friend bool operator==(const Day&, const Day&) = default;
  friend std::strong_ordering operator<=>(const Day& a, const Day& b) noexcept { return a.mjd_ <=> b.mjd_; }

 private:
  explicit Day(Integer mjd) : mjd_(std::move(mjd)) {}
  Integer mjd_;
};

inline Day addDays(const Integer& n, const Day& d) { return Day::fromModifiedJulianDay(d.toModifiedJulianDay() + n); }
inline Integer diffDays(const Day& a, const Day& b) { return a.toModifiedJulianDay() - b.toModifiedJulianDay(); }

// The day of year y, month m, day d, without validation (m must be 1 to 12
// and d 1 to 31 for a meaningful result).
inline Day fromGregorianUnchecked(const Year& y, MonthOfYear m, DayOfMonth d) {
  const Integer yy = m <= 2 ? y - Integer(1) : y;
  auto [era, yoeI] = divMod(yy, Integer(400));
  const long long yoe = *yoeI.toLongLong();              // 0 to 399
  const long long mp = m > 2 ? m - 3 : m + 9;            // March = 0
  const long long doy = (153 * mp + 2) / 5 + d - 1;      // 0 to 365
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0 to 146096
  // Days since 0000-03-01 minus the offset of 1858-11-17 (678881).
  return Day::fromModifiedJulianDay(era * Integer(146097) + Integer(doe - 678881));
}

// A validated date: nothing when the month is not 1 to 12 or the day not 1
// to the length of that month in that year.
inline std::optional<Day> fromGregorianValid(const Year& y, MonthOfYear m, DayOfMonth d) {
  if (m < 1 || m > 12 || d < 1 || d > gregorianMonthLength(y, m)) return std::nullopt;
  return fromGregorianUnchecked(y, m, d);
}

// Clipping construction: month clipped to 1..12, day to the month's length.
inline Day fromGregorian(const Year& y, MonthOfYear m, DayOfMonth d) {
  m = m < 1 ? 1 : (m > 12 ? 12 : m);
  const int len = gregorianMonthLength(y, m);
  d = d < 1 ? 1 : (d > len ? len : d);
  return fromGregorianUnchecked(y, m, d);
}

struct Gregorian {
  Year year;
  MonthOfYear month;
  DayOfMonth day;
  friend bool operator==(const Gregorian&, const Gregorian&) = default;
};

inline Gregorian toGregorian(const Day& day) {
  const Integer z = day.toModifiedJulianDay() + Integer(678881);  // days since 0000-03-01
  auto [era, doeI] = divMod(z, Integer(146097));
  const long long doe = *doeI.toLongLong();
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  Integer y = era * Integer(400) + Integer(yoe + (m <= 2 ? 1 : 0));
  return Gregorian{std::move(y), m, d};
}

// Appends YYYY-MM-DD.
inline void appendDay(const Day& d, std::string& out) {
  const Gregorian g = toGregorian(d);
  appendYear(g.year, out);
  out.push_back('-');
  detail::appendTwo(g.month, out);
  out.push_back('-');
  detail::appendTwo(g.day, out);
}

enum class DayOfWeek { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

inline DayOfWeek dayOfWeek(const Day& d) {
  // Day 0 (1858-11-17) was a Wednesday.
  const long long r = *mod(d.toModifiedJulianDay() + Integer(3), Integer(7)).toLongLong();  // 0 = Sunday
  return static_cast<DayOfWeek>(r == 0 ? 7 : r);
}

inline const char* dayOfWeekName(DayOfWeek w) {
  static constexpr const char* names[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  const int i = static_cast<int>(w);
  return i >= 1 && i <= 7 ? names[i - 1] : "";
}

enum class QuarterOfYear { Q1 = 1, Q2, Q3, Q4 };

// A month of a particular year, held as year * 12 + (month - 1).
class Month {
 public:
  Month() = default;  // January of year 0
  static Month fromIndex(Integer i) { return Month(std::move(i)); }
  const Integer& index() const noexcept { return index_; }

  friend bool operator==(const Month&, const Month&) = default;
  friend std::strong_ordering operator<=>(const Month& a, const Month& b) noexcept { return a.index_ <=> b.index_; }

 private:
  explicit Month(Integer i) : index_(std::move(i)) {}
  Integer index_;
};

inline std::optional<Month> fromYearMonthValid(const Year& y, MonthOfYear m) {
  if (m < 1 || m > 12) return std::nullopt;
  return Month::fromIndex(y * Integer(12) + Integer(m - 1));
}
inline std::pair<Year, MonthOfYear> toYearMonth(const Month& m) {
  auto [y, r] = divMod(m.index(), Integer(12));
  return {std::move(y), static_cast<int>(*r.toLongLong()) + 1};
}
inline void appendMonth(const Month& m, std::string& out) {
  auto [y, mm] = toYearMonth(m);
  appendYear(y, out);
  out.push_back('-');
  detail::appendTwo(mm, out);
}

// A quarter of a particular year, held as year * 4 + (quarter - 1).
class Quarter {
 public:
  Quarter() = default;
  static Quarter fromIndex(Integer i) { return Quarter(std::move(i)); }
  const Integer& index() const noexcept { return index_; }

  friend bool operator==(const Quarter&, const Quarter&) = default;
  friend std::strong_ordering operator<=>(const Quarter& a, const Quarter& b) noexcept {
    return a.index_ <=> b.index_;
  }

 private:
  explicit Quarter(Integer i) : index_(std::move(i)) {}
  Integer index_;
};

inline Quarter fromYearQuarter(const Year& y, QuarterOfYear q) {
  return Quarter::fromIndex(y * Integer(4) + Integer(static_cast<int>(q) - 1));
}
inline std::pair<Year, QuarterOfYear> toYearQuarter(const Quarter& q) {
  auto [y, r] = divMod(q.index(), Integer(4));
  return {std::move(y), static_cast<QuarterOfYear>(*r.toLongLong() + 1)};
}
// Appends YYYY-qN (lower-case q, the suite's date text).
inline void appendQuarter(const Quarter& q, std::string& out) {
  auto [y, qq] = toYearQuarter(q);
  appendYear(y, out);
  out.push_back('-');
  out.push_back('q');
  out.push_back(static_cast<char>('0' + static_cast<int>(qq)));
}

// A difference in months and days.
struct CalendarDiffDays {
  Integer months;
  Integer days;
  friend bool operator==(const CalendarDiffDays&, const CalendarDiffDays&) = default;
};

template <>
struct Show<Day> {
  static void showsPrec(int, const Day& d, std::string& out) { appendDay(d, out); }
};
template <>
struct Show<Month> {
  static void showsPrec(int, const Month& m, std::string& out) { appendMonth(m, out); }
};
template <>
struct Show<Quarter> {
  static void showsPrec(int, const Quarter& q, std::string& out) { appendQuarter(q, out); }
};
template <>
struct Show<DayOfWeek> {
  static void showsPrec(int, DayOfWeek w, std::string& out) { out += dayOfWeekName(w); }
};
template <>
struct Show<QuarterOfYear> {
  static void showsPrec(int, QuarterOfYear q, std::string& out) {
    out.push_back('Q');
    out.push_back(static_cast<char>('0' + static_cast<int>(q)));
  }
};
template <>
struct Show<CalendarDiffDays> {
  static void showsPrec(int, const CalendarDiffDays& c, std::string& out) {
    out.push_back('P');
    c.months.appendTo(out);
    out.push_back('M');
    c.days.appendTo(out);
    out.push_back('D');
  }
};

template <>
struct Hash<Day> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const Day& d) { return d.toModifiedJulianDay().hashWithSalt(s); }
};
template <>
struct Hash<Month> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const Month& m) { return m.index().hashWithSalt(s); }
};
template <>
struct Hash<Quarter> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const Quarter& q) { return q.index().hashWithSalt(s); }
};

}  // namespace platform
