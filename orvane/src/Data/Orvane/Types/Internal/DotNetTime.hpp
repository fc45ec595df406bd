#pragma once
// A UTC time marked for the .NET date form in JSON. The wrapper adds
// nothing to the time: order, equality and printing follow the time, and a
// formatter of UTC times formats `t.fromDotNetTime`.

#include <platform/core/export.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>
#include <platform/time/utctime.hpp>

#include <compare>
#include <string>
#include <string_view>

// The time formatter's class and the parts it formats, declared: formatting
// takes <platform/time/formattime.hpp>, which this header leaves out to keep the
// headers that include it light.
namespace platform {
struct TimeParts;
template <class T>
struct FormatTime;
}  // namespace platform

namespace orvane {

struct DotNetTime {
  platform::UTCTime fromDotNetTime;
  friend bool operator==(const DotNetTime&, const DotNetTime&) = default;
  friend std::strong_ordering operator<=>(const DotNetTime& a, const DotNetTime& b) {
    return a.fromDotNetTime <=> b.fromDotNetTime;
  }
};

// max gives the second of two equal times, min the first.
inline const DotNetTime& max(const DotNetTime& a, const DotNetTime& b) { return a > b ? a : b; }
inline const DotNetTime& min(const DotNetTime& a, const DotNetTime& b) { return a > b ? b : a; }

}  // namespace orvane

// DotNetTime {fromDotNetTime = 1970-01-01 00:00:00 UTC}, parenthesised at
// precedence 11 and above.
template <>
struct platform::Show<orvane::DotNetTime> {
  static void showsPrec(int prec, const orvane::DotNetTime& t, std::string& out) {
    platform::showParen(prec >= platform::appPrec1, out, [&] {
      out += "DotNetTime {fromDotNetTime = ";
      platform::showsPrec(0, t.fromDotNetTime, out);
      out += "}";
    });
  }
};

// The record form inside any parentheses, at precedence 11 or lower.
template <>
struct ORVANE_API platform::Read<orvane::DotNetTime> {
  static platform::Readings<orvane::DotNetTime> readsPrec(int prec, std::string_view in);
};

template <>
struct platform::Hash<orvane::DotNetTime> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const orvane::DotNetTime& t) {
    return platform::hashWithSalt(salt, t.fromDotNetTime);
  }
};

// Formatting gives exactly what formatting the wrapped UTC time gives: every
// directive reads the UTC time's fields.
template <>
struct ORVANE_API platform::FormatTime<orvane::DotNetTime> {
  static platform::TimeParts timeParts(const orvane::DotNetTime& t);
};
