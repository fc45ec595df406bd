#pragma once
// The C calendar-time count as a type of its own: std::time_t is the same
// C++ type as std::int64_t, but the count is coded as a number without a
// map-key form.

#include <compare>
#include <cstdint>

namespace orvane {

struct CTime {
  std::int64_t value = 0;
  friend bool operator==(const CTime&, const CTime&) = default;
  friend auto operator<=>(const CTime&, const CTime&) = default;
};

}  // namespace orvane
