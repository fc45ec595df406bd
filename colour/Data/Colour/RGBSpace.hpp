#pragma once
// Module Data.Colour.RGBSpace: transfer functions, RGB spaces (a gamut and a
// transfer function) and conversion of colours into and out of them.

#include <Data/Colour/SRGB/Linear.hpp>

#include <functional>
#include <memory>
#include <mutex>

namespace colour {

// A space's encoding (transfer), decoding (transferInverse) and nominal
// gamma. The gamma is held as a computation and formed when read, so that
// an exact gamma of 0 makes only the reading of an inverse's gamma fail.
template <class T>
class TransferFunction {
 public:
  using Fn = std::function<T(const T&)>;

  TransferFunction(Fn t, Fn inv, T gamma)
      : transfer(std::move(t)), transferInverse(std::move(inv)), gamma_([g = std::move(gamma)] { return g; }) {}

  static TransferFunction withGamma(Fn t, Fn inv, std::function<T()> gamma) {
    TransferFunction tf(std::move(t), std::move(inv), fromInteger<T>(1));
    tf.gamma_ = std::move(gamma);
    return tf;
  }

  T transferGamma() const { return gamma_(); }

  Fn transfer;
  Fn transferInverse;

 private:
  std::function<T()> gamma_;
};

// a <> b: b's encoding first, then a's; a's decoding first, then b's;
// gamma a * b.
template <class T>
TransferFunction<T> combine(const TransferFunction<T>& a, const TransferFunction<T>& b) {
  auto at = a.transfer, bt = b.transfer, ai = a.transferInverse, bi = b.transferInverse;
  return TransferFunction<T>::withGamma([at, bt](const T& x) { return at(bt(x)); },
                                        [ai, bi](const T& y) { return bi(ai(y)); },
                                        [a, b] { return a.transferGamma() * b.transferGamma(); });
}

template <class T>
TransferFunction<T> linearTransferFunction() {
  auto id = [](const T& x) { return x; };
  return TransferFunction<T>(id, id, fromInteger<T>(1));
}

// t1 <> (t2 <> (... <> (tn <> linearTransferFunction))).
template <class T>
TransferFunction<T> combineAll(const std::vector<TransferFunction<T>>& ts) {
  TransferFunction<T> acc = linearTransferFunction<T>();
  for (std::size_t i = ts.size(); i-- > 0;) acc = combine(ts[i], acc);
  return acc;
}

template <class T>
TransferFunction<T> powerTransferFunction(const T& gamma) {
  const T r = fromInteger<T>(1) / gamma;
  return TransferFunction<T>([gamma](const T& x) { return internal::power(x, gamma); },
                             [r](const T& y) { return internal::power(y, r); }, gamma);
}

template <class T>
TransferFunction<T> inverseTransferFunction(const TransferFunction<T>& t) {
  return TransferFunction<T>::withGamma(t.transferInverse, t.transfer,
                                        [t] { return fromInteger<T>(1) / t.transferGamma(); });
}

template <class T>
struct RGBSpace {
  RGBGamut gamut;
  TransferFunction<T> transferFunction;
};

template <class T>
RGBSpace<T> mkRGBSpace(RGBGamut g, TransferFunction<T> t) {
  return {std::move(g), std::move(t)};
}
template <class T>
RGBSpace<T> linearRGBSpace(RGBGamut g) {
  return {std::move(g), linearTransferFunction<T>()};
}

namespace internal {
// Exact matrices between a gamut's linear RGB and the internal space,
// derived once per gamut (a small cache) from xyz2rgb(sRGBGamut) and
// rgb2xyz(sRGBGamut), which are computed once.
COLOUR_API Matrix<Rational> spaceToInternalMatrix(const RGBGamut& g);
COLOUR_API Matrix<Rational> internalToSpaceMatrix(const RGBGamut& g);

// The exact matrix converted into T, kept for a few recent gamuts per T.
template <class T, bool toSpace>
Matrix<T> gamutMatrixIn(const RGBGamut& g) {
  static std::mutex mutex;
  static std::vector<std::pair<RGBGamut, Matrix<T>>> entries;
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [k, m] : entries) {
      if (k == g) return m;
    }
  }
  Matrix<T> m = convertMatrix<T>(toSpace ? internalToSpaceMatrix(g) : spaceToInternalMatrix(g));
  std::lock_guard<std::mutex> lock(mutex);
  if (entries.size() >= 16) entries.erase(entries.begin());
  entries.emplace_back(g, m);
  return m;
}

template <class T>
RGB<T> toRGBUsingGamut(const RGBGamut& g, const Colour<T>& c) {
  const Matrix<T> b = gamutMatrixIn<T, true>(g);
  RGB<T> out{c.red.value, c.green.value, c.blue.value};
  mult3(b, c.red.value, c.green.value, c.blue.value, out.channelRed, out.channelGreen, out.channelBlue);
  return out;
}
}  // namespace internal

template <class T>
Colour<T> rgbUsingSpace(const RGBSpace<T>& space, const T& r, const T& g, const T& b) {
  const auto& d = space.transferFunction.transferInverse;
  const T r1 = d(r), g1 = d(g), b1 = d(b);
  const Matrix<T> a = internal::gamutMatrixIn<T, false>(space.gamut);
  T x0 = r1, x1 = g1, x2 = b1;
  internal::mult3(a, r1, g1, b1, x0, x1, x2);
  return internal::mkColour(std::move(x0), std::move(x1), std::move(x2));
}

template <class T>
RGB<T> toRGBUsingSpace(const RGBSpace<T>& space, const Colour<T>& c) {
  const RGB<T> lin = internal::toRGBUsingGamut(space.gamut, c);
  const auto& e = space.transferFunction.transfer;
  T r = e(lin.channelRed);
  T g = e(lin.channelGreen);
  T b = e(lin.channelBlue);
  return {std::move(r), std::move(g), std::move(b)};
}

// 0 <= each linear channel of the gamut <= 1 (a NaN fails).
template <class T>
bool inGamut(const RGBGamut& g, const Colour<T>& c) {
  const RGB<T> lin = internal::toRGBUsingGamut(g, c);
  const T zero = fromInteger<T>(0), one = fromInteger<T>(1);
  auto in = [&](const T& v) { return zero <= v && v <= one; };
  return in(lin.channelRed) && in(lin.channelGreen) && in(lin.channelBlue);
}

extern template COLOUR_API Colour<double> rgbUsingSpace<double>(const RGBSpace<double>&, const double&, const double&,
                                                                const double&);
extern template COLOUR_API RGB<double> toRGBUsingSpace<double>(const RGBSpace<double>&, const Colour<double>&);
extern template COLOUR_API bool inGamut<double>(const RGBGamut&, const Colour<double>&);
extern template COLOUR_API Colour<float> rgbUsingSpace<float>(const RGBSpace<float>&, const float&, const float&,
                                                              const float&);
extern template COLOUR_API RGB<float> toRGBUsingSpace<float>(const RGBSpace<float>&, const Colour<float>&);
extern template COLOUR_API bool inGamut<float>(const RGBGamut&, const Colour<float>&);
extern template COLOUR_API Colour<Rational> rgbUsingSpace<Rational>(const RGBSpace<Rational>&, const Rational&,
                                                                    const Rational&, const Rational&);
extern template COLOUR_API RGB<Rational> toRGBUsingSpace<Rational>(const RGBSpace<Rational>&,
                                                                   const Colour<Rational>&);
extern template COLOUR_API bool inGamut<Rational>(const RGBGamut&, const Colour<Rational>&);

}  // namespace colour
