#pragma once
// The scanning core of the JSON readers: whitespace, the three literals and
// the extent of string bodies, for the value parser, the pull reader, the
// token road and the literal checker alike. Each step reports what it found
// and where; the reader that calls it words the failure, keeps its own
// pieces of lazy input and builds what it builds. The steps also run while
// compiling (byte by byte there), so that the literal checker shares them.

#include <Data/Orvane/Internal/Strings.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Internal/Word8.hpp>

#include <platform/detail/simd.hpp>
#include <platform/core/export.hpp>
#include <platform/text/bytes.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orvane::internal {

// ---- input in pieces ---------------------------------------------------------

// A position in input held in pieces: the current piece and the offset of
// the next byte in it, then the pieces after it (none for input in one
// piece). An offset at the piece's end means the next piece has not been
// asked for yet.
struct Cursor {
  platform::Bytes chunk;
  std::size_t off = 0;
  platform::LazyBytes rest;

  Cursor() = default;
  explicit Cursor(platform::Bytes strict) : chunk(std::move(strict)) {}
  explicit Cursor(const platform::LazyBytes& lazy) : rest(lazy) {}

  // Whether a byte is at hand, fetching the next piece when this one is
  // used up.
  bool fill() { return off < chunk.size() || fetch(); }
  ORVANE_API bool fetch();
  std::uint8_t peek() const noexcept { return chunk[off]; }

  // The run from here on, across pieces, of at most `max` bytes that
  // `end(b, e)` takes (the end of its run in [b, e)), appended to `out`
  // when there is one; the cursor is left after it.
  template <class End>
  void take(std::size_t max, std::string* out, End end) {
    for (std::size_t n = 0; n < max && fill();) {
      const std::uint8_t* const b = chunk.data() + off;
      const std::size_t room = chunk.size() - off;
      const std::uint8_t* const e = b + (max - n < room ? max - n : room);
      const std::uint8_t* const q = end(b, e);
      if (out) out->append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(q - b));
      off += static_cast<std::size_t>(q - b);
      n += static_cast<std::size_t>(q - b);
      if (q != e) return;
    }
  }
  // At most `max` bytes, whatever they are.
  void take(std::size_t max, std::string* out) {
    take(max, out, [](const std::uint8_t*, const std::uint8_t* e) { return e; });
  }

  // The input from here on.
  platform::Bytes strictRest() const { return chunk.drop(off); }
  platform::LazyBytes lazyRest() const { return platform::LazyBytes::cons(chunk.drop(off), rest); }
};

// ---- whitespace --------------------------------------------------------------

// Past a line feed at p and its indentation, one block of 16 bytes after
// the LF and a second when the first was all SPACEs (e - p > 33, so both
// are in the input): the first byte other than SPACE, which ends the run
// when it is not whitespace either (otherwise a byte loop takes it on).
SUITE_INLINE inline const std::uint8_t* lineBreakEnd(const std::uint8_t* p) noexcept {
  using platform::detail::simd::Class;
  using platform::detail::simd::findIn16;
  p = findIn16<Class::notSpace>(p + 1);
  if (*p == W8_SPACE) p = findIn16<Class::notSpace>(p);
  return p;
}

// The first byte in [p, e) that is not TAB, LF, CR or SPACE (e when none).
// The test for no whitespace comes first and alone, so that minified text
// pays one comparison. A line break and its indentation (most runs of an
// indented text) go as one or two blocks after the LF, whose first byte
// other than SPACE ends the run when it is not whitespace either; any other
// run (and indentation past 32 bytes) by the byte loop, whose runs of
// spaces go a block at a time by the platform's byte search.
SUITE_INLINE constexpr const std::uint8_t* spaceEnd(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  if (p == e || *p > W8_SPACE) [[likely]]
    return p;
  if (!std::is_constant_evaluated() && *p == W8_NL && e - p > 33) {
    p = lineBreakEnd(p);
    if (*p > W8_SPACE) return p;
  }
  while (p != e && isJsonSpace(*p)) {
    ++p;
    if (std::is_constant_evaluated()) continue;
    if (p != e && *p == W8_SPACE) p = platform::detail::simd::find<platform::detail::simd::Class::notSpace>(p, e);
  }
  return p;
}
// The same, called: for readers that check the first byte in line (p != e
// and *p at most SPACE) and pass a run of whitespace out of line. A line
// break and its indentation is looked at first, in one block after the LF
// (two past 16 bytes of indentation); a single SPACE, as after a member's
// colon, is taken at once.
SUITE_NOINLINE inline const std::uint8_t* spaceEndCalled(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  if (*p == W8_NL && e - p > 33) {
    p = lineBreakEnd(p);
    if (*p > W8_SPACE) [[likely]]
      return p;
  } else if (*p == W8_SPACE && e - p >= 2 && p[1] > W8_SPACE) {
    return p + 1;
  }
  return spaceEnd(p, e);
}

// ---- literals ------------------------------------------------------------------

// The literal a value starting with b must be: "true", "false", "null", or
// empty for any other byte.
constexpr std::string_view literalAt(std::uint8_t b) noexcept {
  return b == W8_t ? "true" : b == W8_f ? "false" : b == W8_n ? "null" : std::string_view();
}

enum class LiteralMatch : std::uint8_t { whole, differs, cut };

// How the n bytes at p stand to lit: they begin with all of it (whole), a
// byte differs (differs), or they are a proper prefix of it (cut: the rest
// may follow in more input).
SUITE_INLINE constexpr LiteralMatch matchLiteral(const std::uint8_t* p, std::size_t n,
                                                           std::string_view lit) noexcept {
  const std::size_t m = n < lit.size() ? n : lit.size();
  if (std::is_constant_evaluated() || m < lit.size()) {
    for (std::size_t i = 0; i < m; ++i)
      if (p[i] != static_cast<std::uint8_t>(lit[i])) return LiteralMatch::differs;
  } else if (std::memcmp(p, lit.data(), lit.size()) != 0) {
    return LiteralMatch::differs;
  }
  return m < lit.size() ? LiteralMatch::cut : LiteralMatch::whole;
}

// ---- string bodies ---------------------------------------------------------------

// The progress of a string body's scan, carried from one piece of input to
// the next.
struct StringScan {
  bool slow = false;       // past the plain run: a backslash or a byte of 0x80 and above came
  bool backslash = false;  // the next byte is escaped
  bool escapes = false;    // the body holds a backslash
};

// Where a scan stopped: at the closing quotation mark, at a byte below 0x20
// in the plain run (past it, such bytes are taken as they are), or at the
// end of the bytes at hand with the body still open.
enum class StringStop : std::uint8_t { quote, control, end };

// Past the plain run: to the first quotation mark no backslash escapes.
SUITE_NOINLINE constexpr StringStop stringRest(const std::uint8_t*& p, const std::uint8_t* e, StringScan& s) noexcept {
  if (!s.slow) {
    if (p == e) return StringStop::end;
    if (*p < 0x20) return StringStop::control;
    if (*p == W8_DOUBLE_QUOTE) return StringStop::quote;
    s.slow = true;
  }
  for (;;) {
    if (s.backslash) {
      if (p == e) return StringStop::end;
      ++p;
      s.backslash = false;
    }
    if (std::is_constant_evaluated()) {
      while (p != e && *p != W8_DOUBLE_QUOTE && *p != W8_BACKSLASH) ++p;
    } else {
      p = quoteOrBackslash(p, e);
    }
    if (p == e) return StringStop::end;
    if (*p == W8_DOUBLE_QUOTE) return StringStop::quote;
    s.escapes = s.backslash = true;
    ++p;
  }
}

// Scans a string body from p (after the opening quotation mark, or where
// the scan s stopped in the bytes before) up to e; p is left at the byte
// it stopped at (e when the bytes ran out).
SUITE_INLINE constexpr StringStop stringEnd(const std::uint8_t*& p, const std::uint8_t* e,
                                                      StringScan& s) noexcept {
  if (!s.slow) {
    if (std::is_constant_evaluated()) {
      while (p != e && *p >= 0x20 && *p < 0x80 && *p != W8_DOUBLE_QUOTE && *p != W8_BACKSLASH) ++p;
    } else {
      p = plainEnd(p, e);
    }
    if (p != e && *p == W8_DOUBLE_QUOTE) [[likely]]
      return StringStop::quote;
  }
  return stringRest(p, e, s);
}

// The text of a body scanned up to its closing quotation mark: a plain body
// as it is, any other checked (and its escapes decoded) by bodyText;
// nothing when it is refused. Placed as plainText places texts.
inline std::optional<platform::Text> stringText(std::span<const std::uint8_t> body, const StringScan& s,
                                                TextArena* arena) {
  if (s.slow) return bodyText(body, s.escapes, arena);
  return plainText(body.data(), body.size(), arena);
}

}  // namespace orvane::internal
