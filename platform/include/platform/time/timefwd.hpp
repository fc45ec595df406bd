#pragma once
// The calendar and clock types declared, for a header that only names them
// (by reference, as a parameter or a result, or as a template argument
// whose members are instantiated by the unit that uses them). A unit that
// makes, reads or prints one includes its own header: <platform/time/calendar.hpp>
// (Day, Month, Quarter, DayOfWeek, QuarterOfYear, CalendarDiffDays),
// <platform/time/timeofday.hpp> (TimeOfDay, DiffTime, NominalDiffTime,
// CalendarDiffTime), <platform/time/utctime.hpp> (UTCTime, SystemTime) or
// <platform/time/zone.hpp> (TimeZone, LocalTime, ZonedTime). `Pico` is left
// out: <platform/numeric/fixed.hpp> has a Pico of its own.

namespace platform {

class Day;  // only declared here: include <platform/time/calendar.hpp>
class Month;  // only declared here: include <platform/time/calendar.hpp>
class Quarter;  // only declared here: include <platform/time/calendar.hpp>
enum class DayOfWeek;  // only declared here: include <platform/time/calendar.hpp>
enum class QuarterOfYear;  // only declared here: include <platform/time/calendar.hpp>
struct CalendarDiffDays;  // only declared here: include <platform/time/calendar.hpp>

namespace detail {
template <class Tag>
class PicoSpan;  // only declared here: include <platform/time/timeofday.hpp>
struct DiffTimeTag;
struct NominalDiffTimeTag;
}  // namespace detail
using DiffTime = detail::PicoSpan<detail::DiffTimeTag>;
using NominalDiffTime = detail::PicoSpan<detail::NominalDiffTimeTag>;
struct TimeOfDay;  // only declared here: include <platform/time/timeofday.hpp>
struct CalendarDiffTime;  // only declared here: include <platform/time/timeofday.hpp>

struct UTCTime;  // only declared here: include <platform/time/utctime.hpp>
struct SystemTime;  // only declared here: include <platform/time/utctime.hpp>

struct TimeZone;  // only declared here: include <platform/time/zone.hpp>
struct LocalTime;  // only declared here: include <platform/time/zone.hpp>
struct ZonedTime;  // only declared here: include <platform/time/zone.hpp>

}  // namespace platform
