// A laid-out stream rendered as a std::string.
#include "Galleyset/Render/String.hpp"

namespace galleyset::internal {

std::string renderString(internal::raw::StreamRef s) {
  std::string out;
  internal::raw::renderShowS(std::move(s), out);
  return out;
}

}  // namespace galleyset::internal
