#pragma once
// A box for recursive fields, apart from the fixed points of fix.hpp so that
// a header that only needs the box does not pull in the container
// interfaces.
//
//   Recursive<T> a shared, immutable box holding a T, for a field of a
//                described type that holds its own type
//                (struct Expr { std::vector<Recursive<Expr>> args; };);
//                compared, printed and hashed as the T it holds

#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <platform/detail/stdmemory.hpp>
#include <string>
#include <utility>

namespace platform {

template <class T>
class Recursive {
 public:
  Recursive(T x) : p_(std::make_shared<const T>(std::move(x))) {}  // NOLINT: implicit by design
  const T& get() const noexcept { return *p_; }
  const T& operator*() const noexcept { return *p_; }
  const T* operator->() const noexcept { return p_.get(); }
  friend bool operator==(const Recursive& a, const Recursive& b) { return a.p_ == b.p_ || *a.p_ == *b.p_; }
  friend bool operator<(const Recursive& a, const Recursive& b) { return *a.p_ < *b.p_; }

 private:
  std::shared_ptr<const T> p_;
};

template <class T>
inline constexpr bool isRecursiveBox = false;
template <class T>
inline constexpr bool isRecursiveBox<Recursive<T>> = true;

template <class T>
struct Show<Recursive<T>> {
  static void showsPrec(int prec, const Recursive<T>& x, std::string& out) { platform::showsPrec(prec, x.get(), out); }
};
template <class T>
struct Hash<Recursive<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Recursive<T>& x) {
    return platform::hashWithSalt(salt, x.get());
  }
};

}  // namespace platform
