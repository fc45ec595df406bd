// The coefficient of a number too long for 64 bits (with the digit-count
// limit, leading zeros aside) and the "Failed reading" message.
#include <Data/Orvane/Internal/Number.hpp>

#include <Data/Orvane/Internal/Integer.hpp>

#include <span>
#include <vector>

namespace orvane::internal {

platform::Integer longCoefficient(const std::uint8_t* start, const std::uint8_t* intEnd, const std::uint8_t* fracBegin,
                                  std::uint64_t nFrac, std::uint64_t digits, bool negative) {
  const auto nInt = static_cast<std::uint64_t>(intEnd - start);
  platform::Integer c;
  if (digits != ~std::uint64_t{0} && nInt + nFrac <= 19) {
    c = platform::Integer(digits);
  } else {
    if (nInt + nFrac > platform::Integer::maxDecimalDigits) {
      // Too many digits unless enough of them lead as zeros.
      std::uint64_t lead = 0;
      while (lead < nInt && start[lead] == '0') ++lead;
      if (lead == nInt)
        while (lead < nInt + nFrac && fracBegin[lead - nInt] == '0') ++lead;
      platform::Integer::checkDigitCount(nInt + nFrac - lead);
    }
    std::vector<std::uint8_t> all(start, intEnd);
    all.insert(all.end(), fracBegin, fracBegin + nFrac);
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
