// The number writers (plain decimal integers, decimals: exponents 0 to
// 1024 as the integer coefficient and that many zeros, other exponents in
// the decimal's general form) and the fixed tokens: the literals null,
// true, false, [], {} and the ASCII pieces of 2, 4 or 5 characters.
#include <Data/Orvane/Encoding/Builder.hpp>

#include <platform/detail/digits.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvane::builder {

using platform::Sink;
using platform::detail::digits::writeI64;
using platform::detail::digits::writeU64;

namespace {

inline void putLiteral(Sink& s, std::string_view lit) {
  std::uint8_t* p = s.ensure(lit.size());
  std::memcpy(p, lit.data(), lit.size());
  s.advance(lit.size());
}

// Writes n ASCII zeros, in as many pieces as the buffers need.
void zeros(Sink& s, std::uint64_t n) {
  static constexpr std::uint8_t block[64] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  while (n > 0) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof block));
    s.appendCopy({block, k});
    n -= k;
  }
}

// The general format of a decimal c × 10^e (c a non-zero 64-bit value,
// e < 0), the same text as platform::Decimal::appendTo: trailing zeros of
// the coefficient are dropped; fixed notation when the scientific exponent
// lies in -1..6, otherwise d.ddd e exponent.
void generalSmall(Sink& s, std::int64_t c, std::int64_t e) {
  const bool neg = c < 0;
  std::uint64_t m = neg ? std::uint64_t{0} - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
  std::int64_t z = 0;
  while (m % 10 == 0) {
    m /= 10;
    ++z;
  }
  // The digits, then room so that fixed-size copies may read past them.
  std::uint8_t digits[48] = {};
  const auto n = static_cast<std::size_t>(writeU64(digits, m) - digits);
  // e < 0 and z + n <= 39, so this never overflows.
  const std::int64_t sci = e + z + static_cast<std::int64_t>(n) - 1;
  std::uint8_t* const start = s.ensure(64);
  std::uint8_t* p = start;
  if (neg) *p++ = '-';
  if (sci >= -1 && sci <= 6) {
    const auto intLen = static_cast<std::size_t>(sci + 1);
    if (intLen == 0) {
      *p++ = '0';
      *p++ = '.';
      std::memcpy(p, digits, 24);
      p += n;
    } else if (n <= intLen) {
      std::memcpy(p, digits, 8);
      p += n;
      for (std::size_t i = n; i < intLen; ++i) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    } else {
      std::memcpy(p, digits, 8);
      p += intLen;
      *p++ = '.';
      std::memcpy(p, digits + intLen, 24);
      p += n - intLen;
    }
  } else {
    *p++ = digits[0];
    *p++ = '.';
    if (n > 1) {
      std::memcpy(p, digits + 1, 24);
      p += n - 1;
    } else {
      *p++ = '0';
    }
    *p++ = 'e';
    p = writeI64(p, sci);
  }
  s.advance(static_cast<std::size_t>(p - start));
}

}  // namespace

// ---- literals ---------------------------------------------------------------------

void null_(Sink& s) { putLiteral(s, "null"); }
void bool_(Sink& s, bool b) {
  std::uint8_t* p = s.ensure(5);
  if (b) {
    std::memcpy(p, "true", 4);
    s.advance(4);
  } else {
    std::memcpy(p, "false", 5);
    s.advance(5);
  }
}
void emptyArray_(Sink& s) { putLiteral(s, "[]"); }
void emptyObject_(Sink& s) { putLiteral(s, "{}"); }

// ---- numbers --------------------------------------------------------------------------

void int64Dec(Sink& s, std::int64_t v) {
  std::uint8_t* p = s.ensure(20);
  s.advance(static_cast<std::size_t>(writeI64(p, v) - p));
}

void word64Dec(Sink& s, std::uint64_t v) {
  std::uint8_t* p = s.ensure(20);
  s.advance(static_cast<std::size_t>(writeU64(p, v) - p));
}

void integerDec(Sink& s, const platform::Integer& v) {
  if (v.isSmall()) {
    int64Dec(s, v.wrapTo<std::int64_t>());
    return;
  }
  std::string digits;
  v.appendTo(digits);
  s.append(std::string_view(digits));
}

void scientific(Sink& s, const platform::Decimal& d) {
  const platform::Integer& c = d.coefficient();
  const std::int64_t e = d.base10Exponent();
  if (e >= 0 && e <= 1024) {
    integerDec(s, c);
    if (e != 0 && !c.isZero()) zeros(s, static_cast<std::uint64_t>(e));
    return;
  }
  if (e < 0 && c.isSmall()) {
    const auto v = c.wrapTo<std::int64_t>();
    if (v == 0) {
      putLiteral(s, "0.0");
    } else {
      generalSmall(s, v, e);
    }
    return;
  }
  std::string out;
  d.appendTo(out);
  s.append(std::string_view(out));
}

// ---- fixed ASCII pieces --------------------------------------------------------------

namespace {
inline std::uint8_t ascii(char32_t c) noexcept { return static_cast<std::uint8_t>(c & 0x7F); }
}  // namespace

void ascii2(Sink& s, T cs) {
  std::uint8_t* p = s.ensure(2);
  p[0] = ascii(cs.first);
  p[1] = ascii(cs.second);
  s.advance(2);
}
void ascii4(Sink& s, std::pair<T, T> cs) {
  std::uint8_t* p = s.ensure(4);
  p[0] = ascii(cs.first.first);
  p[1] = ascii(cs.first.second);
  p[2] = ascii(cs.second.first);
  p[3] = ascii(cs.second.second);
  s.advance(4);
}
void ascii5(Sink& s, std::pair<char32_t, std::pair<T, T>> cs) {
  std::uint8_t* p = s.ensure(5);
  p[0] = ascii(cs.first);
  p[1] = ascii(cs.second.first.first);
  p[2] = ascii(cs.second.first.second);
  p[3] = ascii(cs.second.second.first);
  p[4] = ascii(cs.second.second.second);
  s.advance(5);
}

}  // namespace orvane::builder
