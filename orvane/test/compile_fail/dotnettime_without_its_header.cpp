// expect: include <Data/Orvane/Time\.hpp>
// DotNetTime is only declared by <Data/Orvane.hpp>: decoding one without
// <Data/Orvane/Time.hpp> names that header.
#include <Data/Orvane.hpp>

orvane::Result<orvane::DotNetTime> decodeDotNetTime(const orvane::Value& v) {
  return orvane::fromJSON<orvane::DotNetTime>(v);
}
