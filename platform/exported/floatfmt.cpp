// Shortest round-trip formatting of float and double
// (platform/numeric/floatfmt.hpp). Every library carries this code and
// exports it; the libraries' own code calls the hidden copies in
// platform::detail, which bind inside the library.
//
// writeOf takes one of three roads by the value's bits: the short road,
// for a decimal of few digits held exactly (floatfmt/exact.hpp); the usual
// step, one product, and for the values it leaves the exact step
// (floatfmt/shortest.hpp). The digits are then laid out in the printed
// form (floatfmt/layout.hpp), from the tables of floatfmt/powers.hpp. The
// parts are headers of this one unit (internal names, included here alone)
// so that each road is compiled as one body. The short road has a second
// body for x86-64 with AVX2, FMA, BMI1 and BMI2 (writeShortWide), which
// the entry takes where the processor has them.

#include <platform/numeric/floatfmt.hpp>
#include <platform/core/inline.hpp>

#include "floatfmt/exact.hpp"
#include "floatfmt/layout.hpp"
#include "floatfmt/shortest.hpp"
#include "floatfmt/wide.hpp"

#include <platform/detail/digits.hpp>
#include <platform/detail/simd.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

namespace {

// The shortest digits of a finite non-zero x in r; returns the scientific
// exponent (x = D[0].D[1..] × 10^sci).
template <class F>
SUITE_INLINE inline int digitsOf(F x, Row& r) noexcept {
  const auto bits = std::bit_cast<BitsOf<F>>(x);
  Decimal10 v;
  if (!exactDecimal<F>(x, bits, v)) v = decimalOf<F>(bits);
  fillRow<std::is_same_v<F, float>>(r, v.d);
  return 17 - r.first + v.k;
}

// The values the usual step leaves, by the exact step (a call of its own, so
// that the usual step keeps no register across a call). The infinities and
// NaN come here too, and a float's zero (the short road's test leaves them
// to the usual road, whose step leaves them): "0.0", as the reference has
// it for zero (the callers write no infinity nor NaN).
SUITE_INLINE inline char* writeZero(char* p) noexcept {
  std::memcpy(p, "0.0", 3);
  return p + 3;
}
template <class F>
SUITE_NOINLINE char* writeExact(char* p, BitsOf<F> bits) noexcept {
  constexpr BitsOf<F> expBits = Width<F>::infinity;
  if ((bits & expBits) == expBits) return writeZero(p);
  // (A double's zero takes the short road: ShortTables.)
  if (!ShortTables<F>::byShift && static_cast<BitsOf<F>>(bits << 1) == 0) return writeZero(p);
  return layOutAny<F>(p, shortest<F>(bits));
}

// Every finite non-zero x that is not a short exact decimal in the fixed
// form, nor a binade's lowest significand (and zero, the subnormals, the
// infinities and NaN, which the usual step leaves): its digits by the
// usual step when it decides (filled to all places with at most
// Width<F>::fillSteps steps of ten), else by the exact step.
template <class F>
SUITE_INLINE inline char* writeUsualOf(char* p, BitsOf<F> bits) noexcept {
  using W = Width<F>;
  Decimal10 v;
  if (W::fast(bits, v)) [[likely]] {
    constexpr std::uint64_t filled = kPow10[W::places - 1];
    if (v.d < filled) {
      v.d *= 10;
      --v.k;
      if constexpr (W::fillSteps > 1) {
        if (v.d < filled) {
          v.d *= 10;
          --v.k;
        }
      }
    }
    return layOut<F>(p, v.d, v.k + W::places - 1);
  }
  return writeExact<F>(p, bits);
}
SUITE_NOINLINE char* writeUsual(char* p, std::uint64_t bits) noexcept { return writeUsualOf<double>(p, bits); }
SUITE_NOINLINE char* writeUsual(char* p, std::uint32_t bits) noexcept { return writeUsualOf<float>(p, bits); }

// A short exact decimal v (v.d below 10^15, below 10^6 for a float, not
// zero) in the fixed form from its digits in Tail<F>'s lanes, or in the
// scientific form by layOutAny. (Out of line: where the byte shuffle
// serves, its frame and registers cost the short road.)
template <class F>
SUITE_NOINLINE char* writeShortFixed(char* p, Decimal10 v) noexcept {
  alignas(16) std::uint8_t row[32];
  const Tail<F> t(v.d, row);
  constexpr auto lanes = static_cast<long>(Tail<F>::lanes);
  const long frac = -static_cast<long>(v.k);
  const long intLen = lanes - static_cast<long>(t.lead()) - frac;
  if (static_cast<unsigned long>(intLen) > 7) return layOutAny<F>(p, v);
  const long whole = intLen == 0 ? 1 : intLen;
  t.store(p, static_cast<unsigned>(lanes - frac - whole));
  p[whole] = '.';
  // The fraction's digits; with none, a '0'.
  t.storeAfter(p + whole + 1, static_cast<unsigned>(lanes - frac));
  return p + whole + 1 + (frac == 0 ? 1 : frac);
}

// The values the short road's test leaves after its product: every other
// normal x, by the usual road, or a binade's lowest significand (its
// interval narrower below; no low bits set, so only this road brings it)
// by the exact step.
template <class F>
SUITE_INLINE inline char* writeNotShort(char* p, BitsOf<F> bits) noexcept {
  constexpr BitsOf<F> fraction = (BitsOf<F>{1} << Width<F>::mantBits) - 1;
  return (bits & fraction) == 0 ? writeExact<F>(p, bits) : writeUsual(p, bits);
}

// The usual road, in line or out (see Width<F>::usualInLine).
template <class F>
SUITE_INLINE inline char* writeUsualBy(char* p, BitsOf<F> bits) noexcept {
  if constexpr (Width<F>::usualInLine) {
    return writeUsualOf<F>(p, bits);
  } else {
    return writeUsual(p, bits);
  }
}

// A short exact decimal has at least three (float: four) zero bits at the
// bottom of its significand: its odd part m × 5^k below 10^15 (10^6) has
// at most 50 (20) bits. Zero and the infinities have none set either.
template <class F>
SUITE_INLINE inline bool mayBeShort(BitsOf<F> bits) noexcept {
  return (bits & Width<F>::shortLowBits) == 0;
}

// The short road from its test on, p past the sign: a short exact decimal
// in its printed form, every other x by the roads it leaves to. (Shuffle
// false: the layout without the byte shuffle, wherever it runs; the tests
// compare both.)
template <class F, bool Shuffle>
SUITE_INLINE inline char* writeShortOf(char* p, BitsOf<F> bits, F x) noexcept {
  constexpr bool isDouble = std::is_same_v<F, double>;
  unsigned i;
  if (!shortIndex<F>(bits, i)) return writeUsualBy<F>(p, bits);
  F y;
  if (!shortProduct<F>(x, i, y)) return writeNotShort<F>(p, bits);
  const Decimal10 v = {static_cast<std::uint64_t>(static_cast<std::int64_t>(y)),
                       -static_cast<int>(shortTables<F>.places[i])};
  if (v.d == 0) [[unlikely]]
    return writeZero(p);
  // v.d below 10^15 (a float's below 10^6), no trailing zeros when it has a
  // fraction: the shuffle's layout where there is one, else from its digits
  // zero-padded to all the lanes of Tail<F> (sixteen, eight), in the fixed
  // form the integer part (or the zero before the point) and the fraction
  // each stored whole.
  constexpr std::uint64_t e8 = 100000000ULL;
  const auto hi = isDouble ? static_cast<std::uint32_t>(v.d / e8) : 0U;
  const auto lo = static_cast<std::uint32_t>(v.d - std::uint64_t{hi} * e8);
  if (Shuffle && byteShuffle) return placeShort<F>(p, hi, lo, v, shortTables<F>.point[i]);
  return writeShortFixed<F>(p, v);
}
template <class F, bool Shuffle>
SUITE_NOINLINE char* writeShort(char* p, BitsOf<F> bits, F x) noexcept {
  return writeShortOf<F, Shuffle>(p, bits, x);
}

#if defined(PLATFORM_SIMD_SSE2)
// ---- the wide body (AVX2, FMA, BMI1 and BMI2) ------------------------------------
// The short road's digits made by the wide kernel (simd::digitLanesOf,
// straight from the product y) and laid out by one byte shuffle: the lanes
// not zero as a mask, its lowest bit (the first digit's lane) in the window
// of the fixed form (ShortTables::window) or else the scientific form, and
// the first printed lane the first digit's or, with no integer part, the
// zero's before the point (the bit of the lane before the point set in the
// mask).
template <class F>
SUITE_NOINLINE [[PLATFORM_SIMD_WIDE]] char* writeShortWide(char* p, BitsOf<F> bits, F x) noexcept {
  constexpr auto& t = shortTables<F>;
  unsigned i;
  if (!shortIndex<F>(bits, i)) return writeUsualBy<F>(p, bits);
  F y;
  if (!shortProduct<F>(x, i, y)) return writeNotShort<F>(p, bits);
  const __m128i lanes = _mm_add_epi8(detail::simd::digitLanesOf(static_cast<double>(y)),
                                     _mm_setr_epi8('.', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                                   '0', '0'));
  // (Lane 0, the point, against '/' rather than '.': the same mask, and a
  // constant of its own, read by the comparison from memory.)
  const auto nonZero = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpgt_epi8(lanes, _mm_setr_epi8('/', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'))));
  // The first digit's lane alone (kept as one instruction: the compiler
  // would spread it over the test).
  std::uint32_t first = _blsi_u32(nonZero);
  SUITE_OPAQUE(first);
  if ((first & t.window[i]) == 0) [[unlikely]] {
    // Zero (no lane set, as for no fixed form), or the scientific form.
    if (nonZero == 0) return writeZero(p);
    return layOutAny<F>(p, {static_cast<std::uint64_t>(static_cast<std::int64_t>(y)), -static_cast<int>(t.places[i])});
  }
  const auto s = static_cast<unsigned>(std::countr_zero(nonZero | t.pointBit[i]));
  const std::uint8_t* const row = reinterpret_cast<const std::uint8_t*>(&t) + t.row[i];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_shuffle_epi8(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + s))));
  return p + row[31] - s;
}

// Whether this processor runs the wide body (asked once, as the library
// loads).
const bool wideForm = detail::simd::hasWideForm();
#else
constexpr bool wideForm = false;
template <class F>
char* writeShortWide(char* p, BitsOf<F> bits, F x) noexcept {
  return writeShort<F, true>(p, bits, x);
}
#endif

// The short road the writers take, through a pointer: the wide body where
// the processor runs it, set as the library loads (until then the other
// body, which prints the same bytes). The entry writes the sign and sends
// the values that cannot be short to the usual road itself, so that only
// the short road's test pays the jump.
template <class F>
using ShortRoad = char* (*)(char*, BitsOf<F>, F) noexcept;
template <class F>
constinit ShortRoad<F> chosenShort = &writeShort<F, true>;
const bool shortChosen = [] {
  if (wideForm) {
    __atomic_store_n(&chosenShort<double>, &writeShortWide<double>, __ATOMIC_RELAXED);
    __atomic_store_n(&chosenShort<float>, &writeShortWide<float>, __ATOMIC_RELAXED);
  }
  return true;
}();

// The printed form of x at out, the short road by the one `road` gives.
template <class F, class Road>
SUITE_INLINE inline char* writeOf(char* out, F x, Road road) noexcept {
  static_assert(std::is_same_v<F, double> || std::is_same_v<F, float>);
  const auto bits = std::bit_cast<BitsOf<F>>(x);
  char* p = out;
  *p = '-';
  p += bits >> (sizeof(F) * 8 - 1);
  if (!mayBeShort<F>(bits)) return writeUsualBy<F>(p, bits);
  return road()(p, bits, x);
}
template <class F>
SUITE_INLINE inline char* writeChosen(char* out, F x) noexcept {
  // (Read as an atomic, so that the usual road's values do not load it
  // too, before the test.)
  return writeOf(out, x, [] { return __atomic_load_n(&chosenShort<F>, __ATOMIC_RELAXED); });
}
template <class F>
SUITE_INLINE inline char* writeForm(detail::ShortestForm f, char* out, F x) noexcept {
  using detail::ShortestForm;
  return f == ShortestForm::wide && wideForm ? writeOf(out, x, [] { return &writeShortWide<F>; })
         : f == ShortestForm::unshuffled     ? writeOf(out, x, [] { return &writeShort<F, false>; })
                                             : writeOf(out, x, [] { return &writeShort<F, true>; });
}

template <class F>
ShortestDigits shortestOf(F x) noexcept {
  ShortestDigits d;
  if (x == 0 || !std::isfinite(x)) {
    d.buffer[0] = '0';
    d.length = 1;
    return d;
  }
  Row r;
  const int sci = digitsOf(x, r);
  std::memcpy(d.buffer, r.b + r.first, static_cast<std::size_t>(r.count));
  d.length = r.count;
  d.exponent = sci + 1;
  return d;
}

// The printed number for the digits D at p (see appendGeneralNumber); p has
// room for D's length and 28 bytes more. Returns the end.
char* writeGeneral(char* p, bool negative, std::string_view digits, long long sciExponent) noexcept {
  const auto put = [&p](std::string_view v) {
    std::memcpy(p, v.data(), v.size());
    p += v.size();
  };
  if (negative) *p++ = '-';
  if (digits == "0") {
    put("0.0");
    return p;
  }
  if (sciExponent >= -1 && sciExponent <= 6) {
    const auto intLen = static_cast<std::size_t>(sciExponent + 1);  // 0..7
    if (intLen == 0) {
      put("0.");
      put(digits);
    } else if (digits.size() <= intLen) {
      put(digits);
      for (std::size_t k = digits.size(); k < intLen; ++k) *p++ = '0';
      put(".0");
    } else {
      put(digits.substr(0, intLen));
      *p++ = '.';
      put(digits.substr(intLen));
    }
    return p;
  }
  *p++ = digits[0];
  *p++ = '.';
  if (digits.size() > 1) {
    put(digits.substr(1));
  } else {
    *p++ = '0';
  }
  *p++ = 'e';
  return std::to_chars(p, p + 21, sciExponent).ptr;
}

}  // namespace

void appendGeneralNumber(std::string& out, bool negative, std::string_view digits, long long sciExponent) {
  const std::size_t at = out.size();
  out.resize(at + digits.size() + 28);
  char* const end = writeGeneral(out.data() + at, negative, digits, sciExponent);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

namespace detail {
char* writeShortest(char* out, double x) noexcept { return writeChosen(out, x); }
char* writeShortest(char* out, float x) noexcept { return writeChosen(out, x); }
char* writeShortestUnshuffled(char* out, double x) noexcept { return writeForm(ShortestForm::unshuffled, out, x); }
char* writeShortestUnshuffled(char* out, float x) noexcept { return writeForm(ShortestForm::unshuffled, out, x); }
bool hasShortestForm(ShortestForm f) noexcept { return f != ShortestForm::wide || wideForm; }
char* writeShortestBy(ShortestForm f, char* out, double x) noexcept { return writeForm(f, out, x); }
char* writeShortestBy(ShortestForm f, char* out, float x) noexcept { return writeForm(f, out, x); }
}  // namespace detail

// The exported names (declared with the export macro): the same bodies.
char* writeShortest(char* out, double x) noexcept { return writeChosen(out, x); }
char* writeShortest(char* out, float x) noexcept { return writeChosen(out, x); }

namespace {

template <class F>
void appendShortestOf(std::string& out, F x) {
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += std::signbit(x) ? "-Infinity" : "Infinity";
    return;
  }
  char buf[kShortestMax];
  out.append(buf, detail::writeShortest(buf, x));
}

// Negative numbers (negative zero and -Infinity included) are parenthesised
// above precedence 6.
template <class F>
void showFloating(int prec, F x, std::string& out) {
  showParen(prec > 6 && !std::isnan(x) && std::signbit(x), out, [&] { appendShortestOf(out, x); });
}

}  // namespace

ShortestDigits shortestDigits(double x) noexcept { return shortestOf(x); }
ShortestDigits shortestDigits(float x) noexcept { return shortestOf(x); }
void appendShortest(std::string& out, double x) { appendShortestOf(out, x); }
void appendShortest(std::string& out, float x) { appendShortestOf(out, x); }

void Show<double>::showsPrec(int prec, double x, std::string& out) { showFloating(prec, x, out); }
void Show<float>::showsPrec(int prec, float x, std::string& out) { showFloating(prec, x, out); }

}  // namespace platform
