// The string writers: bytes under the escaping table, quoted texts,
// std::string bytes not yet known to be UTF-8 (each ill-formed byte written
// as U+FFFD), single characters and code-point lists (a surrogate or a value
// above U+10FFFF written as U+FFFD). The written bytes are always valid
// UTF-8 when the input is.
#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Encoding/Builder/Escape.hpp>

#include <platform/detail/simd.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvane::builder {

using platform::Sink;
using detail::Escape;
using detail::kEscape;
using detail::load64;
using detail::escapeOne;
using detail::copyRun;
using detail::escapeKernel;
using detail::quotedThen;
using detail::escapeKernelChecked;
using detail::quotedCheckedAt;
namespace simd = platform::detail::simd;

namespace {

// Non-zero when one of the eight bytes of w is below 0x20, a double quote or
// a backslash. (Bytes above a flagged one may be flagged falsely; callers
// only test for zero.)
inline std::uint64_t needsEscape8(std::uint64_t w) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const std::uint64_t control = (w - 0x20 * ones) & ~w & highs;
  const std::uint64_t q = w ^ (0x22 * ones);
  const std::uint64_t bs = w ^ (0x5C * ones);
  return control | ((q - ones) & ~q & highs) | ((bs - ones) & ~bs & highs);
}

}  // namespace

void unquotedBytes(Sink& s, std::span<const std::uint8_t> in) {
  const std::uint8_t* p = in.data();
  const std::uint8_t* const e = p + in.size();
  while (p < e) {
    std::uint8_t* const o0 = s.ensure(6);
    std::uint8_t* o = o0;
    std::uint8_t* const oe = o0 + s.available();
    for (;;) {
      // The longest run needing no escape that fits the free space.
      const std::size_t lim = std::min(static_cast<std::size_t>(oe - o), static_cast<std::size_t>(e - p));
      const std::uint8_t* const runEnd = p + lim;
      const std::uint8_t* q = p;
      while (runEnd - q >= 8 && needsEscape8(load64(q)) == 0) q += 8;
      while (q < runEnd && kEscape[*q].len == 1) ++q;
      const auto k = static_cast<std::size_t>(q - p);
      if (k != 0) {
        std::memcpy(o, p, k);
        o += k;
        p = q;
      }
      if (p == e || oe - o < 6) break;
      // *p needs an escape and six bytes are free.
      const Escape& esc = kEscape[*p++];
      std::memcpy(o, esc.out, 6);
      o += esc.len;
    }
    s.advance(static_cast<std::size_t>(o - o0));
  }
}

namespace {

// The bytes of a text that does not fit the free space, in passes, each
// checked where it is escaped. A pass ends where a sequence starts (the
// bytes are UTF-8 up to there, or the check of the pass finds that they are
// not). From the first pass that is not UTF-8 the rest is written as its
// lenient text: the passes before are whole sequences, so the output is
// that of the lenient text of all the bytes.
void lenientInPasses(Sink& s, const std::uint8_t* p, const std::uint8_t* const e) {
  while (p < e) {
    std::uint8_t* const o0 = s.ensure(6 * 16);
    const std::size_t fits = s.available() / 6;
    const std::uint8_t* end = static_cast<std::size_t>(e - p) <= fits ? e : p + fits;
    for (int k = 0; k < 3 && end < e && platform::utf8::isContinuation(*end); ++k) --end;
    std::uint8_t* const o = escapeKernelChecked(o0, p, end);
    if (o == nullptr) {
      const platform::Text rest(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(e - p)));
      unquotedBytes(s, rest.bytes().span());
      return;
    }
    s.advance(static_cast<std::size_t>(o - o0));
    p = end;
  }
}

}  // namespace

void textBytes(Sink& s, std::span<const std::uint8_t> utf8) { quotedThen(s, utf8, 0); }

void textBytesLenient(Sink& s, std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n < (std::size_t{1} << 40) && s.available() >= 6 * n + 3) {
    std::uint8_t* const o0 = s.ensure(6 * n + 3);
    if (std::uint8_t* const o = quotedCheckedAt(o0, bytes.data(), n)) {
      s.advance(static_cast<std::size_t>(o - o0));
      return;
    }
    text(s, platform::Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), n)));
    return;
  }
  s.put('"');
  lenientInPasses(s, bytes.data(), bytes.data() + n);
  s.put('"');
}

void text(Sink& s, const platform::Text& t) { textBytes(s, t.bytes().span()); }

void escapedChar(Sink& s, char32_t c) {
  std::uint8_t* const p = s.ensure(6);
  if (c < 0x80) {
    const Escape& esc = kEscape[c];
    std::memcpy(p, esc.out, 6);
    s.advance(esc.len);
    return;
  }
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x800) {
    p[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    p[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    s.advance(2);
  } else if (c < 0x10000) {
    p[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
    p[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    p[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    s.advance(3);
  } else {
    p[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
    p[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
    p[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    p[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    s.advance(4);
  }
}

void string(Sink& s, std::u32string_view chars) {
  s.put('"');
  for (char32_t c : chars) escapedChar(s, c);
  s.put('"');
}

}  // namespace orvane::builder
