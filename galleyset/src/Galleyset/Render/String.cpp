#include "Galleyset/Render/String.hpp"

namespace galleyset::raw_render {

std::string renderString(internal::raw::StreamRef s) {
  std::string out;
  internal::raw::renderShowS(std::move(s), out);
  return out;
}

}  // namespace galleyset::raw_render
