#include <Data/Orvane/Internal/Number.hpp>

#include <Data/Orvane/Internal/Integer.hpp>

#include <cstddef>
#include <span>
#include <vector>

namespace orvane::internal {

platform::Integer longCoefficient(const std::uint8_t* start, const NumberScan& s, bool negative,
                                  std::uint64_t droppedZeros) {
  const std::uint64_t nInt = s.intDigits(start);
  const std::uint64_t nFrac = s.fracDigits() - droppedZeros;
  platform::Integer c;
  if (droppedZeros == 0 && nInt + nFrac <= 19) {
    c = platform::Integer(s.digits);
  } else {
    if (nInt + nFrac > platform::Integer::maxDecimalDigits) {
      // Too many digits unless enough of them lead as zeros.
      std::uint64_t lead = 0;
      while (lead < nInt && start[lead] == '0') ++lead;
      if (lead == nInt)
        while (lead < nInt + nFrac && s.fracBegin[lead - nInt] == '0') ++lead;
      platform::Integer::checkDigitCount(nInt + nFrac - lead);
    }
    std::vector<std::uint8_t> all(start, s.intEnd);
    all.insert(all.end(), s.fracBegin, s.fracBegin + nFrac);
    c = bsToInteger(std::span<const std::uint8_t>(all));
  }
  return negative ? -c : c;
}

std::string failedReadingMessage(const char* what) {
  std::string m = "Failed reading: ";
  m += what;
  return m;
}

}  // namespace orvane::internal
