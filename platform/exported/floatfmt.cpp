// Shortest round-trip formatting of float and double
// (platform/numeric/floatfmt.hpp). Every library carries this code and
// exports it.

#include <platform/numeric/floatfmt.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

namespace {

template <class F>
ShortestDigits shortestOf(F x) noexcept {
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

}  // namespace

void appendGeneralNumber(std::string& out, bool negative, std::string_view digits, long long sciExponent) {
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

namespace {

template <class F>
void appendShortestOf(std::string& out, F x) {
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
  const ShortestDigits d = shortestOf(x);
  appendGeneralNumber(out, negative, d.digits(), static_cast<long long>(d.exponent) - 1);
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
