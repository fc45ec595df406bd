#include "Galleyset/Render/String.hpp"

namespace galleyset::raw_render {

std::string renderString(raw::StreamRef s) {
  std::string out;
  raw::renderShowS(std::move(s), out);
  return out;
}

}  // namespace galleyset::raw_render
