#include <Data/Orvane/Types/FromJSON/Containers.hpp>

namespace orvane::internal {

std::string fixedLengthMessage(long long n, std::size_t expected) {
  return "cannot unpack array of length " + std::to_string(n) + " into an array of length " + std::to_string(expected);
}

}  // namespace orvane::internal
