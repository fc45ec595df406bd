#pragma once
// Parsers of dates and times written as ISO-8601 text, for the incremental
// parser facility over text:
//
//   day        [+,-]YYYY-MM-DD         platform::Day
//   month      [+,-]YYYY-MM            platform::Month
//   quarter    [+,-]YYYY-qN / -QN      platform::Quarter
//   year       four or more digits     platform::Integer (no sign)
//   timeOfDay  HH:MM[:SS[.fraction]]   platform::TimeOfDay
//   timeZone   [ ]Z, [ ]+HH[[:]MM]     std::optional<platform::TimeZone>
//                                      (nothing for UTC)
//   localTime  day (' ' | 'T') timeOfDay
//   utcTime    localTime timeZone, converted to UTC
//   zonedTime  localTime timeZone, as written
//
// Each parser consumes exactly its form and leaves what follows. Digits are
// the ASCII '0' to '9' only. Years are exact integers of any size; a
// fraction of a second is cut (never rounded) after its twelfth digit.
// A parser is a shared immutable value: run it as often as needed, on any
// number of threads.
//
//   namespace ml = orvane::microlex;
//   auto r = platform::parser::parseOnly(ml::utcTime(), "2020-01-02T03:04:05+01:00");
//   // r.value() is 2020-01-02 02:04:05 UTC

#include <platform/time/calendar.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/text/parser.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>

#include <optional>

namespace orvane::microlex {

template <class T>
using TextParser = platform::parser::Parser<T>;

ORVANE_API const TextParser<platform::TimeOfDay>& timeOfDay();
ORVANE_API const TextParser<std::optional<platform::TimeZone>>& timeZone();
ORVANE_API const TextParser<platform::Integer>& year();
ORVANE_API const TextParser<platform::Day>& day();
ORVANE_API const TextParser<platform::Month>& month();
ORVANE_API const TextParser<platform::Quarter>& quarter();
ORVANE_API const TextParser<platform::LocalTime>& localTime();
ORVANE_API const TextParser<platform::UTCTime>& utcTime();
ORVANE_API const TextParser<platform::ZonedTime>& zonedTime();

// The form messages of the date parsers (after "Failed reading: ").
inline constexpr const char* dayFormMessage = "date must be of form [+,-]YYYY-MM-DD";
inline constexpr const char* monthFormMessage = "month must be of form [+,-]YYYY-MM";
inline constexpr const char* quarterFormMessage = "quarter must be of form [+,-]YYYY-QN";

}  // namespace orvane::microlex
