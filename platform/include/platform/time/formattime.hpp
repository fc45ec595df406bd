#pragma once
// Time formatting by format texts.
//
// `formatTime(locale, spec, x)` copies `spec`, replacing each %-directive by
// a field of `x`. A type takes part by specialising `FormatTime<T>` with
// `static TimeParts timeParts(const T&)`, which says what the value has: a
// day, a time of day, a zone and, for an instant, the seconds since the
// epoch. A directive whose field the value lacks, and an unknown directive,
// are copied as written; a lone '%' at the end is copied as "%".
//
//   auto t = platform::UTCTime{platform::fromGregorian(2024, 3, 5), ...};
//   platform::formatTime(platform::defaultTimeLocale(), "%F %T %Z", t)
//       == "2024-03-05 07:08:01 UTC"
//
// A directive is '%', any of the modifiers "-" (no padding), "_" (pad with
// spaces), "0" (pad with zeros), "^" (upper case), "#" (lower case), an
// optional width in decimal digits, an optional "E" (alternate form: %Ez and
// %EZ write the offset as +hh:mm) and the directive character. Widths above
// `maxFormatWidth` are cut to it. Numbers are padded after their sign
// ("-0044" for year -44 under %Y). Case changes touch ASCII letters only, so
// names in UTF-8 stay valid; text widths count code points.
//
// A composite directive (%c %D %F %R %T %x %X %r) is formatted only when
// every directive in its expansion is; its case and width apply to the whole.
//
// Spans (DiffTime, NominalDiffTime, CalendarDiffDays, CalendarDiffTime)
// specialise `durationParts` instead and have their own directives: totals
// %w %d %h %m %s %b, parts %D %H %M %S %y %B, and %Es / %ES with the fraction:
//   formatTime(locale, "%h:%0M:%ES", DiffTime of 5405.25 s) == "1:30:05.25"

#include <platform/time/calendar.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TimeLocale {
  std::vector<std::pair<std::string, std::string>> wDays;   // full and short names, Sunday first
  std::vector<std::pair<std::string, std::string>> months;  // full and short names, January first
  std::pair<std::string, std::string> amPm;                 // "AM", "PM"
  std::string dateTimeFmt;                                  // %c
  std::string dateFmt;                                      // %x
  std::string timeFmt;                                      // %X
  std::string time12Fmt;                                    // %r
  std::vector<TimeZone> knownTimeZones;
};

inline const TimeLocale& defaultTimeLocale() {
  static const TimeLocale locale{
      {{"Sunday", "Sun"},
       {"Monday", "Mon"},
       {"Tuesday", "Tue"},
       {"Wednesday", "Wed"},
       {"Thursday", "Thu"},
       {"Friday", "Fri"},
       {"Saturday", "Sat"}},
      {{"January", "Jan"},
       {"February", "Feb"},
       {"March", "Mar"},
       {"April", "Apr"},
       {"May", "May"},
       {"June", "Jun"},
       {"July", "Jul"},
       {"August", "Aug"},
       {"September", "Sep"},
       {"October", "Oct"},
       {"November", "Nov"},
       {"December", "Dec"}},
      {"AM", "PM"},
      "%a %b %e %H:%M:%S %Z %Y",
      "%m/%d/%y",
      "%H:%M:%S",
      "%I:%M:%S %p",
      {TimeZone{0, false, "UT"}, TimeZone{0, false, "GMT"}, TimeZone{-5 * 60, false, "EST"},
       TimeZone{-4 * 60, true, "EDT"}, TimeZone{-6 * 60, false, "CST"}, TimeZone{-5 * 60, true, "CDT"},
       TimeZone{-7 * 60, false, "MST"}, TimeZone{-6 * 60, true, "MDT"}, TimeZone{-8 * 60, false, "PST"},
       TimeZone{-7 * 60, true, "PDT"}},
  };
  return locale;
}

// What a formatted value has. Directives need: date fields a day, clock
// fields a time of day, %z %Z a zone, %s the seconds since the epoch.
struct TimeParts {
  std::optional<Day> day;
  std::optional<TimeOfDay> timeOfDay;
  std::optional<TimeZone> zone;
  std::optional<Integer> posixSeconds;
};

template <class T>
struct FormatTime;

namespace detail {
// utcPosixSecondsFloor in whole seconds throughout, so that times of
// ordinary size stay on the Integer's 64-bit path.
inline Integer posixSecondsFloor(const UTCTime& t) {
  static const Integer dayPs(86400 * picosPerSecond);
  const Integer& dt = t.utctDayTime.picoseconds();
  return diffDays(t.utctDay, unixEpochDay()) * Integer(86400) + div(dt < dayPs ? dt : dayPs, picosPerSecondI());
}
}  // namespace detail

template <>
struct FormatTime<Day> {
  static TimeParts timeParts(const Day& d) { return TimeParts{d, std::nullopt, std::nullopt, std::nullopt}; }
};
template <>
struct FormatTime<TimeOfDay> {
  static TimeParts timeParts(const TimeOfDay& t) { return TimeParts{std::nullopt, t, std::nullopt, std::nullopt}; }
};
template <>
struct FormatTime<TimeZone> {
  static TimeParts timeParts(const TimeZone& z) { return TimeParts{std::nullopt, std::nullopt, z, std::nullopt}; }
};
template <>
struct FormatTime<LocalTime> {
  static TimeParts timeParts(const LocalTime& t) {
    return TimeParts{t.localDay, t.localTimeOfDay, std::nullopt, std::nullopt};
  }
};
template <>
struct FormatTime<ZonedTime> {
  static TimeParts timeParts(const ZonedTime& t) {
    return TimeParts{t.zonedTimeToLocalTime.localDay, t.zonedTimeToLocalTime.localTimeOfDay, t.zonedTimeZone,
                     detail::posixSecondsFloor(zonedTimeToUTC(t))};
  }
};
// A UTC time formats as the zoned time of it in the zone UTC.
template <>
struct FormatTime<UTCTime> {
  static TimeParts timeParts(const UTCTime& t) {
    return TimeParts{t.utctDay, timeToTimeOfDay(t.utctDayTime), utc(), detail::posixSecondsFloor(t)};
  }
};

// What a formatted span has: months (%y %b %B), days (%w %d %D) and a
// time in picoseconds (%w %d %D %h %H %m %M %s %S %Es %ES; %w %d %D read the
// days when there are days). Totals and remainders are cut toward zero.
struct DurationParts {
  std::optional<Integer> months;
  std::optional<Integer> days;
  std::optional<Integer> picoseconds;
};

template <class Tag>
struct FormatTime<detail::PicoSpan<Tag>> {
  static DurationParts durationParts(const detail::PicoSpan<Tag>& x) {
    return DurationParts{std::nullopt, std::nullopt, x.picoseconds()};
  }
};
template <>
struct FormatTime<CalendarDiffDays> {
  static DurationParts durationParts(const CalendarDiffDays& x) { return DurationParts{x.months, x.days, std::nullopt}; }
};
template <>
struct FormatTime<CalendarDiffTime> {
  static DurationParts durationParts(const CalendarDiffTime& x) {
    return DurationParts{x.months, std::nullopt, x.time.picoseconds()};
  }
};

inline constexpr std::size_t maxFormatWidth = 4096;

namespace detail {

struct FormatOptions {
  char pad = 0;       // 0: the directive's own padding
  char caseMode = 0;  // '^' upper, '#' lower
  std::optional<std::size_t> width;
  bool alternate = false;
};

// Appends spec with each directive given to `directive(c, options, out)`,
// which appends its text and gives true, or gives false to have the
// directive copied as written. Gives false when some directive was copied.
template <class F>
bool runFormat(std::string_view spec, std::string& out, F&& directive) {
  bool all = true;
  std::size_t i = 0;
  while (i < spec.size()) {
    const std::size_t pct = spec.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(spec.substr(i));
      break;
    }
    out.append(spec.substr(i, pct - i));
    FormatOptions o;
    std::size_t j = pct + 1;
    while (j < spec.size()) {
      const char c = spec[j];
      if (c == '-' || c == '_' || c == '0') {
        o.pad = c;
      } else if (c == '^' || c == '#') {
        o.caseMode = c;
      } else {
        break;
      }
      ++j;
    }
    while (j < spec.size() && spec[j] >= '0' && spec[j] <= '9') {
      const std::size_t w = o.width.value_or(0) * 10 + static_cast<std::size_t>(spec[j] - '0');
      o.width = w < maxFormatWidth ? w : maxFormatWidth;
      ++j;
    }
    if (j < spec.size() && spec[j] == 'E') {
      o.alternate = true;
      ++j;
    }
    if (j >= spec.size()) {  // unfinished directive: copied as written
      out.append(spec.substr(pct));
      return false;
    }
    const std::size_t mark = out.size();
    if (!directive(spec[j], static_cast<const FormatOptions&>(o), out)) {
      out.resize(mark);
      out.append(spec.substr(pct, j + 1 - pct));
      all = false;
    }
    i = j + 1;
  }
  return all;
}

inline void formatApplyCase(std::string& s, char mode) {
  for (char& c : s) {
    if (mode == '^' && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (mode == '#' && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// Text: padded on the left to the width (spaces, or zeros under "0"); the
// width counts code points.
inline void formatText(std::string_view s, const FormatOptions& o, std::string& out) {
  std::string t(s);
  formatApplyCase(t, o.caseMode);
  if (o.width && o.pad != '-') {
    std::size_t n = 0;
    for (const char c : t)
      if ((static_cast<std::uint8_t>(c) & 0xC0U) != 0x80U) ++n;
    if (n < *o.width) out.append(*o.width - n, o.pad == '0' ? '0' : ' ');
  }
  out += t;
}

// A number: sign, then the magnitude padded to the width. A default padding
// of '-' is none unless a width asks for zeros.
inline void formatNumber(const Integer& v, const FormatOptions& o, char defPad, std::size_t defWidth,
                         std::string& out) {
  const char pad = o.pad != 0 ? o.pad : (defPad == '-' && o.width ? '0' : defPad);
  const std::size_t width = o.width.value_or(defWidth);
  if (v.isNegative()) out.push_back('-');
  const std::string digits = abs(v).toString();
  if ((pad == '0' || pad == '_') && digits.size() < width) out.append(width - digits.size(), pad == '0' ? '0' : ' ');
  out += digits;
}

// The twelve digits of a fraction 0 to 10^12 - 1.
inline void formatTwelveDigits(std::int64_t f, char (&d)[12]) {
  for (int k = 11; k >= 0; --k) {
    d[k] = static_cast<char>('0' + f % 10);
    f /= 10;
  }
}

class TimeFormatter {
 public:
  TimeFormatter(const TimeLocale& locale, TimeParts parts) : locale_(locale), parts_(std::move(parts)) {}

  bool run(std::string_view spec, std::string& out, int depth) {
    return runFormat(spec, out, [this, depth](char c, const FormatOptions& o, std::string& s) {
      return directive(c, o, s, depth);
    });
  }

 private:
  using Options = FormatOptions;

  struct DateInfo {
    Gregorian g;
    long long yearDay;  // 1 to 366
    int weekDay;        // Monday 1 to Sunday 7
    Integer isoYear;
    long long isoWeek;  // 0 until the ISO week is worked out
  };

  static constexpr int maxDepth = 3;  // composites within composites: a locale form naming another and a fixed one

  const TimeLocale& locale_;
  TimeParts parts_;
  std::optional<DateInfo> date_;

  DateInfo* date() {
    if (!parts_.day) return nullptr;
    if (!date_) {
      const Day& d = *parts_.day;
      Gregorian g = toGregorian(d);
      const long long yd = *diffDays(d, fromGregorianUnchecked(g.year, 1, 1)).toLongLong() + 1;
      const int wd = static_cast<int>(dayOfWeek(d));
      date_ = DateInfo{std::move(g), yd, wd, Integer(), 0};
    }
    return &*date_;
  }

  // The ISO week-date year is the year of this week's Thursday.
  void isoWeek(DateInfo& di) const {
    if (di.isoWeek != 0) return;
    const Day thursday = addDays(Integer(4 - di.weekDay), *parts_.day);
    Gregorian tg = toGregorian(thursday);
    const long long tyd = *diffDays(thursday, fromGregorianUnchecked(tg.year, 1, 1)).toLongLong() + 1;
    di.isoYear = std::move(tg.year);
    di.isoWeek = (tyd - 1) / 7 + 1;
  }

  static void text(std::string_view s, const Options& o, std::string& out) { formatText(s, o, out); }
  static void number(const Integer& v, const Options& o, char defPad, std::size_t defWidth, std::string& out) {
    formatNumber(v, o, defPad, defWidth, out);
  }
  static void number(long long v, const Options& o, char defPad, std::size_t defWidth, std::string& out) {
    formatNumber(Integer(v), o, defPad, defWidth, out);
  }
  static void twelveDigits(std::int64_t f, char (&d)[12]) { formatTwelveDigits(f, d); }

  void offset(const TimeZone& z, const Options& o, bool colon, std::string& out) const {
    const long long m = z.timeZoneMinutes;
    const unsigned long long a = m < 0 ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
    out.push_back(m < 0 ? '-' : '+');
    const Integer hours(a / 60);
    const long long mins = static_cast<long long>(a % 60);
    Options p = o;
    p.caseMode = 0;
    if (colon) {
      if (p.width) p.width = *p.width > 3 ? *p.width - 3 : 0;
      number(hours, p, '0', 2, out);
      out.push_back(':');
      appendTwo(mins, out);
    } else {
      number(hours * Integer(100) + Integer(mins), p, '0', 4, out);
    }
  }

  bool composite(std::string_view spec, const Options& o, std::string& out, int depth) {
    if (depth >= maxDepth) return false;
    std::string s;
    if (!run(spec, s, depth + 1)) return false;
    text(s, o, out);
    return true;
  }

  static const std::string* name(const std::vector<std::pair<std::string, std::string>>& v, std::size_t i, bool full) {
    if (i >= v.size()) return nullptr;
    return full ? &v[i].first : &v[i].second;
  }

  bool directive(char c, const Options& o, std::string& out, int depth) {
    const TimeOfDay* tod = parts_.timeOfDay ? &*parts_.timeOfDay : nullptr;
    static const std::string empty;
    switch (c) {
      case '%':
        out.push_back('%');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      // Zone.
      case 'z':
        if (!parts_.zone) return false;
        offset(*parts_.zone, o, o.alternate, out);
        return true;
      case 'Z':
        if (!parts_.zone) return false;
        if (parts_.zone->timeZoneName.empty())
          offset(*parts_.zone, o, o.alternate, out);
        else
          text(parts_.zone->timeZoneName, o, out);
        return true;
      // Composites.
      case 'c':
        return composite(locale_.dateTimeFmt, o, out, depth);
      case 'R':
        return composite("%H:%M", o, out, depth);
      case 'T':
        return composite("%H:%M:%S", o, out, depth);
      case 'X':
        return composite(locale_.timeFmt, o, out, depth);
      case 'r':
        return composite(locale_.time12Fmt, o, out, depth);
      case 'D':
        return composite("%m/%d/%y", o, out, depth);
      case 'F':
        return composite("%Y-%m-%d", o, out, depth);
      case 'x':
        return composite(locale_.dateFmt, o, out, depth);
      // Time of day.
      case 'P':
      case 'p': {
        if (!tod) return false;
        const std::string& s = tod->hour < 12 ? locale_.amPm.first : locale_.amPm.second;
        Options p = o;
        if (c == 'P' && p.caseMode == 0) p.caseMode = '#';
        text(s, p, out);
        return true;
      }
      case 'H':
      case 'k':
        if (!tod) return false;
        number(tod->hour, o, c == 'H' ? '0' : '_', 2, out);
        return true;
      case 'I':
      case 'l': {
        if (!tod) return false;
        const long long h = (tod->hour % 12 + 12) % 12;
        number(h == 0 ? 12 : h, o, c == 'I' ? '0' : '_', 2, out);
        return true;
      }
      case 'M':
        if (!tod) return false;
        number(tod->minute, o, '0', 2, out);
        return true;
      case 'S':
        if (!tod) return false;
        number(tod->seconds.floorSeconds(), o, '0', 2, out);
        return true;
      case 'q':
      case 'Q': {
        if (!tod) return false;
        char d[12];
        twelveDigits(*mod(tod->seconds.picoseconds(), picosPerSecondI()).to<std::int64_t>(), d);
        std::size_t n = 12;
        if (o.width) {
          n = *o.width;
        } else if (c == 'Q' && o.pad != '0') {
          while (n > 0 && d[n - 1] == '0') --n;
          if (n == 0) return true;  // a whole second: nothing
        }
        if (c == 'Q') out.push_back('.');
        out.append(d, n < 12 ? n : 12);
        if (n > 12) out.append(n - 12, '0');
        return true;
      }
      case 's':
        if (!parts_.posixSeconds) return false;
        number(*parts_.posixSeconds, o, '-', 1, out);
        return true;
      default:
        break;
    }
    DateInfo* di = date();
    if (di == nullptr) return false;
    if (c == 'V' || c == 'G' || c == 'g' || c == 'f') isoWeek(*di);
    switch (c) {
      case 'Y':
        number(di->g.year, o, '0', 4, out);
        return true;
      case 'y':
        number(mod(di->g.year, Integer(100)), o, '0', 2, out);
        return true;
      case 'C':
        number(div(di->g.year, Integer(100)), o, '0', 2, out);
        return true;
      case 'B':
      case 'b':
      case 'h': {
        const std::string* s = name(locale_.months, static_cast<std::size_t>(di->g.month - 1), c == 'B');
        text(s ? *s : empty, o, out);
        return true;
      }
      case 'a':
      case 'A': {
        const std::string* s = name(locale_.wDays, static_cast<std::size_t>(di->weekDay % 7), c == 'A');
        text(s ? *s : empty, o, out);
        return true;
      }
      case 'm':
        number(di->g.month, o, '0', 2, out);
        return true;
      case 'd':
      case 'e':
        number(di->g.day, o, c == 'd' ? '0' : '_', 2, out);
        return true;
      case 'j':
        number(di->yearDay, o, '0', 3, out);
        return true;
      case 'u':
        number(di->weekDay, o, '0', 1, out);
        return true;
      case 'w':
        number(di->weekDay % 7, o, '0', 1, out);
        return true;
      case 'U':  // weeks starting on Sunday; days before the first Sunday are week 0
        number((di->yearDay - 1 + 7 - di->weekDay % 7) / 7, o, '0', 2, out);
        return true;
      case 'W':  // weeks starting on Monday
        number((di->yearDay - 1 + 7 - (di->weekDay - 1)) / 7, o, '0', 2, out);
        return true;
      case 'V':
        number(di->isoWeek, o, '0', 2, out);
        return true;
      case 'G':
        number(di->isoYear, o, '0', 4, out);
        return true;
      case 'g':
        number(mod(di->isoYear, Integer(100)), o, '0', 2, out);
        return true;
      case 'f':
        number(div(di->isoYear, Integer(100)), o, '0', 2, out);
        return true;
      default:
        return false;
    }
  }
};

// One directive of a span.
inline bool formatDurationDirective(const DurationParts& p, char c, const FormatOptions& o, std::string& out) {
  switch (c) {
    case '%':
      out.push_back('%');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'y':
    case 'b':
    case 'B':
      if (!p.months) return false;
      if (c == 'y') formatNumber(quot(*p.months, Integer(12)), o, '0', 1, out);
      if (c == 'b') formatNumber(*p.months, o, '0', 1, out);
      if (c == 'B') formatNumber(rem(*p.months, Integer(12)), o, '0', 2, out);
      return true;
    default:
      break;
  }
  if ((c == 'w' || c == 'd' || c == 'D') && p.days) {
    if (c == 'w') formatNumber(quot(*p.days, Integer(7)), o, '0', 1, out);
    if (c == 'd') formatNumber(*p.days, o, '0', 1, out);
    if (c == 'D') formatNumber(rem(*p.days, Integer(7)), o, '0', 1, out);
    return true;
  }
  if (!p.picoseconds) return false;
  const Integer& ps = *p.picoseconds;
  const Integer secs = quot(ps, picosPerSecondI());
  switch (c) {
    case 'w':
      formatNumber(quot(secs, Integer(7 * 86400)), o, '0', 1, out);
      return true;
    case 'd':
      formatNumber(quot(secs, Integer(86400)), o, '0', 1, out);
      return true;
    case 'D':
      formatNumber(rem(quot(secs, Integer(86400)), Integer(7)), o, '0', 1, out);
      return true;
    case 'h':
      formatNumber(quot(secs, Integer(3600)), o, '0', 1, out);
      return true;
    case 'H':
      formatNumber(rem(quot(secs, Integer(3600)), Integer(24)), o, '0', 2, out);
      return true;
    case 'm':
      formatNumber(quot(secs, Integer(60)), o, '0', 1, out);
      return true;
    case 'M':
      formatNumber(rem(quot(secs, Integer(60)), Integer(60)), o, '0', 2, out);
      return true;
    case 's':
    case 'S': {
      if (!o.alternate) {
        formatNumber(c == 's' ? secs : rem(secs, Integer(60)), o, '0', c == 's' ? 1 : 2, out);
        return true;
      }
      // %Es, %ES: with the fraction, trailing zeros dropped (all twelve
      // digits under "0"); the sign of the span leads.
      if (ps.isNegative()) out.push_back('-');
      const Integer whole = abs(secs);
      FormatOptions w = o;
      w.width.reset();
      formatNumber(c == 's' ? whole : rem(whole, Integer(60)), w, '0', c == 's' ? 1 : 2, out);
      char d[12];
      formatTwelveDigits(*rem(abs(ps), picosPerSecondI()).to<std::int64_t>(), d);
      std::size_t n = 12;
      if (o.pad != '0')
        while (n > 0 && d[n - 1] == '0') --n;
      if (n > 0) {
        out.push_back('.');
        out.append(d, n);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace detail

template <class T>
std::string formatTime(const TimeLocale& locale, std::string_view spec, const T& x) {
  std::string out;
  if constexpr (requires { FormatTime<T>::durationParts(x); }) {
    const DurationParts parts = FormatTime<T>::durationParts(x);
    detail::runFormat(spec, out, [&parts](char c, const detail::FormatOptions& o, std::string& s) {
      return detail::formatDurationDirective(parts, c, o, s);
    });
  } else {
    detail::TimeFormatter f(locale, FormatTime<T>::timeParts(x));
    f.run(spec, out, 0);
  }
  return out;
}

}  // namespace platform
