#pragma once
// Rendering a laid-out stream to a character string (UTF-8).

#include "Galleyset/Internal.hpp"

#include <platform/core/export.hpp>

#include <string>

namespace galleyset {

namespace internal {
GALLEYSET_API std::string renderString(internal::raw::StreamRef s);
}  // namespace internal

// The stream's characters; annotations are dropped, SLine i is a line feed
// and i spaces. A surrogate character is written as U+FFFD. SFail raises
// panicUncaughtFail.
// Taken by value: a temporary stream is released as it is rendered.
template <class A>
std::string renderString(SimpleDocStream<A> s) {
  internal::raw::StreamRef r = s.raw();
  s = SimpleDocStream<A>();
  return internal::renderString(std::move(r));
}

}  // namespace galleyset
