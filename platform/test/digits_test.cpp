#include <platform/detail/digits.hpp>
#include <platform/detail/simd.hpp>

#include "../exported/floatfmt/wide.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace digits = platform::detail::digits;
namespace simd = platform::detail::simd;

namespace {

template <class T>
std::string expected(T v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The writer's text of v, written into 20 bytes of room between guard
// bytes: the bytes after the room must stay as they were.
template <class T>
std::string written(T v) {
  std::uint8_t room[40];
  std::memset(room, 0xA5, sizeof room);
  std::uint8_t* const p = room + 8;
  std::uint8_t* end;
  if constexpr (std::is_signed_v<T>) {
    end = digits::writeI64(p, static_cast<std::int64_t>(v));
  } else {
    end = digits::writeU64(p, static_cast<std::uint64_t>(v));
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(room[i], 0xA5) << "a byte before the room written for " << v;
  for (std::size_t i = 28; i < sizeof room; ++i) EXPECT_EQ(room[i], 0xA5) << "a byte past the room written for " << v;
  return std::string(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
}

// The edges of every digit count: each power of ten and its neighbours,
// each power of two and its neighbours, and the ends of both types.
std::vector<std::uint64_t> edges() {
  std::vector<std::uint64_t> xs = {0, std::numeric_limits<std::uint64_t>::max(),
                                   std::numeric_limits<std::uint64_t>::max() - 1};
  std::uint64_t t = 1;
  for (int k = 0; k < 20; ++k, t *= 10) {
    xs.push_back(t);
    xs.push_back(t - 1);
    xs.push_back(t + 1);
  }
  for (int k = 0; k < 64; ++k) {
    const std::uint64_t b = std::uint64_t{1} << k;
    xs.push_back(b);
    xs.push_back(b - 1);
    xs.push_back(b + 1);
  }
  return xs;
}

TEST(Digits, EdgesOfEveryCountAsToChars) {
  for (const std::uint64_t x : edges()) {
    EXPECT_EQ(written(x), expected(x)) << x;
    const auto s = static_cast<std::int64_t>(x);  // wraps the upper half to the negatives
    EXPECT_EQ(written(s), expected(s)) << s;
    if (s != std::numeric_limits<std::int64_t>::min()) {
      EXPECT_EQ(written(-s), expected(-s)) << -s;
    }
  }
  for (const std::int64_t s : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
                               std::numeric_limits<std::int64_t>::max(), std::int64_t{-1}, std::int64_t{0}}) {
    EXPECT_EQ(written(s), expected(s)) << s;
  }
  EXPECT_EQ(written(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(written(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Digits, RandomValuesOfEveryCountAsToChars) {
  std::mt19937_64 g(20261224);
  std::uint64_t lo = 1;
  for (int n = 1; n <= 20; ++n) {
    // [lo, hi] holds the values of n digits.
    const std::uint64_t hi = n == 20 ? std::numeric_limits<std::uint64_t>::max() : lo * 10 - 1;
    std::uniform_int_distribution<std::uint64_t> d(n == 1 ? 0 : lo, hi);
    for (int i = 0; i < 2000; ++i) {
      const std::uint64_t x = d(g);
      ASSERT_EQ(written(x), expected(x)) << x;
      const auto s = static_cast<std::int64_t>(x);
      ASSERT_EQ(written(s), expected(s)) << s;
      if (s != std::numeric_limits<std::int64_t>::min()) {
        ASSERT_EQ(written(-s), expected(-s)) << -s;
      }
    }
    lo *= 10;
  }
}

TEST(Digits, EightDigitWordAsToChars) {
  for (const std::uint32_t v : {0U, 1U, 9U, 10U, 99999999U, 10000000U, 12345678U, 90817263U}) {
    std::uint8_t out[8];
    digits::write8Word(out, v);
    std::string want = expected(v);
    want.insert(0, 8 - want.size(), '0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), 8), want) << v;
  }
}

// The sixteen digits of hi and lo (each < 10^8), zero-padded, hi's first.
std::string sixteen(std::uint32_t hi, std::uint32_t lo) {
  std::string a = expected(hi), b = expected(lo);
  return std::string(8 - a.size(), '0') + a + std::string(8 - b.size(), '0') + b;
}

// Halves at the edges of a digit count, and random ones.
std::vector<std::pair<std::uint32_t, std::uint32_t>> halves() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> v;
  const std::uint32_t edges[] = {0, 1, 9, 10, 99, 100, 9999, 10000, 10001, 1000000, 9999999, 10000000, 50000000, 99999999};
  for (const std::uint32_t hi : edges)
    for (const std::uint32_t lo : edges) v.emplace_back(hi, lo);
  std::mt19937 g(20261225);
  std::uniform_int_distribution<std::uint32_t> d(0, 99999999);
  for (int i = 0; i < 2000; ++i) v.emplace_back(d(g), d(g));
  return v;
}

// The target's body (vector registers where there are) and the scalar one
// against the decimal text.
TEST(Digits, SixteenDigitsByEachBody) {
  for (const auto& [hi, lo] : halves()) {
    const std::string want = sixteen(hi, lo);
    std::uint32_t nonZero = 0;
    for (int i = 0; i < 16; ++i)
      if (want[static_cast<std::size_t>(i)] != '0') nonZero |= std::uint32_t{1} << i;
    for (const bool scalar : {false, true}) {
      std::uint8_t out[16];
      const std::uint32_t m = scalar ? digits::digits16(hi, lo, out) : simd::digits16(hi, lo, out);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(out), 16), want) << hi << ' ' << lo << ' ' << scalar;
      ASSERT_EQ(m, nonZero) << hi << ' ' << lo << ' ' << scalar;
    }
  }
}

// The lanes shuffled: lane j's digit plus '.' (lane 0) or '0' at each place
// the index names; the leading zero lanes counted.
TEST(Digits, DigitLanesShuffledByEachBody) {
  std::vector<std::array<std::uint8_t, 16>> rows(3);
  for (std::uint8_t i = 0; i < 16; ++i) {
    rows[0][i] = i;
    rows[1][i] = static_cast<std::uint8_t>(15 - i);
    rows[2][i] = static_cast<std::uint8_t>(i < 5 ? i + 1 : i == 5 ? 0 : i);  // a point after five lanes
  }
  std::mt19937 g(7);
  for (int n = 0; n < 8; ++n) {
    std::array<std::uint8_t, 16> r{};
    for (auto& b : r) b = static_cast<std::uint8_t>(g() % 16);
    rows.push_back(r);
  }
  for (const auto& [hi, lo] : halves()) {
    if (hi == 0 && lo == 0) continue;
    const std::string text = sixteen(hi, lo);
    const auto lead = static_cast<long>(text.find_first_not_of('0'));
    const simd::DigitLanes target(hi, lo);
    const digits::DigitLanes scalar(hi, lo);
    ASSERT_EQ(target.lead(), lead) << hi << ' ' << lo;
    ASSERT_EQ(scalar.lead(), lead) << hi << ' ' << lo;
    for (const auto& row : rows) {
      std::string want(16, ' ');
      for (std::size_t i = 0; i < 16; ++i)
        want[i] = static_cast<char>(text[row[i]] - '0' + (row[i] == 0 ? '.' : '0'));
      char out[16];
      scalar.store(out, row.data());
      ASSERT_EQ(std::string(out, 16), want) << hi << ' ' << lo;
      if (simd::hasByteShuffle()) {
        target.store(out, row.data());
        ASSERT_EQ(std::string(out, 16), want) << hi << ' ' << lo;
      }
    }
  }
}

#if defined(PLATFORM_SIMD_SSE2)
// The wide kernel's lanes of y (a whole number below 10^15 as a double),
// by a body compiled for it.
[[PLATFORM_SIMD_WIDE]] std::string wideLanes(double y) {
  char out[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), simd::digitLanesOf(y));
  for (char& c : out) c = static_cast<char>(c + '0');
  return std::string(out, 16);
}

// The wide kernel against the decimal text, where the processor runs it:
// the edges of every group of four digits (each 10^k and the whole number
// before it, where the floors of the products must not slip), the largest
// value, and random values of every digit count.
TEST(Digits, WideKernelFromTheValue) {
  if (!simd::hasWideForm()) GTEST_SKIP() << "no AVX2, FMA, BMI1 and BMI2 here";
  std::vector<std::uint64_t> ys = {0, 1, 999999999999999ULL, 100000000000000ULL};
  std::uint64_t p = 1;
  for (int k = 0; k <= 15; ++k, p *= 10) {
    for (const std::uint64_t m : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{9999}, std::uint64_t{123456789}}) {
      const std::uint64_t v = m * p;
      for (const std::uint64_t y : {v - 1, v, v + 1})
        if (y < 1000000000000000ULL) ys.push_back(y);
    }
  }
  std::mt19937_64 g(20261226);
  for (int i = 0; i < 200000; ++i) ys.push_back(g() % (std::uint64_t{1} << (1 + i % 50)) % 1000000000000000ULL);
  for (const std::uint64_t y : ys) {
    const auto hi = static_cast<std::uint32_t>(y / 100000000), lo = static_cast<std::uint32_t>(y % 100000000);
    ASSERT_EQ(wideLanes(static_cast<double>(y)), sixteen(hi, lo)) << y;
  }
}
#endif

}  // namespace
