/*
 * Carries an xy pair over a caller-chosen number type and moves it between number types and text.
 * Arithmetic and conversion go through colour::Num, so a new number type must specialise that
 * first. The reader and the printer mirror each other: both parenthesise above app_prec and handle
 * each coordinate one level higher.
 */
#pragma once
// Module Data.Colour.CIE.Chromaticity: a CIE xy chromaticity; z = (1 - x) - y
// is computed on demand. Text form "mkChromaticity x y" (precedence 10).

#include <Data/Colour/Internal/Text.hpp>

#include <tuple>

namespace colour {

inline constexpr int app_prec = 10;
inline constexpr int infix_prec = 9;

template <class T>
struct Chromaticity {
  T x;
  T y;
  friend bool operator==(const Chromaticity&, const Chromaticity&) = default;
};

template <class T>
Chromaticity<T> mkChromaticity(T x, T y) {
  return {std::move(x), std::move(y)};
}
template <class T>
Chromaticity<T> Chroma(T x, T y) {
  return {std::move(x), std::move(y)};
}
// The reference points into c, so it must not outlive c.
template <class T>
const T& chromaX(const Chromaticity<T>& c) {
  return c.x;
}
template <class T>
const T& chromaY(const Chromaticity<T>& c) {
  return c.y;
}
// Exact for Rational: x = 3/10 and y = 1/5 give 1/2.
template <class T>
T chromaZ(const Chromaticity<T>& c) {
  return (fromInteger<T>(1) - c.x) - c.y;
}
template <class T>
std::tuple<T, T, T> chromaCoords(const Chromaticity<T>& c) {
  return {c.x, c.y, chromaZ(c)};
}
// A NaN or infinite coordinate throws colour::Error when B is Rational, but passes through between
// floating types.
template <class B, class A>
Chromaticity<B> chromaConvert(const Chromaticity<A>& c) {
  B x = convertNumber<B>(c.x);
  B y = convertNumber<B>(c.y);
  return {std::move(x), std::move(y)};
}

template <class T>
struct Read<Chromaticity<T>> {
  static Reads<Chromaticity<T>> readsPrec(int d, std::string_view s) {
    return internal::readParen<Chromaticity<T>>(d > app_prec, s, [](std::string_view in, bool) {
      Reads<Chromaticity<T>> out;
      auto r = internal::keyword(in, "mkChromaticity");
      if (!r) return out;
      // At precedence 11 a signed coordinate needs its own parentheses, as in "mkChromaticity 0.3
      // (-0.1)".
      for (auto& [x, r1] : colour::readsPrec<T>(app_prec + 1, *r)) {
        for (auto& [y, r2] : colour::readsPrec<T>(app_prec + 1, r1)) out.emplace_back(Chromaticity<T>{x, y}, r2);
      }
      return out;
    });
  }
};

}  // namespace colour

template <class T>
struct platform::Show<colour::Chromaticity<T>> {
  static void showsPrec(int d, const colour::Chromaticity<T>& c, std::string& out) {
    platform::showParen(d > colour::app_prec, out, [&] {
      out += "mkChromaticity ";
      platform::showsPrec(colour::app_prec + 1, c.x, out);
      out.push_back(' ');
      platform::showsPrec(colour::app_prec + 1, c.y, out);
    });
  }
};
