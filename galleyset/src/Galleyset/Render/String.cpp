#include "Galleyset/Render/String.hpp"

namespace galleyset::raw_render {

std::string renderString(const raw::StreamRef& s) {
  std::string out;
  raw::renderShowS(s, out);
  return out;
}

}  // namespace galleyset::raw_render
