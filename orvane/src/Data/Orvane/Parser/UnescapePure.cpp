// Decoding a JSON string body's escapes (surrogate pairs included) into UTF-8,
// with the failure a malformed escape gives.
#include <Data/Orvane/Parser/UnescapePure.hpp>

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
    if (i + 1 >= n) return std::nullopt;
    const std::uint8_t e = in[i + 1];
    switch (e) {
      case '"': put<Write>(o, '"'); i += 2; continue;
      case '/': put<Write>(o, '/'); i += 2; continue;
      case '\\': put<Write>(o, '\\'); i += 2; continue;
      case 'b': put<Write>(o, '\b'); i += 2; continue;
      case 'f': put<Write>(o, '\f'); i += 2; continue;
      case 'n': put<Write>(o, '\n'); i += 2; continue;
      case 'r': put<Write>(o, '\r'); i += 2; continue;
      case 't': put<Write>(o, '\t'); i += 2; continue;
      case 'u': break;
      default: return std::nullopt;
    }
    const long u1 = hex4(in + i + 2, n - i - 2);
    if (u1 < 0) return std::nullopt;
    if (u1 < 0xD800 || u1 > 0xDFFF) {
      if constexpr (Write) o = putUtf8(o, static_cast<std::uint32_t>(u1));
      i += 6;
      continue;
    }
    if (u1 >= 0xDC00) return std::nullopt;
    // A high surrogate must be followed by \u and a low surrogate.
    if (n - i < 12 || in[i + 6] != '\\' || in[i + 7] != 'u') return std::nullopt;
    const long u2 = hex4(in + i + 8, n - i - 8);
    if (u2 < 0xDC00 || u2 > 0xDFFF) return std::nullopt;
    [[maybe_unused]] const auto c = static_cast<std::uint32_t>(((u1 - 0xD800) << 10) + (u2 - 0xDC00) + 0x10000);
    if constexpr (Write) o = putUtf8(o, c);
    i += 12;
  }
  return static_cast<std::size_t>(o - base);
}
}  // namespace

std::optional<std::size_t> unescapeRaw(std::span<const std::uint8_t> body, std::uint8_t* out) {
  return walkEscapes<true>(body, out);
}

bool unescapable(std::span<const std::uint8_t> body) { return walkEscapes<false>(body, nullptr).has_value(); }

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
