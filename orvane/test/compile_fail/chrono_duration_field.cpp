// expect: only std::chrono::sys_time of an integral count has a codec
// A std::chrono duration has no codec: the refusal names the standard time
// types that have one.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>

#include <chrono>

struct Timeout {
  std::chrono::milliseconds after;
};
PLATFORM_RECORD(Timeout, "App", after)

orvane::Value encodeTimeout(const Timeout& t) { return orvane::toJSON(t); }
