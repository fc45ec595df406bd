// The exact matrices between a gamut's linear RGB and the internal space,
// with the matrices of a few recently used gamuts kept.
#include "RGBSpace.hpp"

#include <mutex>

namespace colour {
namespace internal {

namespace {

// Derives the exact matrices that carry a gamut's linear RGB to the internal space and back, going
// through XYZ. The sRGB matrices are function-local statics, computed on first use, and the
// internal space is linear sRGB. Each direction keeps its own GamutCache, which runs the
// derivation only when the gamut is not found.
const Matrix<Rational>& srgbXyzToInternal() {
  static const Matrix<Rational> m = inverse(rgb2xyz(sRGBGamut()));
  return m;
}
const Matrix<Rational>& srgbRgb2xyz() {
  static const Matrix<Rational> m = rgb2xyz(sRGBGamut());
  return m;
}

// A few recently used gamuts with their finished exact matrix. A failing
// derivation throws and is not kept.
class GamutCache {
 public:
  // Returns a copy, because a reference into entries_ could dangle once another call adds or
  // erases.
  template <class Derive>
  Matrix<Rational> get(const RGBGamut& g, Derive derive) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& [k, m] : entries_) {
        if (k == g) return m;
      }
    }
    // Derived without the lock, so a slow derivation does not hold up other lookups. Two threads
    // may derive the same gamut and both store it; the matrices are equal and the lookup takes the
    // first.
    Matrix<Rational> m = derive();
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops the oldest insertion once 16 are held; a hit does not move an entry back.
    if (entries_.size() >= 16) entries_.erase(entries_.begin());
    entries_.emplace_back(g, m);
    return m;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<RGBGamut, Matrix<Rational>>> entries_;
};

}  // namespace

Matrix<Rational> spaceToInternalMatrix(const RGBGamut& g) {
  // The key is the gamut alone, so the two directions must not share a cache.
  static GamutCache cache;
  // With column vectors the right factor acts first: gamut RGB to XYZ, then XYZ to internal.
  return cache.get(g, [&] { return matrixMult(srgbXyzToInternal(), rgb2xyz(g)); });
}

Matrix<Rational> internalToSpaceMatrix(const RGBGamut& g) {
  static GamutCache cache;
  return cache.get(g, [&] { return matrixMult(xyz2rgb(g), srgbRgb2xyz()); });
}

}  // namespace internal

template COLOUR_API Colour<double> rgbUsingSpace<double>(const RGBSpace<double>&, const double&, const double&,
                                                         const double&);
template COLOUR_API RGB<double> toRGBUsingSpace<double>(const RGBSpace<double>&, const Colour<double>&);
template COLOUR_API bool inGamut<double>(const RGBGamut&, const Colour<double>&);
template COLOUR_API Colour<float> rgbUsingSpace<float>(const RGBSpace<float>&, const float&, const float&,
                                                       const float&);
template COLOUR_API RGB<float> toRGBUsingSpace<float>(const RGBSpace<float>&, const Colour<float>&);
template COLOUR_API bool inGamut<float>(const RGBGamut&, const Colour<float>&);
template COLOUR_API Colour<Rational> rgbUsingSpace<Rational>(const RGBSpace<Rational>&, const Rational&,
                                                             const Rational&, const Rational&);
template COLOUR_API RGB<Rational> toRGBUsingSpace<Rational>(const RGBSpace<Rational>&, const Colour<Rational>&);
template COLOUR_API bool inGamut<Rational>(const RGBGamut&, const Colour<Rational>&);

}  // namespace colour
