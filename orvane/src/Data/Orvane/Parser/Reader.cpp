// The direct road's reader of JSON bytes: strings (in place when they hold no
// escape), keys, numbers, values, and skipping what a decoder does not want;
// lazy input taken piece by piece.
#include <Data/Orvane/Parser/Reader.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/text/utf8.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {
// The pieces of lazy input behind a reader: the bytes not yet at hand are
// those of `at` (its piece from its offset on, then the pieces after it).
// The bytes at hand are the rest of a piece in place, or the bytes kept
// joined with the bytes after them (inJoined): those of the token that ran
// into the end, and at least `bridge` bytes more, so that the reader soon
// shows a piece in place again.
struct ReaderPieces {
  static constexpr std::size_t bridge = 1024;
  Cursor at;
  std::vector<std::uint8_t> joined;
  bool inJoined = false;
  bool ended = false;          // no piece after those at hand
  std::exception_ptr failure;  // what taking a piece threw
};
}  // namespace internal

namespace {
enum class Got : std::uint8_t { read, refused, cut };

// What a string passed over is handed: nothing (its escapes are checked,
// not decoded).
struct Ignore {
  void operator()(std::span<const std::uint8_t>) const noexcept {}
};
constexpr Ignore ignore;

// The one string step of the reader (texts, std::strings, keys, skipped
// strings): the string at p (its opening quote) handed to `make` as bytes,
// in place when its body holds no escape, else decoded into `spill` (for a
// string passed over, `ignore`, only checked); p
// after its closing quote. A body without escapes is checked as UTF-8 from
// the byte that ended its plain run (the bytes before it are ASCII). Where
// it refuses (or the bytes end in the body: cut), p is left at the string.
template <class Make>
SUITE_INLINE inline Got readStringWith(const std::uint8_t*& p, const std::uint8_t* e, std::string& spill,
                                                 const Make& make) {
  if (*p != '"') return Got::refused;
  const std::uint8_t* q = internal::plainEnd(p + 1, e);
  std::span<const std::uint8_t> bytes(p + 1, q);
  if (q == e || *q != '"') {
    const std::uint8_t* const stop = q;
    internal::StringScan scan;
    if (const internal::StringStop s = internal::stringRest(q, e, scan); s != internal::StringStop::quote)
      return s == internal::StringStop::end ? Got::cut : Got::refused;
    bytes = {p + 1, q};
    if (scan.escapes) {
      if constexpr (std::is_same_v<Make, Ignore>) {
        if (!internal::unescapable(bytes)) return Got::refused;
      } else {
        if (!internal::unescapeInto(bytes, spill)) return Got::refused;
        bytes = {reinterpret_cast<const std::uint8_t*>(spill.data()), spill.size()};
      }
    } else if (!platform::utf8::isValid(stop, static_cast<std::size_t>(q - stop))) {
      return Got::refused;
    }
  }
  make(bytes);
  p = q + 1;
  return Got::read;
}

// A number at p (Reader::readNumber) by the shared scanner, p after it.
SUITE_INLINE inline bool numberAt(const std::uint8_t*& p, const std::uint8_t* e, Reader::NumberText& out) {
  const std::uint8_t* const start = p != e && *p == '-' ? p + 1 : p;
  const internal::NumberScan n = internal::scanNumber(start, e);
  if (n.stop != internal::NumberScan::Stop::done) return false;
  // A plain integer: neither a fraction nor an exponent after the integer digits.
  const bool small = n.small;
  out = {p, n.end, small ? n.digits : 0, small ? static_cast<int>(n.exponent) : 0, start != p, n.end == n.intEnd, small};
  p = n.end;
  return true;
}

// The number at p as the nearest F (Reader::readFloating), from its scan.
template <class F>
SUITE_INLINE inline Reader::FloatingRead floatingOf(const Reader::NumberText& n, F& out) {
  if (n.small && platform::detail::nearestFloating(n.digits, n.exponent, out)) {
    if (n.negative && n.digits != 0) out = -out;
    return Reader::FloatingRead::read;
  }
  return Reader::FloatingRead::other;
}

}  // namespace

Reader::Reader(const platform::LazyBytes& input)
    : p_(nullptr),
      e_(nullptr),
      begin_(nullptr),
      in_(new internal::ReaderPieces{internal::Cursor(input), {}, false, false, {}}) {}

Reader::~Reader() {
  delete arena_;
  delete in_;
}

internal::TextArena* Reader::newArena() {
  arena_ = new internal::TextArena();
  return arena_;
}

void Reader::rethrowInputFailure() const {
  if (in_ && in_->failure) std::rethrow_exception(in_->failure);
}

bool Reader::refill() noexcept {
  internal::ReaderPieces* const in = in_;
  if (!in || in->ended) return false;
  internal::Cursor& c = in->at;
  try {
    // The piece at hand stays alive while its bytes are kept below.
    const platform::Bytes held = c.chunk;
    if (!c.fill()) {
      in->ended = true;
      return false;
    }
    // What is kept: from the next byte, or from the earliest live mark.
    const std::uint8_t* from = p_;
    if (floor_ != noMark) from = std::min(from, begin_ + (floor_ - base_));
    const auto kept = static_cast<std::size_t>(e_ - from);
    const auto at = static_cast<std::size_t>(p_ - from);
    const std::size_t token = static_cast<std::size_t>(e_ - p_);
    base_ += static_cast<std::uint64_t>(from - begin_);
    if (kept == 0) {
      // Nothing to keep: the rest of the piece in place.
      in->inJoined = false;
      begin_ = c.chunk.data() + c.off;
      e_ = c.chunk.data() + c.chunk.size();
      c.off = c.chunk.size();
    } else {
      std::vector<std::uint8_t>& j = in->joined;
      if (!in->inJoined) {
        j.assign(from, e_);
      } else if (from != j.data()) {
        std::memmove(j.data(), from, kept);
        j.resize(kept);
      }
      const std::size_t want = std::max(token, internal::ReaderPieces::bridge);
      std::size_t added = 0;
      for (;;) {
        const std::size_t n = std::min(want - added, c.chunk.size() - c.off);
        j.insert(j.end(), c.chunk.data() + c.off, c.chunk.data() + c.off + n);
        c.off += n;
        added += n;
        if (added >= want) break;
        if (!c.fill()) {
          in->ended = true;
          break;
        }
      }
      in->inJoined = true;
      begin_ = j.data();
      e_ = begin_ + j.size();
    }
    p_ = begin_ + at;
    return true;
  } catch (...) {
    // The reads fail from here on; the entry point throws it again.
    in->failure = std::current_exception();
    in->ended = true;
    return false;
  }
}

bool Reader::across() noexcept {
  while (refill()) {
    skipSpace();
    if (p_ != e_) return true;
  }
  return false;
}

// In line, a string or a number in the bytes at hand; out of line, one
// that runs into their end (over lazy input: across pieces).
template <class Make>
SUITE_INLINE inline bool Reader::string(std::string& spill, const Make& make) {
  skipSpace();
  if (p_ != e_) {
    const Got g = readStringWith(p_, e_, spill, make);
    if (g != Got::cut) [[likely]]
      return g == Got::read;
  }
  return in_ && stringAcross(spill, make);
}
template <class Make>
SUITE_NOINLINE bool Reader::stringAcross(std::string& spill, const Make& make) {
  if (p_ == e_ && !moreInput()) return false;
  for (;;) {
    const Got g = readStringWith(p_, e_, spill, make);
    if (g != Got::cut) return g == Got::read;
    if (!refill()) return false;
  }
}

SUITE_INLINE inline bool Reader::number(NumberText& out) noexcept {
  if (p_ != e_) {
    const bool ok = numberAt(p_, e_, out);
    if (ok && p_ != e_) [[likely]]
      return true;
    if (!in_) return ok;
    if (ok) p_ = out.begin;
  }
  return in_ && numberAcross(out);
}
bool Reader::numberAcross(NumberText& out) noexcept {
  if (p_ == e_ && !moreInput()) return false;
  for (;;) {
    const bool ok = numberAt(p_, e_, out);
    // A number whose run of number bytes reaches the end of the bytes at
    // hand may go on in the next piece.
    if (internal::numberRunEnd(ok ? out.begin : p_, e_) != e_) return ok;
    if (ok) p_ = out.begin;
    if (!refill()) return numberAt(p_, e_, out);
  }
}

bool Reader::literalAcross(std::string_view lit) noexcept {
  if (p_ == e_ && !moreInput()) return false;
  internal::LiteralMatch m;
  while ((m = internal::matchLiteral(p_, static_cast<std::size_t>(e_ - p_), lit)) != internal::LiteralMatch::whole)
    if (m == internal::LiteralMatch::differs || !refill()) return false;
  p_ += lit.size();
  return true;
}

bool Reader::numberFull(NumberText& out) noexcept {
  skipSpace();
  return number(out);
}

Reader::FloatingRead Reader::floatingFull(double& out) noexcept {
  skipSpace();
  NumberText n;
  if (!number(n)) return FloatingRead::refused;
  const FloatingRead r = floatingOf(n, out);
  if (r == FloatingRead::other) p_ = n.begin;
  return r;
}

Reader::FloatingRead Reader::floatingFull(float& out) noexcept {
  skipSpace();
  NumberText n;
  if (!number(n)) return FloatingRead::refused;
  const FloatingRead r = floatingOf(n, out);
  if (r == FloatingRead::other) p_ = n.begin;
  return r;
}

bool Reader::readString(std::string& out) {
  // A body with escapes is decoded straight into out (left as it is when
  // the road refuses the text anyway), any other copied from the bytes.
  return string(out, [&out](std::span<const std::uint8_t> t) {
    const char* const at = reinterpret_cast<const char*>(t.data());
    if (at != out.data()) out.assign(at, t.size());
  });
}

bool Reader::readText(platform::Text& out) {
  return string(text_,
                [&](std::span<const std::uint8_t> t) { out = internal::plainText(t.data(), t.size(), arena()); });
}

bool Reader::readKey(KeyText& out) {
  // The name, then its ':'.
  if (!string(key_, [&out](std::span<const std::uint8_t> t) { out = {t.data(), t.size()}; })) return false;
  skipSpace();
  if (p_ == e_ && in_ && out.data != reinterpret_cast<const std::uint8_t*>(key_.data())) {
    // The ':' comes in the next piece: the name is kept apart first.
    key_.assign(out.view());
    out = {reinterpret_cast<const std::uint8_t*>(key_.data()), key_.size()};
  }
  return colon();
}

namespace {

// ---- the one-pass scan of a value passed over ----------------------------------------------
//
// Each step takes the position and the end of the bytes at hand and gives
// the position after what it passed, or null where it cannot decide there
// (the token readers then take the value from its start): the reader's
// position stays in a register through the whole value.

// Whitespace: none in line, a single SPACE in line, any other run called.
SUITE_INLINE inline const std::uint8_t* passSpace(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  if (p != e && *p <= internal::W8_SPACE) p = internal::spaceEndCalled(p, e);
  return p;
}

// The letters after a backslash that make an escape of two bytes.
constexpr std::array<bool, 256> oneLetterEscape = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("\"\\/bfnrt")) t[static_cast<std::uint8_t>(c)] = true;
  return t;
}();

// The rest of a string body that is not one plain run (from `stop`, where
// the plain run ended): escapes and UTF-8 checked as readStringWith checks
// a string passed over; after the closing quote, or null.
SUITE_NOINLINE const std::uint8_t* passStringRest(const std::uint8_t* body, const std::uint8_t* stop,
                                                  const std::uint8_t* e) noexcept {
  // One walk over the runs: an escape of one letter (the `\/` of URLs,
  // quotes, line breaks) passed, a run holding bytes of 0x80 and above
  // checked as UTF-8 up to the next quote or backslash (bytes of ASCII
  // part any sequences, so the runs checked apart are the body checked
  // whole), a plain run searched for its end. From any other escape or
  // byte, the rest is checked by the token readers' steps.
  using platform::detail::simd::Class;
  for (const std::uint8_t* q = stop;;) {
    if (e - q < 2) break;
    if (*q == internal::W8_BACKSLASH) {
      if (!oneLetterEscape[q[1]]) break;
      q = internal::plainEnd(q + 2, e);
    } else if (*q >= 0x80) {
      const std::uint8_t* const r = platform::detail::simd::find<Class::escape>(q, e);
      if (r == e || *r < 0x20 || !platform::utf8::isValid(q, static_cast<std::size_t>(r - q))) break;
      q = r;
    } else {
      break;
    }
    if (q != e && *q == internal::W8_DOUBLE_QUOTE) return q + 1;
  }
  const std::uint8_t* q = stop;
  internal::StringScan scan;
  if (internal::stringRest(q, e, scan) != internal::StringStop::quote) return nullptr;
  const std::span<const std::uint8_t> bytes(body, q);
  if (scan.escapes ? !internal::unescapable(bytes)
                   : !platform::utf8::isValid(stop, static_cast<std::size_t>(q - stop)))
    return nullptr;
  return q + 1;
}

// A string whose opening quote is at p - 1.
SUITE_INLINE inline const std::uint8_t* passString(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  const std::uint8_t* const q = internal::plainEnd(p, e);
  if (q != e && *q == internal::W8_DOUBLE_QUOTE) [[likely]]
    return q + 1;
  return passStringRest(p, q, e);
}

// A member name and its ':' at p, and the whitespace after them.
SUITE_INLINE inline const std::uint8_t* passName(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  p = passSpace(p, e);
  if (p == e || *p != internal::W8_DOUBLE_QUOTE || !(p = passString(p + 1, e))) return nullptr;
  // ": " before a value, as in indented text, in one test.
  if (e - p >= 3 && p[0] == ':' && p[1] == internal::W8_SPACE && p[2] > internal::W8_SPACE) [[likely]]
    return p + 2;
  p = passSpace(p, e);
  if (p == e || *p != ':') return nullptr;
  ++p;
  if (p != e && *p == internal::W8_SPACE) ++p;
  return passSpace(p, e);
}

// The four bytes at p equal those of `word`.
SUITE_INLINE inline bool fourAre(const std::uint8_t* p, const char* word) noexcept {
  std::uint32_t have, want;
  std::memcpy(&have, p, 4);
  std::memcpy(&want, word, 4);
  return have == want;
}

// The value at p, passed over: structure, strings, numbers and literals
// checked as the token readers check them, the open containers a bit each
// (at most 64 levels). Null where the token readers must decide: the value
// runs to the end of the bytes at hand, a number is not of the short form
// whose value the scan decides alone, or the text is refused.
const std::uint8_t* passOver(const std::uint8_t* p, const std::uint8_t* const e) noexcept {
  constexpr unsigned maxLevels = 64;
  std::uint64_t objects = 0;  // bit 0: the innermost open container is an object
  unsigned levels = 0;
  for (;;) {
    // A value (whitespace passed).
    if (p == e) return nullptr;
    if (*p == internal::W8_DOUBLE_QUOTE) {
      if (!(p = passString(p + 1, e))) return nullptr;
    } else {
      switch (*p) {
        case '{':
        case '[': {
          const bool object = *p == '{';
          p = passSpace(p + 1, e);
          if (p == e) return nullptr;
          if (*p == (object ? '}' : ']')) {
            ++p;
            break;
          }
          if (levels == maxLevels) return nullptr;
          objects = objects << 1 | static_cast<std::uint64_t>(object);
          ++levels;
          if (object && !(p = passName(p, e))) return nullptr;
          continue;
        }
        case 't':
        case 'n':
          if (e - p < 5 || !fourAre(p, *p == 't' ? "true" : "null")) return nullptr;
          p += 4;
          break;
        case 'f':
          if (e - p < 6 || !fourAre(p + 1, "alse")) return nullptr;
          p += 5;
          break;
        case '-': case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': {
          const internal::NumberScan n = internal::scanNumber(p + (*p == '-'), e);
          // A number that is not small goes by the value parser's range
          // rules; one that reaches the end may go on past it.
          if (n.stop != internal::NumberScan::Stop::done || !n.small || n.end == e) return nullptr;
          p = n.end;
          break;
        }
        default:
          return nullptr;
      }
    }
    // After a value: close what ends here.
    for (;;) {
      if (levels == 0) return p;
      p = passSpace(p, e);
      if (p == e) return nullptr;
      if (*p == ',') {
        ++p;
        // The line break and indentation of indented text, in line.
        if (p != e && *p == internal::W8_NL && e - p > 33) {
          const std::uint8_t* const q = internal::lineBreakEnd(p);
          if (*q > internal::W8_SPACE) p = q;
        }
        p = objects & 1 ? passName(p, e) : passSpace(p, e);
        if (!p) return nullptr;
        break;
      }
      if (*p != (objects & 1 ? '}' : ']')) return nullptr;
      ++p;
      objects >>= 1;
      --levels;
    }
  }
}

}  // namespace

bool Reader::skip() {
  skipSpace();
  if (p_ != e_) [[likely]] {
    if (const std::uint8_t* const q = passOver(p_, e_)) {
      p_ = q;
      return true;
    }
  }
  return skipByTokens();
}

bool Reader::skipByTokens() {
  // The closing bytes of the open containers, innermost last (in place for
  // the first levels); names and texts checked, not kept.
  std::string closes;
  bool more = false;
  const auto name = [&] { return string(key_, ignore) && colon(); };
  for (;;) {
    // A value.
    switch (peek()) {
      case Kind::String:
        if (!string(text_, ignore)) return false;
        break;
      case Kind::Number: {
        NumberText t;
        if (!number(t)) return false;
        if (!t.small) {
          // The value parser's range rules decide.
          rewind(t);
          Value v;
          if (!readValue(v)) return false;
        }
        break;
      }
      case Kind::True:
      case Kind::False:
      case Kind::Null:
        if (!literal(internal::literalAt(*p_))) return false;
        break;
      case Kind::Array:
      case Kind::Object: {
        const std::uint8_t close = *p_++ == '[' ? ']' : '}';
        if (!first(close, more)) return false;
        if (!more) break;
        closes.push_back(static_cast<char>(close));
        if (close == '}' && !name()) return false;
        continue;
      }
      default:
        return false;
    }
    // After a value: close what ends here.
    for (;;) {
      if (closes.empty()) return true;
      if (!next(static_cast<std::uint8_t>(closes.back()), more, true)) return false;
      if (more) break;
      closes.pop_back();
    }
    if (closes.back() == '}' && !name()) return false;
  }
}

bool Reader::readValue(Value& out) {
  skipSpace();
  if (p_ == e_) moreInput();
  const std::span<const std::uint8_t> here(p_, static_cast<std::size_t>(e_ - p_));
  internal::ParseResult r = internal::json_().runStrict(here);
  // A value that ends before the bytes at hand do is the value of the
  // whole input, but for a number whose run of number bytes reaches their
  // end ("2e" gives 2 here and may be "2e3"); any other outcome over lazy
  // input is found across pieces.
  if (in_ && !in_->ended &&
      !(r.ok && r.position < here.size() &&
        !(kindOf(*p_) == Kind::Number && internal::numberRunEnd(p_, e_) == e_)))
    return valueAcross(out);
  if (!r.ok) return false;
  p_ += r.position;
  out = std::move(r.value);
  return true;
}

bool Reader::valueAcross(Value& out) {
  internal::ReaderPieces& in = *in_;
  internal::ParseResult r;
  try {
    if (in.inJoined) {
      const std::string_view here(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(e_ - p_));
      r = internal::json_().runLazy(platform::LazyBytes::cons(platform::Bytes::copy(here), in.at.lazyRest()));
    } else {
      const platform::Bytes& c = in.at.chunk;
      r = internal::json_().runLazy(platform::LazyBytes::cons(c.drop(static_cast<std::size_t>(p_ - c.data())), in.at.rest));
    }
  } catch (...) {
    in.failure = std::current_exception();
    in.ended = true;
    return false;
  }
  if (!r.ok) return false;
  // On past the value, through the pieces it took.
  std::size_t n = r.position;
  while (n > static_cast<std::size_t>(e_ - p_)) {
    n -= static_cast<std::size_t>(e_ - p_);
    p_ = e_;
    if (!refill()) return false;
  }
  p_ += n;
  out = std::move(r.value);
  return true;
}

}  // namespace orvane
