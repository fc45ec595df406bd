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

class Day;
class Month;
class Quarter;
enum class DayOfWeek;
enum class QuarterOfYear;
struct CalendarDiffDays;

namespace detail {
template <class Tag>
class PicoSpan;
struct DiffTimeTag;
struct NominalDiffTimeTag;
}  // namespace detail
using DiffTime = detail::PicoSpan<detail::DiffTimeTag>;
using NominalDiffTime = detail::PicoSpan<detail::NominalDiffTimeTag>;
struct TimeOfDay;
struct CalendarDiffTime;

struct UTCTime;
struct SystemTime;

struct TimeZone;
struct LocalTime;
struct ZonedTime;

}  // namespace platform
