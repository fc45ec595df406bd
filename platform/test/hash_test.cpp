/*
 * Pins the salted hash to exact FNV-1 values, then checks that equal content hashes alike in
 * whatever string type or chunking holds it. Expected values are either literals or worked out in
 * place by multiplying by the prime and then XORing the next value. Changing the seed, the mixing
 * order or the length step therefore breaks these tests. The last test covers the separate
 * word-at-a-time hash, where it looks for collisions instead of fixed values.
 */
#include <platform/core/hash.hpp>
#include <platform/text/text.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <unordered_map>
#include <vector>

using platform::Bytes;
using platform::LazyBytes;
using platform::LazyText;
using platform::Text;

// The 64-bit FNV prime. Products with it wrap modulo 2^64, as unsigned arithmetic does.
constexpr std::uint64_t P = 1099511628211ULL;

TEST(HashTest, Fnv1ReferenceValues) {
  auto fnv = [](std::string_view s) { return platform::fnv1(platform::fnvOffsetBasis, s); };
  EXPECT_EQ(fnv(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv("a"), 0xaf63bd4c8601b7beULL);
  EXPECT_EQ(fnv("foobar"), 0x340d8765a4dda9c2ULL);
  EXPECT_EQ(platform::fnvOffsetBasis * P, 0xaf63bd4c8601b7dfULL);
  // Multiplies first and XORs second, the FNV-1 order; FNV-1a does the reverse. The assertion also
  // needs hashMix to work at compile time.
  static_assert(platform::hashMix(1, 2) == (P ^ 2));
}

// A byte string hashes from the seed (salt × prime) XOR length.
TEST(HashTest, ByteStringSeed) {
  EXPECT_EQ(platform::hash(Text()), 0xaf63bd4c8601b7dfULL);
  EXPECT_EQ(platform::hash(Text("a")), ((0xaf63bd4c8601b7dfULL ^ 1) * P) ^ 0x61);
  const std::uint64_t s = 0x123456789abcdefULL;
  const std::string abc = "abc";
  std::uint64_t h = (s * P) ^ 3;
  // Where char is signed, a byte above 0x7F would otherwise be sign-extended and flip the upper 56
  // bits.
  for (char c : abc) h = (h * P) ^ static_cast<std::uint8_t>(c);
  EXPECT_EQ(platform::hashWithSalt(s, Text(abc)), h);
  // High bytes are mixed as unsigned values.
  EXPECT_EQ(platform::hash(Text("\xC3\xA9")), ((((platform::fnvOffsetBasis * P) ^ 2) * P ^ 0xC3) * P) ^ 0xA9);
}

TEST(HashTest, EqualBytesHashAlikeInEveryType) {
  const std::string s = "hello, w\xC3\xB6rld";
  const std::uint64_t h = platform::hash(s);
  EXPECT_EQ(platform::hash(std::string_view(s)), h);
  EXPECT_EQ(platform::hash(Text(s)), h);
  EXPECT_EQ(platform::hash(Bytes::copy(s)), h);
  // The split after three bytes must leave no trace: the length mixed in is that of the whole
  // string, not of each chunk.
  EXPECT_EQ(platform::hash(LazyBytes::fromChunks({Bytes::copy(s.substr(0, 3)), Bytes::copy(s.substr(3))})), h);
  EXPECT_EQ(platform::hash(LazyText::fromChunks({Text("hello, "), Text("w\xC3\xB6rld")})), h);
  EXPECT_EQ(platform::hash(Text(s).drop(0)), h);
  EXPECT_EQ(std::hash<Text>()(Text(s)), static_cast<std::size_t>(h));
  EXPECT_NE(platform::hash(Text("ab")), platform::hash(Text("ba")));
}

TEST(HashTest, ScalarsAndContainers) {
  const std::uint64_t s = 77;
  EXPECT_EQ(platform::hashWithSalt(s, 5), (s * P) ^ 5);
  // -1 widens to 64 one bits.
  EXPECT_EQ(platform::hashWithSalt(s, -1LL), (s * P) ^ ~0ULL);
  EXPECT_EQ(platform::hashWithSalt(s, U'x'), (s * P) ^ 0x78);
  // The two zeros compare equal although their bits differ, so they must share a hash to work as
  // keys.
  EXPECT_EQ(platform::hash(0.0), platform::hash(-0.0));
  EXPECT_NE(platform::hash(1.0), platform::hash(2.0));
  EXPECT_NE(platform::hash(std::vector<int>{1, 2}), platform::hash(std::vector<int>{2, 1}));
  EXPECT_NE(platform::hash(std::vector<int>{}), platform::hash(std::vector<int>{0}));
  // Fields chain: the hash of the first is the salt for the second.
  EXPECT_EQ(platform::hash(std::pair<int, Text>{1, Text("a")}),
            platform::hashWithSalt(platform::hashWithSalt(platform::fnvOffsetBasis, 1), Text("a")));
  EXPECT_EQ(platform::hash(std::tuple<int, int>{1, 2}), platform::hash(std::pair<int, int>{1, 2}));
  EXPECT_NE(platform::hash(std::optional<int>()), platform::hash(std::optional<int>(0)));
}

TEST(HashTest, HasherServesUnorderedContainers) {
  std::unordered_map<Text, int, platform::Hasher, std::equal_to<>> m;
  m[Text("k\xC3\xA9y")] = 3;
  m[Text("other")] = 4;
  EXPECT_EQ(m.at(Text("k\xC3\xA9y")), 3);
  EXPECT_EQ(m.count(Text("missing")), 0u);
}

// The word-at-a-time hash reads only the bytes it is given (each string
// sits at the end of an allocation of its exact size, so a read past it
// is reported), and every length from 0 to 80 bytes, every byte position
// and every bit of it changes the hash.
TEST(HashTest, WordHashReadsItsBytesAloneAndSeesEachOne) {
  std::vector<std::uint64_t> seen;
  for (std::size_t n = 0; n <= 80; ++n) {
    // Length 0 still gets one byte, so there is an element behind the pointer.
    auto bytes = std::make_unique<std::uint8_t[]>(n == 0 ? 1 : n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
    const std::uint64_t h = platform::detail::wordHash(bytes.get(), n);
    seen.push_back(h);
    EXPECT_EQ(h, platform::detail::wordHash(std::string_view(reinterpret_cast<const char*>(bytes.get()), n)));
    for (std::size_t i = 0; i < n; ++i)
      for (unsigned bit = 0; bit < 8; ++bit) {
        bytes[i] ^= static_cast<std::uint8_t>(1U << bit);
        seen.push_back(platform::detail::wordHash(bytes.get(), n));
        // Undoes the flip, so each variant differs from the original in exactly one bit.
        bytes[i] ^= static_cast<std::uint8_t>(1U << bit);
      }
  }
  // Zero bytes of different lengths differ too.
  const std::string zeros(40, '\0');
  for (std::size_t n = 1; n <= zeros.size(); ++n) seen.push_back(platform::detail::wordHash(std::string_view(zeros.data(), n)));
  // Sorting brings equal hashes next to each other, so finding no adjacent pair proves that all
  // the collected values differ, across lengths as well as within one.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}
