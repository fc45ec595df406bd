#pragma once
// Binary serialisation of text values: the signed 64-bit big-endian count
// of UTF-8 bytes, then the bytes; the same frame for strict and lazy text
// as for byte strings, so either reads what the other writes.
//
//   platform::Bytes b = brickle::encode(platform::Text("abc"));  // 00 .. 03 61 62 63
//   platform::Text t = brickle::decode<platform::Text>(b).right();
//
// Bytes that are not well-formed UTF-8 are no read failure: the read takes
// the frame and the decode goes on. A strict text cannot hold such bytes, so
// its platform::DecodeException is put off until the decode succeeds and is
// raised when the decoded value is handed over (decode, runGet, a Done
// result's value()); a decode that fails for another reason (too little
// input) gives its failure. Decoders that look at such a text before that
// see it empty. Lazy text raises the error when a consumer reaches the
// faulty chunk.

#include <Data/Serialize.hpp>

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <optional>

namespace brickle {

template <>
struct BRICKLE_TEXT_API Serialize<platform::Text> {
  static Put put(const platform::Text& t);
  static Get<platform::Text> get();
  // The direct forms are inline: a frame written or taken in place.
  static void write(platform::Sink& s, const platform::Text& t) {
    s.writeBe(static_cast<std::int64_t>(t.size()));
    s.append(t.encodeUtf8());
  }
  static std::optional<platform::Text> read(internal::Cursor& c) {
    if (c.left() < 8) return std::nullopt;
    std::uint64_t n = 0;
    for (int i = 0; i < 8; ++i) n = (n << 8) | c.p[i];
    if (n > c.left() - 8) return std::nullopt;  // also a negative length
    const std::uint8_t* p = c.p + 8;
    if (platform::utf8::validPrefix(p, static_cast<std::size_t>(n)) != n) return std::nullopt;  // get decides
    c.p = p + n;
    return platform::Text::unchecked(platform::Bytes::copy(std::span<const std::uint8_t>(p, static_cast<std::size_t>(n))));
  }
};

template <>
struct BRICKLE_TEXT_API Serialize<platform::LazyText> {
  static Put put(const platform::LazyText& t);
  static Get<platform::LazyText> get();
};

}  // namespace brickle
