#pragma once
// Text forms: the reading side of the printed forms (platform::Show writes
// them). A reader takes a precedence and a text and returns every way to
// read one value from the start of the text, each with the text left over;
// it never throws. colour::Read<T> is specialised per type; nesting of
// parentheses and lists is handled by loops, not recursion.

#include <Data/Colour/Internal/Number.hpp>

#include <platform/numeric/floatfmt.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace colour {

template <class T>
using Reads = std::vector<std::pair<T, std::string_view>>;

template <class T, class = void>
struct Read;  // static Reads<T> readsPrec(int d, std::string_view s)

template <class T>
Reads<T> readsPrec(int d, std::string_view s) {
  return Read<T>::readsPrec(d, s);
}

namespace internal {

enum class TokenKind { Punct, Ident, Symbol, Number, Other };

struct Token {
  TokenKind kind;
  std::string_view text;
};

inline std::optional<platform::utf8::Decoded> peekChar(std::string_view s) {
  return platform::utf8::decodeOne(s);
}

inline std::string_view skipSpace(std::string_view s) {
  while (!s.empty()) {
    auto d = peekChar(s);
    if (!d || !platform::unicode::isSpace(d->codePoint)) break;
    s.remove_prefix(d->length);
  }
  return s;
}

inline bool isSymbolChar(char32_t c) {
  return std::u32string_view(U"!#$%&*+./<=>?@\\^|-~:").find(c) != std::u32string_view::npos;
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One token after white space: "(" ")" "[" "]" "{" "}" "," ";" "`" alone;
// identifiers (a letter or "_", then letters, digits, "_" and "'"); runs of
// symbol characters; numbers (digits, an optional fraction and exponent).
inline std::optional<std::pair<Token, std::string_view>> lex(std::string_view s) {
  s = skipSpace(s);
  auto d = peekChar(s);
  if (!d) return std::nullopt;
  const char32_t c = d->codePoint;
  auto take = [&](TokenKind k, std::size_t n) {
    return std::make_pair(Token{k, s.substr(0, n)}, s.substr(n));
  };
  if (std::u32string_view(U"()[]{},;`").find(c) != std::u32string_view::npos) return take(TokenKind::Punct, 1);
  if (c == U'_' || platform::unicode::isAlpha(c)) {
    std::size_t n = d->length;
    while (n < s.size()) {
      auto e = peekChar(s.substr(n));
      if (!e) break;
      const char32_t k = e->codePoint;
      if (!(k == U'_' || k == U'\'' || platform::unicode::isAlphaNum(k))) break;
      n += e->length;
    }
    return take(TokenKind::Ident, n);
  }
  if (c < 0x80 && isDigit(static_cast<char>(c))) {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) ++n;
    if (n + 1 < s.size() && s[n] == '.' && isDigit(s[n + 1])) {
      n += 1;
      while (n < s.size() && isDigit(s[n])) ++n;
    }
    if (n < s.size() && (s[n] == 'e' || s[n] == 'E')) {
      std::size_t m = n + 1;
      if (m < s.size() && (s[m] == '+' || s[m] == '-')) ++m;
      if (m < s.size() && isDigit(s[m])) {
        while (m < s.size() && isDigit(s[m])) ++m;
        n = m;
      }
    }
    return take(TokenKind::Number, n);
  }
  if (isSymbolChar(c)) {
    std::size_t n = d->length;
    while (n < s.size()) {
      auto e = peekChar(s.substr(n));
      if (!e || !isSymbolChar(e->codePoint)) break;
      n += e->length;
    }
    return take(TokenKind::Symbol, n);
  }
  return take(TokenKind::Other, d->length);
}

// The rest after the token `text` (of any kind), or nothing.
inline std::optional<std::string_view> expect(std::string_view s, std::string_view text) {
  auto t = lex(s);
  if (!t || t->first.text != text) return std::nullopt;
  return t->second;
}

// Deeper nesting of parentheses than this around one form is not read (it
// keeps the work for hostile input small).
inline constexpr std::size_t maxParenDepth = 1000;

// The parenthesis rule: `bare` read inside k pairs of parentheses, for
// every k (k >= 1 when `required`), bare readings first. Inside the
// parentheses the bare reader runs as at precedence 0. Unless
// `bareMayOpen`, the bare form never starts with "(" and is not tried
// there, so nested forms stay linear in the number of parentheses.
template <class T, class Bare>
Reads<T> readParen(bool required, std::string_view s, const Bare& bare, bool bareMayOpen = false) {
  Reads<T> out;
  std::string_view cur = s;
  for (std::size_t k = 0; k <= maxParenDepth; ++k) {
    auto next = expect(cur, "(");
    if ((k > 0 || !required) && (bareMayOpen || !next)) {
      for (auto& [x, rest] : bare(cur, k > 0)) {
        std::optional<std::string_view> r = rest;
        for (std::size_t i = 0; i < k && r; ++i) r = expect(*r, ")");
        if (r) out.emplace_back(std::move(x), *r);
      }
    }
    if (!next) break;
    cur = *next;
  }
  return out;
}

// A number token as an exact fraction: digits, fraction and exponent.
// Exponents far beyond any floating range are cut to keep the integers
// small (the result still rounds to zero or overflows to infinity).
inline std::optional<Rational> numberToken(std::string_view t, bool integerOnly) {
  std::size_t i = 0;
  std::string digits;
  while (i < t.size() && isDigit(t[i])) digits.push_back(t[i++]);
  long long exp = 0;
  if (i < t.size() && t[i] == '.') {
    if (integerOnly) return std::nullopt;
    ++i;
    while (i < t.size() && isDigit(t[i])) {
      digits.push_back(t[i++]);
      --exp;
    }
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    if (integerOnly) return std::nullopt;
    ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    long long e = 0;
    while (i < t.size() && isDigit(t[i])) {
      if (e < 100000) e = e * 10 + (t[i] - '0');
      ++i;
    }
    exp += neg ? -e : e;
  }
  if (digits.empty()) return std::nullopt;
  const Integer m = Integer::fromDigits(digits);
  if (m.isZero()) return Rational();
  if (exp > 5000) exp = 5000;
  if (exp < -5000 - static_cast<long long>(digits.size())) exp = -5000 - static_cast<long long>(digits.size());
  if (exp >= 0) return Rational(m * Integer::pow10(static_cast<std::uint64_t>(exp)));
  return Rational(m, Integer::pow10(static_cast<std::uint64_t>(-exp)));
}

// A number with an optional leading "-" that needs precedence 6 or less (or
// parentheses): unsignedValue(the token after the sign) reads it, or gives
// nothing; a "-" negates what it reads.
template <class T, class Unsigned>
Reads<T> readSigned(int d, std::string_view s, Unsigned unsignedValue) {
  return readParen<T>(false, s, [d, unsignedValue](std::string_view in, bool inParens) {
    Reads<T> out;
    auto t = lex(in);
    if (!t) return out;
    bool neg = false;
    if (t->first.kind == TokenKind::Symbol && t->first.text == "-") {
      if (!inParens && d > 6) return out;
      neg = true;
      t = lex(t->second);
      if (!t) return out;
    }
    std::optional<T> v = unsignedValue(t->first);
    if (!v) return out;
    out.emplace_back(neg ? T(-*v) : std::move(*v), t->second);
    return out;
  });
}

// A floating number: a number token, NaN or Infinity, signed.
template <class F>
Reads<F> readFloating(int d, std::string_view s) {
  return readSigned<F>(d, s, [](const Token& t) -> std::optional<F> {
    if (t.kind == TokenKind::Number) {
      auto q = numberToken(t.text, false);
      if (!q) return std::nullopt;
      return Num<F>::fromRational(*q);
    }
    if (t.text == "NaN") return std::numeric_limits<F>::quiet_NaN();
    if (t.text == "Infinity") return std::numeric_limits<F>::infinity();
    return std::nullopt;
  });
}

inline Reads<Integer> readInteger(int d, std::string_view s) {
  return readSigned<Integer>(d, s, [](const Token& t) -> std::optional<Integer> {
    if (t.kind != TokenKind::Number) return std::nullopt;
    auto q = numberToken(t.text, true);
    if (!q) return std::nullopt;
    return q->numerator();
  });
}

}  // namespace internal

template <>
struct Read<double> {
  static Reads<double> readsPrec(int d, std::string_view s) { return internal::readFloating<double>(d, s); }
};
template <>
struct Read<float> {
  static Reads<float> readsPrec(int d, std::string_view s) { return internal::readFloating<float>(d, s); }
};
template <>
struct Read<Integer> {
  static Reads<Integer> readsPrec(int d, std::string_view s) { return internal::readInteger(d, s); }
};
// Machine integers: an integer that lies in the type's range.
template <class I>
struct Read<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static Reads<I> readsPrec(int d, std::string_view s) {
    Reads<I> out;
    for (auto& [n, rest] : internal::readInteger(d, s)) {
      if (auto v = n.template to<I>()) out.emplace_back(*v, rest);
    }
    return out;
  }
};
// "n % d" at precedence 7, the parts at precedence 8; a zero denominator
// gives no reading.
template <>
struct Read<Rational> {
  static Reads<Rational> readsPrec(int d, std::string_view s) {
    return internal::readParen<Rational>(d > 7, s, [](std::string_view in, bool) {
      Reads<Rational> out;
      for (auto& [n, r1] : internal::readInteger(8, in)) {
        auto r2 = internal::expect(r1, "%");
        if (!r2) continue;
        for (auto& [m, r3] : internal::readInteger(8, *r2)) {
          if (m.isZero()) continue;
          out.emplace_back(Rational(n, m), r3);
        }
      }
      return out;
    }, true);
  }
};

// The list form: "[", elements at precedence 0 separated by ",", "]";
// white space between tokens and parentheses around the whole list allowed.
template <class T>
Reads<std::vector<T>> readList(std::string_view s) {
  return internal::readParen<std::vector<T>>(false, s, [](std::string_view in, bool) {
    Reads<std::vector<T>> out;
    auto open = internal::expect(in, "[");
    if (!open) return out;
    if (auto close = internal::expect(*open, "]")) out.emplace_back(std::vector<T>{}, *close);
    // Frontier of partial lists after an element.
    Reads<std::vector<T>> frontier;
    for (auto& [x, r] : readsPrec<T>(0, *open)) frontier.emplace_back(std::vector<T>{std::move(x)}, r);
    while (!frontier.empty()) {
      Reads<std::vector<T>> next;
      for (auto& [xs, r] : frontier) {
        if (auto close = internal::expect(r, "]")) out.emplace_back(xs, *close);
        if (auto comma = internal::expect(r, ",")) {
          for (auto& [x, r2] : readsPrec<T>(0, *comma)) {
            std::vector<T> ys = xs;
            ys.push_back(std::move(x));
            next.emplace_back(std::move(ys), r2);
          }
        }
      }
      frontier = std::move(next);
    }
    return out;
  });
}

// The list form written: "[a,b,c]".
template <class T>
void showList(const std::vector<T>& xs, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i) out.push_back(',');
    platform::showsPrec(0, xs[i], out);
  }
  out.push_back(']');
}
template <class T>
std::string showList(const std::vector<T>& xs) {
  std::string out;
  showList(xs, out);
  return out;
}

// Matches one whole identifier token.
namespace internal {
inline std::optional<std::string_view> keyword(std::string_view s, std::string_view word) {
  auto t = lex(s);
  if (!t || t->first.kind != TokenKind::Ident || t->first.text != word) return std::nullopt;
  return t->second;
}
}  // namespace internal

}  // namespace colour
