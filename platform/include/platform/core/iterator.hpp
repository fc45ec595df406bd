#pragma once
// The members every one-way iterator of the containers writes the same way.
//
//   class iterator : public platform::ForwardIteratorBase<iterator, T> {
//    public:
//     const T& operator*() const;
//     iterator& operator++();
//     friend bool operator==(const iterator&, const iterator&);
//   };
//
// The derived iterator gives `*`, prefix `++` and `==` (C++ writes `!=` from
// it); the base gives the member types, postfix `++` (a copy, then a step)
// and `->`: the address of `*it` when Reference is a reference, Pointer{*it}
// when Pointer is a proxy class (a pair of references, say), none when
// Pointer is void. All of it is inline: it compiles to what the iterator
// would write by hand.
//
// An iterator that walks another one and shows each of its places as
// something else (a set over its map's pairs, a map over its slots) derives
// from IteratorAdaptor, which keeps the inner iterator, steps and compares it:
//
//   class iterator : public platform::IteratorAdaptor<iterator, Map::iterator, K> {
//    public:
//     using iterator::IteratorAdaptor::IteratorAdaptor;  // from a Map::iterator
//     const K& operator*() const { return inner()->first; }
//   };
//
// A derived iterator that passes over some places (holes) gives
// `static void skip(Inner&)`, which moves the inner iterator on to the next
// place it shows; it runs on construction and after each step.

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
template <class Reference>
using DefaultPointer =
    std::conditional_t<std::is_reference_v<Reference>, std::add_pointer_t<std::remove_reference_t<Reference>>, void>;
}  // namespace detail

template <class Derived, class Value, class Reference = const Value&, class Category = std::forward_iterator_tag,
          class Pointer = detail::DefaultPointer<Reference>>
class ForwardIteratorBase {
 public:
  using iterator_category = Category;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using reference = Reference;
  using pointer = Pointer;

  Pointer operator->() const
    requires(!std::is_void_v<Pointer>)
  {
    if constexpr (std::is_pointer_v<Pointer>) {
      return &**self();
    } else {
      return Pointer{**self()};
    }
  }

  friend Derived operator++(Derived& it, int) noexcept(std::is_nothrow_copy_constructible_v<Derived> &&
                                                       noexcept(++it)) {
    Derived old = it;
    ++it;
    return old;
  }

 private:
  const Derived* self() const noexcept { return static_cast<const Derived*>(this); }
};

template <class Derived, class Inner, class Value, class Reference = const Value&,
          class Category = std::forward_iterator_tag, class Pointer = detail::DefaultPointer<Reference>>
class IteratorAdaptor : public ForwardIteratorBase<Derived, Value, Reference, Category, Pointer> {
 public:
  IteratorAdaptor() = default;
  explicit IteratorAdaptor(Inner it) : it_(std::move(it)) { Derived::skip(it_); }

  Derived& operator++() {
    ++it_;
    Derived::skip(it_);
    return static_cast<Derived&>(*this);
  }
  friend bool operator==(const Derived& a, const Derived& b) noexcept(noexcept(a.inner() == b.inner())) {
    return a.inner() == b.inner();
  }

  // Every place of the inner iterator is shown.
  static void skip(Inner&) noexcept {}

 protected:
  const Inner& inner() const noexcept { return it_; }

 private:
  Inner it_{};
};

}  // namespace platform
