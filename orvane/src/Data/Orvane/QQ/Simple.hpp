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

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/values/fixedstring.hpp>
#include <platform/text/utf8.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::qq {

namespace detail {

constexpr int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The recogniser, over the text and the same bytes: the grammar of jsonEOF
// on an explicit stack (any depth), with the value parser's scanning core
// for whitespace, literals, the extent of strings and numbers. String
// bodies must be well-formed UTF-8 with paired surrogate escapes; a
// number's exponent (the written one less the fraction digits) must stay in
// the 64-bit range.
class Recogniser {
 public:
  constexpr Recogniser(std::string_view text, std::span<const std::uint8_t> s) : text_(text), s_(s) {}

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
  std::string_view text_;
  std::span<const std::uint8_t> s_;
  std::size_t i_ = 0;

  constexpr std::uint8_t at(std::size_t k) const { return s_[k]; }
  constexpr const std::uint8_t* ptr(std::size_t k) const { return s_.data() + k; }
  constexpr std::size_t index(const std::uint8_t* p) const { return static_cast<std::size_t>(p - s_.data()); }
  constexpr void ws() { i_ = index(internal::spaceEnd(ptr(i_), ptr(s_.size()))); }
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
    if (internal::matchLiteral(ptr(i_), s_.size() - i_, w) != internal::LiteralMatch::whole) return false;
    i_ += w.size();
    return true;
  }
  constexpr bool scalar() {
    const auto c = at(i_);
    if (c == '"') return string();
    if (const std::string_view w = internal::literalAt(c); !w.empty()) return literal(w);
    if (c == '-' || internal::numberscan::isDigit(c)) return number();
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
  // A string from its opening quote: its extent as the value parser finds
  // it, then the escapes and the UTF-8 of a body that left the plain run.
  constexpr bool string() {
    const std::uint8_t* q = ptr(i_ + 1);
    internal::StringScan scan;
    if (internal::stringEnd(q, ptr(s_.size()), scan) != internal::StringStop::quote) return false;
    const std::size_t end = index(q);
    ++i_;
    while (scan.slow && i_ < end) {
      const auto c = at(i_);
      if (c < 0x80 && c != '\\') {
        ++i_;
      } else if (c == '\\' ? !escape() : !utf8()) {
        return false;
      }
    }
    i_ = end + 1;
    return true;
  }
  // One escape from its backslash (the body's closing quote lies beyond it).
  constexpr bool escape() {
    const auto e = at(++i_);
    ++i_;
    if (e != 'u') return e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't';
    unsigned u = 0;
    if (!hex4(u) || (u >= 0xDC00 && u <= 0xDFFF)) return false;
    if (u < 0xD800 || u > 0xDBFF) return true;
    unsigned lo = 0;
    return literal("\\u") && hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF;
  }
  // One well-formed multi-byte sequence (no overlong forms, no surrogates,
  // nothing above U+10FFFF).
  constexpr bool utf8() {
    const auto d = platform::utf8::decodeOne(text_.substr(i_));
    if (d) i_ += d->length;
    return d.has_value();
  }
  // A number as the value parser scans it. There an exponent part without
  // digits is given back, and the 'e' then cannot follow the number.
  constexpr bool number() {
    if (at(i_) == '-') ++i_;
    const internal::NumberScan n = internal::scanNumber(ptr(i_), ptr(s_.size()));
    i_ = index(n.end);
    return n.stop == internal::NumberScan::Stop::done && internal::exponentOf(n).has_value();
  }
};

}  // namespace detail

// Whether the text is one complete JSON value, as jsonEOF takes it.
constexpr bool acceptsJson(std::string_view text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return detail::Recogniser(text, bytes).document();
}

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
