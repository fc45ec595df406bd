#pragma once
// Rendering a laid-out stream to a character string (UTF-8).

#include "Galleyset/Internal.hpp"

#include <platform/export.hpp>

#include <string>

namespace galleyset {

namespace raw_render {
GALLEYSET_API std::string renderString(const raw::StreamRef& s);
}  // namespace raw_render

// The stream's characters; annotations are dropped, SLine i is a line feed
// and i spaces. A surrogate character is written as U+FFFD. SFail raises
// panicUncaughtFail.
template <class A>
std::string renderString(const SimpleDocStream<A>& s) {
  return raw_render::renderString(s.raw());
}

}  // namespace galleyset
