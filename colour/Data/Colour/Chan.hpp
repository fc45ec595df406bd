#pragma once
// Module Data.Colour.Chan: one channel value tagged with its channel kind.
// The operations repeat generic names (empty, sum, over), so they live in
// colour::chan; the type is colour::Chan.

#include <Data/Colour/Internal/Number.hpp>

#include <vector>

namespace colour {

// One number of a colour; K is a tag type that exists only at compile time.
template <class K, class T>
struct Chan {
  T value;
  friend bool operator==(const Chan&, const Chan&) = default;
};

namespace chan {

template <class K, class T>
Chan<K, T> empty() {
  return {fromInteger<T>(0)};
}
template <class K, class T>
Chan<K, T> full() {
  return {fromInteger<T>(1)};
}
template <class K, class T>
Chan<K, T> scale(const T& s, const Chan<K, T>& x) {
  return {s * x.value};
}
template <class K, class T>
Chan<K, T> add(const Chan<K, T>& x, const Chan<K, T>& y) {
  return {x.value + y.value};
}
// c0 + (1 - a) * c1.
template <class K, class T>
Chan<K, T> over(const Chan<K, T>& c0, const T& a, const Chan<K, T>& c1) {
  const T d = fromInteger<T>(1) - a;
  const T p = d * c1.value;
  return {c0.value + p};
}
template <class K, class T>
Chan<K, T> invert(const Chan<K, T>& x) {
  return {fromInteger<T>(1) - x.value};
}
// Through the exact fraction (see convertNumber).
template <class B, class K, class A>
Chan<K, B> convert(const Chan<K, A>& x) {
  return {convertNumber<B>(x.value)};
}
// ((0 + x1) + x2) + ...
template <class K, class T>
Chan<K, T> sum(const std::vector<Chan<K, T>>& xs) {
  T total = fromInteger<T>(0);
  for (const auto& x : xs) total = total + x.value;
  return {total};
}

}  // namespace chan
}  // namespace colour
