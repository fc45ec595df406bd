// Time of day split into hours, minutes and picoseconds in 64 bits, for the
// writers of times (a leap second stays in the last minute of the day).
#include "Internal.hpp"

namespace orvane::internal {

TimeOfDay64 diffTimeOfDay64(const platform::DiffTime& t) {
  const platform::Integer& ps = t.picoseconds();
  // Ordinary differences are small Integers: one comparison, no allocation.
  const std::optional<std::int64_t> small = ps.to<std::int64_t>();
  if (small ? *small >= picosPerDay : ps >= platform::Integer(picosPerDay)) {
    const std::uint64_t q =
        small ? static_cast<std::uint64_t>(*small - picosPerDay)
              : (ps - platform::Integer(picosPerDay)).wrapTo<std::uint64_t>();
    // The addition wraps in 64 bits by intent (done unsigned).
    return TOD(23, 59, static_cast<std::int64_t>(q + static_cast<std::uint64_t>(picosPerMinute)));
  }
  const std::int64_t p = small ? *small : ps.wrapTo<std::int64_t>();
  const std::int64_t r = p % picosPerHour;
  return TOD(p / picosPerHour, r / picosPerMinute, r % picosPerMinute);
}

TimeOfDay64 toTimeOfDay64(const platform::TimeOfDay& t) noexcept {
  return TOD(t.hour, t.minute, t.seconds.picoseconds().wrapTo<std::int64_t>());
}

}  // namespace orvane::internal
