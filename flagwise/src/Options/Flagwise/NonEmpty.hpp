#pragma once
// One or more of a parser, with a non-empty list result.

#include "Types.hpp"

#include <platform/containers/nonempty.hpp>

namespace flagwise {

template <class A>
Parser<platform::NonEmpty<A>> some1(const Parser<A>& p) {
  NodeP inner = p.node();
  return Parser<platform::NonEmpty<A>>(bindP(inner, [inner](const Val& x) {
    A head = unbox<A>(x);
    return internal::manyStep<A>(inner, nullptr, [head](std::vector<A> xs) {
      return box(platform::NonEmpty<A>{head, std::move(xs)});
    });
  }));
}

}  // namespace flagwise
