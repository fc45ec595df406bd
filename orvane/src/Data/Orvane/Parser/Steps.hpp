#pragma once
// The scanning steps of the JSON value parser's grammar: the bytes at hand,
// a step's outcome, strings and numbers, and a step's outcome handed to the
// parser facility. The grammar (Parser/Internal.cpp) and the scanners it
// offers on the facility (Parser/Adapters.cpp) take them from here.

#include <Data/Orvane/Internal/Number.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Parser/Scan.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/text/parser.hpp>
#include <platform/text/text.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::internal::parsing {

using platform::Bytes;
using platform::Decimal;
using platform::Integer;
using platform::Text;

constexpr std::string_view msgSatisfy = "Failed reading: satisfy";
constexpr std::string_view msgTakeWhile1 = "Failed reading: takeWhile1";
constexpr std::string_view msgLeadingZero = "Failed reading: leading zero";
constexpr std::string_view msgNoEnd = "Failed reading: string without end";

// "Failed reading: " and the text.
inline std::string failedReading(std::string_view text) {
  return std::string(platform::parser::failedReadingPrefix).append(text);
}

// ---- input ----------------------------------------------------------------

// The bytes received so far: global positions [base, end) at data.
struct In {
  const std::uint8_t* data;
  std::uint64_t base;
  std::uint64_t end;
  bool complete;
  std::uint8_t at(std::uint64_t p) const { return data[p - base]; }
  const std::uint8_t* ptr(std::uint64_t p) const { return data + (p - base); }
};

using numberscan::isDigit;
using numberscan::littleEndian;
using numberscan::load64;

SUITE_INLINE inline std::uint64_t skipWs(const In& in, std::uint64_t p) {
  return p + static_cast<std::uint64_t>(spaceEnd(in.ptr(p), in.ptr(in.end)) - in.ptr(p));
}

// The outcome of a step: done, failed (recorded), or stopped where the
// bytes at hand end while more may come.
enum class Tok { ok, fail, more };

struct TokFail {
  std::uint64_t pos = 0;
  std::string message;
};

// ---- strings ----------------------------------------------------------------

// The progress of a string scan: resumed where it stopped.
struct StrScan {
  std::uint64_t bodyStart = 0;
  std::uint64_t off = 0;
  StringScan scan;
};

// The outcome of a string scan that did not close a plain body in the
// bytes at hand (see scanString).
SUITE_NOINLINE Tok stringOutcome(const In& in, StrScan& s, StringStop stop, Text& text, std::uint64_t& after,
                                    TokFail& f, TextArena* arena);

// Scans a string body from s.off. ok: *after = the position after the
// closing quotation mark, and the text made (placed by `arena` when there is
// one), except for a body of plain bytes when makePlain is false (s.scan.slow
// stays false: the body is the bytes from s.bodyStart to after - 1).
// The plain body closed in the bytes at hand is made in line; anything else
// is worded in stringOutcome.
SUITE_INLINE inline Tok scanString(const In& in, StrScan& s, Text& text, std::uint64_t& after, TokFail& f,
                                             TextArena* arena, bool makePlain = true) {
  const std::uint8_t* q = in.ptr(s.off);
  const StringStop stop = stringEnd(q, in.ptr(in.end), s.scan);
  s.off = in.base + static_cast<std::uint64_t>(q - in.data);
  if (stop == StringStop::quote && !s.scan.slow) [[likely]] {
    if (makePlain) text = plainText(in.ptr(s.bodyStart), static_cast<std::size_t>(s.off - s.bodyStart), arena);
    after = s.off + 1;
    return Tok::ok;
  }
  return stringOutcome(in, s, stop, text, after, f, arena);
}

// ---- numbers ------------------------------------------------------------------

// Scans the run of number bytes from *off; more when it reaches the end of
// the bytes received and more may come.
inline Tok scanNumberRun(const In& in, std::uint64_t& off) {
  off += static_cast<std::uint64_t>(numberRunEnd(in.ptr(off), in.ptr(in.end)) - in.ptr(off));
  return off == in.end && !in.complete ? Tok::more : Tok::ok;
}

// The number in [s, e) (as readNumber below) when it has a short form: an
// optional sign, then 1 to 7 integer digits, optionally a fraction, at most
// 18 digits in all (numberscan::shortDecimal), or 8 to 15 integer digits
// alone (numberscan::shortInteger), no exponent part, and 16 bytes at hand
// after the sign. Its coefficient is the folded digits and its
// exponent minus the fraction's length; `after` is the position after it.
// False for every other form (and every failure), which the full scan takes,
// finding the same value and end where this finds one. In line, so that a
// road builds its Decimal where it keeps it. (PlusSign false: a caller
// that never hands it a '+' saves its test.)
template <bool PlusSign = true>
SUITE_INLINE inline bool readShortNumber(const In& in, std::uint64_t s, std::uint64_t e,
                                                   std::int64_t& coefficient, std::int64_t& exponent,
                                                   std::uint64_t& after) {
  const bool neg = in.at(s) == '-';
  const std::uint64_t i = s + (neg || (PlusSign && in.at(s) == '+') ? 1 : 0);
  if (in.end - i < 16) return false;
  std::uint64_t v;
  unsigned nFrac;
  const std::uint8_t* const start = in.ptr(i);
  const std::uint8_t* q = numberscan::shortDecimal(start, in.ptr(e), v, nFrac);
  if (!q) [[unlikely]] {
    q = numberscan::shortInteger(start, in.ptr(e), v);
    if (!q) return false;
    nFrac = 0;
  }
  after = i + static_cast<std::uint64_t>(q - start);
  const auto c = static_cast<std::int64_t>(v);
  coefficient = neg ? -c : c;
  exponent = -static_cast<std::int64_t>(nFrac);
  return true;
}

// The number in [s, e) by the full scan: every byte there is a number
// byte, and what follows is a byte of another kind or the end of complete
// input. On complete input e may also be its end: every part stops at the
// first byte it cannot take, so the outcome is the one of the run of number
// bytes. (A road that tried readShortNumber itself calls this.)
inline Tok readNumberScanned(const In& in, std::uint64_t s, std::uint64_t e, Decimal& out, std::uint64_t& after,
                             TokFail& f, bool* hadExponent) {
  std::uint64_t i = s;
  bool neg = false;
  if (in.at(i) == '-' || in.at(i) == '+') {
    neg = in.at(i) == '-';
    ++i;
  }
  const std::uint8_t* const start = in.ptr(i);
  NumberScan n = scanNumber(start, in.ptr(e));
  const std::uint64_t stop = i + static_cast<std::uint64_t>(n.end - start);
  switch (n.stop) {
    case NumberScan::Stop::done: break;
    case NumberScan::Stop::leadingZero:
      f = {stop, std::string(msgLeadingZero)};
      return Tok::fail;
    case NumberScan::Stop::noDigit:
    case NumberScan::Stop::noFraction:
      // Nothing left of a complete input: it ended too soon.
      if (stop == e && e == in.end) {
        f = {in.end, std::string(platform::parser::notEnoughInputMessage)};
      } else {
        f = {stop, std::string(msgTakeWhile1)};
      }
      return Tok::fail;
    case NumberScan::Stop::noExponent:
      // No digit: the exponent part is given back and the number ends at the 'e'.
      n.end = n.expAt;
      n.expAt = nullptr;
      break;
  }
  after = i + static_cast<std::uint64_t>(n.end - start);
  if (hadExponent) *hadExponent = n.expAt != nullptr;
  Integer coeff;
  std::int64_t exponent = 0;
  const NumberRefusal why = decimalParts(start, n, neg, coeff, exponent, f.message);
  if (why == NumberRefusal::none) {
    out = Decimal(std::move(coeff), exponent);
    return Tok::ok;
  }
  // Beyond the big integers' size limit (over a billion digits) at the
  // number, an exponent out of range at its 'e'.
  f.pos = why == NumberRefusal::tooLarge ? i : i + static_cast<std::uint64_t>(n.expAt - start);
  return Tok::fail;
}

// The same, the short form (readShortNumber) tried first.
inline Tok readNumber(const In& in, std::uint64_t s, std::uint64_t e, Decimal& out, std::uint64_t& after, TokFail& f,
                      bool* hadExponent = nullptr) {
  std::int64_t c, x;
  if (readShortNumber(in, s, e, c, x, after)) [[likely]] {
    if (hadExponent) *hadExponent = false;
    out = Decimal(Integer(c), x);
    return Tok::ok;
  }
  return readNumberScanned(in, s, e, out, after, f, hadExponent);
}

inline void suspend(platform::parser::State& s) { s.demand(s.available() + 1); }

// A step's outcome handed to the facility's state: suspended for more, its
// failure recorded (with the labels, outermost first), or its value with
// the position after it.
template <class T>
std::optional<T> tokenOutcome(platform::parser::State& s, Tok r, TokFail& f, std::uint64_t after, T value,
                              const std::vector<std::string>& labels = {}) {
  if (r == Tok::more) {
    suspend(s);
    return std::nullopt;
  }
  if (r == Tok::fail) {
    s.failAt(static_cast<std::size_t>(f.pos), std::move(f.message));
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) s.addLabel(*it);
    return std::nullopt;
  }
  s.setPos(static_cast<std::size_t>(after));
  return value;
}

inline In stateInput(const platform::parser::State& s) {
  return In{s.input().data(), 0, s.input().size(), s.complete()};
}

}  // namespace orvane::internal::parsing
