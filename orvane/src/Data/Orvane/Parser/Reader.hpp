#pragma once
// A pull reader over one JSON text, in one buffer or in pieces: typed
// decoders take the values they want straight from the bytes (numbers,
// texts, literals, arrays and objects entered and left), skip the ones they
// do not want (syntax checked, nothing built) and ask for a Value only for
// the sub-document a decoder over values needs.
//
//   orvane::Reader r(bytes);
//   bool more = false;
//   if (r.beginArray() && r.firstElement(more))
//     while (more) { std::int64_t x; ... r.nextElement(more); }
//
// Every call returns false when the text there is not what it reads; the
// reader is then left where it stopped and the document is taken as
// refused by this road (the value road gives the outcome and its text).
// The reader accepts only texts the value parser accepts, giving equal
// values: anything outside its own fast forms (numbers of many digits or a
// long exponent, for instance) is read by the value parser itself.
//
// Over lazy input the reader takes the pieces one at a time as its reads
// reach them: it holds the bytes from the token being read (or from the
// earliest live Mark) on, the piece at hand shown in place where no token
// crosses out of it and, where one does, the bytes kept joined with the
// bytes after them. So a refused text is read no further than its refusal,
// and a whole document is never held at once.

#include <Data/Orvane/Internal/Digits.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/Parser.hpp>

#include <platform/text/bytes.hpp>
#include <platform/core/export.hpp>
#include <platform/detail/bytecompare.hpp>
#include <platform/detail/decimalfloat.hpp>
#include <platform/detail/simd.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

namespace internal {
struct ReaderPieces;
}  // namespace internal

class ORVANE_API Reader {
 public:
  // The kinds of the next value, by its first byte.
  enum class Kind : std::uint8_t { Object, Array, String, Number, True, False, Null, Other, End };

  // A number as written: its bytes, and, when it has at most 18 digits and
  // a written exponent below 1000 in magnitude (`small`), its digits as one
  // whole number (`digits`, sign apart) and the power of ten it is scaled by
  // (`exponent`: the written exponent less the fraction's digits; both 0
  // otherwise), and whether it is a plain integer.
  struct NumberText {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint64_t digits = 0;
    int exponent = 0;
    bool negative = false;
    bool plain = false;
    bool small = false;
  };

  // A member name: its bytes (escapes decoded), valid up to the reader's
  // next read.
  struct KeyText {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(data), size}; }
  };

  explicit Reader(std::span<const std::uint8_t> input) noexcept
      : p_(input.data()), e_(input.data() + input.size()), begin_(input.data()) {}
  // Over lazy input, its pieces taken as the reads reach them.
  explicit Reader(const platform::LazyBytes& input);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader();

  // A place to come back to (rewind): while it lives, the reader keeps the
  // bytes from it on. Marks live on the stack, a later one inside an
  // earlier one.
  class Mark {
   public:
    explicit Mark(Reader& r) noexcept : r_(r), at_(r.offset()), outer_(r.floor_) {
      if (outer_ > at_) r.floor_ = at_;
    }
    ~Mark() { r_.floor_ = outer_; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

   private:
    friend class Reader;
    Reader& r_;
    std::uint64_t at_;
    std::uint64_t outer_;
  };

  // The kind of the next value, whitespace passed.
  SUITE_INLINE Kind peek() noexcept {
    skipSpace();
    if (p_ == e_ && !moreInput()) return Kind::End;
    return kindOf(*p_);
  }
  // Whether only whitespace is left.
  bool atEnd() noexcept {
    skipSpace();
    return p_ == e_ && !moreInput();
  }
  // Throws again what the lazy input threw while the reader took its
  // pieces (the reads failed from there on); nothing otherwise.
  void rethrowInputFailure() const;

  // Literals: the next value is exactly this literal.
  bool readNull() noexcept { return literal("null"); }
  bool readBool(bool& out) noexcept {
    const Kind k = peek();
    if (k == Kind::True && literal("true")) return out = true, true;
    if (k == Kind::False && literal("false")) return out = false, true;
    return false;
  }

  // A number in JSON's grammar; whitespace passed first. The short forms in
  // line, where 24 bytes are at hand and the number ends before them: up to
  // 7 integer digits and a fraction (numberscan::shortDecimal), and plain
  // integers of 8 to 18 digits (numberscan::shortInteger, longInteger);
  // any other by the full scan, out of line.
  SUITE_INLINE bool readNumber(NumberText& out) noexcept {
    skipSpace();
    const std::uint8_t* const s = p_ + (p_ != e_ && *p_ == '-');
    std::uint64_t v;
    unsigned nFrac;
    const std::uint8_t* end;
    if (e_ - s >= 24 && (end = shortNumber(s, e_, v, nFrac)) != nullptr && end != e_) {
      out = {p_, end, v, -static_cast<int>(nFrac), s != p_, nFrac == 0, true};
      p_ = end;
      return true;
    }
    return numberFull(out);
  }
  // The next number as the nearest double or float (a zero is +0 whatever
  // its sign), in one step for the common short numbers: `read` when the
  // short form and the conversion's fast path decide it; `refused` when the
  // bytes there are not a number; `other` (the reader left at the number)
  // for one the value road converts.
  enum class FloatingRead : std::uint8_t { read, refused, other };
  FloatingRead readFloating(double& out) noexcept { return floating(out); }
  FloatingRead readFloating(float& out) noexcept { return floating(out); }
  // Goes back to a marked place (to read a value again another way), or to
  // the number just read (before any other read).
  void rewind(const Mark& m) noexcept { p_ = begin_ + (m.at_ - base_); }
  void rewind(const NumberText& n) noexcept { p_ = n.begin; }
  // The next byte, in the bytes at hand (over lazy input: valid up to the
  // next read).
  const std::uint8_t* position() const noexcept { return p_; }

  // Strings: the text of the next string, escapes decoded.
  bool readString(std::string& out);
  bool readText(platform::Text& out);

  // Arrays: beginArray takes the '['; firstElement and nextElement say
  // whether an element follows (taking the ',' or the closing ']').
  SUITE_INLINE bool beginArray() noexcept { return open('['); }
  SUITE_INLINE bool firstElement(bool& more) noexcept { return first(']', more); }
  SUITE_INLINE bool nextElement(bool& more) noexcept { return next(']', more, false); }

  // Objects: beginObject takes the '{'; firstMember and nextMember say
  // whether a member follows; readKey reads its name and the ':'.
  SUITE_INLINE bool beginObject() noexcept { return open('{'); }
  SUITE_INLINE bool firstMember(bool& more) noexcept { return first('}', more); }
  SUITE_INLINE bool nextMember(bool& more) noexcept { return next('}', more, true); }
  bool readKey(KeyText& out);
  // Whether the next member name is exactly `name`, taking it and its ':'
  // when it is (the reader stays where it was otherwise). `name` is a plain
  // one: printable ASCII without quotation mark or backslash (plainName),
  // so that its bytes followed by '"' can be nothing but that name.
  // (Over lazy input, a name or ':' beyond the bytes at hand is not matched
  // here: readKey reads it.)
  bool matchKey(std::string_view name) noexcept {
    skipSpace();
    const std::size_t n = name.size();
    if (static_cast<std::size_t>(e_ - p_) < n + 2 || *p_ != '"' || p_[n + 1] != '"' || !sameAsName(p_ + 1, name.data(), n))
      return false;
    const std::uint8_t* q = p_ + n + 2;
    if (q != e_ && *q <= internal::W8_SPACE) q = internal::spaceEndCalled(q, e_);
    if (q == e_ || *q != ':') return false;
    p_ = q + 1;
    passSpaceAfterColon();
    return true;
  }
  // A plain member name laid out to be matched by whole words: its bytes
  // between quotes and the ':' (`"name":`, `size` bytes), zeros after them
  // to the end of `bytes`; size 0 for a name too long for them (matched by
  // matchKey). Made by labelOf.
  struct Label {
    static constexpr std::size_t room = 48;
    std::uint8_t bytes[room] = {};
    std::uint32_t size = 0;
    // The first min(size, 16) bytes as platform::detail::simd::firstByteBits
    // gives them.
    std::uint32_t head = 0;
    std::string_view name;
  };
  // The label of a plain name (plainName).
  static Label labelOf(std::string_view name) noexcept {
    Label l;
    l.name = name;
    if (name.size() + 3 <= Label::room) {
      l.bytes[0] = '"';
      std::memcpy(l.bytes + 1, name.data(), name.size());
      l.bytes[name.size() + 1] = '"';
      l.bytes[name.size() + 2] = ':';
      l.size = static_cast<std::uint32_t>(name.size() + 3);
      l.head = platform::detail::simd::firstByteBits(l.size);
    }
    return l;
  }
  // matchKey for a label: where its room is at hand, the name, its quotes
  // and a ':' right after them compared before anything is scanned, the
  // first 16 bytes by one comparison of blocks and any after them a word at
  // a time (any other spacing is left to readKey).
  SUITE_INLINE bool matchLabel(const Label& l) noexcept {
    skipSpace();
    if (l.size == 0 || static_cast<std::size_t>(e_ - p_) < Label::room) [[unlikely]]
      return matchKey(l.name);
    if (!platform::detail::simd::sameFirstBytes(p_, l.bytes, l.head) ||
        (l.size > 16 && !platform::detail::bytecmp::equalPadded(p_ + 16, l.bytes + 16, l.size - 16)))
      return false;
    p_ += l.size;
    passSpaceAfterColon();
    return true;
  }
  // Whether matchKey may be given this name.
  static bool plainName(std::string_view name) noexcept {
    for (const char c : name)
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        return false;
    return true;
  }

  // The next value passed over, its syntax checked as the value parser
  // checks it.
  bool skip();
  // The next value as a Value, built by the value parser (first-wins keys).
  bool readValue(Value& out);

  // The nesting of decoders: enter fails at the decoders' depth limit (or
  // near the end of the native stack), as `entering` does.
  int depth() const noexcept { return depth_; }
  bool enter() noexcept {
    // The native stack is looked at every sixteen levels.
    if (depth_ >= maxDecodingDepth || ((depth_ & 15) == 15 && internal::stackNearlyExhausted())) return false;
    ++depth_;
    return true;
  }
  void leave() noexcept { --depth_; }

 private:
  static Kind kindOf(std::uint8_t b) noexcept {
    switch (b) {
      case '{': return Kind::Object;
      case '[': return Kind::Array;
      case '"': return Kind::String;
      case 't': return Kind::True;
      case 'f': return Kind::False;
      case 'n': return Kind::Null;
      case '-': case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': return Kind::Number;
      default: return Kind::Other;
    }
  }
  // readFloating: the short decimal form (internal::numberscan::shortDecimal,
  // 16 bytes readable) and its one-step conversion in line, in the loop
  // that reads the numbers; any other number by the full scan, out of line
  // (and one that reaches the end of the bytes at hand: more may follow).
  template <class F>
  SUITE_INLINE FloatingRead floating(F& out) noexcept {
    skipSpace();
    const std::uint8_t* const s = p_ + (p_ != e_ && *p_ == '-');
    std::uint64_t v;
    unsigned nFrac;
    const std::uint8_t* end;
    if (e_ - s >= 16 && (end = internal::numberscan::shortDecimal(s, e_, v, nFrac)) != nullptr && end != e_ &&
        platform::detail::nearestFloating(v, -static_cast<std::int64_t>(nFrac), out)) {
      if (s != p_ && v != 0) out = -out;
      p_ = end;
      return FloatingRead::read;
    }
    return floatingFull(out);
  }
  // A plain integer of 16 to 18 digits at p (the first not 0), 24 bytes
  // readable from p: its end and its value in v, or null for any other form.
  static const std::uint8_t* longInteger(const std::uint8_t* p, std::uint64_t& v) noexcept {
    using namespace internal::numberscan;
    if constexpr (!littleEndian) return nullptr;
    const std::uint64_t w0 = load64(p), w1 = load64(p + 8), w2 = load64(p + 16);
    if ((nonDigits(w0) | nonDigits(w1)) != 0 || *p == '0') return nullptr;
    const unsigned bits = leadingDigitBits(w2);
    if (bits > 16 || (bits == 0 && isDigit(p[16]))) return nullptr;
    const std::uint8_t* const end = p + 16 + bits / 8;
    if (*end == '.' || (*end | 0x20) == 'e') return nullptr;
    v = eightDigits(w0) * 100000000 + eightDigits(w1);
    if (bits != 0) v = v * pow10[bits / 8] + leadingDigits(w2, bits);
    return end;
  }
  // The short forms readNumber takes in line (24 bytes readable from p):
  // the end, the digits in v and the fraction's length, or null.
  SUITE_INLINE static const std::uint8_t* shortNumber(const std::uint8_t* p, const std::uint8_t* e, std::uint64_t& v,
                                                      unsigned& nFrac) noexcept {
    if (const std::uint8_t* const end = internal::numberscan::shortDecimal(p, e, v, nFrac)) return end;
    nFrac = 0;
    if (const std::uint8_t* const end = internal::numberscan::shortInteger(p, e, v)) return end;
    return longInteger(p, v);
  }
  FloatingRead floatingFull(double& out) noexcept;
  FloatingRead floatingFull(float& out) noexcept;
  // Whitespace passed: the test for none in line, any run out of line.
  SUITE_INLINE void skipSpace() noexcept {
    if (p_ != e_ && *p_ <= internal::W8_SPACE) p_ = internal::spaceEndCalled(p_, e_);
  }
  // After a member's ':', the one SPACE that usually comes before its value
  // (indented or spaced-out text) passed in line, so that the value's own
  // test for whitespace finds none and calls nothing; any other run is left
  // to that test.
  SUITE_INLINE void passSpaceAfterColon() noexcept {
    if (p_ != e_ && *p_ == internal::W8_SPACE) ++p_;
  }
  // After a ',': a line break and its indentation (the usual whitespace
  // between the members of indented text) passed in line by lineBreakEnd,
  // as spaceEndCalled looks at them first; the next read's own test for
  // whitespace takes any other run.
  SUITE_INLINE void passLineBreak() noexcept {
    if (p_ != e_ && *p_ == internal::W8_NL && e_ - p_ > 33) {
      const std::uint8_t* const q = internal::lineBreakEnd(p_);
      if (*q > internal::W8_SPACE) p_ = q;
    }
  }
  // open(':') followed by that.
  SUITE_INLINE bool colon() noexcept {
    if (!open(':')) return false;
    passSpaceAfterColon();
    return true;
  }
  // The n bytes at a equal those at b (names are short: words, then bytes).
  static bool sameAsName(const std::uint8_t* a, const char* b, std::size_t n) noexcept {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return false;
    }
    if (n >= 4) {
      std::uint32_t x0, y0, x1, y1;
      std::memcpy(&x0, a, 4);
      std::memcpy(&y0, b, 4);
      std::memcpy(&x1, a + n - 4, 4);
      std::memcpy(&y1, b + n - 4, 4);
      return x0 == y0 && x1 == y1;
    }
    for (; n != 0; ++a, ++b, --n)
      if (*a != static_cast<std::uint8_t>(*b)) return false;
    return true;
  }
  // lit is "true", "false" or "null": where all its bytes are at hand,
  // its first byte and its last four (one word) are compared in line.
  bool literal(std::string_view lit) noexcept {
    skipSpace();
    const std::size_t n = lit.size();
    if (static_cast<std::size_t>(e_ - p_) >= n) [[likely]] {
      std::uint32_t have, want;
      std::memcpy(&have, p_ + n - 4, 4);
      std::memcpy(&want, lit.data() + n - 4, 4);
      if (have != want || *p_ != static_cast<std::uint8_t>(lit[0])) return false;
      p_ += n;
      return true;
    }
    return literalAcross(lit);
  }
  // The same where fewer bytes are at hand: more may come in the next
  // piece of lazy input.
  bool literalAcross(std::string_view lit) noexcept;
  // skip by the token readers, one call per value: for what the one-pass
  // scan leaves (a value that runs past the bytes at hand, a number the
  // value parser's range rules decide, nesting past 64 levels, a refusal).
  bool skipByTokens();
  SUITE_INLINE bool open(std::uint8_t c) noexcept {
    skipSpace();
    if ((p_ == e_ && !moreInput()) || *p_ != c) return false;
    ++p_;
    return true;
  }
  // The first element or member follows unless the closing byte does
  // (taken).
  SUITE_INLINE bool first(std::uint8_t close, bool& more) noexcept {
    skipSpace();
    if (p_ == e_ && !moreInput()) return false;
    more = *p_ != close;
    if (!more) ++p_;
    return true;
  }
  // (lines: a line break after the ',' is passed in line, as between the
  // members of indented text.)
  SUITE_INLINE bool next(std::uint8_t close, bool& more, bool lines) noexcept {
    skipSpace();
    if (p_ == e_ && !moreInput()) return false;
    if (*p_ == ',') {
      ++p_;
      more = true;
      if (lines) passLineBreak();
      return true;
    }
    if (*p_ == close) {
      ++p_;
      more = false;
      return true;
    }
    return false;
  }
  // The texts of the first few strings get allocations of their own, so a
  // small document never sets up a text block.
  internal::TextArena* arena() {
    if (arena_) return arena_;
    if (++texts_ < 8) return nullptr;
    return newArena();
  }
  internal::TextArena* newArena();

  // ---- lazy input ----
  static constexpr std::uint64_t noMark = ~std::uint64_t{0};
  // The place of the next byte in the whole input.
  std::uint64_t offset() const noexcept { return base_ + static_cast<std::uint64_t>(p_ - begin_); }
  // The next piece brought in after the bytes at hand, those from the next
  // byte (and from the earliest live mark) on kept before it; false at the
  // end of the input (or over one buffer). At least as many bytes come as
  // are kept from the next byte on, so that a token across many pieces is
  // scanned again only a few times.
  bool refill() noexcept;
  // At the end of the bytes at hand: whitespace passed across pieces;
  // whether a byte is at hand then.
  bool across() noexcept;
  // The same, with the test for lazy input in line: over one buffer (the
  // strict entry points, every document's end) no call.
  SUITE_INLINE bool moreInput() noexcept { return in_ && across(); }
  // A string's bytes handed to `make` (in the bytes at hand or in `spill`),
  // across pieces; a number.
  template <class Make>
  bool string(std::string& spill, const Make& make);
  template <class Make>
  bool stringAcross(std::string& spill, const Make& make);
  bool number(NumberText& out) noexcept;
  bool numberFull(NumberText& out) noexcept;
  bool numberAcross(NumberText& out) noexcept;
  bool valueAcross(Value& out);

  const std::uint8_t* p_;
  const std::uint8_t* e_;
  // The first byte at hand and its place in the whole input; the place of
  // the earliest live mark (noMark when none).
  const std::uint8_t* begin_;
  std::uint64_t base_ = 0;
  std::uint64_t floor_ = noMark;
  // The pieces of lazy input (null over one buffer); owned.
  internal::ReaderPieces* in_ = nullptr;
  int depth_ = 0;
  int texts_ = 0;
  std::string key_;
  std::string text_;
  // Owned (deleted by ~Reader): a plain pointer, so that the class needs
  // no smart pointer of its own type built in every unit.
  internal::TextArena* arena_ = nullptr;
};

}  // namespace orvane
