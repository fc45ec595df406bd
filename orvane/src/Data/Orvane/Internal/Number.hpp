#pragma once
// The number scanner every JSON road runs (the value parser, the pull
// reader, the token road): one pass over the bytes of a number that finds
// its parts (integer digits, fraction, exponent), folds its digits into one
// 64-bit word on the way and reads its written exponent. The scan stops at
// the first byte the grammar cannot take and says why; each road words that
// failure its own way and builds what it needs from the parts: the
// coefficient (`coefficientOf`), the decimal's exponent
// (`platform::Decimal::readExponent`), or the word and a power of ten
// (`small`, `exponent`) for a 64-bit integer or the nearest double or float
// (`platform::detail::nearestFloating`, which Decimal::toDouble and toFloat
// take too).
//
// The scanner takes no sign: a road reads its own ('-' only, or '+' too).

#include <Data/Orvane/Internal/Digits.hpp>
#include <platform/core/inline.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane::internal {

struct NumberScan {
  enum class Stop : std::uint8_t {
    done,         // a number ends at `end`
    noDigit,      // no digit at `end`, where the integer part begins
    leadingZero,  // an integer part of several digits begins with 0 (`end` after them)
    noFraction,   // no digit at `end`, after the '.'
    noExponent,   // no digit at `end`, after the 'e' and its sign
  };
  const std::uint8_t* intEnd = nullptr;     // the integer digits: [start, intEnd)
  const std::uint8_t* fracBegin = nullptr;  // the fraction digits: [fracBegin, fracEnd), empty when none
  const std::uint8_t* fracEnd = nullptr;
  const std::uint8_t* expAt = nullptr;  // the 'e' or 'E', or nullptr
  const std::uint8_t* end = nullptr;
  // The integer and fraction digits as one number, modulo 2^64 (exact for
  // up to 19 digits).
  std::uint64_t digits = 0;
  // The written exponent (0 without one); once its magnitude passes
  // platform::Decimal::maxWrittenExponent, `expBeyond` and no longer exact.
  platform::detail::Int128 written = 0;
  bool expBeyond = false;
  bool hasFraction = false;
  Stop stop = Stop::done;
  // Whether a number scanned to its end is exactly digits × 10^exponent:
  // at most 18 digits and a written exponent below 1000 in magnitude (what
  // a 64-bit integer and the double and float conversion,
  // platform::detail::nearestFloating, take). Found on the way, so that a
  // number without an exponent part is decided without one in line.
  bool small = false;
  std::int64_t exponent = 0;  // the written exponent less the fraction's digits, when small

  constexpr std::uint64_t intDigits(const std::uint8_t* start) const noexcept {
    return static_cast<std::uint64_t>(intEnd - start);
  }
  constexpr std::uint64_t fracDigits() const noexcept { return static_cast<std::uint64_t>(fracEnd - fracBegin); }
};

namespace numberscan {

// Whether a byte may belong to a number, by its code.
inline constexpr std::array<bool, 256> numberBytes = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("0123456789.eE+-")) t[static_cast<std::uint8_t>(c)] = true;
  return t;
}();

}  // namespace numberscan

// The end of the run from p (at most e) of bytes that may belong to a
// number: digits, '.', 'e', 'E', '+' and '-'. A road that takes input in
// pieces gathers such a run before it scans.
inline const std::uint8_t* numberRunEnd(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  while (p < e && numberscan::numberBytes[*p]) ++p;
  return p;
}

// The number from p (after any sign) up to at most end, the whole of it
// when the bytes there are the end of the input. Runs while compiling too
// (the JSON-literal checker). The parts are plain locals and the scan is
// built where it stops (by a step forced in line: a call would take the
// locals' addresses), so that in line it lives in registers.
SUITE_INLINE constexpr NumberScan scanNumber(const std::uint8_t* p, const std::uint8_t* end) noexcept {
  using numberscan::isDigit;
  using Stop = NumberScan::Stop;
  const std::uint8_t* const start = p;
  std::uint64_t v = 0;
  const std::uint8_t* const intEnd = p = numberscan::foldDigits(p, end, v);
  const std::uint8_t *fracBegin = p, *fracEnd = p, *expAt = nullptr;
  platform::detail::Int128 written = 0;
  bool beyond = false, small = false;
  std::int64_t exponent = 0;
  const auto stopped = [&](Stop why) SUITE_INLINE_LAMBDA {
    return NumberScan{intEnd, fracBegin, fracEnd, expAt, p, v, written, beyond, fracBegin != intEnd, why, small, exponent};
  };
  if (p == start) return stopped(Stop::noDigit);
  if (*start == '0' && p - start > 1) return stopped(Stop::leadingZero);
  std::ptrdiff_t count = p - start;
  if (p < end && *p == '.') {
    fracBegin = ++p;
    fracEnd = p = numberscan::foldDigits(p, end, v);
    if (p == fracBegin) return stopped(Stop::noFraction);
    count += p - fracBegin;
    exponent = fracBegin - p;
  }
  if (p == end || (*p | 0x20) != 'e') {
    small = count <= 18;
    return stopped(Stop::done);
  }
  expAt = p++;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !isDigit(*p)) return stopped(Stop::noExponent);
  for (; p < end && isDigit(*p); ++p) {
    if (!beyond) {
      written = written * 10 + (*p - '0');
      beyond = written > platform::Decimal::maxWrittenExponent;
    }
  }
  if (negative) written = -written;
  small = count <= 18 && written < 1000 && written > -1000;
  if (small) exponent += static_cast<std::int64_t>(written);
  return stopped(Stop::done);
}

// The stored exponent of a scanned number and the trailing fraction zeros
// it drops (platform::Decimal::readExponent); nothing when out of range.
// (Without an exponent part the stored exponent is minus the fraction's
// length, which no input in memory takes out of range.)
constexpr std::optional<platform::Decimal::ReadExponent> exponentOf(const NumberScan& s) noexcept {
  const std::uint64_t nFrac = s.fracDigits();
  if (!s.expAt) return platform::Decimal::ReadExponent{-static_cast<std::int64_t>(nFrac), 0};
  if (s.expBeyond) return std::nullopt;
  std::uint64_t zeros = 0;
  if (s.written - static_cast<platform::detail::Int128>(nFrac) < INT64_MIN) {
    while (zeros < nFrac && s.fracEnd[-1 - static_cast<std::ptrdiff_t>(zeros)] == '0') ++zeros;
  }
  return platform::Decimal::readExponent(s.written, nFrac, zeros);
}

// The coefficient of a scanned number (start: its first digit), negated
// when `negative`: the integer and fraction digits, less the last
// `droppedZeros` of the fraction. Throws platform::Error ("Integer too
// large") for more significant digits than an Integer holds, before
// converting any. (The long form takes the parts it reads by value, so that
// a scan in line stays in registers; `digits` is the folded word, or ~0 when
// zeros are dropped: no run of up to 19 digits folds to it.)
ORVANE_API platform::Integer longCoefficient(const std::uint8_t* start, const std::uint8_t* intEnd,
                                             const std::uint8_t* fracBegin, std::uint64_t nFrac, std::uint64_t digits,
                                             bool negative);
inline platform::Integer coefficientOf(const std::uint8_t* start, const NumberScan& s, bool negative = false,
                                       std::uint64_t droppedZeros = 0) {
  if (droppedZeros == 0 && s.intDigits(start) + s.fracDigits() <= 18) {
    const auto v = static_cast<std::int64_t>(s.digits);
    return platform::Integer(negative ? -v : v);
  }
  return longCoefficient(start, s.intEnd, s.fracBegin, s.fracDigits() - droppedZeros,
                         droppedZeros == 0 ? s.digits : ~std::uint64_t{0}, negative);
}

inline constexpr std::string_view msgExponentRange = "Failed reading: exponent out of range";
// "Failed reading: " + what (a coefficient the integer refused).
ORVANE_API std::string failedReadingMessage(const char* what);

// Why a number scanned to its end has no decimal value.
enum class NumberRefusal : std::uint8_t { none, tooLarge, exponent };

// The coefficient (negated when `negative`) and the stored exponent of a
// number scanned to its end (stop done; start: its first digit). Refused,
// with the failure text in `message`: for more significant digits than an
// Integer holds (checked first), then for an exponent out of range. (In
// line: a call per number costs a few percent of a number-heavy parse.)
SUITE_INLINE inline NumberRefusal decimalParts(const std::uint8_t* start, const NumberScan& s, bool negative,
                                                         platform::Integer& coeff, std::int64_t& exponent,
                                                         std::string& message) {
  // The exponent is read first: it may drop trailing zeros of the fraction.
  const std::optional<platform::Decimal::ReadExponent> re = exponentOf(s);
  try {
    coeff = coefficientOf(start, s, negative, re ? re->droppedZeros : 0);
  } catch (const platform::Error& e) {
    message = failedReadingMessage(e.what());
    return NumberRefusal::tooLarge;
  }
  if (!re) message = msgExponentRange;
  else exponent = re->exponent;
  return re ? NumberRefusal::none : NumberRefusal::exponent;
}

}  // namespace orvane::internal
