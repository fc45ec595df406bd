#pragma once
// The fixed layouts: integers and floats of every width, unit, booleans,
// orderings, characters, ratios, complex numbers, clock times, unbounded
// numbers and byte strings.

#include <Data/Serialize/Class.hpp>

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/text/sink.hpp>

#include <platform/detail/stdcomplexfwd.hpp>
#include <platform/time/chronofwd.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace brickle {

// ---- scalars -------------------------------------------------------------------
//
// Integers big-endian of their width, floats as their big-endian bit
// patterns, booleans one byte 00/01, orderings 00/01/02, characters UTF-8.
// The direct forms are inline: they are the fixed layouts themselves.

#define BRICKLE_SERIALIZE_FIXED(T)                                                   \
  template <>                                                                        \
  struct BRICKLE_API Serialize<T> {                                                  \
    static Put put(const T& x);                                                      \
    static Get<T> get();                                                             \
    static void write(platform::Sink& s, const T& x) { s.writeBe(x); }              \
    static std::optional<T> read(internal::Cursor& c) { return internal::readBe<T>(c); } \
  };
BRICKLE_SERIALIZE_FIXED(std::uint8_t)
BRICKLE_SERIALIZE_FIXED(std::uint16_t)
BRICKLE_SERIALIZE_FIXED(std::uint32_t)
BRICKLE_SERIALIZE_FIXED(std::uint64_t)
BRICKLE_SERIALIZE_FIXED(std::int8_t)
BRICKLE_SERIALIZE_FIXED(std::int16_t)
BRICKLE_SERIALIZE_FIXED(std::int32_t)
BRICKLE_SERIALIZE_FIXED(std::int64_t)
// The machine word and integer (distinct from the 64-bit types on LP64).
BRICKLE_SERIALIZE_FIXED(unsigned long long)
BRICKLE_SERIALIZE_FIXED(long long)
BRICKLE_SERIALIZE_FIXED(float)
BRICKLE_SERIALIZE_FIXED(double)
#undef BRICKLE_SERIALIZE_FIXED

template <>
struct BRICKLE_API Serialize<Unit> {
  static Put put(const Unit& x);
  static Get<Unit> get();
  static void write(platform::Sink&, const Unit&) {}
  static std::optional<Unit> read(internal::Cursor&) { return Unit{}; }
};

// The null pointer's type is a unit too: nothing is written.
template <>
struct BRICKLE_API Serialize<std::nullptr_t> {
  static Put put(const std::nullptr_t& x);
  static Get<std::nullptr_t> get();
  static void write(platform::Sink&, const std::nullptr_t&) {}
  static std::optional<std::nullptr_t> read(internal::Cursor&) { return nullptr; }
};

template <>
struct BRICKLE_API Serialize<bool> {
  static Put put(const bool& x);
  static Get<bool> get();
  static void write(platform::Sink& s, const bool& x) { s.put(x ? 1 : 0); }
  static std::optional<bool> read(internal::Cursor& c) {
    if (c.p == c.end || *c.p > 1) return std::nullopt;
    return *c.p++ == 1;
  }
};

// less 00, equal 01, greater 02.
template <>
struct BRICKLE_API Serialize<std::strong_ordering> {
  static Put put(const std::strong_ordering& x);
  static Get<std::strong_ordering> get();
};

template <>
struct BRICKLE_API Serialize<char32_t> {
  static Put put(const char32_t& x);
  static Get<char32_t> get();
  // Raises platform::Error("Not a valid Unicode code point") above U+10FFFF.
  static void write(platform::Sink& s, const char32_t& x);
  static std::optional<char32_t> read(internal::Cursor& c);
};

// ---- ratios ------------------------------------------------------------------

// Ratios of a bounded integral type are platform::Ratio.
using platform::Ratio;

// The numerator, then the denominator, each in T's form.
template <class T>
struct Serialize<Ratio<T>> {
  static Put put(const Ratio<T>& r) { return Serialize<T>::put(r.numerator()).then(Serialize<T>::put(r.denominator())); }
  static Get<Ratio<T>> get() {
    return Serialize<T>::get().combine(Serialize<T>::get(), [](const T& n, const T& d) { return Ratio<T>(n, d); });
  }
};

// The real part, then the imaginary part, each in T's form (std::complex
// is declared only: a unit that makes one includes <complex>).
template <class T>
  requires std::is_floating_point_v<T>
struct Serialize<std::complex<T>> {
  static Put put(const std::complex<T>& z) { return Serialize<T>::put(z.real()).then(Serialize<T>::put(z.imag())); }
  static Get<std::complex<T>> get() {
    return Serialize<T>::get().combine(Serialize<T>::get(), [](const T& re, const T& im) { return std::complex<T>(re, im); });
  }
  static void write(platform::Sink& s, const std::complex<T>& z) {
    Serialize<T>::write(s, z.real());
    Serialize<T>::write(s, z.imag());
  }
  static std::optional<std::complex<T>> read(internal::Cursor& c) {
    std::optional<T> re = Serialize<T>::read(c);
    if (!re) return std::nullopt;
    std::optional<T> im = Serialize<T>::read(c);
    if (!im) return std::nullopt;
    return std::complex<T>(*re, *im);
  }
};

// ---- system clock times --------------------------------------------------------
//
// A std::chrono::sys_time (system_clock::time_point, sys_days, ...) is its
// count of ticks since the epoch in the count type's form; the tick length
// is the type's and is not written. The clock types are declared only: a
// unit that makes one includes <chrono>.

template <class Rep, class Period>
struct Serialize<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using D = std::chrono::duration<Rep, Period>;
  using TP = std::chrono::sys_time<D>;
  static Put put(const TP& t) { return Serialize<Rep>::put(t.time_since_epoch().count()); }
  static Get<TP> get() {
    return Serialize<Rep>::get().map([](const Rep& r) { return TP(D(r)); });
  }
  static void write(platform::Sink& s, const TP& t)
    requires DirectWrite<Rep>
  {
    Serialize<Rep>::write(s, t.time_since_epoch().count());
  }
  static std::optional<TP> read(internal::Cursor& c)
    requires DirectRead<Rep>
  {
    std::optional<Rep> r = Serialize<Rep>::read(c);
    if (!r) return std::nullopt;
    return TP(D(*r));
  }
};

// ---- unbounded numbers ---------------------------------------------------------
//
// Integers: 00 and the value as a signed 32-bit integer when it fits; else
// 01, a sign byte (01 positive, FF negative), the 8-byte count of magnitude
// bytes and the magnitude, least significant byte first. Naturals: 00 and
// an unsigned 64-bit value, or 01, the count and the magnitude. Readers take
// every non-zero tag as the big form and every sign byte but 01 as negative.

template <>
struct BRICKLE_API Serialize<platform::Integer> {
  static Put put(const platform::Integer& x);
  static Get<platform::Integer> get();
  static void write(platform::Sink& s, const platform::Integer& x);
  static std::optional<platform::Integer> read(internal::Cursor& c);
};
template <>
struct BRICKLE_API Serialize<platform::Natural> {
  static Put put(const platform::Natural& x);
  static Get<platform::Natural> get();
  static void write(platform::Sink& s, const platform::Natural& x);
  static std::optional<platform::Natural> read(internal::Cursor& c);
};
// Numerator, then denominator, as integers.
template <>
struct BRICKLE_API Serialize<platform::Rational> {
  static Put put(const platform::Rational& x);
  static Get<platform::Rational> get();
};

// The number of binary digits of k (1 for 0).
BRICKLE_API long long nrBits(const platform::Integer& k);
BRICKLE_API long long nrBits(const platform::Natural& k);

// ---- byte strings --------------------------------------------------------------
//
// The signed 64-bit big-endian length, then the bytes; the same frame for
// strict and lazy byte strings and for std::string (its chars as bytes).

template <>
struct BRICKLE_API Serialize<platform::Bytes> {
  static Put put(const platform::Bytes& x);
  static Get<platform::Bytes> get();
  static void write(platform::Sink& s, const platform::Bytes& x);
  static std::optional<platform::Bytes> read(internal::Cursor& c);
};
template <>
struct BRICKLE_API Serialize<platform::LazyBytes> {
  static Put put(const platform::LazyBytes& x);
  static Get<platform::LazyBytes> get();
};
template <>
struct BRICKLE_API Serialize<std::string> {
  static Put put(const std::string& x);
  static Get<std::string> get();
  static void write(platform::Sink& s, const std::string& x);
  static std::optional<std::string> read(internal::Cursor& c);
};

// The length frame, shared with the text implementations: the frame of n
// bytes, and the payload taken (copied) from held input.
BRICKLE_API void writeLengthFrame(platform::Sink& s, std::span<const std::uint8_t> bytes);
BRICKLE_API std::optional<std::span<const std::uint8_t>> readLengthFrame(internal::Cursor& c);

}  // namespace brickle
