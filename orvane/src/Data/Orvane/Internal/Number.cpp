#include <Data/Orvane/Internal/Number.hpp>

#include <Data/Orvane/Internal/Integer.hpp>

#include <cstddef>
#include <span>
#include <vector>

namespace orvane::internal {

namespace {

platform::Integer magnitude(const std::uint8_t* start, const NumberScan& s, std::uint64_t droppedZeros) {
  const std::uint64_t nInt = s.intDigits(start);
  const std::uint64_t nFrac = s.fracDigits() - droppedZeros;
  if (droppedZeros == 0 && nInt + nFrac <= 19) return platform::Integer(s.digits);
  if (nInt + nFrac > platform::Integer::maxDecimalDigits) {
    // Too many digits unless enough of them lead as zeros.
    std::uint64_t lead = 0;
    while (lead < nInt && start[lead] == '0') ++lead;
    if (lead == nInt)
      while (lead < nInt + nFrac && s.fracBegin[lead - nInt] == '0') ++lead;
    platform::Integer::checkDigitCount(nInt + nFrac - lead);
  }
  if (nFrac == 0) return bsToInteger(std::span<const std::uint8_t>(start, static_cast<std::size_t>(nInt)));
  std::vector<std::uint8_t> all;
  all.reserve(static_cast<std::size_t>(nInt + nFrac));
  all.insert(all.end(), start, s.intEnd);
  all.insert(all.end(), s.fracBegin, s.fracBegin + nFrac);
  return bsToInteger(std::span<const std::uint8_t>(all));
}

}  // namespace

platform::Integer longCoefficient(const std::uint8_t* start, const NumberScan& s, bool negative,
                                  std::uint64_t droppedZeros) {
  platform::Integer c = magnitude(start, s, droppedZeros);
  return negative ? -c : c;
}

}  // namespace orvane::internal
