// The failure texts of decoding arrays into containers of a fixed length or
// indexed by a bounded type.
#include <Data/Orvane/Types/FromJSON/Containers.hpp>

namespace orvane::internal {

std::string fixedLengthMessage(long long n, std::size_t expected) {
  return "cannot unpack array of length " + std::to_string(n) + " into an array of length " + std::to_string(expected);
}

std::string indexRangeMessage(long long n) {
  return "cannot index an array of length " + std::to_string(n) + " from 0 by its index type";
}

}  // namespace orvane::internal
