#pragma once
// Non-negative arbitrary-precision integers: a platform::Integer that is
// never below zero. Any operation whose result would be negative throws
// platform::Error("arithmetic underflow"). The bodies that return an
// optional or a pair of naturals are compiled once, in
// platform/exported/natural.cpp.

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Natural {
 public:
  Natural() noexcept = default;

  // From a built-in integer; a negative value throws "arithmetic underflow".
  template <detail::IntegerLike T>
  Natural(T v) : value_(v) {  // NOLINT: implicit by design
    if constexpr (std::is_signed_v<T>) {
      if (v < 0) underflow();
    }
  }

  // From an Integer; a negative value throws "arithmetic underflow".
  explicit Natural(Integer v) : value_(std::move(v)) {
    if (value_.isNegative()) underflow();
  }

  SUITE_VISIBLE static std::optional<Natural> fromInteger(Integer v);

  // One or more ASCII digits, optionally after '+'; nothing else.
  SUITE_VISIBLE static std::optional<Natural> fromString(std::string_view s);

  static Natural pow2(std::uint64_t n) { return Natural(Integer::pow2(n), Trusted{}); }

  const Integer& toInteger() const noexcept { return value_; }
  operator const Integer&() const noexcept { return value_; }  // NOLINT: every natural is an integer

  bool isZero() const noexcept { return value_.isZero(); }
  std::uint64_t bitLength() const noexcept { return value_.bitLength(); }
  bool testBit(std::uint64_t n) const noexcept { return value_.testBit(n); }
  template <std::integral T>
  std::optional<T> to() const noexcept {
    return value_.to<T>();
  }
  template <std::integral T>
  T wrapTo() const noexcept {
    return value_.wrapTo<T>();
  }
  double toDouble() const { return value_.toDouble(); }
  float toFloat() const { return value_.toFloat(); }
  std::string toString(int base = 10) const { return value_.toString(base); }
  void appendTo(std::string& out) const { value_.appendTo(out); }

  friend Natural operator+(const Natural& a, const Natural& b) { return Natural(a.value_ + b.value_, Trusted{}); }
  // Throws "arithmetic underflow" when b > a.
  friend Natural operator-(const Natural& a, const Natural& b) {
    if (compare(a.value_, b.value_) < 0) underflow();
    return Natural(a.value_ - b.value_, Trusted{});
  }
  // a - b, or nullopt when b > a.
  SUITE_VISIBLE friend std::optional<Natural> checkedSub(const Natural& a, const Natural& b);
  friend Natural operator*(const Natural& a, const Natural& b) { return Natural(a.value_ * b.value_, Trusted{}); }
  // For naturals truncating and floor division agree.
  friend Natural operator/(const Natural& a, const Natural& b) { return Natural(quot(a.value_, b.value_), Trusted{}); }
  friend Natural operator%(const Natural& a, const Natural& b) { return Natural(rem(a.value_, b.value_), Trusted{}); }
  SUITE_VISIBLE friend std::pair<Natural, Natural> quotRem(const Natural& a, const Natural& b);
  SUITE_VISIBLE friend std::pair<Natural, Natural> divMod(const Natural& a, const Natural& b);
  friend Natural gcd(const Natural& a, const Natural& b) { return Natural(gcd(a.value_, b.value_), Trusted{}); }
  friend Natural lcm(const Natural& a, const Natural& b) { return Natural(lcm(a.value_, b.value_), Trusted{}); }
  friend Natural pow(const Natural& a, std::uint64_t e) { return Natural(pow(a.value_, e), Trusted{}); }

  friend Natural operator&(const Natural& a, const Natural& b) { return Natural(a.value_ & b.value_, Trusted{}); }
  friend Natural operator|(const Natural& a, const Natural& b) { return Natural(a.value_ | b.value_, Trusted{}); }
  friend Natural operator^(const Natural& a, const Natural& b) { return Natural(a.value_ ^ b.value_, Trusted{}); }
  Natural shiftLeft(std::uint64_t n) const { return Natural(value_.shiftLeft(n), Trusted{}); }
  Natural shiftRight(std::uint64_t n) const { return Natural(value_.shiftRight(n), Trusted{}); }
  template <std::integral C>
  friend Natural operator<<(const Natural& a, C n) {
    return Natural(a.value_ << n, Trusted{});
  }
  template <std::integral C>
  friend Natural operator>>(const Natural& a, C n) {
    return Natural(a.value_ >> n, Trusted{});
  }

  Natural& operator+=(const Natural& b) { return *this = *this + b; }
  Natural& operator-=(const Natural& b) { return *this = *this - b; }
  Natural& operator*=(const Natural& b) { return *this = *this * b; }
  Natural& operator/=(const Natural& b) { return *this = *this / b; }
  Natural& operator%=(const Natural& b) { return *this = *this % b; }

  friend bool operator==(const Natural& a, const Natural& b) noexcept { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) noexcept {
    return a.value_ <=> b.value_;
  }

  friend std::ostream& operator<<(std::ostream& os, const Natural& x) { return detail::streamText(os, x.value_.toString()); }

 private:
  struct Trusted {};
  Natural(Integer v, Trusted) noexcept : value_(std::move(v)) {}
  [[noreturn]] static void underflow() { throw Error("arithmetic underflow"); }

  Integer value_;
};

// Hashes as the equal Integer.
template <>
struct Hash<Natural> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Natural& x) noexcept {
    return x.toInteger().hashWithSalt(salt);
  }
};

template <>
struct Show<Natural> {
  static void showsPrec(int, const Natural& x, std::string& out) { x.appendTo(out); }
};

}  // namespace platform
