// The tape writer: one loop over complete input that writes the document's
// tape (Internal/Tape/Document.hpp) in text order.
//
// Contract. It takes exactly what the parse machine takes and forms the
// same value: the machine's scanning steps (Scan.hpp, Steps.hpp) find every
// token and form every string and number; a key is compared with the one
// before it in its object, and an object whose keys do not ascend is
// checked at its '}' for a repeated one. An object whose first key is that
// of an object closed earlier follows that one's keys (EarlierKeys.hpp): a
// key equal to one of them takes its bytes in the store (checked already),
// and only the keys not among them are compared with the rest at '}' (the
// earlier object's keys do not repeat, so neither do any of them). An
// object whose keys do not ascend gets its shape word at '}' (shapeOf,
// Internal/Tape/Slot.hpp): the way back to the earlier object when it has
// all or some of its keys and no other, else a new number (the document
// holds one key order a number, made on its first read).
// Short plain keys and strings are scanned, compared and copied in line, a
// word at a time. It never words a failure:
// on anything it does not take (bad input, a repeated key, a field past
// the slot limits) it says "failed", and the caller runs the machine, whose
// outcome (value, message, position, labels) stands. No map waits for work
// still to be done: at '}' the object is complete, its members settled
// (no key repeats), every key and text in the byte store.

#include <Data/Orvane/Parser/Tape.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Parser/Caches.hpp>
#include <Data/Orvane/Parser/EarlierKeys.hpp>
#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Parser/Steps.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/detail/bytecompare.hpp>
#include <platform/detail/load.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace orvane::internal {

namespace {

// The windows of the in-line steps. A short text's body (a key's or a
// string's) is at most shortMax bytes: its closing quotation mark is looked
// for in the shortWindow bytes after the opening one, three blocks of 16,
// and its bytes are copied a word at a time, so shortAtHand bytes of input
// from the opening mark must be there (which leaves at least 17 after a
// short key: its colon, a SPACE and the value's first byte are read without
// a test). A plain body past the window is scanned on in line up to
// longScanMax bytes. Every text of the byte store has textRoom bytes of
// room after it.
constexpr std::size_t block = 16;
constexpr std::size_t shortWindow = 3 * block;
constexpr std::size_t shortMax = shortWindow - 1;
constexpr std::size_t shortAtHand = 1 + 4 * block;
constexpr std::size_t longScanMax = 1024;
constexpr std::size_t textRoom = 16;
// Indentation: the SPACEs after a line break, up to indentMax of them, are
// passed by the test of a block (two past 15) where indentAtHand bytes from
// the line break are at hand; a longer run is noIndent.
constexpr std::size_t indentMax = 2 * block - 1;
constexpr std::size_t indentAtHand = 34;
constexpr std::uint8_t noIndent = 0xFF;

using parsing::In;
using platform::detail::load32;

// A colon and a SPACE, as the first two bytes of a word read (load32),
// and the bits of a word those bytes take.
constexpr bool little = std::endian::native == std::endian::little;
constexpr std::uint32_t colonSpace = little ? ':' | ' ' << 8 : std::uint32_t{':'} << 24 | ' ' << 16;
constexpr std::uint32_t firstTwo = little ? 0xFFFF : 0xFFFF0000;

SUITE_NOINLINE void noteDensity(std::size_t slots, std::size_t bytes) {
  parsing::threadCaches().tapeDensity = static_cast<double>(slots) / static_cast<double>(bytes);
}

// The tape's first capacity for n bytes of text: the last tape's density
// and 3 % more, so that text like the last takes no grow (whose copy of the
// tape costs canada 3 % of its parse) and is not trimmed (trimmed at more
// than 1/16 unused): a program parsing such texts one after another asks
// the allocator for the same block each time, which it then keeps in its
// heap instead of mapping it afresh (and faulting its pages in) for every
// parse. With no tape before, one slot per 12 bytes (the corpus holds one
// in 13 to 27). At most 24 MiB ahead (a long string alone takes one slot).
SUITE_NOINLINE std::size_t firstCapacity(std::size_t n) {
  constexpr std::size_t most = std::size_t{1} << 20;
  const double lastDensity = parsing::threadCaches().tapeDensity;
  const double want = lastDensity > 0 ? static_cast<double>(n) * lastDensity * 1.03 : static_cast<double>(n) / 12;
  return want < static_cast<double>(most) ? static_cast<std::size_t>(want) + 16 : most;
}

// The tape while it is written: slots by index (the block moves as it grows).
class Writer {
 public:
  Writer(const std::uint8_t* d, std::size_t n, TapeDocument* doc, const TapeLimits& lim)
      : d_(d), end_(n), doc_(doc), lim_(lim), mark_(doc->mark()) {
    reserve(firstCapacity(n));
  }
  ~Writer() {
    if (tape_ != doc_->inlineTape) std::free(tape_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The run over all the input; false: "failed" (the machine words it).
  // One loop of labels, the innermost open container in a register:
  //   value     whitespace passed, then a value;
  //   dispatch  at a value's first byte (no whitespace): its token;
  //   handOn    a value complete: counted in its container, then a comma
  //             (to the next key or element) or the end mark (closing it);
  //   key       in an object, after '{' or a comma: whitespace, the key
  //             (the short step in line), the colon, then the value;
  //   longKey   a key the short step does not take (the string step);
  //   finished  the top value complete: with eof, only whitespace after it.
  bool run(bool eof, std::size_t& position);

  // The tape, trimmed, handed to the document.
  void handOver() {
    Slot* t = tape_;
    const std::size_t n = slots(), cap = static_cast<std::size_t>(limit_ - tape_);
    if (t != doc_->inlineTape && cap - n > cap / 16) {
      if (auto* s = static_cast<Slot*>(std::realloc(tape_, (n ? n : 1) * sizeof(Slot)))) t = s;
    }
    tape_ = nullptr;
    doc_->tape = t;
    doc_->slots = n;
    doc_->shapes = shapes_;
    // (Only a long text's density counts: a short one's tape is small
    // whatever its first capacity.)
    if (end_ >= 65536) noteDensity(n, end_);
  }

 private:
  struct Open {
    std::size_t at;     // the container's slot
    std::size_t count;  // its members or elements so far
    const std::uint8_t* lastKey;  // its last key's bytes
    std::uint64_t lastPrefix;
    std::uint32_t lastLen;
    bool object;
    bool ascending;  // its keys so far ascend
    // The indentation (0 to indentMax SPACEs after a line break) before its last
    // key, kept from one container to the next at its depth: indented
    // text indents every key of a depth alike (see `run`); noIndent after
    // a longer run. (Set when its depth is first reached: see `enter`.)
    std::uint8_t indent;
    // The earlier object whose keys this one's follow (EarlierKeys.hpp).
    Following like;
  };

  // A new slot of kind k (units: plainTextUnits for a plain text).
  Slot& push(Tag k, std::uint16_t units = slotUnits) {
    if (next_ == limit_) [[unlikely]]
      grow();
    Slot& s = *next_++;
    s.mark = mark_;
    s.isDeferred = true;
    s.kind = k;
    s.units = units;
    s.clearWords();
    return s;
  }
  void grow() {
    const auto cap = static_cast<std::size_t>(limit_ - tape_);
    reserve(cap < 64 ? 64 : cap + cap / 2);
  }
  // The slots written so far (the index of the next).
  std::size_t slots() const noexcept { return static_cast<std::size_t>(next_ - tape_); }
  // The index of the member after the one whose key is at slot k (or of
  // its object's end).
  std::size_t nextMember(std::size_t k) const noexcept { return k + 1 + tape_[k + 1].span(); }
  void reserve(std::size_t cap) {
    const std::size_t n = slots();
    if (cap <= TapeDocument::inlineSlots && n == 0) {
      tape_ = next_ = doc_->inlineTape;
      limit_ = tape_ + TapeDocument::inlineSlots;
      return;
    }
    const bool moving = tape_ == doc_->inlineTape;
    auto* t = static_cast<Slot*>(std::realloc(moving ? nullptr : tape_, cap * sizeof(Slot)));
    if (!t) throw std::bad_alloc();
    if (moving) std::memcpy(static_cast<void*>(t), tape_, n * sizeof(Slot));
    tape_ = t;
    next_ = t + n;
    limit_ = t + cap;
  }

  // The string whose opening quotation mark is at p, into a slot of kind
  // String (a key's too, of the object `key`; nullptr for a string): the
  // position after its closing mark, 0 when it fails. (Positions are handed by value, so that the loop's position
  // stays in a register.)
  std::size_t string(std::size_t p, Open* key);
  // A key of at most shortMax plain bytes, or a plain string, whose opening
  // quotation mark is at p, with shortAtHand bytes of input from there: p
  // after its closing mark (true). false: it is not such a text (p as it
  // was; `string` takes it).
  bool shortKey(std::size_t& p, Open& o);
  bool shortString(std::size_t& p);
  // The end of the plain text of at most shortMax bytes (and within the
  // length limit) starting at body, or nullptr.
  const std::uint8_t* shortTextEnd(const std::uint8_t* body) const;
  // The n (1 to shortMax) bytes at body copied into the byte store: their
  // place.
  const std::uint8_t* storeShort(const std::uint8_t* body, std::size_t n);
  // A String slot of the n plain bytes at at (a key's too).
  void pushText(std::size_t n, const std::uint8_t* at);
  // The number at p into a slot: the position after it, 0 when it fails.
  std::size_t number(std::size_t p);
  // The innermost open container, o, closed at its end mark.
  bool close(const Open& o);
  // Sets the shape word (Internal/Tape/Slot.hpp) of o, an object whose
  // keys do not ascend, at its '}' (before it is kept among the earlier
  // objects): the earlier object's follower when it follows one with no
  // odd key, else a new shape (none past the numbers' bound). Out of line:
  // a rare step.
  [[gnu::noinline, gnu::cold]] void shapeOf(const Open& o) noexcept;
  // Whether no key repeats among the count members of the object at slot at.
  bool noRepeat(std::size_t at, std::size_t count);
  // The bytes in the store of a key whose body (n bytes at body, no
  // escapes) is one of the earlier object's keys that o follows (chosen by
  // its first key): nullptr when it is not.
  const std::uint8_t* likeKey(Open& o, const std::uint8_t* body, std::size_t n);
  // The next key of o, about to be pushed, is none of the earlier object's.
  void oddKey(Open& o) noexcept { o.like.oddKey(slots() - o.at); }
  // Whether the key at offset x of the object o differs from all its others
  // (out of line: a rare step of the close).
  SUITE_NOINLINE bool unlike(const Open& o, std::size_t x) const noexcept {
    return internal::unlike(tape_, o.at, slots(), x);
  }
  // The next key of o, about to be pushed, has escapes: an escaped first
  // key chooses no earlier object, a later one is none of its keys.
  void noEarlierKey(Open& o) noexcept {
    if (o.count == 0) {
      o.like.set = 0;
    } else if (o.like.follows()) {
      oddKey(o);
    }
  }
  // The key just pushed, n bytes at `at` of the store, the last of o:
  // whether o's keys still ascend (its last key kept while they do; once
  // they do not, no later key is compared). Its head, when known, handed.
  // (Later: o has a key before this one.)
  template <bool Later = false>
  static void keyOrder(Open& o, const std::uint8_t* at, std::size_t n) noexcept {
    if (o.ascending) keyOrder<Later>(o, at, n, platform::detail::bytecmp::headPadded(at, n));
  }
  template <bool Later = false>
  static void keyOrder(Open& o, const std::uint8_t* at, std::size_t n, std::uint64_t prefix) noexcept;

  const std::uint8_t* d_;
  std::size_t end_;
  TapeDocument* doc_;
  const TapeLimits lim_;
  std::uint64_t mark_;
  // (The next slot and the end of the block, as pointers: a push takes no
  // index arithmetic.)
  Slot* tape_ = nullptr;
  Slot* next_ = nullptr;
  Slot* limit_ = nullptr;
  // The open containers, innermost last (fields set as they are needed:
  // an array's entry is its slot, count and kind alone): in the writer
  // itself up to 16 deep, past that in a block of its own.
  static constexpr std::size_t nearDepth = 16;
  Open near_[nearDepth];
  std::unique_ptr<Open[]> far_;
  Open* open_ = near_;
  // The deepest the open containers have been (entries past it unset).
  std::size_t depth_ = 0, openCap_ = nearDepth, reached_ = 0;
  Open& enter() {
    if (depth_ == openCap_) [[unlikely]]
      deeper();
    Open& o = open_[depth_];
    // (A depth first reached: its entry's fields kept from one container
    // to the next are set. When the stack moves, every entry is in use.)
    if (depth_ == reached_) [[unlikely]] {
      o.indent = 0;
      ++reached_;
    }
    ++depth_;
    return o;
  }
  void deeper() {
    const std::size_t cap = 2 * openCap_;
    std::unique_ptr<Open[]> more(new Open[cap]);
    std::memcpy(static_cast<void*>(more.get()), open_, depth_ * sizeof(Open));
    far_ = std::move(more);
    open_ = far_.get();
    openCap_ = cap;
  }
  // Objects closed earlier, by their first key: an object whose keys are
  // another's, in the same order, takes that one's key bytes (no copy) and
  // its repeat check (no repeat).
  EarlierObjects earlier_;
  // The shapes of objects whose keys do not ascend numbered so far.
  std::uint32_t shapes_ = 0;
};

SUITE_INLINE inline std::size_t skip(const std::uint8_t* d, std::size_t p, std::size_t e) {
  return static_cast<std::size_t>(spaceEnd(d + p, d + e) - d);
}

// Whether the run of SPACEs after the line break at p is k long (0 to
// indentMax; noIndent: no), by one block after the line break, or two past
// 15 SPACEs (the first all SPACEs), indentAtHand bytes being at hand: the
// run ends at byte k when that is its first byte other than SPACE.
SUITE_INLINE inline bool indentIs(const std::uint8_t* d, std::size_t p, unsigned k) noexcept {
  using platform::detail::simd::blockMask;
  using platform::detail::simd::blockShift;
  using platform::detail::simd::Class;
  if (k < block)
    return static_cast<unsigned>(std::countr_zero(blockMask<Class::notSpace>(d + p + 1))) == k << blockShift;
  if (k == noIndent) return false;
  return static_cast<unsigned>(std::countr_zero(blockMask<Class::notSpace>(d + p + 1 + block))) ==
             (k - block) << blockShift &&
         blockMask<Class::notSpace>(d + p + 1) == 0;
}

// The whitespace before a key at p passed. With blocks of the SIMD layer,
// after a line break the indentation of the last key at this depth
// (`indent`, kept by its container) is tried first: the key's place found
// by an addition, its test by one block beside it, so that the next steps
// need not wait for the search of the run's end; a run of another length
// sets `indent`.
// An array's element, after its comma, the same (Key false), its entry's
// `indent` kept as an object's is: indented text indents an element as a
// key at its depth.
template <bool Key>
SUITE_INLINE inline std::size_t passIndented(const std::uint8_t* d, std::size_t p, std::size_t e,
                                                       std::uint8_t& indent) {
  if (platform::detail::simd::hasBlocks && e - p >= indentAtHand && d[p] == '\n') {
    if (indentIs(d, p, indent)) [[likely]] {
      p += 1 + indent;
      // (A TAB, CR or LF after the SPACEs: the run goes on.)
      if (Key ? d[p] != '"' : d[p] <= ' ') [[unlikely]]
        p = skip(d, p, e);
    } else {
      const std::size_t lineBreak = p;
      p = skip(d, p, e);
      const std::size_t run = p - lineBreak - 1;
      indent = run <= indentMax ? static_cast<std::uint8_t>(run) : noIndent;
    }
    return p;
  }
  return skip(d, p, e);
}
// The same before a key: the position after the whitespace, with
// keyAtHand set when it is the key's opening quotation mark found after
// the indentation predicted where shortAtHand bytes of input from there
// are sure to be at hand (so that the short key's step needs no test of
// them; without, the caller tests the place).
constexpr std::size_t keyAtHand = std::size_t{1} << (8 * sizeof(std::size_t) - 1);  // (no position has it)
SUITE_INLINE inline std::size_t passToKey(const std::uint8_t* d, std::size_t p, std::size_t e, std::uint8_t& indent) {
  if (platform::detail::simd::hasBlocks && e - p >= 1 + indentMax + shortAtHand && d[p] == '\n' &&
      indentIs(d, p, indent) && d[p + 1 + indent] == '"') [[likely]]
    return (p + 1 + indent) | keyAtHand;
  return passIndented<true>(d, p, e, indent);
}

// Keys: their order, the repeat check at '}', and the keys of earlier
// objects that an object's keys follow.

namespace bytecmp = platform::detail::bytecmp;

// Whether key a orders before key b (the map's order of their bytes),
// given their heads (bytecmp::head).
SUITE_INLINE inline bool keyBefore(std::uint64_t pa, const std::uint8_t* a, std::size_t na, std::uint64_t pb,
                                             const std::uint8_t* b, std::size_t nb) noexcept {
  return bytecmp::compareWithHeads({a, na}, pa, {b, nb}, pb) < 0;
}

// A hash of a key for the repeat check of an object's members.
inline std::uint64_t keyHash(const Slot& k) noexcept {
  const std::uint8_t* const at = k.data();
  const std::uint32_t n = k.length();
  std::uint64_t h = bytecmp::headPadded(at, n) ^ (std::uint64_t{n} * 0x9E3779B97F4A7C15ULL);
  if (n > 8) {
    std::uint64_t w;
    std::memcpy(&w, at + n - 8, 8);
    h ^= w * 0xC2B2AE3D27D4EB4FULL;
  }
  return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ULL;
}
inline bool sameKey(const Slot& x, const Slot& y) noexcept {
  return x.length() == y.length() && bytecmp::equal(x.data(), y.data(), x.length());
}

// The head of the n bytes at p of the input, of which `readable` are
// there (the word is read whole only when it is all in the input).
inline std::uint64_t inputPrefix(const std::uint8_t* p, std::size_t n, std::size_t readable) noexcept {
  return readable >= 8 ? bytecmp::headPadded(p, n) : bytecmp::head(p, n);
}

// Whether the n bytes of a key of the store at x are those of the input at
// y, 16 bytes being readable from y when room16 (and from x always).
SUITE_INLINE inline bool sameAsInput(const std::uint8_t* x, const std::uint8_t* y, std::size_t n, bool room16) noexcept {
  return n <= 16 && room16 ? bytecmp::equalIn16(x, y, n) : bytecmp::equal(x, y, n);
}

const std::uint8_t* Writer::likeKey(Open& o, const std::uint8_t* body, std::size_t n) {
  const bool room16 = end_ - static_cast<std::size_t>(body - d_) >= textRoom;
  const auto same = [&](const Slot& k) { return sameAsInput(k.data(), body, n, room16); };
  if (o.count == 0) {
    // The first key chooses the earlier object: by its first bytes and its
    // length.
    const std::size_t h = EarlierObjects::setOf(inputPrefix(body, n, end_ - static_cast<std::size_t>(body - d_)), n);
    o.like.set = static_cast<std::uint8_t>(h);
    const std::size_t t = earlier_.firstKey(h);
    if (t == 0) return nullptr;
    const Slot& k = tape_[t];  // (its first key: the slot after the object's)
    if (k.length() != n || !same(k)) return nullptr;
    o.like.start(tape_, t);
    return k.data();
  }
  if (!o.like.follows()) return nullptr;
  if (const std::size_t k = o.like.follow(tape_, n, same)) return tape_[k].data();
  oddKey(o);
  return nullptr;
}

template <bool Later>
SUITE_INLINE inline void Writer::keyOrder(Open& o, const std::uint8_t* at, std::size_t n, std::uint64_t prefix) noexcept {
  if (!o.ascending) return;
  if ((Later || o.count != 0) && !keyBefore(o.lastPrefix, o.lastKey, o.lastLen, prefix, at, n)) {
    o.ascending = false;
    return;
  }
  o.lastKey = at;
  o.lastLen = static_cast<std::uint32_t>(n);
  o.lastPrefix = prefix;
}

// Short texts, scanned, compared and copied in line (see the windows).

// The first stop (a quotation mark, a backslash, a byte below 0x20 or
// above 0x7F) in the shortWindow bytes at body, shortAtHand - 1 bytes being
// readable from there; body + shortWindow when there is none.
SUITE_INLINE inline const std::uint8_t* firstStop(const std::uint8_t* body) noexcept {
  using platform::detail::simd::Class;
  using platform::detail::simd::findIn16;
  const std::uint8_t* q = findIn16<Class::stringStop>(body);
  if (q == body + block) [[unlikely]] {
    q = findIn16<Class::stringStop>(q);
    if (q == body + 2 * block) q = findIn16<Class::stringStop>(q);
  }
  return q;
}
// The closing quotation mark of a plain body (no backslash, no byte below
// 0x20 or above 0x7F) of at most shortMax bytes at body, as firstStop
// reads; nullptr for any other body.
SUITE_INLINE inline const std::uint8_t* plainShortEnd(const std::uint8_t* body) noexcept {
  const std::uint8_t* const q = firstStop(body);
  return q != body + shortWindow && *q == '"' ? q : nullptr;
}
// The closing quotation mark of a plain body whose first shortWindow
// bytes, at body, hold no stop: the blocks after them scanned while a
// block is at hand before end, up to longScanMax bytes of the body;
// nullptr when another stop comes first, the input runs short or the body
// is longer (the string step takes such a body from its start: what was
// scanned here is at most that much again).
SUITE_NOINLINE const std::uint8_t* plainLongEnd(const std::uint8_t* body, const std::uint8_t* end) noexcept {
  using platform::detail::simd::Class;
  using platform::detail::simd::findIn16;
  const std::uint8_t* const last = end - body > static_cast<std::ptrdiff_t>(longScanMax) ? body + longScanMax : end;
  for (const std::uint8_t* q = body + shortWindow; last - q >= static_cast<std::ptrdiff_t>(block); q += block) {
    const std::uint8_t* const s = findIn16<Class::stringStop>(q);
    if (s != q + block) return *s == '"' ? s : nullptr;
  }
  return nullptr;
}
// The n bytes (at most shortWindow) at p to o, a block at a time: a whole
// block past them is read and written (shortWindow bytes readable at p,
// writable at o).
SUITE_INLINE inline void copyBlocks(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
  std::memcpy(o, p, block);
  if (n > block) [[unlikely]] {
    std::memcpy(o + block, p + block, block);
    if (n > 2 * block) std::memcpy(o + 2 * block, p + 2 * block, block);
  }
}

SUITE_INLINE inline const std::uint8_t* Writer::shortTextEnd(const std::uint8_t* body) const {
  const std::uint8_t* const q = plainShortEnd(body);
  return q && static_cast<std::size_t>(q - body) <= lim_.length ? q : nullptr;
}

SUITE_INLINE inline const std::uint8_t* Writer::storeShort(const std::uint8_t* body, std::size_t n) {
  ByteStore& bs = doc_->bytes;
  std::uint8_t* const room = bs.reserve(shortWindow + textRoom);
  copyBlocks(room, body, n);
  bs.commitShared(n);
  return room;
}

SUITE_INLINE inline void Writer::pushText(std::size_t n, const std::uint8_t* at) {
  push(Tag::String, plainTextUnits).setText(static_cast<std::uint32_t>(n), at);
}

SUITE_INLINE inline bool Writer::shortKey(std::size_t& p, Open& o) {
  const std::uint8_t* const body = d_ + p + 1;
  // The key that o, following an earlier object, expects next: a plain key
  // of at most shortMax bytes, which this one is when its bytes are those
  // and a quotation mark follows them (they are plain, so that mark closes
  // it): no search of its end.
  if (o.like.expects()) {
    const std::size_t c = o.like.next;
    const Slot& key = tape_[c];
    const std::size_t m = key.length();
    if (key.plain() && m <= shortMax && body[m] == '"' && bytecmp::equalPadded(key.data(), body, m)) [[likely]] {
      o.like.next = nextMember(c);
      const std::uint8_t* const at = key.data();
      pushText(m, at);
      p += m + 2;
      keyOrder<true>(o, at, m);
      return true;
    }
  }
  const std::uint8_t* const q = shortTextEnd(body);
  if (!q) return false;
  const auto n = static_cast<std::size_t>(q - body);
  const std::uint64_t prefix = bytecmp::headPadded(body, n);
  std::size_t k = 0;  // the earlier object's key this one is
  // (16 bytes are readable from a text of the store.)
  const auto same = [&](const Slot& key) { return bytecmp::equalPadded(key.data(), body, n); };
  if (o.count == 0) {
    o.like.set = static_cast<std::uint8_t>(EarlierObjects::setOf(prefix, n));
    if (const std::size_t t = earlier_.firstKey(o.like.set); t != 0 && tape_[t].length() == n && same(tape_[t])) {
      k = t;
      o.like.start(tape_, t);
    }
  } else if (o.like.follows()) {
    k = o.like.follow(tape_, n, same);
    if (k == 0) oddKey(o);
  }
  const std::uint8_t* at = nullptr;
  if (k != 0) {
    at = tape_[k].data();
  } else if (n != 0) {
    at = storeShort(body, n);
  }
  pushText(n, at);
  p = static_cast<std::size_t>(q - d_) + 1;
  keyOrder(o, at, n, prefix);
  return true;
}

SUITE_INLINE inline bool Writer::shortString(std::size_t& p) {
  const std::uint8_t* const body = d_ + p + 1;
  const std::uint8_t* q = firstStop(body);
  // (A plain body past shortMax bytes: its blocks scanned on, out of line.)
  if (q == body + shortWindow) [[unlikely]] {
    q = plainLongEnd(body, d_ + end_);
    if (!q) return false;
  } else if (*q != '"') {
    return false;
  }
  const auto n = static_cast<std::size_t>(q - body);
  if (n > lim_.length) return false;
  const std::uint8_t* at = nullptr;
  if (n > shortMax) [[unlikely]] {
    ByteStore& bs = doc_->bytes;
    // (Room past every text, as the string step leaves.)
    std::uint8_t* const room = bs.reserve(n + textRoom);
    std::memcpy(room, body, n);
    bs.commit(room, n);
    at = room;
  } else if (n != 0) {
    at = storeShort(body, n);
  }
  pushText(n, at);
  p = static_cast<std::size_t>(q - d_) + 1;
  return true;
}

std::size_t Writer::string(std::size_t p, Open* key) {
  const std::uint8_t* const body = d_ + p + 1;
  // (The plain run's end: the general scan goes on from there.)
  const std::uint8_t* const plain = plainEnd(body, d_ + end_);
  const std::uint8_t* q = plain;
  std::size_t len = 0;
  const std::uint8_t* at = nullptr;
  const std::uint8_t* like = nullptr;
  StringScan sc;
  if (q != d_ + end_ && (*q >= 0x80 || *q == '\\')) {
    // Text past ASCII or with escapes: copied into the store's free room,
    // unescaped and checked in one pass that also finds its closing
    // quotation mark, when it fits there.
    ByteStore& bs = doc_->bytes;
    const std::size_t fits = std::min(end_ - p - 1, bs.room > textRoom ? bs.room - textRoom : 0);
    if (const std::uint8_t* const mark = fits != 0 ? unescapeToQuote(body, body + fits, bs.at, len) : nullptr) {
      q = mark;
      sc.slow = true;
      const auto n = static_cast<std::size_t>(q - body);
      if (n > lim_.length) return 0;
      // (An escape is longer than what it stands for: a text as long as
      // its body has none.)
      if (key && len == n) {
        like = likeKey(*key, body, len);
      } else if (key) {
        noEarlierKey(*key);
      }
      at = like ? like : bs.at;
      if (!like) bs.commit(bs.at, len);
      goto pushed;
    }
  }
  // Any other text (or one past the room): scanned, then copied or
  // unescaped.
  if (q == d_ + end_ || *q != '"') {
    if (stringRest(q, d_ + end_, sc) != StringStop::quote) return 0;
  }
  {
  const auto n = static_cast<std::size_t>(q - body);
  if (n > lim_.length) return 0;
  len = n;
  // A key the same as the one at its place in an earlier object with the
  // same first key is that one's bytes: checked and in the store already.
  if (key && !sc.escapes) {
    like = likeKey(*key, body, n);
    if (like) at = like;
  } else if (key) {
    noEarlierKey(*key);
  }
  if (n != 0 && !like) {
    ByteStore& bs = doc_->bytes;
    // (Room past every text: short ones are copied a block at a time, and
    // a key's prefix is read in one load.)
    std::uint8_t* const room = bs.reserve(n + textRoom);
    if (sc.slow && !sc.escapes && !platform::utf8::isValid(body, n)) return 0;
    if (!sc.escapes) {
      if (n <= textRoom && end_ - static_cast<std::size_t>(body - d_) >= textRoom) {
        std::memcpy(room, body, textRoom);
      } else {
        std::memcpy(room, body, n);
      }
    } else {
      const std::optional<std::size_t> m = unescapeRaw(std::span<const std::uint8_t>(body, n), room);
      if (!m) return 0;
      len = *m;
    }
    bs.commit(room, len);
    if (len) at = room;
  }
  }
pushed:
  // (No backslash and no byte of 0x80 or above: plain.)
  push(Tag::String, sc.slow ? slotUnits : plainTextUnits).setText(static_cast<std::uint32_t>(len), at);
  if (key) keyOrder(*key, at, len);
  return static_cast<std::size_t>(q - d_) + 1;
}

// Numbers.

// The integer of 16 to 18 digits at p ('-' or a digit; no fraction nor
// exponent part after it, no leading zero), 24 bytes being readable after
// the sign: true with its value and its length in `after`; false for any
// other number (the full scan takes it). Eight digits a step, as the
// short forms read theirs.
inline bool longInteger(const std::uint8_t* p, const std::uint8_t* end, std::int64_t& value, std::uint64_t& after) noexcept {
  using namespace numberscan;
  if constexpr (!littleEndian) return false;
  const bool neg = *p == '-';
  const std::uint8_t* const q = p + (neg ? 1 : 0);
  if (end - q < 24 || *q == '0') return false;
  const std::uint64_t w0 = load64(q), w1 = load64(q + 8);
  if ((nonDigits(w0) | nonDigits(w1)) != 0) return false;
  const std::uint64_t x = load64(q + 16);
  const unsigned xbits = leadingDigitBits(x);
  if (xbits == 0 ? isDigit(q[16]) : xbits > 16) return false;  // (19 digits or more)
  const std::uint8_t* const stop = q + 16 + xbits / 8;
  if (stop != end && (*stop == '.' || (*stop | 0x20) == 'e')) return false;
  std::uint64_t v = eightDigits(w0) * 100000000 + eightDigits(w1);
  if (xbits != 0) v = v * pow10[xbits / 8] + leadingDigits(x, xbits);
  const auto c = static_cast<std::int64_t>(v);
  value = neg ? -c : c;
  after = static_cast<std::uint64_t>(stop - p);
  return true;
}

// The number at p that is not of the short form, out of line: an integer
// of 16 to 18 digits (as ids are: its digits are its coefficient, as the
// full scan would give them), else the full scan. false: it fails, or its
// exponent is past 32 bits. (Its input is made here, so that the loop's
// stays in registers.)
SUITE_NOINLINE bool longNumber(const std::uint8_t* d, std::size_t end, std::size_t p, std::int64_t& c, std::int64_t& x,
                               std::uint64_t& after) {
  const In in{d, 0, end, true};
  if (longInteger(in.ptr(p), in.ptr(in.end), c, after)) {
    x = 0;
    after += p;
    return true;
  }
  platform::Decimal dec;
  parsing::TokFail f;
  if (parsing::readNumberScanned(in, p, in.end, dec, after, f, nullptr) != parsing::Tok::ok) return false;
  const std::optional<long long> cc = dec.coefficient().toLongLong();
  if (!cc) return false;
  c = *cc;
  x = dec.base10Exponent();
  return x >= INT32_MIN && x <= INT32_MAX;
}

std::size_t Writer::number(std::size_t p) {
  // (The short form's exponent is at least -18; the long forms check
  // theirs.)
  const In in{d_, 0, end_, true};
  std::int64_t c, x;
  std::uint64_t after = 0;
  // (The loop hands it '-' or a digit.)
  if (!parsing::readShortNumber<false>(in, p, end_, c, x, after) && !longNumber(d_, end_, p, c, x, after)) return 0;
  push(Tag::Number).setNumber(static_cast<std::int32_t>(x), c);
  return static_cast<std::size_t>(after);
}

// Containers closed: their slot's count and span, and an object's repeat
// check.

bool Writer::close(const Open& o) {
  const std::size_t span = slots() - o.at;
  if (o.count > lim_.count || span > lim_.span) return false;
  Slot& s = tape_[o.at];
  s.setCount(o.count);
  s.setSpan(span, o.object && o.ascending);
  if (o.object && !o.ascending) [[unlikely]]
    shapeOf(o);
  bool ok = true;
  // Keys that are among the earlier object's, in its order, do not repeat,
  // as its keys do not: only the others are compared with the rest. An
  // object checked here is the one its first key chooses next.
  if (o.object && o.count != 0 && !o.like.settled()) {
    if (o.like.fewOdd()) {
      for (std::size_t i = 0; i < o.like.odd && ok; ++i) ok = unlike(o, o.like.oddAt[i]);
    } else {
      ok = o.ascending || noRepeat(o.at, o.count);
    }
    earlier_.keep(o.like.set, o.at);
  }
  return ok;
}

void Writer::shapeOf(const Open& o) noexcept {
  // One that follows an earlier object with no odd key has that one's keys,
  // some skipped or none, in their text order and sharing their bytes: it
  // is its follower. That one, kept among the earlier objects, was not a
  // follower itself, so it has a number of its own. (Unless an object
  // inside this one, after it on the tape, has taken its entry since.)
  Slot& s = tape_[o.at];
  if (o.like.settled()) {
    const std::size_t back = o.at - (earlier_.firstKey(o.like.set) - 1);
    if (back < shapeNumbers) return s.setShape(followerWord(back));
  }
  if (shapes_ != shapeNumbers) s.setShape(shapeWord(shapes_++));
}

bool Writer::noRepeat(std::size_t at, std::size_t count) {
  // A few members: each key against those before it, by length and first
  // eight bytes, the rest only when those are the same.
  if (count <= 8) {
    const Slot* keys[8];
    std::uint64_t prefixes[8];
    std::size_t m = 0;
    const std::size_t end = slots();
    for (std::size_t k = at + 1; k < end; k = nextMember(k)) {
      const Slot& key = tape_[k];
      const std::uint64_t prefix = bytecmp::headPadded(key.data(), key.length());
      for (std::size_t j = 0; j < m; ++j)
        if (prefixes[j] == prefix && keys[j]->length() == key.length() && (key.length() <= 8 || sameKey(*keys[j], key)))
          return false;
      keys[m] = &key;
      prefixes[m++] = prefix;
    }
    return true;
  }
  // An open-addressed table of the members' key slots (by their offset from
  // the object's slot; 0: empty), at least twice the members' count: on
  // the stack for up to 128 members, otherwise this thread's.
  std::size_t size = 64;
  while (size < 2 * count) size *= 2;
  std::uint32_t small[256];
  std::uint32_t* table = small;
  if (size > 256) {
    std::vector<std::uint32_t>& big = parsing::threadCaches().repeatTable;
    big.assign(size, 0);
    table = big.data();
  } else {
    std::memset(small, 0, size * sizeof(std::uint32_t));
  }
  const std::size_t mask = size - 1;
  const std::size_t end = slots();
  for (std::size_t k = at + 1; k < end;) {
    std::size_t i = keyHash(tape_[k]) & mask;
    while (table[i] != 0) {
      if (sameKey(tape_[at + table[i]], tape_[k])) return false;
      i = (i + 1) & mask;
    }
    table[i] = static_cast<std::uint32_t>(k - at);
    k = nextMember(k);
  }
  return true;
}

// The loop: one pass over the input, a token at a time, its open
// containers on the writer's stack.

bool Writer::run(bool eof, std::size_t& position) {
  const std::uint8_t* const d = d_;
  const std::size_t e = end_;
  std::size_t p = 0;
  // The innermost open container (nullptr at the top level), held here so
  // that it stays in a register: the stores of slots and bytes could
  // otherwise be taken to change the writer's own fields.
  Open* top = nullptr;
value:
  p = skip(d, p, e);
  if (p == e) return false;
dispatch:  // (p at a byte other than whitespace)
  switch (d[p]) {
    case '{':
    case '[': {
      const bool object = d[p] == '{';
      Open& o = enter();
      top = &o;
      o.at = slots();
      o.count = 0;
      o.object = object;
      if (object) {
        // (The last key's fields are set at the first key; the earlier
        // object's, there when one is chosen.)
        o.ascending = true;
        o.like.reset();
      }
      push(object ? Tag::Object : Tag::Array);
      p = skip(d, p + 1, e);
      if (p == e) return false;
      if (d[p] == (object ? '}' : ']')) {
        ++p;
        if (!close(o)) return false;
        top = --depth_ != 0 ? top - 1 : nullptr;
        goto handOn;
      }
      if (object) goto key;
      goto value;
    }
    case '"':
      if (e - p < shortAtHand || !shortString(p)) {
        p = string(p, nullptr);
        if (p == 0) return false;
      }
      goto handOn;
    case 't':
    case 'f':
    case 'n': {
      // (A word's compare in line where eight bytes are at hand; the
      // scanning core's match, a call of memcmp, near the end.)
      const std::uint8_t c = d[p];
      std::size_t size = c == 'f' ? 5 : 4;
      if (e - p >= 8) {
        std::uint32_t w;
        std::memcpy(&w, d + p + size - 4, 4);
        std::uint32_t want;
        std::memcpy(&want, c == 't' ? "true" : c == 'f' ? "alse" : "null", 4);
        if (w != want) return false;
      } else {
        const std::string_view lit = literalAt(c);
        if (matchLiteral(d + p, e - p, lit) != LiteralMatch::whole) return false;
      }
      push(c == 'n' ? Tag::Null : Tag::Bool).setBool(c == 't');
      p += size;
      goto handOn;
    }
    default:
      if (d[p] != '-' && !parsing::isDigit(d[p])) return false;
      p = number(p);
      if (p == 0) return false;
      goto handOn;
  }

handOn:
  if (!top) goto finished;
  ++top->count;
  p = skip(d, p, e);
  if (p == e) return false;
  if (d[p] == ',') {
    ++p;
    if (top->object) goto key;
    if (p != e && d[p] > ' ') goto dispatch;
    p = passIndented<false>(d, p, e, top->indent);
    if (p == e) return false;
    goto dispatch;
  }
  if (d[p] != (top->object ? '}' : ']')) return false;
  ++p;
  if (!close(*top)) return false;
  top = --depth_ != 0 ? top - 1 : nullptr;
  goto handOn;

key:
  p = passToKey(d, p, e, top->indent);
  if (p & keyAtHand) [[likely]] {
    p ^= keyAtHand;
  } else {
    if (p == e || d[p] != '"') return false;
    if (e - p < shortAtHand) goto longKey;
  }
  if (shortKey(p, *top)) {
    // (At least 17 bytes of input are left after a short key.) The colon
    // and one SPACE, as indented text has, then the value's first byte:
    // its dispatch at once.
    // (The colon and the SPACE compared as one pair of bytes.)
    if ((load32(d + p) & firstTwo) == colonSpace && d[p + 2] > ' ') {
      p += 2;
      goto dispatch;
    }
    if (d[p] == ':') {
      if (d[p + 1] > ' ') {
        ++p;
        goto dispatch;
      }
      ++p;
      goto value;
    }
  } else {
  longKey:
    p = string(p, top);
    if (p == 0) return false;
  }
  if (p < e && d[p] == ':') {
    ++p;
    // (One SPACE after the colon, as indented text has: past it at once.)
    if (e - p >= 2 && d[p] == ' ' && d[p + 1] > ' ') ++p;
    goto value;
  }
  p = skip(d, p, e);
  if (p == e || d[p] != ':') return false;
  ++p;
  goto value;

finished:
  if (eof) {
    p = skip(d, p, e);
    if (p != e) return false;
  }
  position = p;
  return true;
}

}  // namespace

TapeOutcome writeTape(std::span<const std::uint8_t> input, bool eof, const TapeLimits& limits) {
  TapeOutcome out;
  TapeDocument* doc = TapeDocument::make();
  // (A short text's bytes need no more than its size and the room past the last.)
  if (input.size() + 32 < ByteStore::blockSize) doc->bytes.firstBlock = input.size() + 32;
  bool ok = false;
  std::size_t position = 0;
  try {
    Writer w(input.data(), input.size(), doc, limits);
    ok = w.run(eof, position);
    if (ok) w.handOver();
  } catch (...) {
    TapeDocument::free(doc);
    throw;
  }
  if (!ok) {
    TapeDocument::free(doc);
    return out;
  }
  out.ok = true;
  out.position = position;
  out.value = Value::adopt(reinterpret_cast<ValueNode*>(doc->tape));
  return out;
}

}  // namespace orvane::internal
