// The JSON byte writers: the escaping table, literals, strings, numbers,
// whole values, the Builder, and the fixed forms of dates and times.
#include "Builder.hpp"

#include <Data/Microlex/Time/Internal.hpp>

#include <platform/time/calendar.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>

#include <platform/detail/digits.hpp>
#include <platform/detail/simd.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

namespace orvane::builder {

using platform::Sink;
using platform::detail::digits::writeI64;
using platform::detail::digits::writeU64;

// ---- escaping table -------------------------------------------------------------

namespace {

// For each byte: how many bytes it is written as (1 = itself) and those
// bytes.
struct Escape {
  std::uint8_t len;
  std::uint8_t out[7];
};

constexpr std::array<Escape, 256> makeTable() {
  std::array<Escape, 256> t{};
  constexpr char hex[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    Escape& e = t[static_cast<std::size_t>(b)];
    auto two = [&](char c) {
      e.len = 2;
      e.out[0] = '\\';
      e.out[1] = static_cast<std::uint8_t>(c);
    };
    if (b == '"') {
      two('"');
    } else if (b == '\\') {
      two('\\');
    } else if (b == '\n') {
      two('n');
    } else if (b == '\r') {
      two('r');
    } else if (b == '\t') {
      two('t');
    } else if (b < 0x20) {
      e.len = 6;
      e.out[0] = '\\';
      e.out[1] = 'u';
      e.out[2] = '0';
      e.out[3] = '0';
      e.out[4] = static_cast<std::uint8_t>(hex[b >> 4]);
      e.out[5] = static_cast<std::uint8_t>(hex[b & 15]);
    } else {
      e.len = 1;
      e.out[0] = static_cast<std::uint8_t>(b);
    }
  }
  return t;
}

constexpr std::array<Escape, 256> kEscape = makeTable();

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

inline std::uint64_t load8(const std::uint8_t* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}


inline void putLiteral(Sink& s, std::string_view lit) {
  std::uint8_t* p = s.ensure(lit.size());
  std::memcpy(p, lit.data(), lit.size());
  s.advance(lit.size());
}

// Writes n ASCII zeros, in as many pieces as the buffers need.
void zeros(Sink& s, std::uint64_t n) {
  static constexpr std::uint8_t block[64] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  while (n > 0) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof block));
    s.appendCopy({block, k});
    n -= k;
  }
}

// The general format of a decimal c × 10^e (c a non-zero 64-bit value,
// e < 0), the same text as platform::Decimal::appendTo: trailing zeros of
// the coefficient are dropped; fixed notation when the scientific exponent
// lies in -1..6, otherwise d.ddd e exponent.
void generalSmall(Sink& s, std::int64_t c, std::int64_t e) {
  const bool neg = c < 0;
  std::uint64_t m = neg ? std::uint64_t{0} - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
  std::int64_t z = 0;
  while (m % 10 == 0) {
    m /= 10;
    ++z;
  }
  // The digits, then room so that fixed-size copies may read past them.
  std::uint8_t digits[48] = {};
  const auto n = static_cast<std::size_t>(writeU64(digits, m) - digits);
  // e < 0 and z + n <= 39, so this never overflows.
  const std::int64_t sci = e + z + static_cast<std::int64_t>(n) - 1;
  std::uint8_t* const start = s.ensure(64);
  std::uint8_t* p = start;
  if (neg) *p++ = '-';
  if (sci >= -1 && sci <= 6) {
    const auto intLen = static_cast<std::size_t>(sci + 1);
    if (intLen == 0) {
      *p++ = '0';
      *p++ = '.';
      std::memcpy(p, digits, 24);
      p += n;
    } else if (n <= intLen) {
      std::memcpy(p, digits, 8);
      p += n;
      for (std::size_t i = n; i < intLen; ++i) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    } else {
      std::memcpy(p, digits, 8);
      p += intLen;
      *p++ = '.';
      std::memcpy(p, digits + intLen, 24);
      p += n - intLen;
    }
  } else {
    *p++ = digits[0];
    *p++ = '.';
    if (n > 1) {
      std::memcpy(p, digits + 1, 24);
      p += n - 1;
    } else {
      *p++ = '0';
    }
    *p++ = 'e';
    p = writeI64(p, sci);
  }
  s.advance(static_cast<std::size_t>(p - start));
}

}  // namespace

// ---- literals ---------------------------------------------------------------------

void null_(Sink& s) { putLiteral(s, "null"); }
void bool_(Sink& s, bool b) {
  std::uint8_t* p = s.ensure(5);
  if (b) {
    std::memcpy(p, "true", 4);
    s.advance(4);
  } else {
    std::memcpy(p, "false", 5);
    s.advance(5);
  }
}
void emptyArray_(Sink& s) { putLiteral(s, "[]"); }
void emptyObject_(Sink& s) { putLiteral(s, "{}"); }

// ---- strings ------------------------------------------------------------------------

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
      while (runEnd - q >= 8 && needsEscape8(load8(q)) == 0) q += 8;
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


namespace simd = platform::detail::simd;

// One escaped byte at o (six bytes free); returns the end.
inline std::uint8_t* escapeOne(std::uint8_t* o, std::uint8_t b) noexcept {
  const Escape& esc = kEscape[b];
  std::memcpy(o, esc.out, 6);
  return o + esc.len;
}

// Copies [p, e) to o up to the first byte of class C, a block at a time:
// each block is stored whole and the output advanced by its clean part (o
// has room for 6 bytes per input byte, so a whole block always fits). p and
// o are left at the stop (p == e when none).
template <simd::Class C>
[[gnu::always_inline]] inline void copyRun(std::uint8_t*& o, const std::uint8_t*& p, const std::uint8_t* e) noexcept {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
  while (e - p >= 16) {
    const auto m = simd::blockMask<C>(p);
    std::memcpy(o, p, 16);
    if (m != 0) {
      const auto k = static_cast<std::size_t>(std::countr_zero(m) >> simd::blockShift);
      p += k;
      o += k;
      return;
    }
    p += 16;
    o += 16;
  }
#endif
  // The rest of a block: a word at a time, stored whole the same way, then
  // byte by byte.
  if constexpr (std::endian::native == std::endian::little) {
    while (e - p >= 8) {
      const std::uint64_t w = load8(p);
      const std::uint64_t m = simd::word::flags<C>(w);
      std::memcpy(o, &w, 8);
      if (m != 0) {
        const auto k = static_cast<std::size_t>(std::countr_zero(m) >> 3);
        p += k;
        o += k;
        return;
      }
      p += 8;
      o += 8;
    }
    // Four to seven bytes left: two overlapping loads of four, tested as
    // one word and stored the same way when none needs an escape.
    if (e - p >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, e - 4, 4);
      if (simd::word::flags<C>(std::uint64_t{lo} | (std::uint64_t{hi} << 32)) == 0) {
        const auto r = static_cast<std::size_t>(e - p);
        std::memcpy(o, &lo, 4);
        std::memcpy(o + r - 4, &hi, 4);
        o += r;
        p = e;
        return;
      }
    }
  }
  for (; p < e; ++p, ++o) {
    const std::uint8_t b = *p;
    if (kEscape[b].len != 1 || (C == simd::Class::stringStop && b >= 0x80)) return;
    *o = b;
  }
}

// Escapes [p, e) to o, which has room for 6 bytes per input byte; returns
// the end of the output. Runs needing no escape are copied a block at a
// time, found by the platform's byte search.
[[gnu::always_inline]] inline std::uint8_t* escapeKernel(std::uint8_t* o, const std::uint8_t* p,
                                                       const std::uint8_t* e) noexcept {
  for (;;) {
    copyRun<simd::Class::escape>(o, p, e);
    if (p == e) return o;
    o = escapeOne(o, *p++);
  }
}

// The same for bytes not yet known to be UTF-8: nullptr (and nothing
// meant to be kept at o) when they are not.
inline std::uint8_t* escapeKernelChecked(std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept {
  for (;;) {
    copyRun<simd::Class::stringStop>(o, p, e);
    if (p == e) return o;
    if (*p >= 0x80) {
      // The bytes before are ASCII: the rest decides, checked once.
      if (!platform::utf8::isValid(p, static_cast<std::size_t>(e - p))) return nullptr;
      return escapeKernel(o, p, e);
    }
    o = escapeOne(o, *p++);
  }
}

// A quoted string and then `after` (0 for nothing): in one step when the
// worst case fits the free space, else in passes.
inline void quotedThen(Sink& s, std::span<const std::uint8_t> in, std::uint8_t after) {
  const std::size_t n = in.size();
  if (n < (std::size_t{1} << 40) && s.available() >= 6 * n + 3) {
    std::uint8_t* const o0 = s.ensure(6 * n + 3);
    std::uint8_t* o = o0;
    *o++ = '"';
    o = escapeKernel(o, in.data(), in.data() + n);
    *o++ = '"';
    if (after != 0) *o++ = after;
    s.advance(static_cast<std::size_t>(o - o0));
    return;
  }
  s.put('"');
  unquotedBytes(s, in);
  s.put('"');
  if (after != 0) s.put(after);
}

}  // namespace

void textBytes(Sink& s, std::span<const std::uint8_t> utf8) { quotedThen(s, utf8, 0); }

void textBytesLenient(Sink& s, std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n < (std::size_t{1} << 40) && s.available() >= 6 * n + 3) {
    std::uint8_t* const o0 = s.ensure(6 * n + 3);
    std::uint8_t* o = o0;
    *o++ = '"';
    o = escapeKernelChecked(o, bytes.data(), bytes.data() + n);
    if (o != nullptr) {
      *o++ = '"';
      s.advance(static_cast<std::size_t>(o - o0));
      return;
    }
  } else if (platform::utf8::isValid(bytes.data(), n)) {
    quotedThen(s, bytes, 0);
    return;
  }
  text(s, platform::Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), n)));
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

// ---- numbers --------------------------------------------------------------------------

void int64Dec(Sink& s, std::int64_t v) {
  std::uint8_t* p = s.ensure(20);
  s.advance(static_cast<std::size_t>(writeI64(p, v) - p));
}

void word64Dec(Sink& s, std::uint64_t v) {
  std::uint8_t* p = s.ensure(20);
  s.advance(static_cast<std::size_t>(writeU64(p, v) - p));
}

void integerDec(Sink& s, const platform::Integer& v) {
  if (v.isSmall()) {
    int64Dec(s, v.wrapTo<std::int64_t>());
    return;
  }
  std::string digits;
  v.appendTo(digits);
  s.append(std::string_view(digits));
}

void scientific(Sink& s, const platform::Decimal& d) {
  const platform::Integer& c = d.coefficient();
  const std::int64_t e = d.base10Exponent();
  if (e >= 0 && e <= 1024) {
    integerDec(s, c);
    if (e != 0 && !c.isZero()) zeros(s, static_cast<std::uint64_t>(e));
    return;
  }
  if (e < 0 && c.isSmall()) {
    const auto v = c.wrapTo<std::int64_t>();
    if (v == 0) {
      putLiteral(s, "0.0");
    } else {
      generalSmall(s, v, e);
    }
    return;
  }
  std::string out;
  d.appendTo(out);
  s.append(std::string_view(out));
}

// ---- fixed ASCII pieces --------------------------------------------------------------

namespace {
inline std::uint8_t ascii(char32_t c) noexcept { return static_cast<std::uint8_t>(c & 0x7F); }
}  // namespace

void ascii2(Sink& s, T cs) {
  std::uint8_t* p = s.ensure(2);
  p[0] = ascii(cs.first);
  p[1] = ascii(cs.second);
  s.advance(2);
}
void ascii4(Sink& s, std::pair<T, T> cs) {
  std::uint8_t* p = s.ensure(4);
  p[0] = ascii(cs.first.first);
  p[1] = ascii(cs.first.second);
  p[2] = ascii(cs.second.first);
  p[3] = ascii(cs.second.second);
  s.advance(4);
}
void ascii5(Sink& s, std::pair<char32_t, std::pair<T, T>> cs) {
  std::uint8_t* p = s.ensure(5);
  p[0] = ascii(cs.first);
  p[1] = ascii(cs.second.first.first);
  p[2] = ascii(cs.second.first.second);
  p[3] = ascii(cs.second.second.first);
  p[4] = ascii(cs.second.second.second);
  s.advance(5);
}

// ---- whole values ------------------------------------------------------------------------

namespace {

using MapStep = platform::detail::wb::WalkStep<Key, Value>;

inline void memberKey(Sink& s, const Key& k) { quotedThen(s, k.unKey().bytes().span(), ':'); }

// A write cursor over the sink's current buffer: each token checks the free
// space once and writes through a local pointer; the sink learns the
// position when a buffer is exchanged and at the end.
class Cursor {
 public:
  // `target`: the total size of the sink's output at which a pausing walk
  // stops (none by default).
  explicit Cursor(Sink& s, std::uint64_t target = ~std::uint64_t{0}) : s_(s), target_(target) { take(1); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() { give(); }

  std::uint8_t* need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) {
      give();
      take(n);
    }
    return p_;
  }
  void done(std::uint8_t* q) noexcept { p_ = q; }
  // Whether the sink's output, with what the cursor holds, has reached the
  // target.
  bool full() const noexcept { return reinterpret_cast<std::uintptr_t>(p_) >= limit_; }
  void put(std::uint8_t c) { *need(1) = c; ++p_; }
  [[gnu::always_inline]] void literal(const char* lit, std::size_t n) {
    std::memcpy(need(n), lit, n);
    p_ += n;
  }

  // A writer of the sink itself, between the cursor's writes.
  template <class F>
  void viaSink(F&& f) {
    give();
    f(s_);
    take(1);
  }

  // A quoted string then `after` (0 for none).
  [[gnu::always_inline]] void quoted(std::span<const std::uint8_t> in, std::uint8_t after) {
    const std::size_t n = in.size();
    if (n < (std::size_t{1} << 40) && static_cast<std::size_t>(end_ - p_) >= 6 * n + 3) {
      std::uint8_t* q = p_;
      *q++ = '"';
      q = escapeKernel(q, in.data(), in.data() + n);
      *q++ = '"';
      if (after != 0) *q++ = after;
      p_ = q;
      return;
    }
    viaSink([&](Sink& s) { quotedThen(s, in, after); });
  }

  void number(const platform::Decimal& d) {
    const platform::Integer& c = d.coefficient();
    if (d.base10Exponent() == 0 && c.isSmall()) {
      p_ = writeI64(need(20), c.wrapTo<std::int64_t>());
      return;
    }
    viaSink([&](Sink& s) { scientific(s, d); });
  }

 private:
  void give() noexcept { s_.advance(static_cast<std::size_t>(p_ - start_)); start_ = p_; }
  // In line: a number written through the sink takes the buffer back once
  // per number.
  [[gnu::always_inline]] void take(std::size_t n) {
    start_ = p_ = s_.ensure(n);
    end_ = p_ + s_.available();
    // The address at which the output reaches the target (compared as a
    // number: it may lie beyond the buffer); only a pausing walk asks.
    if (target_ == ~std::uint64_t{0}) return;
    const std::uint64_t have = s_.size();
    const auto at = reinterpret_cast<std::uintptr_t>(p_);
    if (have >= target_) {
      limit_ = 0;
    } else if (target_ - have >= ~std::uintptr_t{0} - at) {
      limit_ = ~std::uintptr_t{0};
    } else {
      limit_ = at + static_cast<std::uintptr_t>(target_ - have);
    }
  }

  Sink& s_;
  std::uint64_t target_;
  std::uintptr_t limit_ = 0;
  std::uint8_t* start_ = nullptr;
  std::uint8_t* p_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

// The walk keeps one frame per open container: an array's remaining
// elements, or for an object the height of the shared stack of tree nodes
// at which its in-order traversal starts.
struct Walker {
  struct Frame {
    const Value* next;  // arrays: next element; nullptr for an object
    const Value* end;
    std::size_t base;   // objects: bottom of this object's part of `nodes`
  };
  Cursor* o;
  std::vector<Frame> frames;
  std::vector<MapStep> nodes;

  // Tree and value nodes are reached by pointer; asking for them ahead of
  // use hides much of the memory latency.
  auto pushStep() {
    return [this](const MapStep& s) {
      nodes.push_back(s);
      __builtin_prefetch(s.at->second.rawNode());
      __builtin_prefetch(s.at->first.unKey().bytes().data());
      __builtin_prefetch(s.right);
    };
  }
  void leftSpine(const ValueMap::Map::Node* n) { MapStep::descend(n, pushStep()); }
  // The next member of the innermost object: its key written, its value
  // returned; nullptr when the object has no more members.
  [[gnu::always_inline]] const Value* nextMember(std::size_t base) {
    if (nodes.size() == base) return nullptr;
    MapStep& top = nodes.back();
    // Inside a flat leaf, the member after this one.
    if (top.end - top.at > 1) __builtin_prefetch(top.at[1].second.rawNode());
    const auto* e = MapStep::next(top, [this] { nodes.pop_back(); }, pushStep());
    o->quoted(e->first.unKey().bytes().span(), ':');
    return &e->second;
  }

  // Writes a scalar, or opens a container and returns its first child;
  // nullptr when v is complete. (One body for both forms of the walk, out
  // of their loops, where the string and number writers are inlined.)
  [[gnu::noinline, gnu::flatten]] const Value* open(const Value& v) {
    const internal::ValueNode* node = v.node();  // made first when deferred
    if (node == nullptr) {
      o->literal("null", 4);
      return nullptr;
    }
    switch (node->tag()) {
      case Tag::Object: {
        const ValueMap::Map::Node* root = node->get<0>().toMap().root();
        if (root == nullptr) {
          o->literal("{}", 2);
          return nullptr;
        }
        o->put('{');
        const std::size_t base = nodes.size();
        frames.push_back({nullptr, nullptr, base});
        leftSpine(root);
        return nextMember(base);
      }
      case Tag::Array: {
        const ValueVector& a = node->get<1>();
        if (a.size() == 0) {
          o->literal("[]", 2);
          return nullptr;
        }
        o->put('[');
        const Value* first = a.begin();
        const Value* last = a.end();
        for (const Value* q = first + 1; q < last && q < first + 5; ++q) __builtin_prefetch(q->rawNode());
        frames.push_back({first + 1, last, 0});
        return first;
      }
      case Tag::String:
        o->quoted(node->get<2>().bytes().span(), 0);
        return nullptr;
      case Tag::Number:
        o->number(node->get<3>());
        return nullptr;
      case Tag::Bool:
        if (node->get<4>()) {
          o->literal("true", 4);
        } else {
          o->literal("false", 5);
        }
        return nullptr;
      case Tag::Null:
        break;
    }
    o->literal("null", 4);
    return nullptr;
  }

  // Numbers and booleans written in the walk's loop; anything else by
  // open.
  [[gnu::always_inline]] const Value* openInLoop(const Value& v) {
    const internal::ValueNode* node = v.rawNode();
    if (node != nullptr && !node->isDeferred) {
      if (node->tag() == Tag::Number) {
        const platform::Decimal& d = node->get<3>();
        if (d.base10Exponent() == 0 && d.coefficient().isSmall()) {
          o->done(writeI64(o->need(20), d.coefficient().wrapTo<std::int64_t>()));
        } else {
          o->viaSink([&](Sink& s) { scientific(s, d); });
        }
        return nullptr;
      } else if (node->tag() == Tag::Bool) {
        if (node->get<4>()) {
          o->literal("true", 4);
        } else {
          o->literal("false", 5);
        }
        return nullptr;
      }
    }
    return open(v);
  }

  // Writes the value at v and everything after it in the open containers.
  // A pausing walk stops once the cursor is full after a token, v then
  // being where it goes on (nullptr: at a container's next step); returns
  // whether the walk is complete.
  template <bool Pausing>
  bool run(const Value*& at) {
    const Value* v = at;  // in a register while the walk runs
    for (;;) {
      while (v != nullptr) {
        v = openInLoop(*v);
        if constexpr (Pausing) {
          if (o->full()) {
            at = v;
            return false;
          }
        }
      }
      if (frames.empty()) return true;
      Frame& f = frames.back();
      if (f.next != nullptr) {
        if (f.next == f.end) {
          o->put(']');
          frames.pop_back();
        } else {
          o->put(',');
          v = f.next++;
          if (f.end - f.next > 4) __builtin_prefetch(f.next[4].rawNode());
        }
      } else if (nodes.size() == f.base) {
        o->put('}');
        frames.pop_back();
      } else {
        o->put(',');
        v = nextMember(f.base);
      }
      if constexpr (Pausing) {
        if (v == nullptr && o->full()) {
          at = v;
          return false;
        }
      }
    }
  }
};

}  // namespace

void encodeToBuilder(Sink& s, const Value& v) {
  Cursor o(s);
  Walker w{&o, {}, {}};
  switch (v.tag()) {
    case Tag::Object:
    case Tag::Array: {
      w.frames.reserve(16);
      w.nodes.reserve(64);
      const Value* at = &v;
      w.run<false>(at);
      break;
    }
    default:
      w.open(v);
  }
}

void array(Sink& s, const ValueVector& v) {
  if (v.size() == 0) {
    emptyArray_(s);
    return;
  }
  s.put('[');
  bool first = true;
  for (const Value& x : v) {
    if (!first) s.put(',');
    first = false;
    encodeToBuilder(s, x);
  }
  s.put(']');
}

void object(Sink& s, const ValueMap& m) {
  if (m.begin() == m.end()) {
    emptyObject_(s);
    return;
  }
  s.put('{');
  bool first = true;
  for (const auto& [k, x] : m) {
    if (!first) s.put(',');
    first = false;
    memberKey(s, k);
    encodeToBuilder(s, x);
  }
  s.put('}');
}

// ---- Builder --------------------------------------------------------------------------------

namespace detail {

struct Node {
  enum class Kind : std::uint8_t { Literal, Escaped, Concat, Writer, Whole };
  Kind kind = Kind::Literal;
  platform::Bytes bytes;                       // Literal, Escaped
  mutable std::shared_ptr<const void> a, b;    // Concat: Nodes
  std::function<void(Sink&)> fn;               // Writer
  Value value;                                 // Whole: a value, written by the walker

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Long chains of concatenations are taken apart with an explicit stack.
  ~Node() {
    if (kind != Kind::Concat) return;
    std::vector<std::shared_ptr<const void>> pending;
    pending.push_back(std::move(a));
    pending.push_back(std::move(b));
    while (!pending.empty()) {
      std::shared_ptr<const void> n = std::move(pending.back());
      pending.pop_back();
      const Node* x = static_cast<const Node*>(n.get());
      if (x && x->kind == Kind::Concat && n.use_count() == 1) {
        pending.push_back(std::move(x->a));
        pending.push_back(std::move(x->b));
      }
    }
  }
};

}  // namespace detail

using detail::Node;

Builder Builder::literal(std::string_view staticBytes) {
  if (staticBytes.empty()) return Builder();
  auto n = std::make_shared<Node>();
  n->bytes = platform::Bytes(nullptr, reinterpret_cast<const std::uint8_t*>(staticBytes.data()), staticBytes.size());
  return Builder(std::move(n));
}

Builder Builder::bytes(platform::Bytes b) {
  if (b.empty()) return Builder();
  auto n = std::make_shared<Node>();
  n->bytes = std::move(b);
  return Builder(std::move(n));
}

Builder Builder::escaped(platform::Text t) {
  if (t.empty()) return Builder();
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Escaped;
  n->bytes = t.bytes();
  return Builder(std::move(n));
}

Builder Builder::writer(std::function<void(Sink&)> f) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Writer;
  n->fn = std::move(f);
  return Builder(std::move(n));
}

Builder Builder::whole(Value v) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Whole;
  n->value = std::move(v);
  return Builder(std::move(n));
}

Builder operator+(const Builder& a, const Builder& b) {
  if (a.n_ == nullptr) return b;
  if (b.n_ == nullptr) return a;
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Concat;
  n->a = a.n_;
  n->b = b.n_;
  return Builder(std::move(n));
}

Builder& Builder::operator+=(const Builder& b) { return *this = *this + b; }

namespace {

// A leaf other than a whole value, written at once.
inline void runLeaf(const Node& n, Sink& s) {
  switch (n.kind) {
    case Node::Kind::Literal:
      s.append(n.bytes);
      break;
    case Node::Kind::Escaped:
      unquotedBytes(s, n.bytes.span());
      break;
    case Node::Kind::Writer:
      n.fn(s);
      break;
    case Node::Kind::Whole:
    case Node::Kind::Concat:
      break;
  }
}

// The walk of a builder's tree: the parts still to write (the next one
// last) and, inside a whole value, the value walker's open containers. Any
// depth is walked without recursion. The walk reads the tree only; the
// caller keeps it alive.
class TreeWalk {
 public:
  explicit TreeWalk(const Node* top) {
    if (top != nullptr) parts_.push_back(top);
  }
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;

  // Writes into s until the sink's output reaches `target` bytes (stopping
  // after a token or a leaf, so it may go past) or the walk is complete;
  // returns whether it is complete. With no target a whole value is
  // written by the walker's unpaused form.
  bool fill(Sink& s, std::uint64_t target = ~std::uint64_t{0}) {
    const bool pausing = target != ~std::uint64_t{0};
    for (;;) {
      if (inValue_) {
        Cursor o(s, target);
        walker_.o = &o;
        if (pausing ? !walker_.run<true>(at_) : !walker_.run<false>(at_)) return false;
        inValue_ = false;
      }
      if (pausing && s.size() >= target) return parts_.empty();
      if (parts_.empty()) return true;
      const Node* n = parts_.back();
      parts_.pop_back();
      switch (n->kind) {
        case Node::Kind::Concat:
          parts_.push_back(static_cast<const Node*>(n->b.get()));
          parts_.push_back(static_cast<const Node*>(n->a.get()));
          break;
        case Node::Kind::Whole:
          walker_.frames.clear();
          walker_.nodes.clear();
          at_ = &n->value;
          inValue_ = true;
          break;
        default:
          runLeaf(*n, s);
      }
    }
  }

 private:
  std::vector<const Node*> parts_;
  Walker walker_{nullptr, {}, {}};
  const Value* at_ = nullptr;
  bool inValue_ = false;
};

// The chunks of a builder made as they are read: each call walks on until
// a chunk of the cut size is written, hands out the pieces of that size,
// and carries a shorter tail over into the next chunk's buffer. The
// generator holds the builder, so the tree outlives the walk. A part that
// throws fails the chunk that needs it; every later call rethrows the same
// exception (the walk cannot go on from the middle of a part).
class LazyChunks {
 public:
  // The contiguous sink's own cut size (64 KiB).
  static constexpr std::size_t kCut = Sink::Options{}.cutSize;

  explicit LazyChunks(std::shared_ptr<const void> root)
      : root_(std::move(root)), walk_(static_cast<const Node*>(root_.get())), sink_(sinkOptions()) {}

  std::optional<platform::Bytes> next() {
    if (failed_) std::rethrow_exception(failed_);
    if (ready_.empty() && !done_) {
      try {
        produce();
      } catch (...) {
        failed_ = std::current_exception();
        throw;
      }
    }
    if (ready_.empty()) return std::nullopt;
    platform::Bytes c = std::move(ready_.front());
    ready_.pop_front();
    return c;
  }

 private:
  static Sink::Options sinkOptions() {
    Sink::Options o;
    o.contiguous = true;
    // One buffer for a chunk and the token that ends it, mostly.
    o.firstChunkSize = kCut + 4096;
    return o;
  }

  void produce() {
    done_ = walk_.fill(sink_, kCut);
    for (const platform::Bytes& c : sink_.finishChunks()) {
      // A spliced part longer than a chunk is handed out in slices.
      for (std::size_t at = 0; at < c.size(); at += kCut) ready_.push_back(c.slice(at, kCut));
    }
    if (!done_ && !ready_.empty() && ready_.back().size() < kCut) {
      // The start of the next chunk.
      sink_.appendCopy(ready_.back().span());
      ready_.pop_back();
    }
  }

  std::shared_ptr<const void> root_;
  TreeWalk walk_;
  Sink sink_;
  std::deque<platform::Bytes> ready_;
  std::exception_ptr failed_;
  bool done_ = false;
};

}  // namespace

void Builder::run(Sink& s) const {
  const Node* const top = static_cast<const Node*>(n_.get());
  if (top == nullptr) return;
  if (top->kind != Node::Kind::Concat && top->kind != Node::Kind::Whole) {
    runLeaf(*top, s);
    return;
  }
  TreeWalk(top).fill(s);
}

platform::LazyBytes Builder::toLazyBytes() const {
  if (n_ == nullptr) return platform::LazyBytes();
  auto chunks = std::make_shared<LazyChunks>(n_);
  return platform::LazyBytes::generate([chunks] { return chunks->next(); });
}

platform::Bytes Builder::toStrictBytes() const {
  Sink s = Sink::growing();
  run(s);
  return s.finishStrict();
}

// ---- Builder forms of the writers ------------------------------------------------------------

Builder null_() {
  static const Builder b = Builder::literal("null");
  return b;
}
Builder bool_(bool v) {
  static const Builder t = Builder::literal("true");
  static const Builder f = Builder::literal("false");
  return v ? t : f;
}
Builder emptyArray_() {
  static const Builder b = Builder::literal("[]");
  return b;
}
Builder emptyObject_() {
  static const Builder b = Builder::literal("{}");
  return b;
}
Builder unquoted(platform::Text t) { return Builder::escaped(std::move(t)); }
Builder text(platform::Text t) {
  return Builder::writer([t = std::move(t)](Sink& s) { text(s, t); });
}
Builder string(std::u32string chars) {
  return Builder::writer([c = std::move(chars)](Sink& s) { string(s, std::u32string_view(c)); });
}
Builder quote(const Builder& b) {
  static const Builder q = Builder::literal("\"");
  return q + (b + q);
}
Builder scientific(platform::Decimal d) {
  return Builder::writer([d = std::move(d)](Sink& s) { scientific(s, d); });
}
Builder ascii2(T cs) {
  return Builder::writer([cs](Sink& s) { ascii2(s, cs); });
}
Builder ascii4(std::pair<T, T> cs) {
  return Builder::writer([cs](Sink& s) { ascii4(s, cs); });
}
Builder ascii5(std::pair<char32_t, std::pair<T, T>> cs) {
  return Builder::writer([cs](Sink& s) { ascii5(s, cs); });
}
Builder encodeToBuilder(Value v) { return Builder::whole(std::move(v)); }
Builder array(ValueVector v) { return encodeToBuilder(Array(std::move(v))); }
Builder object(ValueMap m) { return encodeToBuilder(Object(std::move(m))); }

// ---- dates and times -------------------------------------------------------------------------

namespace {

inline bool twoDigit(long long v) noexcept { return v >= 0 && v <= 99; }

inline std::uint8_t* two(std::uint8_t* p, long long v) noexcept {
  p[0] = static_cast<std::uint8_t>('0' + v / 10);
  p[1] = static_cast<std::uint8_t>('0' + v % 10);
  return p + 2;
}

// A field outside 0..99: its sign and all its digits (at least two).
void wideField(Sink& s, long long v) {
  if (v >= 0 && v < 10) s.put('0');
  int64Dec(s, v);
}

void field(Sink& s, long long v) {
  if (twoDigit(v)) {
    two(s.ensure(2), v);
    s.advance(2);
  } else {
    wideField(s, v);
  }
}

// Three digits of z (1..999), trailing zeros dropped.
inline std::uint8_t* trim3(std::uint8_t* p, std::int64_t z) noexcept {
  *p++ = static_cast<std::uint8_t>('0' + z / 100);
  if (z % 100 != 0) {
    *p++ = static_cast<std::uint8_t>('0' + z / 10 % 10);
    if (z % 10 != 0) *p++ = static_cast<std::uint8_t>('0' + z % 10);
  }
  return p;
}
inline std::uint8_t* fixed3(std::uint8_t* p, std::int64_t z) noexcept {
  p[0] = static_cast<std::uint8_t>('0' + z / 100);
  p[1] = static_cast<std::uint8_t>('0' + z / 10 % 10);
  p[2] = static_cast<std::uint8_t>('0' + z % 10);
  return p + 3;
}
// Six digits of x (0..999999), trailing zeros dropped (nothing for 0).
inline std::uint8_t* trim6(std::uint8_t* p, std::int64_t x) noexcept {
  const std::int64_t a = x / 1000, b = x % 1000;
  if (b != 0) return trim3(fixed3(p, a), b);
  return a == 0 ? p : trim3(p, a);
}
// ".f" for a fraction 1..10^12-1 in picoseconds: twelve digits with the
// trailing zeros removed. At most 13 bytes.
inline std::uint8_t* fraction(std::uint8_t* p, std::int64_t f) noexcept {
  *p++ = '.';
  const std::int64_t hi = f / 1000000, lo = f % 1000000;
  if (lo != 0) return trim6(fixed3(fixed3(p, hi / 1000), hi % 1000), lo);
  return trim6(p, hi);
}

constexpr std::int64_t picosPerSecond = 1000000000000LL;

}  // namespace

void year(Sink& s, const platform::Integer& y) {
  if (y.isSmall()) {
    const auto v = y.wrapTo<std::int64_t>();
    if (v >= -999 && v <= 999) {
      std::uint8_t* const p0 = s.ensure(5);
      std::uint8_t* p = p0;
      const std::int64_t a = v < 0 ? -v : v;
      if (v < 0) *p++ = '-';
      *p++ = '0';
      p = fixed3(p, a);
      s.advance(static_cast<std::size_t>(p - p0));
      return;
    }
  }
  integerDec(s, y);
}

namespace {
void monthDay(Sink& s, int m, int d) {
  if (twoDigit(m) && twoDigit(d)) {
    std::uint8_t* p = s.ensure(6);
    p[0] = '-';
    two(p + 1, m);
    p[3] = '-';
    two(p + 4, d);
    s.advance(6);
    return;
  }
  s.put('-');
  field(s, m);
  s.put('-');
  field(s, d);
}
}  // namespace

void day(Sink& s, const platform::Day& d) {
  const platform::Gregorian g = platform::toGregorian(d);
  year(s, g.year);
  monthDay(s, g.month, g.day);
}

void month(Sink& s, const platform::Month& m) {
  const auto [y, mm] = platform::toYearMonth(m);
  year(s, y);
  s.put('-');
  field(s, mm);
}

void quarter(Sink& s, const platform::Quarter& q) {
  const auto [y, qq] = platform::toYearQuarter(q);
  year(s, y);
  std::uint8_t* p = s.ensure(3);
  p[0] = '-';
  p[1] = 'q';
  p[2] = static_cast<std::uint8_t>('0' + static_cast<int>(qq));
  s.advance(3);
}

void timeOfDay64(Sink& s, const internal::TimeOfDay64& t) {
  const std::int64_t secs = t.picoseconds / picosPerSecond;
  const std::int64_t frac = t.picoseconds % picosPerSecond;
  if (twoDigit(t.hours) && twoDigit(t.minutes) && twoDigit(secs) && frac >= 0) {
    std::uint8_t* const p0 = s.ensure(21);
    std::uint8_t* p = two(p0, t.hours);
    *p++ = ':';
    p = two(p, t.minutes);
    *p++ = ':';
    p = two(p, secs);
    if (frac != 0) p = fraction(p, frac);
    s.advance(static_cast<std::size_t>(p - p0));
    return;
  }
  // Out of range: each field with all its digits, the fraction's magnitude.
  field(s, t.hours);
  s.put(':');
  field(s, t.minutes);
  s.put(':');
  field(s, secs);
  if (frac != 0) {
    std::uint8_t* const p0 = s.ensure(13);
    s.advance(static_cast<std::size_t>(fraction(p0, frac < 0 ? -frac : frac) - p0));
  }
}

void timeOfDay(Sink& s, const platform::TimeOfDay& t) { timeOfDay64(s, internal::toTimeOfDay64(t)); }

void timeZone(Sink& s, const platform::TimeZone& z) {
  const long long o = z.timeZoneMinutes;
  if (o == 0) {
    s.put('Z');
    return;
  }
  const unsigned long long a = o < 0 ? 0ULL - static_cast<unsigned long long>(o) : static_cast<unsigned long long>(o);
  const unsigned long long h = a / 60, m = a % 60;
  if (h <= 99) {
    std::uint8_t* p = s.ensure(6);
    p[0] = o < 0 ? '-' : '+';
    two(p + 1, static_cast<long long>(h));
    p[3] = ':';
    two(p + 4, static_cast<long long>(m));
    s.advance(6);
    return;
  }
  s.put(o < 0 ? '-' : '+');
  word64Dec(s, h);
  s.put(':');
  field(s, static_cast<long long>(m));
}

void utcTime(Sink& s, const platform::UTCTime& t) {
  day(s, t.utctDay);
  s.put('T');
  timeOfDay64(s, internal::diffTimeOfDay64(t.utctDayTime));
  s.put('Z');
}

void localTime(Sink& s, const platform::LocalTime& t) {
  day(s, t.localDay);
  s.put('T');
  timeOfDay(s, t.localTimeOfDay);
}

void zonedTime(Sink& s, const platform::ZonedTime& t) {
  localTime(s, t.zonedTimeToLocalTime);
  timeZone(s, t.zonedTimeZone);
}

Builder day(const platform::Day& d) {
  return Builder::writer([d](Sink& s) { day(s, d); });
}
Builder month(const platform::Month& m) {
  return Builder::writer([m](Sink& s) { month(s, m); });
}
Builder quarter(const platform::Quarter& q) {
  return Builder::writer([q](Sink& s) { quarter(s, q); });
}
Builder timeOfDay64(const internal::TimeOfDay64& t) {
  return Builder::writer([t](Sink& s) { timeOfDay64(s, t); });
}
Builder timeOfDay(const platform::TimeOfDay& t) {
  return Builder::writer([t](Sink& s) { timeOfDay(s, t); });
}
Builder timeZone(const platform::TimeZone& z) {
  return Builder::writer([z](Sink& s) { timeZone(s, z); });
}
Builder utcTime(const platform::UTCTime& t) {
  return Builder::writer([t](Sink& s) { utcTime(s, t); });
}
Builder localTime(const platform::LocalTime& t) {
  return Builder::writer([t](Sink& s) { localTime(s, t); });
}
Builder zonedTime(const platform::ZonedTime& t) {
  return Builder::writer([t](Sink& s) { zonedTime(s, t); });
}

}  // namespace orvane::builder
