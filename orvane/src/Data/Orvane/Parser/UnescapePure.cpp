// Decoding a JSON string body's escapes (surrogate pairs included) into UTF-8,
// with the failure a malformed escape gives.
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/core/inline.hpp>
#include <platform/detail/simd.hpp>
#include <platform/text/utf8.hpp>

#include <cstddef>
#include <cstring>
#include <string>

namespace orvane::internal {

namespace {

int hexValue(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// Four hex digits at p (n bytes left); -1 when absent or not hex.
long hex4(const std::uint8_t* p, std::size_t n) {
  if (n < 4) return -1;
  long v = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = hexValue(p[i]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// One byte written (where the walk writes).
template <bool Write>
inline void put(char*& o, char c) {
  if constexpr (Write) *o++ = c;
}

char* putUtf8(char* o, std::uint32_t c) {
  if (c < 0x80) {
    *o++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *o++ = static_cast<char>(0xC0 | (c >> 6));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (c >> 18));
    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

// The escape whose backslash is at s, n bytes being there (n >= 1): the
// bytes it takes (2, 6, or 12 for a surrogate pair), its UTF-8 written at
// o (where the walk writes; o moved past it); 0 when it is not one (an
// unknown escape, a cut one, a bad or unpaired surrogate).
template <bool Write>
SUITE_INLINE inline std::size_t decodeEscape(const std::uint8_t* s, std::size_t n, char*& o) {
  if (n < 2) return 0;
  switch (s[1]) {
    case '"': put<Write>(o, '"'); return 2;
    case '/': put<Write>(o, '/'); return 2;
    case '\\': put<Write>(o, '\\'); return 2;
    case 'b': put<Write>(o, '\b'); return 2;
    case 'f': put<Write>(o, '\f'); return 2;
    case 'n': put<Write>(o, '\n'); return 2;
    case 'r': put<Write>(o, '\r'); return 2;
    case 't': put<Write>(o, '\t'); return 2;
    case 'u': break;
    default: return 0;
  }
  const long u1 = hex4(s + 2, n - 2);
  if (u1 < 0) return 0;
  if (u1 < 0xD800 || u1 > 0xDFFF) {
    if constexpr (Write) o = putUtf8(o, static_cast<std::uint32_t>(u1));
    return 6;
  }
  if (u1 >= 0xDC00) return 0;
  // A high surrogate must be followed by \u and a low surrogate.
  if (n < 12 || s[6] != '\\' || s[7] != 'u') return 0;
  const long u2 = hex4(s + 8, n - 8);
  if (u2 < 0xDC00 || u2 > 0xDFFF) return 0;
  [[maybe_unused]] const auto c = static_cast<std::uint32_t>(((u1 - 0xD800) << 10) + (u2 - 0xDC00) + 0x10000);
  if constexpr (Write) o = putUtf8(o, c);
  return 12;
}

}  // namespace

bool unescapeInto(std::span<const std::uint8_t> body, std::string& out) {
  out.resize(body.size());
  const std::optional<std::size_t> n = unescapeRaw(body, reinterpret_cast<std::uint8_t*>(out.data()));
  if (!n) return false;
  out.resize(*n);
  return true;
}

namespace {
// unescapeRaw's walk; with Write false the same checks, nothing written
// (out unused).
template <bool Write>
std::optional<std::size_t> walkEscapes(std::span<const std::uint8_t> body, std::uint8_t* outBytes) {
  const std::size_t n = body.size();
  const std::uint8_t* in = body.data();
  char* const base = reinterpret_cast<char*>(outBytes);
  char* o = base;
  // The whole body is checked once rather than each run between escapes:
  // the bytes of a valid escape are all below 0x80, which neither start nor
  // continue a multi-byte sequence, so the body is well-formed UTF-8 exactly
  // when every run is (and a body with a bad escape is refused either way).
  if (!platform::utf8::isValid(in, n)) return std::nullopt;
  std::size_t i = 0;
  using platform::detail::simd::Class;
  while (i < n) {
    // A short run (the usual one between escapes), up to 64 bytes, by
    // blocks of 16 stored whole (the output never runs ahead of the input,
    // as no escape is shorter than what it stands for, so each block fits
    // in out) up to the first one with a backslash.
    std::size_t k = 0;
    const std::uint8_t* q = nullptr;
    for (int step = 0; step < 4 && n - i - k >= 16; ++step, k += 16) {
      const std::uint8_t* const b = in + i + k;
      const std::uint8_t* const s = platform::detail::simd::findIn16<Class::quoteOrBackslash>(b);
      if constexpr (Write) std::memcpy(o + k, b, 16);
      if (s != b + 16) {
        if (*s == '\\') q = s;
        break;
      }
    }
    if (!q) {
      // Any other run (a quotation mark is a byte like any other here): on
      // to the next backslash, copied in one step.
      using platform::detail::simd::find;
      const std::uint8_t* const b = in + i + k;
      q = find<Class::quoteOrBackslash>(b, in + n);
      while (q != in + n && *q == '"') q = find<Class::quoteOrBackslash>(q + 1, in + n);
      if constexpr (Write)
        if (q != b) std::memcpy(o + k, b, static_cast<std::size_t>(q - b));
    }
    if constexpr (Write) o += q - (in + i);
    i = static_cast<std::size_t>(q - in);
    if (i == n) break;
    // A backslash.
    const std::size_t taken = decodeEscape<Write>(in + i, n - i, o);
    if (taken == 0) return std::nullopt;
    i += taken;
  }
  return static_cast<std::size_t>(o - base);
}
}  // namespace

std::optional<std::size_t> unescapeRaw(std::span<const std::uint8_t> body, std::uint8_t* out) {
  return walkEscapes<true>(body, out);
}

bool unescapable(std::span<const std::uint8_t> body) { return walkEscapes<false>(body, nullptr).has_value(); }

const std::uint8_t* unescapeToQuote(const std::uint8_t* p, const std::uint8_t* last, std::uint8_t* out,
                                    std::size_t& written) noexcept {
  // Each run between escapes copied and checked by the copying step, which
  // stops at a quotation mark, a backslash or a byte below 0x20 (and, where
  // it has no blocks, at any ASCII byte). The output never runs ahead of the
  // input (no escape is shorter than what it stands for), so the step's
  // room, last - p bytes from where it writes, is within out's; and an
  // escape's bytes are ASCII, so no sequence is open where the next run
  // starts.
  char* o = reinterpret_cast<char*>(out);
  for (;;) {
    const std::uint8_t* const s = platform::detail::simd::copyCheckedUtf8(reinterpret_cast<std::uint8_t*>(o), p, last);
    if (!s || s == last) return nullptr;
    o += s - p;
    if (*s == '"') {
      written = static_cast<std::size_t>(o - reinterpret_cast<char*>(out));
      return s;
    }
    if (*s != '\\') {
      if (*s < 0x20) return nullptr;
      *o++ = static_cast<char>(*s);
      p = s + 1;
      continue;
    }
    const std::size_t taken = decodeEscape<true>(s, static_cast<std::size_t>(last - s), o);
    if (taken == 0) return nullptr;
    p = s + taken;
  }
}

platform::Either<platform::DecodeError, platform::Text> unescapeText(std::span<const std::uint8_t> body) {
  using R = platform::Either<platform::DecodeError, platform::Text>;
  std::string out;
  if (!unescapeInto(body, out)) return R::makeLeft(platform::DecodeError::invalidUtf8());
  return R::makeRight(platform::Text::unchecked(platform::Bytes::adopt(std::move(out))));
}

platform::Either<platform::DecodeError, platform::Text> unescapeText(std::string_view body) {
  return unescapeText(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

}  // namespace orvane::internal
