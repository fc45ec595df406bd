#pragma once
// Binary serialisation: the Serialize interface and the entry points.
//
// An implementation for a type T is a specialisation of
// `brickle::Serialize<T>` with, in this order, `static Put put(const T&)`
// and `static Get<T> get()`:
//
//   template <> struct brickle::Serialize<Point> {
//     static Put put(const Point& p) { return putInt32be(p.x).then(putInt32be(p.y)); }
//     static Get<Point> get() { ... }
//   };
//   platform::Bytes b = brickle::encode(Point{1, 2});
//   auto back = brickle::decode<Point>(b);   // Either<std::string, Point>

#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <platform/either.hpp>
#include <platform/export.hpp>

#include <string>

namespace brickle {

template <class T, class = void>
struct Serialize;  // specialise per type

template <class T>
platform::Bytes encode(const T& x) {
  return runPut(Serialize<T>::put(x));
}
template <class T>
platform::LazyBytes encodeLazy(const T& x) {
  return runPutLazy(Serialize<T>::put(x));
}
// No check that all input was consumed.
template <class T>
platform::Either<std::string, T> decode(const platform::Bytes& b) {
  return runGet(Serialize<T>::get(), b);
}
template <class T>
platform::Either<std::string, T> decodeLazy(const platform::LazyBytes& b) {
  return runGetLazy(Serialize<T>::get(), b);
}
// Reads a T and insists that it equals x (x == y); else fails with
// "Failed reading: mzero" after the bytes read.
template <class T>
Get<T> expect(const T& x) {
  return Serialize<T>::get().bind([x](const T& y) { return x == y ? pureGet(x) : mzeroGet<T>(); });
}

// Scalar forms: integers big-endian of their width, floats as their
// big-endian bit patterns, booleans one byte 00/01, characters UTF-8.
#define BRICKLE_SERIALIZE_SCALAR(T)        \
  template <>                              \
  struct BRICKLE_API Serialize<T> {        \
    static Put put(const T& x);            \
    static Get<T> get();                   \
  };
BRICKLE_SERIALIZE_SCALAR(Unit)
BRICKLE_SERIALIZE_SCALAR(bool)
BRICKLE_SERIALIZE_SCALAR(char32_t)
BRICKLE_SERIALIZE_SCALAR(std::uint8_t)
BRICKLE_SERIALIZE_SCALAR(std::uint16_t)
BRICKLE_SERIALIZE_SCALAR(std::uint32_t)
BRICKLE_SERIALIZE_SCALAR(std::uint64_t)
BRICKLE_SERIALIZE_SCALAR(std::int8_t)
BRICKLE_SERIALIZE_SCALAR(std::int16_t)
BRICKLE_SERIALIZE_SCALAR(std::int32_t)
BRICKLE_SERIALIZE_SCALAR(std::int64_t)
BRICKLE_SERIALIZE_SCALAR(float)
BRICKLE_SERIALIZE_SCALAR(double)
#undef BRICKLE_SERIALIZE_SCALAR

}  // namespace brickle
