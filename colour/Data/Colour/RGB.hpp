/*
 * Holds the channel triple and what is built on it: channelwise helpers, gamuts, hue analysis and
 * a text form. Gamuts reuse the triple to hold three primaries, which primaryMatrix turns into the
 * columns that rgb2xyz scales. The hue, saturation, lightness and value functions take their
 * extremes from maxMin and treat equal extremes as grey before dividing. The Read and Show
 * specialisations share one record syntax, so a change to one needs the same change in the other.
 */
#pragma once
// Module Data.Colour.RGB: the plain red-green-blue triple, RGB gamuts with
// their exact XYZ matrices, and the hue analysis shared by HSL and HSV.

#include <Data/Colour/CIE/Chromaticity.hpp>
#include <Data/Colour/Matrix.hpp>

#include <tuple>

namespace colour {

// An aggregate with no range check: channels may lie outside 0 to 1, and T may be a number, a
// chromaticity or a function.
template <class T>
struct RGB {
  T channelRed;
  T channelGreen;
  T channelBlue;
  friend bool operator==(const RGB&, const RGB&) = default;
};

template <class T>
RGB(T, T, T) -> RGB<T>;

template <class F, class T>
auto uncurryRGB(F&& f, const RGB<T>& t) {
  return f(t.channelRed, t.channelGreen, t.channelBlue);
}
// The triple passed to f is a temporary, so f must not keep a reference to it. The plain auto
// return type makes the result a value even when f returns a reference.
template <class F, class T>
auto curryRGB(F&& f, T r, T g, T b) {
  return f(RGB<T>{std::move(r), std::move(g), std::move(b)});
}
// f applied to red, then green, then blue.
template <class F, class T>
auto mapRGB(F&& f, const RGB<T>& t) {
  using U = std::invoke_result_t<F&, const T&>;
  // f is called three times as an lvalue and is not forwarded, so the first call cannot consume
  // it.
  U r = f(t.channelRed);
  U g = f(t.channelGreen);
  U b = f(t.channelBlue);
  return RGB<U>{std::move(r), std::move(g), std::move(b)};
}
template <class U, class T>
RGB<U> replaceRGB(const U& x, const RGB<T>&) {
  return {x, x, x};
}
template <class T>
RGB<T> pureRGB(const T& x) {
  return {x, x, x};
}
// Each channel has its own function, all of one type F. They are called through a const reference,
// so F needs a const call operator.
template <class F, class T>
auto applyRGB(const RGB<F>& fs, const RGB<T>& t) {
  using U = std::invoke_result_t<const F&, const T&>;
  U r = fs.channelRed(t.channelRed);
  U g = fs.channelGreen(t.channelGreen);
  U b = fs.channelBlue(t.channelBlue);
  return RGB<U>{std::move(r), std::move(g), std::move(b)};
}
template <class F, class A, class B>
auto combineRGB(F&& f, const RGB<A>& a, const RGB<B>& b) {
  using U = std::invoke_result_t<F&, const A&, const B&>;
  U r = f(a.channelRed, b.channelRed);
  U g = f(a.channelGreen, b.channelGreen);
  U bl = f(a.channelBlue, b.channelBlue);
  return RGB<U>{std::move(r), std::move(g), std::move(bl)};
}
template <class A, class B>
RGB<B> keepSecondRGB(const RGB<A>&, const RGB<B>& b) {
  return b;
}
template <class A, class B>
RGB<A> keepFirstRGB(const RGB<A>& a, const RGB<B>&) {
  return a;
}

// "RGB {channelRed = r, channelGreen = g, channelBlue = b}"; parentheses
// are optional whatever the precedence up to 11.
template <class T>
struct Read<RGB<T>> {
  // Returns every parse as a value with its remaining text; an empty list means no parse, and
  // nothing is thrown here for a mismatch.
  static Reads<RGB<T>> readsPrec(int d, std::string_view s) {
    return internal::readParen<RGB<T>>(d > 11, s, [](std::string_view in, bool) {
      Reads<RGB<T>> out;
      // Matches the field name and its "=", then yields the text where the value starts.
      auto field = [](std::string_view at, std::string_view name) -> std::optional<std::string_view> {
        auto r = internal::keyword(at, name);
        if (!r) return std::nullopt;
        return internal::expect(*r, "=");
      };
      auto r0 = internal::keyword(in, "RGB");
      if (!r0) return out;
      r0 = internal::expect(*r0, "{");
      if (!r0) return out;
      auto r1 = field(*r0, "channelRed");
      if (!r1) return out;
      // A channel value may parse in several ways, so each candidate is followed and those without
      // the expected separator are dropped. The fields must come in the order red, green, blue.
      for (auto& [red, a] : colour::readsPrec<T>(0, *r1)) {
        auto c1 = internal::expect(a, ",");
        if (!c1) continue;
        auto f2 = field(*c1, "channelGreen");
        if (!f2) continue;
        for (auto& [green, b] : colour::readsPrec<T>(0, *f2)) {
          auto c2 = internal::expect(b, ",");
          if (!c2) continue;
          auto f3 = field(*c2, "channelBlue");
          if (!f3) continue;
          for (auto& [blue, c] : colour::readsPrec<T>(0, *f3)) {
            if (auto e = internal::expect(c, "}")) out.emplace_back(RGB<T>{red, green, blue}, *e);
          }
        }
      }
      return out;
    });
  }
};

// ---- gamuts

struct RGBGamut {
  RGB<Chromaticity<Rational>> primaries;
  Chromaticity<Rational> whitePoint;
  friend bool operator==(const RGBGamut&, const RGBGamut&) = default;
};

inline RGBGamut mkRGBGamut(RGB<Chromaticity<Rational>> p, Chromaticity<Rational> w) {
  return {std::move(p), std::move(w)};
}
// This accessor and the next return references into g, so the gamut must outlive their use.
inline const RGB<Chromaticity<Rational>>& primaries(const RGBGamut& g) { return g.primaries; }
inline const Chromaticity<Rational>& whitePoint(const RGBGamut& g) { return g.whitePoint; }

// Columns: the (x, y, z) of red, green and blue.
template <class T>
Matrix<T> primaryMatrix(const RGB<Chromaticity<T>>& p) {
  // The columns are not yet weighted for a white point; rgb2xyz does that. Row 0 holds the x
  // values, row 1 the y values and row 2 the z values, as a product with a column vector (r, g, b)
  // requires.
  auto [xr, yr, zr] = chromaCoords(p.channelRed);
  auto [xg, yg, zg] = chromaCoords(p.channelGreen);
  auto [xb, yb, zb] = chromaCoords(p.channelBlue);
  return {{xr, xg, xb}, {yr, yg, yb}, {zr, zg, zb}};
}

// Exact linear RGB -> XYZ, white (1, 1, 1) mapping to the white point at
// Y = 1; and its inverse. A degenerate gamut throws the exact-fraction
// division failure.
COLOUR_API Matrix<Rational> rgb2xyz(const RGBGamut& g);
COLOUR_API Matrix<Rational> xyz2rgb(const RGBGamut& g);

template <>
struct Read<RGBGamut> {
  static Reads<RGBGamut> readsPrec(int d, std::string_view s) {
    return internal::readParen<RGBGamut>(d > app_prec, s, [](std::string_view in, bool) {
      Reads<RGBGamut> out;
      auto r = internal::keyword(in, "mkRGBGamut");
      if (!r) return out;
      // Both arguments are read at app_prec + 1, the level at which Show writes them.
      for (auto& [p, r1] : colour::readsPrec<RGB<Chromaticity<Rational>>>(app_prec + 1, *r)) {
        for (auto& [w, r2] : colour::readsPrec<Chromaticity<Rational>>(app_prec + 1, r1)) {
          out.emplace_back(RGBGamut{p, w}, r2);
        }
      }
      return out;
    });
  }
};

// ---- hue, HSL and HSV analysis

// x minus its truncated integer part, moved into [0, 1).
template <class T>
T mod1(const T& x) {
  // The fractional part keeps the sign of x, so a negative one is raised by 1: -1.25 gives -0.25
  // and then 0.75, while 1.25 gives 0.25.
  const T f = internal::fractionalPart(x);
  if (f < fromInteger<T>(0)) return f + fromInteger<T>(1);
  return f;
}

namespace internal {
// Returns (maximum, minimum) using only <. A comparison with NaN is false, so a NaN in red stays
// as both results, while one in green or blue is passed over.
template <class T>
std::pair<T, T> maxMin(const RGB<T>& t) {
  const T& r = t.channelRed;
  const T& g = t.channelGreen;
  const T& b = t.channelBlue;
  T mx = r, mn = r;
  if (mx < g) mx = g;
  if (mx < b) mx = b;
  if (g < mn) mn = g;
  if (b < mn) mn = b;
  return {mx, mn};
}
// Hue in degrees, measured from the largest channel. For (1, 3, 7) blue is largest, so o = 2, y =
// 1, z = 3, and 60 * (1 - 3) / 6 + 240 = 220.
template <class T>
T hueOf(const RGB<T>& t) {
  auto [mx, mn] = maxMin(t);
  // A grey has no hue; returning 0 here also keeps mx - mn from being a zero divisor below.
  if (mx == mn) return fromInteger<T>(0);
  const T* ch[3] = {&t.channelRed, &t.channelGreen, &t.channelBlue};
  int o = -1;
  for (int i = 0; i < 3; ++i) {
    // The first match wins a tie, and the other choice would give the same angle: (1, 1, 0) is 60
    // + 0 from red and -60 + 120 from green.
    if (*ch[i] == mx) {
      o = i;
      break;
    }
  }
  if (o < 0) {
    // Only a NaN channel leaves no channel equal to the maximum.
    if constexpr (std::is_floating_point_v<T>) {
      return std::numeric_limits<T>::quiet_NaN();
    } else {
      throw Error("Data.Colour.RGB.hue: no channel equals the maximum");
    }
  }
  const T& y = *ch[(o + 1) % 3];
  const T& z = *ch[(o + 2) % 3];
  const T h0 = (fromInteger<T>(60) * (y - z)) / (mx - mn) + fromInteger<T>(120) * fromInteger<T>(o);
  // Only a red maximum can give a negative angle, since its offset is 0: (2, 0, 1) gives -30,
  // returned as 330.
  if (h0 < fromInteger<T>(0)) return h0 + fromInteger<T>(360);
  return h0;
}
template <class T>
T hslSaturationOf(const RGB<T>& t) {
  auto [mx, mn] = maxMin(t);
  // Covers black and white too, whose divisors below would be 0.
  if (mx == mn) return fromInteger<T>(0);
  const T l = (mx + mn) / fromInteger<T>(2);
  // The divisor changes at half lightness. Extremes 0.6 and 0.2 give 0.4 / 0.8 = 0.5; extremes 0.8
  // and 0.4 give 0.4 / (2 - 1.2) = 0.5.
  if (l <= fromFraction<T>(1, 2)) return (mx - mn) / (mx + mn);
  return (mx - mn) / (fromInteger<T>(2) - (mx + mn));
}
template <class T>
T lightnessOf(const RGB<T>& t) {
  auto [mx, mn] = maxMin(t);
  // A grey returns its channel as it stands, without going through the sum and division.
  if (mx == mn) return mx;
  return (mx + mn) / fromInteger<T>(2);
}
template <class T>
T hsvSaturationOf(const RGB<T>& t) {
  auto [mx, mn] = maxMin(t);
  // Black leaves here, before the division by a maximum of 0.
  if (mx == mn) return fromInteger<T>(0);
  return (mx - mn) / mx;
}
template <class T>
T valueOf(const RGB<T>& t) {
  return maxMin(t).first;
}
}  // namespace internal

// (hue, HSL saturation, lightness, HSV saturation, value).
template <class T>
std::tuple<T, T, T, T, T> hslsv(const RGB<T>& t) {
  // Each part works out the extremes again from t, so the five agree on a grey: hue and both
  // saturations are 0, lightness and value are the channel itself.
  return {internal::hueOf(t), internal::hslSaturationOf(t), internal::lightnessOf(t), internal::hsvSaturationOf(t),
          internal::valueOf(t)};
}
template <class T>
T hue(const RGB<T>& t) {
  return internal::hueOf(t);
}

// These suppress implicit instantiation in including files; RGB.cpp holds the matching
// definitions.
extern template COLOUR_API double hue<double>(const RGB<double>&);
extern template COLOUR_API float hue<float>(const RGB<float>&);
extern template COLOUR_API Rational hue<Rational>(const RGB<Rational>&);
extern template COLOUR_API std::tuple<double, double, double, double, double> hslsv<double>(const RGB<double>&);
extern template COLOUR_API Matrix<double> primaryMatrix<double>(const RGB<Chromaticity<double>>&);

}  // namespace colour

// Specialises a template of namespace platform, so it stands outside namespace colour.
template <class T>
struct platform::Show<colour::RGB<T>> {
  static void showsPrec(int d, const colour::RGB<T>& t, std::string& out) {
    // Parentheses are written from precedence 11 on, although the reader does not demand them at
    // 11.
    platform::showParen(d >= 11, out, [&] {
      out += "RGB {channelRed = ";
      platform::showsPrec(0, t.channelRed, out);
      out += ", channelGreen = ";
      platform::showsPrec(0, t.channelGreen, out);
      out += ", channelBlue = ";
      platform::showsPrec(0, t.channelBlue, out);
      out += "}";
    });
  }
};

template <>
struct platform::Show<colour::RGBGamut> {
  static void showsPrec(int d, const colour::RGBGamut& g, std::string& out) {
    platform::showParen(d > colour::app_prec, out, [&] {
      out += "mkRGBGamut ";
      platform::showsPrec(colour::app_prec + 1, g.primaries, out);
      out.push_back(' ');
      platform::showsPrec(colour::app_prec + 1, g.whitePoint, out);
    });
  }
};
