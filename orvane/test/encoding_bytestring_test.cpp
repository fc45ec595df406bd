/*
 * Exercises the conversions between raw buffers, byte strings and C++ literals. mkBS and withBS
 * pass a shared buffer back and forth without copying, while unsafePackLenLiteral makes its own
 * copy. liftSBS turns a short byte string into a literal plus a length, which can be evaluated
 * back or printed as source.
 */
#include <Data/Orvane/Internal/ByteString.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace orvane::internal;

TEST(EncodingByteString, MkBSAndWithBSShareTheBuffer) {
  auto storage = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4});
  const std::uint8_t* address = storage->data();
  const platform::Bytes b = mkBS(BufferRef{storage, address}, 3);
  EXPECT_EQ(b.data(), address);
  EXPECT_EQ(b, (platform::Bytes{1, 2, 3}));
  withBS(b, [&](const BufferRef& ref, long long len) {
    EXPECT_EQ(ref.address, address);
    EXPECT_EQ(len, 3);
    // The buffer reference keeps the bytes alive on its own.
    EXPECT_EQ(mkBS(ref, len), b);
  });
  // Zero and negative lengths both give an empty string rather than an error.
  EXPECT_TRUE(mkBS(BufferRef{storage, address}, 0).empty());
  EXPECT_TRUE(mkBS(BufferRef{storage, address}, -5).empty());
}

TEST(EncodingByteString, LiftedBytesRebuildTheSameString) {
  // The bytes include a NUL, a quote, a backslash and values above 0x7F, so the length has to
  // travel beside the literal.
  const std::vector<std::uint8_t> raw{0x00, 0x22, 0x5C, 0x80, 0xFF, '7', 'a'};
  const ShortByteString cases[] = {ShortByteString(), ShortByteString::fromString("\"key\":"), ShortByteString(raw)};
  for (const auto& s : cases) {
    const LiftedBytes e = liftSBS(s);
    EXPECT_EQ(LiftedBytes::function, "Data.Orvane.Internal.ByteString.unsafePackLenLiteral");
    EXPECT_EQ(e.length, s.length());
    EXPECT_EQ(e.literal.size(), s.size());
    const ShortByteString rebuilt = e.evaluate();
    EXPECT_EQ(rebuilt, s);
    EXPECT_EQ(rebuilt.size(), s.size());
  }
  EXPECT_EQ(liftSBS(ShortByteString()).cppSource(),
            "::orvane::internal::unsafePackLenLiteral(0, reinterpret_cast<const std::uint8_t*>(\"\"))");
  // Every byte becomes a three-digit octal escape. An escape takes at most three digits, so the 7
  // after 0xFF, written \067, cannot run into \377.
  EXPECT_EQ(liftSBS(ShortByteString(raw)).cppSource(),
            "::orvane::internal::unsafePackLenLiteral(7, reinterpret_cast<const std::uint8_t*>("
            "\"\\000\\042\\134\\200\\377\\067\\141\"))");
}

TEST(EncodingByteString, UnsafePackLenLiteralCopies) {
  static const std::uint8_t bytes[] = {'a', 0, 0xC3};
  const ShortByteString s = unsafePackLenLiteral(3, bytes);
  EXPECT_EQ(s.size(), 3U);
  EXPECT_NE(s.data(), bytes);
  EXPECT_EQ(s, ShortByteString(std::vector<std::uint8_t>{'a', 0, 0xC3}));
  EXPECT_TRUE(unsafePackLenLiteral(0, bytes).empty());
  EXPECT_TRUE(unsafePackLenLiteral(-1, bytes).empty());
  EXPECT_LT(ShortByteString::fromString("a"), ShortByteString::fromString("ab"));
  // Bytes compare as unsigned: 0x61 sorts before 0x80, which a signed char would make negative.
  EXPECT_LT(ShortByteString::fromString("ab"), ShortByteString::fromString("\x80"));
  EXPECT_EQ(platform::show(ShortByteString::fromString("a\"")), "\"a\\\"\"");
}
