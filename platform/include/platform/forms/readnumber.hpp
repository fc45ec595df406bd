#pragma once
// Reading the printed forms of the big numbers and the floating types back
// (see <platform/forms/read.hpp>): Integer, Natural, Rational ("3 % 4"), Decimal,
// double and float. A negative number reads bare at precedence 6 or lower,
// otherwise in parentheses, as its printed form is written. A value that
// cannot exist (a zero denominator, an exponent beyond 64 bits) is no reading.

#include <platform/numeric/decimal.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/forms/read.hpp>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace detail {

// The value of an integer token (decimal, 0x hex or 0o octal digits).
inline Integer tokenValue(const lex::Number& t) {
  if (t.base == 10) return Integer::fromDigits(t.digits);
  Integer v;
  const Integer base(t.base);
  for (char c : t.digits) {
    const int d = lex::isDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
    v = v * base + Integer(d);
  }
  return v;
}

// An optional leading minus (allowed only at precedence 6 or lower), then
// `body(text, negative)` at the front of the rest.
template <class T, class F>
Readings<T> signedForm(int prec, std::string_view in, F&& body) {
  return readParens(prec, in, [&](int d, std::string_view s) {
    Readings<T> out;
    if (auto r = body(lex::skipSpace(s), false)) {
      out.push_back(std::move(*r));
      return out;
    }
    if (d > 6) return out;
    if (auto minus = lex::symbol(s, "-")) {
      if (auto r = body(lex::skipSpace(*minus), true)) out.push_back(std::move(*r));
    }
    return out;
  });
}

// A decimal number token (integer digits, optional fraction and exponent) as
// a Decimal, with the rest of the text.
inline std::optional<std::pair<Decimal, std::string_view>> decimalToken(std::string_view s, bool negative) {
  auto t = lex::number(s);
  if (!t) return std::nullopt;
  if (t->base != 10) return std::pair<Decimal, std::string_view>(Decimal(negative ? -tokenValue(*t) : tokenValue(*t)), t->rest);
  const std::string_view text = s.substr(0, s.size() - t->rest.size());
  auto d = Decimal::fromString(text);
  if (!d) return std::nullopt;
  return std::pair<Decimal, std::string_view>(negative ? -*d : *d, t->rest);
}

template <class F>
Readings<F> readFloating(int prec, std::string_view in) {
  return signedForm<F>(prec, in, [](std::string_view s, bool negative) -> std::optional<std::pair<F, std::string_view>> {
    const F sign = negative ? F(-1) : F(1);
    if (auto r = lex::ident(s, "Infinity")) return std::pair<F, std::string_view>(sign * std::numeric_limits<F>::infinity(), *r);
    if (!negative) {
      if (auto r = lex::ident(s, "NaN")) return std::pair<F, std::string_view>(std::numeric_limits<F>::quiet_NaN(), *r);
    }
    auto d = decimalToken(s, false);
    if (!d) return std::nullopt;
    F x;
    if constexpr (std::is_same_v<F, double>) {
      x = d->first.toDouble();
    } else {
      x = d->first.toFloat();
    }
    return std::pair<F, std::string_view>(negative ? -x : x, d->second);
  });
}

}  // namespace detail

template <>
struct Read<Integer> {
  static Readings<Integer> readsPrec(int prec, std::string_view in) {
    return detail::signedForm<Integer>(
        prec, in, [](std::string_view s, bool negative) -> std::optional<std::pair<Integer, std::string_view>> {
          auto t = lex::number(s);
          if (!t || t->fractional) return std::nullopt;
          Integer v = detail::tokenValue(*t);
          return std::pair<Integer, std::string_view>(negative ? -v : v, t->rest);
        });
  }
};

template <>
struct Read<Natural> {
  static Readings<Natural> readsPrec(int prec, std::string_view in) {
    return readParens(prec, in, [](int, std::string_view s) {
      Readings<Natural> out;
      auto t = lex::number(s);
      if (t && !t->fractional) out.emplace_back(*Natural::fromInteger(detail::tokenValue(*t)), t->rest);
      return out;
    });
  }
};

// "n % d" at precedence 7, both parts read at precedence 8.
template <>
struct Read<Rational> {
  static Readings<Rational> readsPrec(int prec, std::string_view in) {
    return readParens(prec, in, [](int d, std::string_view s) {
      Readings<Rational> out;
      if (d > 7) return out;
      for (auto& [n, rest] : platform::readsPrec<Integer>(8, s)) {
        auto pct = lex::symbol(rest, "%");
        if (!pct) continue;
        for (auto& [den, rest2] : platform::readsPrec<Integer>(8, *pct)) {
          if (den.isZero()) continue;
          out.emplace_back(Rational(n, den), rest2);
        }
      }
      return out;
    });
  }
};

template <>
struct Read<Decimal> {
  static Readings<Decimal> readsPrec(int prec, std::string_view in) {
    return detail::signedForm<Decimal>(prec, in, detail::decimalToken);
  }
};

template <>
struct Read<double> {
  static Readings<double> readsPrec(int prec, std::string_view in) {
    return detail::readFloating<double>(prec, in);
  }
};

template <>
struct Read<float> {
  static Readings<float> readsPrec(int prec, std::string_view in) {
    return detail::readFloating<float>(prec, in);
  }
};

}  // namespace platform
