#pragma once
// What the generic renderers ask of an output type: an empty value, an
// associative append and the concatenation of a list of outputs. The default
// serves every type that is default-constructible and has `+=` or `+`
// (std::string, platform::Text, platform::LazyText); specialise
// `galleyset::OutputOps<O>` for others.

#include "Galleyset/Internal.hpp"

#include <type_traits>
#include <utility>
#include <vector>

namespace galleyset {

// The renderers' modules add overloads of these names for trees, machines
// and parsers in `galleyset`; declaring the document and stream overloads
// here keeps qualified calls such as galleyset::fmap(f, doc) working.
using internal::elem;
using internal::fmap;
using internal::fold;
using internal::foldl;
using internal::foldl1;
using internal::foldl_;
using internal::foldMap;
using internal::foldMap_;
using internal::foldr;
using internal::foldr1;
using internal::foldr_;
using internal::from;
using internal::length;
using internal::mapM;
using internal::max;
using internal::maximum;
using internal::min;
using internal::minimum;
using internal::null;
using internal::product;
using internal::replaceAnnotations;
using internal::sequence;
using internal::sequenceA;
using internal::sum;
using internal::toList;
using internal::traverse;

template <class O, class = void>
struct OutputOps {
  static O empty() { return O{}; }
  // acc ⊕ x, written into acc.
  static void append(O& acc, const O& x) {
    if constexpr (requires(O& a, const O& b) { a += b; }) {
      acc += x;
    } else {
      acc = std::move(acc) + x;
    }
  }
  static O concat(const std::vector<O>& xs) {
    O acc = empty();
    for (const O& x : xs) append(acc, x);
    return acc;
  }
};

namespace internal {

template <class O>
O appendOutputs(O a, const O& b) {
  OutputOps<O>::append(a, b);
  return a;
}

}  // namespace internal

}  // namespace galleyset
