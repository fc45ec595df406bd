#include "Serialize.hpp"

#include <Data/Serialize/IEEE754.hpp>

#include <platform/error.hpp>

#include <string>

namespace brickle {

Put Serialize<Unit>::put(const Unit&) { return emptyPut(); }
Get<Unit> Serialize<Unit>::get() { return pureGet(Unit{}); }

Put Serialize<bool>::put(const bool& x) { return putWord8(x ? 1 : 0); }
Get<bool> Serialize<bool>::get() {
  static const Get<bool> g = getWord8().bind([](std::uint8_t b) {
    if (b <= 1) return pureGet(b == 1);
    return failDesc<bool>("Invalid Bool encoding " + std::to_string(b));
  });
  return g;
}

Put Serialize<char32_t>::put(const char32_t& x) {
  const std::uint32_t c = x;
  return tell(Builder::write([c](platform::Sink& s) {
    if (c > 0x10FFFF) throw platform::Error("Not a valid Unicode code point");
    const std::size_t n = c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : 4;
    std::uint8_t* p = s.ensure(n);
    if (n == 1) {
      p[0] = static_cast<std::uint8_t>(c);
    } else {
      static constexpr std::uint8_t lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
      p[0] = static_cast<std::uint8_t>(lead[n] | (c >> (6 * (n - 1))));
      for (std::size_t i = 1; i < n; ++i) p[i] = static_cast<std::uint8_t>(0x80 | ((c >> (6 * (n - 1 - i))) & 0x3F));
    }
    s.advance(n);
  }));
}
Get<char32_t> Serialize<char32_t>::get() {
  // Each byte is taken on its own; following bytes are not checked, only
  // the final bound.
  static const Get<char32_t> g = getWord8().bind([](std::uint8_t w) {
    const int more = w < 0x80 ? 0 : w < 0xE0 ? 1 : w < 0xF0 ? 2 : 3;
    static constexpr std::uint32_t strip[] = {0, 0xC0, 0xE0, 0xF0};
    Get<std::uint32_t> acc = pureGet(static_cast<std::uint32_t>(more == 0 ? w : (w ^ strip[more])));
    for (int i = 0; i < more; ++i)
      acc = acc.bind([](std::uint32_t v) {
        return getWord8().map([v](std::uint8_t x) { return (v << 6) | static_cast<std::uint32_t>(x ^ 0x80); });
      });
    return acc.bind([](std::uint32_t v) {
      if (v > 0x10FFFF) return failDesc<char32_t>("bad argument: " + std::to_string(v));
      return pureGet(static_cast<char32_t>(v));
    });
  });
  return g;
}

Put Serialize<std::uint8_t>::put(const std::uint8_t& x) { return putWord8(x); }
Get<std::uint8_t> Serialize<std::uint8_t>::get() { return getWord8(); }
Put Serialize<std::uint16_t>::put(const std::uint16_t& x) { return putWord16be(x); }
Get<std::uint16_t> Serialize<std::uint16_t>::get() { return getWord16be(); }
Put Serialize<std::uint32_t>::put(const std::uint32_t& x) { return putWord32be(x); }
Get<std::uint32_t> Serialize<std::uint32_t>::get() { return getWord32be(); }
Put Serialize<std::uint64_t>::put(const std::uint64_t& x) { return putWord64be(x); }
Get<std::uint64_t> Serialize<std::uint64_t>::get() { return getWord64be(); }
Put Serialize<std::int8_t>::put(const std::int8_t& x) { return putInt8(x); }
Get<std::int8_t> Serialize<std::int8_t>::get() { return getInt8(); }
Put Serialize<std::int16_t>::put(const std::int16_t& x) { return putInt16be(x); }
Get<std::int16_t> Serialize<std::int16_t>::get() { return getInt16be(); }
Put Serialize<std::int32_t>::put(const std::int32_t& x) { return putInt32be(x); }
Get<std::int32_t> Serialize<std::int32_t>::get() { return getInt32be(); }
Put Serialize<std::int64_t>::put(const std::int64_t& x) { return putInt64be(x); }
Get<std::int64_t> Serialize<std::int64_t>::get() { return getInt64be(); }
Put Serialize<float>::put(const float& x) { return putFloat32be(x); }
Get<float> Serialize<float>::get() { return getFloat32be(); }
Put Serialize<double>::put(const double& x) { return putFloat64be(x); }
Get<double> Serialize<double>::get() { return getFloat64be(); }

}  // namespace brickle
