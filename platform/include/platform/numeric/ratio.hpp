#pragma once
// A ratio of a bounded integral type (Ratio<long long>, Ratio<std::uint8_t>):
// numerator and denominator, reduced to lowest terms with the sign on the
// numerator. Unbounded ratios are platform::Rational.
//
// A zero denominator raises platform::Error("Ratio has zero denominator"); a
// reduced value that the type cannot hold (the least value over -1) raises
// platform::Error("Ratio: arithmetic overflow"). Ratio::raw keeps the two
// components as given, for readers that must hold what they read.

#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace platform {

template <class T>
class Ratio {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "Ratio of an integral type");

 public:
  using value_type = T;

  Ratio() noexcept : n_(0), d_(1) {}
  Ratio(T n, T d) {
    if (d == 0) throw Error("Ratio has zero denominator");
    using U = std::make_unsigned_t<T>;
    auto mag = [](T v) { return v < 0 ? static_cast<U>(U(0) - static_cast<U>(v)) : static_cast<U>(v); };
    U a = mag(n), b = mag(d);
    U x = a, y = b;
    while (y != 0) {
      const U t = static_cast<U>(x % y);
      x = y;
      y = t;
    }
    if (x > 1) {
      a = static_cast<U>(a / x);
      b = static_cast<U>(b / x);
    }
    const bool negative = (n < 0) != (d < 0) && a != 0;
    n_ = fromMagnitude(a, negative);
    d_ = fromMagnitude(b, false);
  }
  // Built as stored, without reducing.
  static Ratio raw(T n, T d) noexcept {
    Ratio r;
    r.n_ = n;
    r.d_ = d;
    return r;
  }
  T numerator() const noexcept { return n_; }
  T denominator() const noexcept { return d_; }
  friend bool operator==(const Ratio&, const Ratio&) = default;

 private:
  template <class U>
  static T fromMagnitude(U m, bool negative) {
    if constexpr (std::is_signed_v<T>) {
      constexpr U top = static_cast<U>(std::numeric_limits<T>::max());
      if (negative) {
        if (m > static_cast<U>(top + 1)) overflow();
        return m == static_cast<U>(top + 1) ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(m));
      }
      if (m > top) overflow();
      return static_cast<T>(m);
    } else {
      if (negative) overflow();
      return static_cast<T>(m);
    }
  }
  [[noreturn]] static void overflow() { throw Error("Ratio: arithmetic overflow"); }
  T n_, d_;
};

template <class T>
struct Hash<Ratio<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Ratio<T>& r) {
    return platform::hashWithSalt(platform::hashWithSalt(salt, r.numerator()), r.denominator());
  }
};

}  // namespace platform
