// The Serialize instances of the fixed types: unit, booleans, orderings,
// characters and their strings, integers of every width, byte strings, sum tags.
#include "Serialize.hpp"

#include <Data/Serialize/IEEE754.hpp>

#include <platform/core/error.hpp>
#include <platform/detail/once.hpp>

#include <gmp.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace brickle {

using internal::Cursor;
using platform::Bytes;
using platform::Integer;
using platform::Natural;
using platform::Sink;

// A type with one value needs no bytes: put writes nothing, and get yields the value without
// taking any input.
Put Serialize<Unit>::put(const Unit&) { return emptyPut(); }
Get<Unit> Serialize<Unit>::get() { return pureGet(Unit{}); }
Put Serialize<std::nullptr_t>::put(const std::nullptr_t&) { return emptyPut(); }
Get<std::nullptr_t> Serialize<std::nullptr_t>::get() { return pureGet(std::nullptr_t{}); }

Put Serialize<bool>::put(const bool& x) { return putWord8(x ? 1 : 0); }
// The reader is built on the first call and shared afterwards. The language runs the
// initialisation of a local static once even when threads race for it, and the other static
// readers below rely on the same rule.
Get<bool> Serialize<bool>::get() {
  static const Get<bool> g = getWord8().bind([](std::uint8_t b) {
    if (b <= 1) return pureGet(b == 1);
    // The byte has already been taken when the check fails. std::to_string widens it to int, so a
    // byte of 2 is reported as the number 2 and not as a character.
    return failDesc<bool>("Invalid Bool encoding " + std::to_string(b));
  });
  return g;
}

// less, equal and greater become 0, 1 and 2. The reader compares against the same three numbers,
// so both must change together.
Put Serialize<std::strong_ordering>::put(const std::strong_ordering& x) {
  return putWord8(x < 0 ? 0 : x == 0 ? 1 : 2);
}
Get<std::strong_ordering> Serialize<std::strong_ordering>::get() {
  static const Get<std::strong_ordering> g = getWord8().bind([](std::uint8_t b) {
    if (b == 0) return pureGet(std::strong_ordering::less);
    if (b == 1) return pureGet(std::strong_ordering::equal);
    if (b == 2) return pureGet(std::strong_ordering::greater);
    return failDesc<std::strong_ordering>("Invalid Ordering encoding " + std::to_string(b));
  });
  return g;
}

// Writes the code point in one to four bytes, high bits first. For U+00E9, n is 2: the first byte
// is 0xC0 | (0xE9 >> 6) = 0xC3, the second 0x80 | (0xE9 & 0x3F) = 0xA9. The bound is tested before
// anything reaches the sink, so a refused value leaves no partial output of its own.
void Serialize<char32_t>::write(Sink& s, const char32_t& x) {
  const std::uint32_t c = x;
  if (c > 0x10FFFF) throw platform::Error("Not a valid Unicode code point");
  const std::size_t n = c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : 4;
  std::uint8_t* p = s.ensure(n);
  if (n == 1) {
    p[0] = static_cast<std::uint8_t>(c);
  } else {
    // Indexed by the byte count n. The first two entries are fillers, as n is at least 2 in this
    // branch.
    static constexpr std::uint8_t lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    p[0] = static_cast<std::uint8_t>(lead[n] | (c >> (6 * (n - 1))));
    for (std::size_t i = 1; i < n; ++i) p[i] = static_cast<std::uint8_t>(0x80 | ((c >> (6 * (n - 1 - i))) & 0x3F));
  }
  s.advance(n);
}
// The direct counterpart of get. An empty result carries no reason and leaves the cursor where it
// was, because c.p moves only after the last check; get is what gives the failure its message.
std::optional<char32_t> Serialize<char32_t>::read(Cursor& c) {
  if (c.p == c.end) return std::nullopt;
  const std::uint8_t w = *c.p;
  // Classes must match those in get, or the two ways of reading would take different numbers of
  // bytes. A first byte from 0x80 to 0xBF counts as the start of a two-byte form here and there.
  const std::size_t more = w < 0x80 ? 0 : w < 0xE0 ? 1 : w < 0xF0 ? 2 : 3;
  if (c.left() < more + 1) return std::nullopt;
  static constexpr std::uint32_t strip[] = {0, 0xC0, 0xE0, 0xF0};
  // The marker bits are removed by XOR, not by a mask. For C3 A9: 0xC3 ^ 0xC0 = 3, then (3 << 6) |
  // (0xA9 ^ 0x80) = 0xC0 | 0x29 = 0xE9. A following byte without its 0x80 bit gains it and so
  // alters the result; get computes the same value, and a change to masking would have to be made
  // in both.
  std::uint32_t v = more == 0 ? w : (w ^ strip[more]);
  for (std::size_t i = 1; i <= more; ++i) v = (v << 6) | static_cast<std::uint32_t>(c.p[i] ^ 0x80);
  if (v > 0x10FFFF) return std::nullopt;
  c.p += more + 1;
  return static_cast<char32_t>(v);
}
Put Serialize<char32_t>::put(const char32_t& x) {
  // The lambda runs when the output is produced, possibly after the caller's x is gone, so it
  // captures a copy and not the reference.
  const char32_t c = x;
  return tell(Builder::write([c](Sink& s) { write(s, c); }));
}
Get<char32_t> Serialize<char32_t>::get() {
  // Each byte is taken on its own; following bytes are not checked, only
  // the final bound.
  static const Get<char32_t> g = getWord8().bind([](std::uint8_t w) {
    // The first byte alone fixes how many more are needed, so the rest of the reader can only be
    // put together inside this bind.
    const int more = w < 0x80 ? 0 : w < 0xE0 ? 1 : w < 0xF0 ? 2 : 3;
    static constexpr std::uint32_t strip[] = {0, 0xC0, 0xE0, 0xF0};
    Get<std::uint32_t> acc = pureGet(static_cast<std::uint32_t>(more == 0 ? w : (w ^ strip[more])));
    // Each round wraps the reader so far in one more step that takes a byte and shifts six bits
    // in. With more equal to 0 the loop adds nothing and the first byte is the value.
    for (int i = 0; i < more; ++i)
      acc = acc.bind([](std::uint32_t v) {
        return getWord8().map([v](std::uint8_t x) { return (v << 6) | static_cast<std::uint32_t>(x ^ 0x80); });
      });
    // The bound is tested once all the bytes are taken, so input that ends early is reported as
    // too short and not as a bad character.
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
Put Serialize<unsigned long long>::put(const unsigned long long& x) { return putWord64be(x); }
Get<unsigned long long> Serialize<unsigned long long>::get() {
  // unsigned long long is a different type from std::uint64_t wherever both specialisations
  // compile, so the 64-bit reader cannot be returned as it is and its result is converted. The
  // same holds for long long below.
  static const Get<unsigned long long> g =
      getWord64be().map([](std::uint64_t v) { return static_cast<unsigned long long>(v); });
  return g;
}
Put Serialize<long long>::put(const long long& x) { return putInt64be(x); }
Get<long long> Serialize<long long>::get() {
  static const Get<long long> g = getInt64be().map([](std::int64_t v) { return static_cast<long long>(v); });
  return g;
}
Put Serialize<float>::put(const float& x) { return putFloat32be(x); }
Get<float> Serialize<float>::get() { return getFloat32be(); }
Put Serialize<double>::put(const double& x) { return putFloat64be(x); }
Get<double> Serialize<double>::get() { return getFloat64be(); }

// ---- unbounded numbers ---------------------------------------------------------

namespace {

// Reads eight bytes, highest first, with no bounds check; callers make sure beforehand that the
// cursor has them.
std::uint64_t be64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

// The magnitude bytes of z, least significant first (none for 0).
std::vector<std::uint8_t> magnitudeBytes(mpz_srcptr z) {
  std::vector<std::uint8_t> out(mpz_sgn(z) == 0 ? 0 : mpz_sizeinbase(z, 256));
  std::size_t count = 0;
  // The arguments ask for least significant byte first, one byte per word, no unused bits.
  // mpz_export ignores the sign, and count receives the number of bytes really produced, to which
  // the vector is then cut.
  if (!out.empty()) mpz_export(out.data(), &count, -1, 1, 0, 0, z);
  out.resize(count);
  return out;
}

// |z| from its bytes, least significant first, in linear time.
Integer fromMagnitude(const std::uint8_t* p, std::size_t n, bool negative) {
  // Covers an empty list, whose data pointer may be null, and makes a zero with a negative sign
  // plain 0.
  if (n == 0) return Integer(0);
  platform::detail::MpzTemp t;
  mpz_import(t.get(), n, -1, 1, 0, 0, p);
  if (negative) mpz_neg(t.get(), t.get());
  return Integer::fromMpz(t.get());
}

// The header (tag, optional sign, count) as one bounded write, then the
// magnitude bytes.
void writeBig(Sink& s, mpz_srcptr z, bool withSign) {
  // The count goes out before the magnitude is exported, so it must equal the size magnitudeBytes
  // will give. 2^64 has 65 bits, hence (65 + 7) / 8 = 9 bytes: eight of 00, then 01. z must not be
  // 0: GMP reports one bit for it, giving a count of 1 with no bytes behind it. Both callers send
  // small values, 0 among them, through their short form.
  const auto bits = static_cast<std::uint64_t>(mpz_sizeinbase(z, 2));
  const std::uint64_t count = (bits + 7) / 8;
  const std::size_t header = withSign ? 10 : 9;
  std::uint8_t* p = s.ensure(header);
  std::size_t i = 0;
  p[i++] = 1;
  // Positive is 0x01 and negative 0xFF. Both readers test for 1 alone and take any other sign byte
  // as negative.
  if (withSign) p[i++] = mpz_sgn(z) > 0 ? 0x01 : 0xFF;
  for (int k = 7; k >= 0; --k) p[i++] = static_cast<std::uint8_t>(count >> (8 * k));
  s.advance(header);
  const std::vector<std::uint8_t> mag = magnitudeBytes(z);
  s.appendCopy(mag);
}

// Reads the count and the magnitude as a list of bytes, which is the layout writeBig leaves after
// the tag and sign. The caller must have taken those already.
Get<Integer> magnitudeGet(bool negative) {
  return internal::listOfSerialize<std::uint8_t>()
      .map([negative](const std::vector<std::uint8_t>& xs) { return fromMagnitude(xs.data(), xs.size(), negative); });
}

}  // namespace

// The sign does not count, and 0 has one bit by GMP's rule: 255 gives 8, 256 gives 9, -256 also 9.
long long nrBits(const Integer& k) {
  return k.withMpz([](mpz_srcptr z) { return static_cast<long long>(mpz_sizeinbase(z, 2)); });
}
long long nrBits(const Natural& k) { return nrBits(k.toInteger()); }

void Serialize<Integer>::write(Sink& s, const Integer& x) {
  // Values that fit 32 signed bits take tag 0 and four bytes, so -2 is 00 FF FF FF FE. Anything
  // larger goes to writeBig: 2^31 becomes 01, 01, the count 4 in eight bytes, then 00 00 00 80.
  if (std::optional<std::int32_t> v = x.to<std::int32_t>()) {
    std::uint8_t* p = s.ensure(5);
    const auto u = static_cast<std::uint32_t>(*v);
    p[0] = 0;
    for (int k = 0; k < 4; ++k) p[1 + k] = static_cast<std::uint8_t>(u >> (8 * (3 - k)));
    s.advance(5);
    return;
  }
  x.withMpz([&](mpz_srcptr z) { writeBig(s, z, true); });
}
std::optional<Integer> Serialize<Integer>::read(Cursor& c) {
  if (c.p == c.end) return std::nullopt;
  if (*c.p == 0) {
    if (c.left() < 5) return std::nullopt;
    // The check above covers the tag and four bytes, so readBe has its full input and its result
    // can be dereferenced.
    c.p += 1;
    return Integer(*internal::readBe<std::int32_t>(c));
  }
  // Ten bytes are the tag, the sign and the count. With them known to be there, left() - 10 cannot
  // wrap, and comparing n against it avoids the overflow that adding 10 to a huge n could cause.
  if (c.left() < 10) return std::nullopt;
  const bool negative = c.p[1] != 1;
  const std::uint64_t n = be64(c.p + 2);
  if (n > c.left() - 10) return std::nullopt;
  Integer v = fromMagnitude(c.p + 10, static_cast<std::size_t>(n), negative);
  c.p += 10 + n;
  return v;
}
Put Serialize<Integer>::put(const Integer& x) {
  return tell(Builder::write([x](Sink& s) { write(s, x); }));
}
Get<Integer> Serialize<Integer>::get() {
  static const Get<Integer> g = getWord8().bind([](std::uint8_t tag) {
    if (tag == 0) return getInt32be().map([](std::int32_t v) { return Integer(v); });
    // Any tag other than 0 selects the long form, as in read.
    return getWord8().bind([](std::uint8_t sign) { return magnitudeGet(sign != 1); });
  });
  return g;
}

void Serialize<Natural>::write(Sink& s, const Natural& x) {
  // The short form reaches further than Integer's: up to 64 bits, in nine bytes. 300 is 00, then
  // 00 00 00 00 00 00 01 2C. The long form has no sign byte, so the encodings of Integer and
  // Natural are not interchangeable.
  if (std::optional<std::uint64_t> v = x.to<std::uint64_t>()) {
    std::uint8_t* p = s.ensure(9);
    p[0] = 0;
    for (int k = 0; k < 8; ++k) p[1 + k] = static_cast<std::uint8_t>(*v >> (8 * (7 - k)));
    s.advance(9);
    return;
  }
  x.toInteger().withMpz([&](mpz_srcptr z) { writeBig(s, z, false); });
}
std::optional<Natural> Serialize<Natural>::read(Cursor& c) {
  if (c.p == c.end) return std::nullopt;
  if (*c.p == 0) {
    if (c.left() < 9) return std::nullopt;
    c.p += 1;
    return Natural(*internal::readBe<std::uint64_t>(c));
  }
  // Nine and not ten: the tag and the count, with no sign between them.
  if (c.left() < 9) return std::nullopt;
  const std::uint64_t n = be64(c.p + 1);
  if (n > c.left() - 9) return std::nullopt;
  Natural v(fromMagnitude(c.p + 9, static_cast<std::size_t>(n), false));
  c.p += 9 + n;
  return v;
}
Put Serialize<Natural>::put(const Natural& x) {
  return tell(Builder::write([x](Sink& s) { write(s, x); }));
}
Get<Natural> Serialize<Natural>::get() {
  static const Get<Natural> g = getWord8().bind([](std::uint8_t tag) {
    if (tag == 0) return getWord64be().map([](std::uint64_t v) { return Natural(v); });
    return magnitudeGet(false).map([](const Integer& v) { return Natural(v); });
  });
  return g;
}

Put Serialize<platform::Rational>::put(const platform::Rational& x) {
  return Serialize<Integer>::put(x.numerator()).then(Serialize<Integer>::put(x.denominator()));
}
Get<platform::Rational> Serialize<platform::Rational>::get() {
  // The constructor checks for a zero denominator before dividing.
  static const Get<platform::Rational> g = Serialize<Integer>::get().combine(
      Serialize<Integer>::get(), [](const Integer& n, const Integer& d) { return platform::Rational(n, d); });
  return g;
}

// ---- byte strings --------------------------------------------------------------

void writeLengthFrame(Sink& s, std::span<const std::uint8_t> bytes) {
  s.writeBe(static_cast<std::int64_t>(bytes.size()));
  s.appendCopy(bytes);
}
// Returns a view into the cursor's own input, not a copy, so it lasts only as long as that input;
// the callers here copy it at once. A negative count or a body that is cut short gives an empty
// result with the cursor unmoved.
std::optional<std::span<const std::uint8_t>> readLengthFrame(Cursor& c) {
  if (c.left() < 8) return std::nullopt;
  const auto n = static_cast<std::int64_t>(be64(c.p));
  // The sign is tested first, since a negative n would turn into a huge unsigned number in the
  // cast.
  if (n < 0 || static_cast<std::uint64_t>(n) > c.left() - 8) return std::nullopt;
  std::span<const std::uint8_t> out(c.p + 8, static_cast<std::size_t>(n));
  c.p += 8 + n;
  return out;
}

void Serialize<Bytes>::write(Sink& s, const Bytes& x) {
  s.writeBe(static_cast<std::int64_t>(x.size()));
  s.append(x);  // copied up to the copy limit, spliced beyond it
}
std::optional<Bytes> Serialize<Bytes>::read(Cursor& c) {
  auto b = readLengthFrame(c);
  if (!b) return std::nullopt;
  return Bytes::copy(*b);
}
Put Serialize<Bytes>::put(const Bytes& x) {
  return putInt64be(static_cast<std::int64_t>(x.size())).then(putByteString(x));
}
Get<Bytes> Serialize<Bytes>::get() {
  static const Get<Bytes> g = getInt64be().bind([](std::int64_t n) { return getByteString(n); });
  return g;
}

Put Serialize<platform::LazyBytes>::put(const platform::LazyBytes& x) {
  // The whole chain is walked for its length when the output reaches it.
  return tell(Builder::write([x](Sink& s) {
    s.writeBe(static_cast<std::int64_t>(x.size()));
    s.append(x);
  }));
}
Get<platform::LazyBytes> Serialize<platform::LazyBytes>::get() {
  static const Get<platform::LazyBytes> g = getInt64be().bind([](std::int64_t n) { return getLazyByteString(n); });
  return g;
}

void Serialize<std::string>::write(Sink& s, const std::string& x) {
  s.writeBe(static_cast<std::int64_t>(x.size()));
  // A long string is copied once into Bytes, which the sink can splice in whole; a short one is
  // copied straight into the sink's buffer without that extra object.
  if (x.size() > Sink::Options{}.copyLimit)
    s.append(Bytes::copy(x));
  else
    s.append(std::string_view(x));
}
std::optional<std::string> Serialize<std::string>::read(Cursor& c) {
  auto b = readLengthFrame(c);
  if (!b) return std::nullopt;
  // Built from pointer and length, so zero bytes inside the string survive.
  return std::string(reinterpret_cast<const char*>(b->data()), b->size());
}
Put Serialize<std::string>::put(const std::string& x) { return Serialize<Bytes>::put(Bytes::copy(x)); }
Get<std::string> Serialize<std::string>::get() {
  static const Get<std::string> g = Serialize<Bytes>::get().map([](const Bytes& b) { return b.toString(); });
  return g;
}

Put Serialize<platform::IntSet>::put(const platform::IntSet& xs) {
  return putIntSetOf(&Serialize<std::int64_t>::put, xs);
}
Get<platform::IntSet> Serialize<platform::IntSet>::get() {
  return Serialize<std::vector<std::int64_t>>::get().map(internal::toIntSet);
}

// ---- sum tags ------------------------------------------------------------------

int sumTagWidth(std::uint64_t n) {
  // Codes run from 0 to n - 1, so the width follows the highest code and not n: 256 constructors
  // still fit one byte, 257 need two. Without the test for 0 the subtraction would wrap and give a
  // width of 8.
  const std::uint64_t top = n == 0 ? 0 : n - 1;
  return top <= 0xFF ? 1 : top <= 0xFFFF ? 2 : top <= 0xFFFFFFFF ? 4 : 8;
}
// code must be below n. That is not checked here, and bits beyond the width are dropped: with n =
// 3, a code of 256 would be written as 00.
void writeSumTag(Sink& s, std::uint64_t n, std::uint64_t code) {
  const int w = sumTagWidth(n);
  std::uint8_t* p = s.ensure(static_cast<std::size_t>(w));
  for (int k = 0; k < w; ++k) p[k] = static_cast<std::uint8_t>(code >> (8 * (w - 1 - k)));
  s.advance(static_cast<std::size_t>(w));
}
Put putSumTag(std::uint64_t n, std::uint64_t code) {
  switch (sumTagWidth(n)) {
    case 1:
      return putWord8(static_cast<std::uint8_t>(code));
    case 2:
      return putWord16be(static_cast<std::uint16_t>(code));
    case 4:
      return putWord32be(static_cast<std::uint32_t>(code));
    default:
      return putWord64be(code);
  }
}
Get<std::uint64_t> getSumTag(std::uint64_t n) {
  // Starts as the eight-byte reader, which the default case keeps; the narrower ones replace it
  // and widen their result to the common type.
  Get<std::uint64_t> raw = getWord64be();
  switch (sumTagWidth(n)) {
    case 1:
      raw = getWord8().map([](std::uint8_t v) { return std::uint64_t{v}; });
      break;
    case 2:
      raw = getWord16be().map([](std::uint16_t v) { return std::uint64_t{v}; });
      break;
    case 4:
      raw = getWord32be().map([](std::uint32_t v) { return std::uint64_t{v}; });
      break;
    default:
      break;
  }
  return raw.bind([n](std::uint64_t t) {
    // With n = 3 the one-byte tag 3 is refused. With n = 0 no tag can pass.
    if (t >= n) return failDesc<std::uint64_t>("Unknown encoding for constructor");
    return pureGet(t);
  });
}
std::optional<std::uint64_t> readSumTag(Cursor& c, std::uint64_t n) {
  const auto w = static_cast<std::size_t>(sumTagWidth(n));
  if (c.left() < w) return std::nullopt;
  std::uint64_t t = 0;
  for (std::size_t k = 0; k < w; ++k) t = (t << 8) | c.p[k];
  // The cursor has not moved yet, so get can read the same tag again and report the failure.
  if (t >= n) return std::nullopt;
  c.p += w;
  return t;
}

namespace {
// A malloc'd buffer grown by realloc (large blocks move without copying).
class GrowBuffer {
 public:
  GrowBuffer() = default;
  // The buffer owns p_ and frees it in the destructor; a copy would free the same block twice.
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;
  ~GrowBuffer() { std::free(p_); }
  void append(const Bytes& b) {
    // n_ never exceeds cap_, so the difference cannot wrap, whereas n_ + b.size() might.
    if (b.size() > cap_ - n_) grow(b.size());
    std::memcpy(p_ + n_, b.data(), b.size());
    n_ += b.size();
  }
  Bytes finish() {
    if (n_ == 0) return Bytes();
    // Ownership passes to the returned Bytes, whose owner is made for a malloc'd block. Clearing
    // the pointer keeps the destructor from freeing it too, and clearing the sizes leaves an empty
    // buffer that can be filled again. The block keeps any spare capacity, as it is not shrunk.
    std::uint8_t* p = std::exchange(p_, nullptr);
    const std::size_t n = std::exchange(n_, 0);
    cap_ = 0;
    return Bytes(platform::detail::mallocOwner(p), p, n);
  }

 private:
  void grow(std::size_t more) {
    // Doubling keeps the number of reallocations low, and the first block is at least 65536 bytes.
    // For 200000 bytes into an empty buffer, want goes 65536, 131072, 262144.
    std::size_t want = std::max<std::size_t>(cap_ * 2, 1 << 16);
    while (want - n_ < more) want = Bytes::checkedSum(want, want);
    // The result goes to q first: when realloc fails the old block is still valid, and p_ must go
    // on pointing at it for the destructor to free.
    void* q = std::realloc(p_, want);
    if (q == nullptr) throw std::bad_alloc();
    p_ = static_cast<std::uint8_t*>(q);
    cap_ = want;
  }
  std::uint8_t* p_ = nullptr;
  std::size_t n_ = 0, cap_ = 0;
};
}  // namespace

Bytes internal::writeStrict(const std::function<void(Sink&)>& w) {
  // Small chunks, each copied out as soon as it is complete, so the chunk
  // buffers are reused while the result grows in place.
  GrowBuffer out;
  // The sink's callback refers to out, which is declared before the sink and therefore destroyed
  // after it.
  Sink s(Sink::Options{65536, 65536, Sink::Options{}.copyLimit}, [&out](const Bytes& c) { out.append(c); });
  w(s);
  // Hands over the last, partly filled chunk; calling out.finish() before this would lose the end
  // of the output.
  s.finishChunks();
  return out.finish();
}

const internal::NodeP& internal::nodeOnce(NodeCell& cell, NodeP (*make)()) {
  // The reference leads to the published node itself, not to a copy, so it must not be used after
  // the cell is gone. make is a plain function pointer and can carry no state of its own.
  return *platform::detail::publishOnce(cell, [make] { return std::make_unique<const NodeP>(make()); });
}

void internal::noConstructor() { throw platform::Error("brickle: the value has no constructor to write"); }

Put Serialize<std::u32string>::put(const std::u32string& s) {
  return Serialize<std::vector<char32_t>>::put(std::vector<char32_t>(s.begin(), s.end()));
}
Get<std::u32string> Serialize<std::u32string>::get() {
  return Serialize<std::vector<char32_t>>::get().map(
      [](const std::vector<char32_t>& cs) { return std::u32string(cs.begin(), cs.end()); });
}
// Must give the same bytes as put, which goes through the vector instance. The count is of
// characters, not bytes: U+00E9 alone is a count of 1 followed by C3 A9, while a std::string
// holding those two bytes has a count of 2. A character out of range throws after the count and
// the characters before it have reached the sink.
void Serialize<std::u32string>::write(platform::Sink& s, const std::u32string& x) {
  s.writeBe(static_cast<std::uint64_t>(x.size()));
  for (char32_t c : x) Serialize<char32_t>::write(s, c);
}
std::optional<std::u32string> Serialize<std::u32string>::read(internal::Cursor& c) {
  auto cs = Serialize<std::vector<char32_t>>::read(c);
  if (!cs) return std::nullopt;
  return std::u32string(cs->begin(), cs->end());
}

}  // namespace brickle
