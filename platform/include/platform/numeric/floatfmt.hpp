#pragma once
// Shortest round-trip formatting of float and double in the suite's printed
// number style:
//   0.1 <= |x| < 10^7  fixed, at least one digit each side: "1.0", "0.1", "1234.5"
//   otherwise          one digit, a point, the rest (at least one digit) and
//                      "e" with the exponent: "1.0e7", "1.0e-2", "1.2345e-7"
//   zero "0.0", negative zero "-0.0", "NaN", "Infinity", "-Infinity".
// The digits are the shortest that read back to the same value at the
// number's own precision (a float is not widened first), from std::to_chars.

#include <platform/forms/show.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

// The shortest decimal digits of |x| for a finite x: |x| = 0.D × 10^exponent
// where D is `digits()` (no leading or trailing zeros). Zero gives "0" and 0.
// Held inline: formatting allocates nothing beyond the output.
struct ShortestDigits {
  char buffer[24] = {};
  int length = 0;
  int exponent = 0;
  std::string_view digits() const noexcept { return std::string_view(buffer, static_cast<std::size_t>(length)); }
};

template <class F>
ShortestDigits shortestDigits(F x) noexcept {
  static_assert(std::is_same_v<F, double> || std::is_same_v<F, float>);
  ShortestDigits r;
  if (x == 0 || !std::isfinite(x)) {
    r.buffer[0] = '0';
    r.length = 1;
    return r;
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  // d[.ddd]e±XX, at most 17 significant digits
  const char* p = buf;
  const char* end = res.ptr;
  while (p < end && *p != 'e') {
    if (*p != '.' && r.length < static_cast<int>(sizeof r.buffer)) r.buffer[r.length++] = *p;
    ++p;
  }
  int e = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, e);
  while (r.length > 1 && r.buffer[r.length - 1] == '0') --r.length;
  r.exponent = e + 1;
  return r;
}

// Appends the printed number for the digits D (no leading or trailing zeros,
// or "0") standing for D[0].D[1..] × 10^sciExponent.
inline void appendGeneralNumber(std::string& out, bool negative, std::string_view digits, long long sciExponent) {
  if (negative) out.push_back('-');
  if (digits == "0") {
    out += "0.0";
    return;
  }
  if (sciExponent >= -1 && sciExponent <= 6) {
    const auto intLen = static_cast<std::size_t>(sciExponent + 1);  // 0..7
    if (intLen == 0) {
      out += "0.";
      out += digits;
      return;
    }
    if (digits.size() <= intLen) {
      out += digits;
      out.append(intLen - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, intLen);
      out.push_back('.');
      out += digits.substr(intLen);
    }
    return;
  }
  out.push_back(digits[0]);
  out.push_back('.');
  if (digits.size() > 1) {
    out += digits.substr(1);
  } else {
    out.push_back('0');
  }
  out.push_back('e');
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, sciExponent);
  out.append(buf, res.ptr);
}

// Appends the shortest printed form of x (see the top of this file).
template <class F>
void appendShortest(std::string& out, F x) {
  static_assert(std::is_same_v<F, double> || std::is_same_v<F, float>);
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  const bool negative = std::signbit(x);
  if (std::isinf(x)) {
    out += negative ? "-Infinity" : "Infinity";
    return;
  }
  const ShortestDigits d = shortestDigits(x);
  appendGeneralNumber(out, negative, d.digits(), static_cast<long long>(d.exponent) - 1);
}

inline std::string formatShortest(double x) {
  std::string out;
  appendShortest(out, x);
  return out;
}
inline std::string formatShortest(float x) {
  std::string out;
  appendShortest(out, x);
  return out;
}

namespace detail {
template <class F>
void showFloating(int prec, F x, std::string& out) {
  showParen(prec > 6 && !std::isnan(x) && std::signbit(x), out, [&] { appendShortest(out, x); });
}
}  // namespace detail

// Negative numbers (negative zero and -Infinity included) are parenthesised
// above precedence 6.
template <>
struct Show<double> {
  static void showsPrec(int prec, double x, std::string& out) { detail::showFloating(prec, x, out); }
};
template <>
struct Show<float> {
  static void showsPrec(int prec, float x, std::string& out) { detail::showFloating(prec, x, out); }
};

}  // namespace platform
