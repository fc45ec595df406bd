#pragma once
// Module Data.Colour.Internal: Colour (three linear channels with the sRGB
// primaries) and AlphaColour (a premultiplied Colour and an opacity), their
// construction, compositing, blending and combination.

#include <Data/Colour/Chan.hpp>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace colour {

// Channel kinds.
struct Red {};
struct Green {};
struct Blue {};
struct Alpha {};

template <class T>
struct Colour {
  Chan<Red, T> red;
  Chan<Green, T> green;
  Chan<Blue, T> blue;
  // Red, then green, then blue; the first unequal pair decides.
  friend bool operator==(const Colour&, const Colour&) = default;
};

template <class T>
struct AlphaColour {
  Colour<T> premultiplied;  // the colour already multiplied by the alpha
  Chan<Alpha, T> alpha;
  friend bool operator==(const AlphaColour&, const AlphaColour&) = default;
};

namespace internal {
template <class T>
Colour<T> mkColour(T r, T g, T b) {
  return Colour<T>{{std::move(r)}, {std::move(g)}, {std::move(b)}};
}
}  // namespace internal

template <class T>
Colour<T> black() {
  const T z = fromInteger<T>(0);
  return internal::mkColour(z, z, z);
}
template <class T>
AlphaColour<T> transparent() {
  const T z = fromInteger<T>(0);
  return {internal::mkColour(z, z, z), {z}};
}
template <class T>
AlphaColour<T> opaque(const Colour<T>& c) {
  return {c, {fromInteger<T>(1)}};
}
template <class T>
AlphaColour<T> withOpacity(const Colour<T>& c, const T& o) {
  return {internal::mkColour<T>(o * c.red.value, o * c.green.value, o * c.blue.value), {o}};
}
template <class T>
AlphaColour<T> dissolve(const T& o, const AlphaColour<T>& ac) {
  const Colour<T>& c = ac.premultiplied;
  return {internal::mkColour<T>(o * c.red.value, o * c.green.value, o * c.blue.value), {o * ac.alpha.value}};
}
template <class T>
T alphaChannel(const AlphaColour<T>& ac) {
  return ac.alpha.value;
}

// The unmultiplied colour: (1 / alpha) * each stored channel. With a
// floating type and an alpha so small that its reciprocal overflows, each
// channel is divided by the alpha instead, so that a finite quotient stays
// finite.
template <class T>
Colour<T> colourChannel(const AlphaColour<T>& ac) {
  const T& a = ac.alpha.value;
  const Colour<T>& c = ac.premultiplied;
  const T inv = fromInteger<T>(1) / a;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isinf(inv) && a != 0) {
      return internal::mkColour<T>(c.red.value / a, c.green.value / a, c.blue.value / a);
    }
  }
  return internal::mkColour<T>(inv * c.red.value, inv * c.green.value, inv * c.blue.value);
}

template <class B, class A>
Colour<B> colourConvert(const Colour<A>& c) {
  return {chan::convert<B>(c.red), chan::convert<B>(c.green), chan::convert<B>(c.blue)};
}
template <class B, class A>
AlphaColour<B> alphaColourConvert(const AlphaColour<A>& ac) {
  return {colourConvert<B>(ac.premultiplied), chan::convert<B>(ac.alpha)};
}

// Clamps x to I's bounds and rounds what lies strictly between them to the
// nearest integer, ties to even. A NaN, which has no integer, gives 0.
template <class I, class T>
I quantize(const T& x) {
  static_assert(std::is_integral_v<I>, "quantize targets a bounded integer type");
  const T lo = fromRational<T>(Rational(Integer(std::numeric_limits<I>::min())));
  const T hi = fromRational<T>(Rational(Integer(std::numeric_limits<I>::max())));
  if (x <= lo) return std::numeric_limits<I>::min();
  if (hi <= x) return std::numeric_limits<I>::max();
  if (internal::isNaN(x)) return I(0);
  return internal::roundInRange<I>(x);
}

// ---- compositing

template <class T>
Colour<T> over(const AlphaColour<T>& x, const Colour<T>& y) {
  const T& a = x.alpha.value;
  const Colour<T>& c = x.premultiplied;
  return {chan::over(c.red, a, y.red), chan::over(c.green, a, y.green), chan::over(c.blue, a, y.blue)};
}
template <class T>
AlphaColour<T> over(const AlphaColour<T>& x, const AlphaColour<T>& y) {
  return {over(x, y.premultiplied), chan::over(x.alpha, x.alpha.value, y.alpha)};
}
template <class T>
Colour<T> darken(const T& s, const Colour<T>& y) {
  return {chan::scale(s, y.red), chan::scale(s, y.green), chan::scale(s, y.blue)};
}
template <class T>
AlphaColour<T> darken(const T& s, const AlphaColour<T>& x) {
  return {darken(s, x.premultiplied), x.alpha};
}
// x covers the part of y that is visible: (ya * xc) + ((1 - xa) * yc); alpha ya.
template <class T>
AlphaColour<T> atop(const AlphaColour<T>& x, const AlphaColour<T>& y) {
  const T& ya = y.alpha.value;
  const Colour<T>& xc = x.premultiplied;
  const Colour<T>& yc = y.premultiplied;
  const T pr = ya * xc.red.value, pg = ya * xc.green.value, pb = ya * xc.blue.value;
  const T d = fromInteger<T>(1) - x.alpha.value;
  const T qr = d * yc.red.value, qg = d * yc.green.value, qb = d * yc.blue.value;
  return {internal::mkColour<T>(pr + qr, pg + qg, pb + qb), y.alpha};
}
template <class T>
AlphaColour<T> rgbaAdd(const AlphaColour<T>& x, const AlphaColour<T>& y) {
  const Colour<T>& a = x.premultiplied;
  const Colour<T>& b = y.premultiplied;
  return {internal::mkColour<T>(a.red.value + b.red.value, a.green.value + b.green.value,
                                a.blue.value + b.blue.value),
          {x.alpha.value + y.alpha.value}};
}

// ---- weighted averages: (1 - sum w) * z + sum w_i * p_i, terms summed left
// to right starting with z's.

namespace internal {
template <class T>
Colour<T> addColours(const Colour<T>& a, const Colour<T>& b) {
  return {chan::add(a.red, b.red), chan::add(a.green, b.green), chan::add(a.blue, b.blue)};
}
template <class T, class P>
T remainingWeight(const std::vector<std::pair<T, P>>& l) {
  T total = fromInteger<T>(0);
  for (const auto& p : l) total = total + p.first;
  return fromInteger<T>(1) - total;
}
}  // namespace internal

template <class T>
Colour<T> affineCombo(const std::vector<std::pair<T, Colour<T>>>& l, const Colour<T>& z) {
  Colour<T> acc = darken(internal::remainingWeight(l), z);
  for (const auto& [w, p] : l) acc = internal::addColours(acc, darken(w, p));
  return acc;
}
template <class T>
AlphaColour<T> affineCombo(const std::vector<std::pair<T, AlphaColour<T>>>& l, const AlphaColour<T>& z) {
  AlphaColour<T> acc = dissolve(internal::remainingWeight(l), z);
  for (const auto& [w, p] : l) acc = rgbaAdd(acc, dissolve(w, p));
  return acc;
}
// w * a + (1 - w) * b, for any point type with an affineCombo.
template <class T, class P>
P blend(const T& w, const P& a, const P& b) {
  return affineCombo(std::vector<std::pair<T, P>>{{w, a}}, b);
}

// ---- combination: colours add channel-wise with identity black; alpha
// colours composite with over, identity transparent.

template <class T>
Colour<T> combine(const Colour<T>& a, const Colour<T>& b) {
  return internal::addColours(a, b);
}
template <class T>
AlphaColour<T> combine(const AlphaColour<T>& a, const AlphaColour<T>& b) {
  return over(a, b);
}

// c0 <> (c1 <> (... <> cn)); an empty list throws colour::Error.
template <class P>
P combineNonEmpty(const std::vector<P>& xs) {
  if (xs.empty()) throw Error("colour: combineNonEmpty of an empty list");
  P acc = xs.back();
  for (std::size_t i = xs.size() - 1; i-- > 0;) acc = combine(xs[i], acc);
  return acc;
}

// Possibly empty list: colours are summed per channel from zero, front to
// back; alpha colours are c0 over (... (cn over transparent)).
template <class T>
Colour<T> combineAll(const std::vector<Colour<T>>& xs) {
  T r = fromInteger<T>(0), g = r, b = r;
  for (const auto& c : xs) {
    r = r + c.red.value;
    g = g + c.green.value;
    b = b + c.blue.value;
  }
  return internal::mkColour(std::move(r), std::move(g), std::move(b));
}
template <class T>
AlphaColour<T> combineAll(const std::vector<AlphaColour<T>>& xs) {
  AlphaColour<T> acc = transparent<T>();
  for (std::size_t i = xs.size(); i-- > 0;) acc = over(xs[i], acc);
  return acc;
}

// n copies combined, by repeated doubling; n below 1 throws colour::Error.
template <class P>
P combineN(long long n, const P& x) {
  if (n < 1) throw Error("colour: combineN needs a positive count");
  P base = x;
  std::optional<P> acc;
  auto k = static_cast<unsigned long long>(n);
  while (true) {
    if (k & 1) acc = acc ? combine(*acc, base) : base;
    k >>= 1;
    if (!k) break;
    base = combine(base, base);
  }
  return *acc;
}

}  // namespace colour
