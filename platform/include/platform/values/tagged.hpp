#pragma once
// Small wrappers: a value tagged with a phantom type, a type witness with
// no value, the one-element tuple, and the unit type.
//
//   Tagged<S, B>  one B; S is a phantom type that names what B belongs to
//                 (field unTagged); printed "Tagged x"
//   Proxy<A>      no value at all; every Proxy<A> is equal; printed "Proxy"
//   Solo<A>       a box of exactly one A (field value); printed "MkSolo x"
//   Unit          std::monostate, the one unit type (std::tuple<> is
//                 served beside it where a caller hands one in); printed "()"
// and the printed form of std::strong_ordering as a value: LT, EQ, GT.

#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

namespace platform {

using Unit = std::monostate;

template <class S, class B>
struct Tagged {
  B unTagged;
  friend bool operator==(const Tagged&, const Tagged&) = default;
  friend auto operator<=>(const Tagged&, const Tagged&) = default;
};

// Re-tags a value: the same B under another phantom.
template <class T, class S, class B>
Tagged<T, B> retag(Tagged<S, B> x) {
  return {std::move(x.unTagged)};
}

template <class A>
struct Proxy {
  friend constexpr bool operator==(Proxy, Proxy) noexcept { return true; }
  friend constexpr std::strong_ordering operator<=>(Proxy, Proxy) noexcept { return std::strong_ordering::equal; }
};

template <class A>
struct Solo {
  A value;
  friend bool operator==(const Solo&, const Solo&) = default;
  friend auto operator<=>(const Solo&, const Solo&) = default;
};

template <class S, class B>
struct Show<Tagged<S, B>> {
  static void showsPrec(int prec, const Tagged<S, B>& x, std::string& out) {
    ShowCon("Tagged", prec, out).arg(x.unTagged).done();
  }
};
template <class A>
struct Show<Proxy<A>> {
  static void showsPrec(int, const Proxy<A>&, std::string& out) { out += "Proxy"; }
};
template <class A>
struct Show<Solo<A>> {
  static void showsPrec(int prec, const Solo<A>& x, std::string& out) { ShowCon("MkSolo", prec, out).arg(x.value).done(); }
};
template <>
struct Show<std::monostate> {
  static void showsPrec(int, const std::monostate&, std::string& out) { out += "()"; }
};
// The ordering as a value: LT, EQ, GT.
template <>
struct Show<std::strong_ordering> {
  static void showsPrec(int, std::strong_ordering o, std::string& out) {
    out += o < 0 ? "LT" : o > 0 ? "GT" : "EQ";
  }
};
template <class S, class B>
struct Hash<Tagged<S, B>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Tagged<S, B>& x) {
    return platform::hashWithSalt(salt, x.unTagged);
  }
};
template <class A>
struct Hash<Proxy<A>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Proxy<A>&) { return salt; }
};
template <class A>
struct Hash<Solo<A>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Solo<A>& x) { return platform::hashWithSalt(salt, x.value); }
};

}  // namespace platform
