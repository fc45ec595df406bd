#pragma once
// A list with at least one element, and the type without values.

#include <platform/containers/fwd.hpp>

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

// A list with at least one element: its first element and the rest.
template <class T>
struct NonEmpty {
  T head;
  std::vector<T> tail;

  std::size_t size() const { return tail.size() + 1; }

  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(tail.size() + 1);
    out.push_back(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }

  friend bool operator==(const NonEmpty&, const NonEmpty&) = default;
};

// The list of one or more elements given in order.
template <class T>
NonEmpty<T> nonEmpty(T head, std::initializer_list<T> rest = {}) {
  return NonEmpty<T>{std::move(head), std::vector<T>(rest)};
}

}  // namespace platform
