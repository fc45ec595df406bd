// Reading and writing IEEE 754 floats and doubles as their bit patterns, in
// either byte order.
#include "IEEE754.hpp"

namespace brickle {

Put putFloat32le(float x) { return putWord32le(floatToWord(x)); }
Put putFloat32be(float x) { return putWord32be(floatToWord(x)); }
Put putFloat64le(double x) { return putWord64le(doubleToWord(x)); }
Put putFloat64be(double x) { return putWord64be(doubleToWord(x)); }

Get<float> getFloat32le() {
  static const Get<float> g = getWord32le().map(wordToFloat);
  return g;
}
Get<float> getFloat32be() {
  static const Get<float> g = getWord32be().map(wordToFloat);
  return g;
}
Get<double> getFloat64le() {
  static const Get<double> g = getWord64le().map(wordToDouble);
  return g;
}
Get<double> getFloat64be() {
  static const Get<double> g = getWord64be().map(wordToDouble);
  return g;
}

}  // namespace brickle
