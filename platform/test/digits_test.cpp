#include <platform/detail/digits.hpp>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace digits = platform::detail::digits;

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

}  // namespace
