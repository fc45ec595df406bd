#pragma once
// Shortest round-trip formatting of float and double in the suite's printed
// number style:
//   0.1 <= |x| < 10^7  fixed, at least one digit each side: "1.0", "0.1", "1234.5"
//   otherwise          one digit, a point, the rest (at least one digit) and
//                      "e" with the exponent: "1.0e7", "1.0e-2", "1.2345e-7"
//   zero "0.0", negative zero "-0.0", "NaN", "Infinity", "-Infinity".
// The digits are the shortest that read back to the same value at the
// number's own precision (a float is not widened first), the closest to the
// value among those (a tie to an even last digit).

#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <string>
#include <string_view>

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

// Compiled once, in platform/exported/floatfmt.cpp.
SUITE_VISIBLE ShortestDigits shortestDigits(double x) noexcept;
SUITE_VISIBLE ShortestDigits shortestDigits(float x) noexcept;

// Appends the printed number for the digits D (no leading or trailing zeros,
// or "0") standing for D[0].D[1..] × 10^sciExponent.
SUITE_VISIBLE void appendGeneralNumber(std::string& out, bool negative, std::string_view digits, long long sciExponent);

// Writes the shortest printed form of a finite x at out, which has room for
// kShortestMax bytes; returns the end.
inline constexpr std::size_t kShortestMax = 32;
SUITE_VISIBLE char* writeShortest(char* out, double x) noexcept;
SUITE_VISIBLE char* writeShortest(char* out, float x) noexcept;

namespace detail {
// The same two writers under hidden names, for code compiled into a library
// (each library carries them): a call binds inside the library, not through
// its procedure linkage table. A program that only links a library has no
// such names; it calls platform::writeShortest.
__attribute__((visibility("hidden"))) char* writeShortest(char* out, double x) noexcept;
__attribute__((visibility("hidden"))) char* writeShortest(char* out, float x) noexcept;
// The same, a short exact decimal laid out without the byte shuffle where
// the processor has one (the layout of those that have none).
__attribute__((visibility("hidden"))) char* writeShortestUnshuffled(char* out, double x) noexcept;
__attribute__((visibility("hidden"))) char* writeShortestUnshuffled(char* out, float x) noexcept;
// The bodies the writers choose among by the processor, for tests that run
// each: the wide one (x86_64 with AVX2, FMA, BMI1 and BMI2), the byte
// shuffle's where there is one (SSSE3's, NEON's), and the layout without
// it. hasShortestForm: whether this processor runs the form (a form it
// does not run prints as the shuffle's).
enum class ShortestForm { wide, shuffled, unshuffled };
__attribute__((visibility("hidden"))) bool hasShortestForm(ShortestForm f) noexcept;
__attribute__((visibility("hidden"))) char* writeShortestBy(ShortestForm f, char* out, double x) noexcept;
__attribute__((visibility("hidden"))) char* writeShortestBy(ShortestForm f, char* out, float x) noexcept;
}  // namespace detail

// Appends the shortest printed form of x (see the top of this file).
SUITE_VISIBLE void appendShortest(std::string& out, double x);
SUITE_VISIBLE void appendShortest(std::string& out, float x);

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

// Negative numbers (negative zero and -Infinity included) are parenthesised
// above precedence 6.
template <>
struct Show<double> {
  SUITE_VISIBLE static void showsPrec(int prec, double x, std::string& out);
};
template <>
struct Show<float> {
  SUITE_VISIBLE static void showsPrec(int prec, float x, std::string& out);
};

}  // namespace platform
