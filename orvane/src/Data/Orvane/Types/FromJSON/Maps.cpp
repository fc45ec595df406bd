// The failure text of a map entry given as an array that is not a pair.
#include <Data/Orvane/Types/FromJSON/Maps.hpp>

namespace orvane::internal {

std::string keyValueLengthMessage(long long n) {
  return "cannot unpack array of length " + std::to_string(n) + " into a pair";
}

}  // namespace orvane::internal
