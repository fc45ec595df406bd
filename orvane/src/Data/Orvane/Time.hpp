#pragma once
// Dates, times and durations with their JSON instances: DotNetTime (the
// .NET date form) and the platform's calendar and clock types, complete.
// <Data/Orvane.hpp> only declares them: their ToJSON and FromJSON instances
// are there (compiled into the library, or templates over the type), so a
// unit that includes the type's own header can encode and decode it; this
// header gives all of them at once.
//
//   #include <Data/Orvane.hpp>
//   #include <Data/Orvane/Time.hpp>
//   orvane::encode(orvane::DotNetTime{platform::UTCTime{...}});   // "/Date(...)/"

#include <Data/Orvane/Types/Internal/DotNetTime.hpp>

#include <platform/time/calendar.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>
