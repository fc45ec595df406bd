#pragma once
// JSON literals, checked while the program is compiled:
//
//   using namespace orvane::literals;
//   orvane::Value v = R"({"a":1,"a":2})"_orvane;   // {"a":1}: the first key wins
//   R"([1, 2] x)"_orvane;                           // does not compile
//
// The compiler checks that the text is one complete JSON value (white space
// around it allowed) with the same acceptance as jsonEOF; the value is
// parsed once, at its first use, and shared. The exact diagnostic of a text
// ("Error in orvaneExp: " and the printed error) is `orvaneExp(text)`.
// Encodings of surrogate code points in the text (bytes ED A0..BF xx) stand
// for U+FFFD, which replaces them before parsing.

#include <Data/Orvane/Types/Internal.hpp>

#include <platform/decimal.hpp>
#include <platform/either.hpp>
#include <platform/export.hpp>
#include <platform/fixedstring.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::qq {

namespace detail {

constexpr bool isWs(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The recogniser, over bytes: the grammar of jsonEOF on an explicit stack
// (any depth). Strings must be well-formed UTF-8 with paired surrogate
// escapes; a number's exponent (the written one less the fraction digits)
// must stay in the 64-bit range.
class Recogniser {
 public:
  constexpr explicit Recogniser(std::string_view s) : s_(s) {}

  constexpr bool document() {
    ws();
    // Containers still open: '[' or '{'.
    std::vector<char> open;
    bool wantValue = true;
    while (true) {
      if (wantValue) {
        if (i_ >= s_.size()) return false;
        const auto c = at(i_);
        if (c == '[' || c == '{') {
          ++i_;
          ws();
          if (i_ < s_.size() && at(i_) == (c == '[' ? ']' : '}')) {
            ++i_;
            wantValue = false;
          } else {
            open.push_back(static_cast<char>(c));
            if (c == '{' && !key()) return false;
            continue;
          }
        } else if (!scalar()) {
          return false;
        } else {
          wantValue = false;
        }
      }
      // After a value.
      ws();
      if (open.empty()) return i_ == s_.size();
      if (i_ >= s_.size()) return false;
      const auto c = at(i_);
      if (c == ',') {
        ++i_;
        ws();
        if (open.back() == '{' && !key()) return false;
        wantValue = true;
      } else if (c == (open.back() == '[' ? ']' : '}')) {
        ++i_;
        open.pop_back();
      } else {
        return false;
      }
    }
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;

  constexpr unsigned char at(std::size_t k) const { return static_cast<unsigned char>(s_[k]); }
  constexpr void ws() {
    while (i_ < s_.size() && isWs(at(i_))) ++i_;
  }
  // A member's key and colon, then white space before the value.
  constexpr bool key() {
    if (i_ >= s_.size() || at(i_) != '"' || !string()) return false;
    ws();
    if (i_ >= s_.size() || at(i_) != ':') return false;
    ++i_;
    ws();
    return true;
  }
  constexpr bool literal(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  constexpr bool scalar() {
    const auto c = at(i_);
    if (c == '"') return string();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    if (c == '-' || isDigit(c)) return number();
    return false;
  }
  constexpr bool hex4(unsigned& out) {
    if (i_ + 4 > s_.size()) return false;
    out = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int h = hexValue(at(i_ + k));
      if (h < 0) return false;
      out = out * 16 + static_cast<unsigned>(h);
    }
    i_ += 4;
    return true;
  }
  constexpr bool string() {
    ++i_;  // the opening quote
    while (true) {
      if (i_ >= s_.size()) return false;
      const auto c = at(i_);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (i_ >= s_.size()) return false;
        const auto e = at(i_++);
        if (e == 'u') {
          unsigned u = 0;
          if (!hex4(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return false;
          if (u >= 0xD800 && u <= 0xDBFF) {
            unsigned lo = 0;
            if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
          }
        } else if (!(e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                     e == 't')) {
          return false;
        }
        continue;
      }
      if (c < 0x80) {
        ++i_;
        continue;
      }
      if (!utf8()) return false;
    }
  }
  // One well-formed multi-byte sequence (no overlong forms, no surrogates,
  // nothing above U+10FFFF).
  constexpr bool utf8() {
    const auto c = at(i_);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i_ + k >= s_.size()) return false;
      const auto b = at(i_ + k);
      const unsigned l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (b < l || b > h) return false;
    }
    i_ += n + 1;
    return true;
  }
  constexpr bool number() {
    if (at(i_) == '-') ++i_;
    const std::size_t intStart = i_;
    while (i_ < s_.size() && isDigit(at(i_))) ++i_;
    if (i_ == intStart) return false;
    if (i_ - intStart > 1 && at(intStart) == '0') return false;
    std::uint64_t fracDigits = 0, fracZeros = 0;
    if (i_ < s_.size() && at(i_) == '.') {
      ++i_;
      const std::size_t f = i_;
      while (i_ < s_.size() && isDigit(at(i_))) {
        fracZeros = at(i_) == '0' ? fracZeros + 1 : 0;
        ++i_;
      }
      if (i_ == f) return false;
      fracDigits = i_ - f;
    }
    platform::detail::Int128 written = 0;
    if (i_ < s_.size() && (at(i_) == 'e' || at(i_) == 'E')) {
      std::size_t q = i_ + 1;
      bool neg = false;
      if (q < s_.size() && (at(q) == '+' || at(q) == '-')) neg = at(q++) == '-';
      const std::size_t d = q;
      bool out = false;
      while (q < s_.size() && isDigit(at(q))) {
        if (!out) {
          written = written * 10 + (at(q) - '0');
          if (written > platform::Decimal::maxWrittenExponent) out = true;
        }
        ++q;
      }
      // No digit: the number ends at the 'e' (which then cannot follow it).
      if (q > d) {
        if (out) return false;
        if (neg) written = -written;
        i_ = q;
      }
    }
    return exponentInRange(written, fracDigits, fracZeros);
  }
  static constexpr bool exponentInRange(platform::detail::Int128 written, std::uint64_t fracDigits,
                                        std::uint64_t fracZeros) {
    using I = platform::detail::Int128;
    if (written > platform::Decimal::maxWrittenExponent || written < -platform::Decimal::maxWrittenExponent)
      return false;
    const I total = written - static_cast<I>(fracDigits);
    if (total < static_cast<I>(INT64_MIN)) return static_cast<I>(INT64_MIN) - total <= static_cast<I>(fracZeros);
    return total <= static_cast<I>(INT64_MAX);
  }
};

}  // namespace detail

// Whether the text is one complete JSON value, as jsonEOF takes it.
constexpr bool acceptsJson(std::string_view text) { return detail::Recogniser(text).document(); }

// The text with each encoding of a surrogate code point replaced by U+FFFD.
template <class Out>
constexpr void replaceSurrogates(std::string_view in, Out& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == 0xED && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) >= 0xA0 &&
        static_cast<unsigned char>(in[i + 1]) <= 0xBF) {
      out.push_back('\xEF');
      out.push_back('\xBF');
      out.push_back('\xBD');
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
}
ORVANE_API std::string replaceSurrogates(std::string_view in);

// The literal handler: the value of the text, or "Error in orvaneExp: "
// followed by the printed error text.
ORVANE_API platform::Either<std::string, Value> orvaneExp(std::string_view text);

// The four handlers of the quoter, by where a literal stands; only the
// expression one does work (the others are refusals, for completeness: a
// C++ literal can stand only where an expression does).
struct Quoter {
  std::function<platform::Either<std::string, Value>(std::string_view)> quoteExp;
  std::function<platform::Either<std::string, Value>(std::string_view)> quotePat;
  std::function<platform::Either<std::string, Value>(std::string_view)> quoteType;
  std::function<platform::Either<std::string, Value>(std::string_view)> quoteDec;
};
ORVANE_API const Quoter& orvaneQQ();

// The value of an accepted text (parsed at run time; throws CallError on a
// text the recogniser would refuse).
ORVANE_API Value literalValue(std::string_view text);

namespace detail {
template <std::size_t N>
constexpr bool acceptsLiteral(const platform::FixedString<N>& s) {
  std::vector<char> t;
  replaceSurrogates(s.view(), t);
  return acceptsJson(std::string_view(t.data(), t.size()));
}
}  // namespace detail

template <platform::FixedString S>
struct Literal {
  static_assert(detail::acceptsLiteral(S), "Error in orvaneExp: the literal is not one complete JSON value");
  static const Value& value() {
    static const Value v = literalValue(S.view());
    return v;
  }
};

}  // namespace orvane::qq

namespace orvane::literals {
template <platform::FixedString S>
Value operator""_orvane() {
  return qq::Literal<S>::value();
}
}  // namespace orvane::literals
