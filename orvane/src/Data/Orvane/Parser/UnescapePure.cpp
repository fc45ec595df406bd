#include <Data/Orvane/Parser/UnescapePure.hpp>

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

bool cont(std::uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

bool unescapeInto(std::span<const std::uint8_t> body, std::string& out) {
  out.resize(body.size());
  const std::optional<std::size_t> n = unescapeRaw(body, reinterpret_cast<std::uint8_t*>(out.data()));
  if (!n) return false;
  out.resize(*n);
  return true;
}

std::optional<std::size_t> unescapeRaw(std::span<const std::uint8_t> body, std::uint8_t* outBytes) {
  const std::size_t n = body.size();
  const std::uint8_t* in = body.data();
  char* const base = reinterpret_cast<char*>(outBytes);
  char* o = base;
  std::size_t i = 0;
  while (i < n) {
    // A run of plain ASCII bytes is copied in one step.
    std::size_t j = i;
    // Eight bytes at a time while none is a backslash or above 0x7F.
    while (j + 8 <= n) {
      std::uint64_t v;
      std::memcpy(&v, in + j, 8);
      const std::uint64_t x = v ^ 0x5C5C5C5C5C5C5C5CULL;
      if (((v | ((x - 0x0101010101010101ULL) & ~x)) & 0x8080808080808080ULL) != 0) break;
      j += 8;
    }
    while (j < n && in[j] < 0x80 && in[j] != '\\') ++j;
    if (j > i) {
      std::memcpy(o, in + i, j - i);
      o += j - i;
      i = j;
      if (i == n) break;
    }
    const std::uint8_t b = in[i];
    if (b == '\\') {
      if (i + 1 >= n) return std::nullopt;
      const std::uint8_t e = in[i + 1];
      switch (e) {
        case '"': *o++ = '"'; i += 2; continue;
        case '/': *o++ = '/'; i += 2; continue;
        case '\\': *o++ = '\\'; i += 2; continue;
        case 'b': *o++ = '\b'; i += 2; continue;
        case 'f': *o++ = '\f'; i += 2; continue;
        case 'n': *o++ = '\n'; i += 2; continue;
        case 'r': *o++ = '\r'; i += 2; continue;
        case 't': *o++ = '\t'; i += 2; continue;
        case 'u': break;
        default: return std::nullopt;
      }
      const long u1 = hex4(in + i + 2, n - i - 2);
      if (u1 < 0) return std::nullopt;
      if (u1 < 0xD800 || u1 > 0xDFFF) {
        o = putUtf8(o, static_cast<std::uint32_t>(u1));
        i += 6;
        continue;
      }
      if (u1 >= 0xDC00) return std::nullopt;
      // A high surrogate must be followed by \u and a low surrogate.
      if (n - i < 12 || in[i + 6] != '\\' || in[i + 7] != 'u') return std::nullopt;
      const long u2 = hex4(in + i + 8, n - i - 8);
      if (u2 < 0xDC00 || u2 > 0xDFFF) return std::nullopt;
      const auto c = static_cast<std::uint32_t>(((u1 - 0xD800) << 10) + (u2 - 0xDC00) + 0x10000);
      o = putUtf8(o, c);
      i += 12;
      continue;
    }
    // b >= 0x80: one well-formed UTF-8 sequence, copied as it stands.
    std::size_t len;
    std::uint32_t c;
    if (b < 0xC0) return std::nullopt;
    if (b < 0xE0) {
      len = 2;
      c = b & 0x1F;
    } else if (b < 0xF0) {
      len = 3;
      c = b & 0x0F;
    } else if (b < 0xF8) {
      len = 4;
      c = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (n - i < len) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      if (!cont(in[i + k])) return std::nullopt;
      c = (c << 6) | (in[i + k] & 0x3F);
    }
    if (len == 2 && c < 0x80) return std::nullopt;
    if (len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return std::nullopt;
    if (len == 4 && (c < 0x10000 || c > 0x10FFFF)) return std::nullopt;
    std::memcpy(o, in + i, len);
    o += len;
    i += len;
  }
  return static_cast<std::size_t>(o - base);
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
