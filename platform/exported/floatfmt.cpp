// Shortest round-trip formatting of float and double
// (platform/numeric/floatfmt.hpp). Every library carries this code and
// exports it.

#include <platform/numeric/floatfmt.hpp>

#include <platform/detail/digits.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

namespace {

// A finite non-zero x that is exactly a decimal of at most Dig significant
// digits (Dig: the digits every such decimal keeps through the type, 15 for
// double, 6 for float): those digits are the shortest that read back to x,
// since no other decimal of that many digits or fewer reads as x. Found
// exactly from the binary form x = m * 2^e: the decimal is m * 5^-e * 10^e
// for e < 0, the integer m * 2^e for e >= 0. False for every other x.
template <class F>
[[gnu::always_inline]] inline bool exactDecimal(F x, std::uint64_t& n, int& k) noexcept {
  using U = std::conditional_t<std::is_same_v<F, double>, std::uint64_t, std::uint32_t>;
  constexpr int mantBits = std::numeric_limits<F>::digits - 1;  // 52 or 23
  constexpr int bias = std::numeric_limits<F>::max_exponent - 1 + mantBits;
  constexpr std::uint64_t limit = std::is_same_v<F, double> ? 1000000000000000ULL : 1000000ULL;  // 10^Dig
  const U bits = std::bit_cast<U>(x);
  const int be = static_cast<int>((bits >> mantBits) & ((U{1} << (std::numeric_limits<F>::digits == 53 ? 11 : 8)) - 1));
  if (be == 0) return false;  // subnormal: never a short exact decimal
  std::uint64_t m = (static_cast<std::uint64_t>(bits) & ((std::uint64_t{1} << mantBits) - 1)) | (std::uint64_t{1} << mantBits);
  int e = be - bias;
  const int tz = std::countr_zero(m);
  m >>= tz;
  e += tz;
  k = 0;  // x = n * 10^-k
  if (e >= 0) {
    if (e >= 50 || m > ((limit - 1) >> e)) return false;
    n = m << e;
  } else {
    static constexpr std::uint64_t pow5[] = {1ULL,
                                            5ULL,
                                            25ULL,
                                            125ULL,
                                            625ULL,
                                            3125ULL,
                                            15625ULL,
                                            78125ULL,
                                            390625ULL,
                                            1953125ULL,
                                            9765625ULL,
                                            48828125ULL,
                                            244140625ULL,
                                            1220703125ULL,
                                            6103515625ULL,
                                            30517578125ULL,
                                            152587890625ULL,
                                            762939453125ULL,
                                            3814697265625ULL,
                                            19073486328125ULL,
                                            95367431640625ULL,
                                            476837158203125ULL};
    // The largest m of each k whose m * 5^k stays below 10^Dig.
    static constexpr auto maxM = [] {
      std::array<std::uint64_t, std::size(pow5)> t{};
      for (std::size_t i = 0; i < t.size(); ++i) t[i] = (limit - 1) / pow5[i];
      return t;
    }();
    k = -e;
    if (k >= static_cast<int>(std::size(pow5)) || m > maxM[static_cast<std::size_t>(k)]) return false;
    n = m * pow5[k];
  }
  // Trailing zeros (only an integer has them: m * 5^k is odd otherwise).
  if (k == 0) {
    while (n % 10 == 0) {
      n /= 10;
      --k;
    }
  }
  return true;
}

// The number of decimal digits of 0 < v < 10^16.
inline int digitCount(std::uint64_t v) noexcept {
  static constexpr std::uint64_t pow10[] = {1ULL,
                                            10ULL,
                                            100ULL,
                                            1000ULL,
                                            10000ULL,
                                            100000ULL,
                                            1000000ULL,
                                            10000000ULL,
                                            100000000ULL,
                                            1000000000ULL,
                                            10000000000ULL,
                                            100000000000ULL,
                                            1000000000000ULL,
                                            10000000000000ULL,
                                            100000000000000ULL,
                                            1000000000000000ULL,
                                            10000000000000000ULL};
  const int t = ((64 - std::countl_zero(v)) * 1233) >> 12;  // log10 of v's top bit, or one more
  return t + 1 - (v < pow10[t] ? 1 : 0);
}

template <class F>
bool exactShortDecimal(F x, ShortestDigits& r) noexcept {
  std::uint64_t n;
  int k;
  if (!exactDecimal(x, n, k)) return false;
  auto* const digits = reinterpret_cast<std::uint8_t*>(r.buffer);
  const int len = static_cast<int>(detail::digits::writeU64(digits, n) - digits);
  r.length = len;
  r.exponent = len - k;
  return true;
}

// The printed form of a short exact decimal x that is written without an
// exponent (0.1 <= |x| < 10^7) at out (room for kShortestMax bytes): the
// digits of n (x = n * 10^-k) as sixteen, zero-padded, the integer part
// (or the zero before the point) and the fraction each moved whole. Null
// for any other x.
template <class F>
char* writeExactFixed(char* out, F x) noexcept {
  std::uint64_t n;
  int k;
  if (!exactDecimal(x, n, k)) return nullptr;
  const int intLen = digitCount(n) - k;
  if (intLen < 0 || intLen > 7) return nullptr;
  char* p = out;
  if (std::signbit(x)) *p++ = '-';
  if (k <= 0) {
    // An integer: its digits, the zeros, ".0".
    auto* const q = reinterpret_cast<std::uint8_t*>(p);
    std::uint64_t v = n;
    for (int i = 0; i < -k; ++i) v *= 10;
    p = reinterpret_cast<char*>(detail::digits::writeSmall(q, static_cast<std::uint32_t>(v)));
    std::memcpy(p, ".0", 2);
    return p + 2;
  }
  // n < 10^15: the sixteen digits start with a zero, the one written before
  // the point when x < 1.
  std::uint8_t b[32];
  std::memset(b + 16, '0', 16);  // read past the digits, never kept
  detail::digits::write8Word(b, static_cast<std::uint32_t>(n / 100000000));
  detail::digits::write8Word(b + 8, static_cast<std::uint32_t>(n % 100000000));
  const int whole = intLen == 0 ? 1 : intLen;
  std::memcpy(p, b + 16 - k - whole, 8);
  p += whole;
  *p++ = '.';
  std::memcpy(p, b + 16 - k, 16);
  return p + k;
}

template <class F>
ShortestDigits shortestOf(F x) noexcept {
  static_assert(std::is_same_v<F, double> || std::is_same_v<F, float>);
  ShortestDigits r;
  if (x == 0 || !std::isfinite(x)) {
    r.buffer[0] = '0';
    r.length = 1;
    return r;
  }
  if (exactShortDecimal(x, r)) return r;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  // d[.ddd]e±XX, at most 17 significant digits
  const char* p = buf;
  const char* const end = res.ptr;
  r.buffer[r.length++] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e' && r.length < static_cast<int>(sizeof r.buffer)) r.buffer[r.length++] = *p++;
  }
  while (p < end && *p != 'e') ++p;
  int e = 0;
  if (p < end) {
    ++p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; p < end; ++p) e = e * 10 + (*p - '0');
    if (minus) e = -e;
  }
  while (r.length > 1 && r.buffer[r.length - 1] == '0') --r.length;
  r.exponent = e + 1;
  return r;
}

// The printed number for the digits D at p (see appendGeneralNumber); p has
// room for D's length and 28 bytes more. Returns the end. Padded: D lies at
// the start of a ShortestDigits buffer (24 bytes, at most 17 digits) and p
// has room for kShortestMax bytes, so that runs of digits are copied in
// whole 16-byte moves (the bytes past the end are left as they fall).
template <bool Padded>
char* writeGeneral(char* p, bool negative, std::string_view digits, long long sciExponent) noexcept {
  const auto put = [&p](std::string_view v) {
    std::memcpy(p, v.data(), v.size());
    p += v.size();
  };
  const auto putDigits = [&p](std::string_view v) {
    if (Padded && v.size() <= 16)
      std::memcpy(p, v.data(), 16);
    else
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
      putDigits(digits);
    } else if (digits.size() <= intLen) {
      putDigits(digits);
      for (std::size_t k = digits.size(); k < intLen; ++k) *p++ = '0';
      put(".0");
    } else {
      putDigits(digits.substr(0, intLen));
      *p++ = '.';
      putDigits(digits.substr(intLen));
    }
    return p;
  }
  *p++ = digits[0];
  *p++ = '.';
  if (digits.size() > 1) {
    putDigits(digits.substr(1));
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
  char* const end = writeGeneral<false>(out.data() + at, negative, digits, sciExponent);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

template <class F>
char* writeShortestOf(char* out, F x) noexcept {
  if (char* const end = writeExactFixed(out, x)) return end;
  const ShortestDigits d = shortestOf(x);
  return writeGeneral<true>(out, std::signbit(x), d.digits(), static_cast<long long>(d.exponent) - 1);
}

char* writeShortest(char* out, double x) noexcept { return writeShortestOf(out, x); }
char* writeShortest(char* out, float x) noexcept { return writeShortestOf(out, x); }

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
