// The JSON value parser: input, strings, numbers, the value builders, the
// grammar machine over strict and fed input, and whole-input decoding.
#include <Data/Orvane/Parser/Internal.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/detail/wbtree.hpp>
#include <platform/text/parser.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace orvane::internal {

namespace {

using platform::Bytes;
using platform::Decimal;
using platform::Integer;
using platform::Text;

constexpr std::string_view msgSatisfy = "Failed reading: satisfy";
constexpr std::string_view msgTakeWhile1 = "Failed reading: takeWhile1";
constexpr std::string_view msgLeadingZero = "Failed reading: leading zero";
constexpr std::string_view msgNoEnd = "Failed reading: string without end";

// "Failed reading: " and the text.
std::string failedReading(std::string_view text) {
  return std::string(platform::parser::failedReadingPrefix).append(text);
}

// ---- input ----------------------------------------------------------------

// The bytes received so far: global positions [base, end) at data.
struct In {
  const std::uint8_t* data;
  std::uint64_t base;
  std::uint64_t end;
  bool complete;
  std::uint8_t at(std::uint64_t p) const { return data[p - base]; }
  const std::uint8_t* ptr(std::uint64_t p) const { return data + (p - base); }
};

using numberscan::isDigit;
using numberscan::littleEndian;
using numberscan::word;

[[gnu::always_inline]] inline std::uint64_t skipWs(const In& in, std::uint64_t p) {
  return p + static_cast<std::uint64_t>(spaceEnd(in.ptr(p), in.ptr(in.end)) - in.ptr(p));
}

// The outcome of a step: done, failed (recorded), or stopped where the
// bytes at hand end while more may come.
enum class Tok { ok, fail, more };

struct TokFail {
  std::uint64_t pos = 0;
  std::string message;
};

// ---- strings ----------------------------------------------------------------

// The progress of a string scan: resumed where it stopped.
struct StrScan {
  std::uint64_t bodyStart = 0;
  std::uint64_t off = 0;
  StringScan scan;
};

// The outcome of a string scan that did not close a plain body in the
// bytes at hand (see scanString).
[[gnu::noinline]] Tok stringOutcome(const In& in, StrScan& s, StringStop stop, Text& text, std::uint64_t& after,
                                    TokFail& f, TextArena* arena) {
  switch (stop) {
    case StringStop::quote: {
      after = s.off + 1;
      const std::span<const std::uint8_t> body(in.ptr(s.bodyStart), static_cast<std::size_t>(s.off - s.bodyStart));
      std::optional<Text> t = stringText(body, s.scan, arena);
      if (!t) {
        f = {after, failedReading(platform::DecodeError::invalidUtf8().message())};
        return Tok::fail;
      }
      text = std::move(*t);
      return Tok::ok;
    }
    case StringStop::control: f = {s.off, std::string("Failed reading: unescaped control character")}; return Tok::fail;
    case StringStop::end: break;
  }
  if (!in.complete) return Tok::more;
  f = {in.end, std::string(s.scan.slow ? platform::parser::notEnoughInputMessage : msgNoEnd)};
  return Tok::fail;
}

// Scans a string body from s.off. ok: *after = the position after the
// closing quotation mark, and the text made (placed by `arena` when there is
// one), except for a body of plain bytes when makePlain is false (s.scan.slow
// stays false: the body is the bytes from s.bodyStart to after - 1).
// The plain body closed in the bytes at hand is made in line; anything else
// is worded in stringOutcome.
[[gnu::always_inline]] inline Tok scanString(const In& in, StrScan& s, Text& text, std::uint64_t& after, TokFail& f,
                                             TextArena* arena, bool makePlain = true) {
  const std::uint8_t* q = in.ptr(s.off);
  const StringStop stop = stringEnd(q, in.ptr(in.end), s.scan);
  s.off = in.base + static_cast<std::uint64_t>(q - in.data);
  if (stop == StringStop::quote && !s.scan.slow) [[likely]] {
    if (makePlain) text = plainText(in.ptr(s.bodyStart), static_cast<std::size_t>(s.off - s.bodyStart), arena);
    after = s.off + 1;
    return Tok::ok;
  }
  return stringOutcome(in, s, stop, text, after, f, arena);
}

// ---- numbers ------------------------------------------------------------------

// Scans the run of number bytes from *off; more when it reaches the end of
// the bytes received and more may come.
Tok scanNumberRun(const In& in, std::uint64_t& off) {
  off += static_cast<std::uint64_t>(numberRunEnd(in.ptr(off), in.ptr(in.end)) - in.ptr(off));
  return off == in.end && !in.complete ? Tok::more : Tok::ok;
}

// The number in [s, e): every byte there is a number byte, and what follows
// is a byte of another kind or the end of complete input. On complete input
// e may also be its end: every part stops at the first byte it cannot take,
// so the outcome is the one of the run of number bytes.
Tok readNumber(const In& in, std::uint64_t s, std::uint64_t e, Decimal& out, std::uint64_t& after, TokFail& f,
               bool* hadExponent = nullptr) {
  std::uint64_t i = s;
  bool neg = false;
  if (in.at(i) == '-' || in.at(i) == '+') {
    neg = in.at(i) == '-';
    ++i;
  }
  const std::uint8_t* const start = in.ptr(i);
  NumberScan n = scanNumber(start, in.ptr(e));
  const std::uint64_t stop = i + static_cast<std::uint64_t>(n.end - start);
  switch (n.stop) {
    case NumberScan::Stop::done: break;
    case NumberScan::Stop::leadingZero:
      f = {stop, std::string(msgLeadingZero)};
      return Tok::fail;
    case NumberScan::Stop::noDigit:
    case NumberScan::Stop::noFraction:
      // Nothing left of a complete input: it ended too soon.
      if (stop == e && e == in.end) {
        f = {in.end, std::string(platform::parser::notEnoughInputMessage)};
      } else {
        f = {stop, std::string(msgTakeWhile1)};
      }
      return Tok::fail;
    case NumberScan::Stop::noExponent:
      // No digit: the exponent part is given back and the number ends at the 'e'.
      n.end = n.expAt;
      n.expAt = nullptr;
      break;
  }
  after = i + static_cast<std::uint64_t>(n.end - start);
  if (hadExponent) *hadExponent = n.expAt != nullptr;
  Integer coeff;
  std::int64_t exponent = 0;
  const NumberRefusal why = decimalParts(start, n, neg, coeff, exponent, f.message);
  if (why == NumberRefusal::none) {
    out = Decimal(std::move(coeff), exponent);
    return Tok::ok;
  }
  // Beyond the big integers' size limit (over a billion digits) at the
  // number, an exponent out of range at its 'e'.
  f.pos = why == NumberRefusal::tooLarge ? i : i + static_cast<std::uint64_t>(n.expAt - start);
  return Tok::fail;
}

// ---- builders -------------------------------------------------------------------

const Value& emptyObject() {
  static const Value& v = immortal(Object(ValueMap()));
  return v;
}

// Up to eight leading bytes as a big-endian number (missing bytes as 0):
// comparing two of them orders most keys.
std::uint64_t prefix64(std::string_view v) {
  std::uint64_t x = 0;
  const auto* q = reinterpret_cast<const std::uint8_t*>(v.data());
  const std::size_t n = v.size();
  if (n >= 8) {
    x = word(q);
  } else if constexpr (littleEndian) {
    // Byte k at bits 8k, from loads inside the key (no call for a short copy).
    if (n >= 4) {
      std::uint32_t a = 0, b = 0;
      std::memcpy(&a, q, 4);
      std::memcpy(&b, q + n - 4, 4);
      x = a | std::uint64_t{b} << (8 * (n - 4));
    } else if (n != 0) {
      x = std::uint64_t{q[0]} | std::uint64_t{q[n / 2]} << (8 * (n / 2)) | std::uint64_t{q[n - 1]} << (8 * (n - 1));
    }
  } else if (n != 0) {
    std::memcpy(&x, q, n);
  }
  return littleEndian ? __builtin_bswap64(x) : x;
}

struct SortKey {
  std::uint64_t prefix;
  std::size_t index;
};

// What an object with a repeated key becomes: the first or the last value,
// every value in one array, or a failure.
enum class Dup : std::uint8_t { first, last, accumulate, reject };

// An object's map, or the failure text of its builder.
using MapOr = platform::Either<std::string, ValueMap>;

// A work vector of one run or build, taken from the thread's spare of its
// kind (Slot) so that runs do not grow their vectors afresh (a builder that
// parses again on the same thread gets a fresh one), and given back cleared
// when its capacity stayed moderate and beats the spare's.
template <class V, int Slot>
struct Borrowed : V {
  Borrowed() { this->swap(spare); }
  ~Borrowed() {
    this->clear();
    if (this->capacity() <= (std::size_t{1} << 16) && this->capacity() > spare.capacity()) this->swap(spare);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  static inline thread_local V spare;
};

using MemberTree = platform::detail::wb::Tree<Key, Value>;
using platform::detail::Region;

// The map of the members at(0), ..., at(n - 1), ascending strictly: one flat
// leaf, each member moved in once (placed in the region when there is one).
template <class At>
ValueMap flatMap(At at, std::size_t n, Region* region) {
  return ValueMap(ValueMap::Map(MemberTree::buildFlatBy(at, n, region), std::less<Key>()));
}

// The key orders of recent objects, per thread. Documents repeat the key
// lists of their objects, so an object whose keys (in text order) are those
// of a remembered object takes that object's order without sorting. Keys
// compare by their first eight bytes and length, then by the rest of their
// bytes unless they are the very same text (the key cache hands repeated
// keys the same text); an entry holds its keys, so such an address is never
// reused for other bytes while remembered.
class OrderCache {
 public:
  static constexpr std::size_t maxMembers = 64;
  // keys[i].prefix is the prefix64 of m[i]'s key; gives the hash to look up
  // and remember under.
  static std::uint64_t hashOf(const SortKey* keys, std::size_t n, Dup dup) noexcept {
    std::uint64_t h = n * 4 + static_cast<std::uint64_t>(dup);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ keys[i].prefix) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
  }
  // The kept positions of m[0, n) in key order, or nullptr.
  const std::vector<std::uint32_t>* find(std::uint64_t h, Dup dup, const Member* m, const SortKey* keys,
                                         std::size_t n) {
    const Entry& e = slot(h);
    if (e.hash != h || e.dup != dup || e.keys.size() != n) return nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      if (e.keys[i].second != keys[i].prefix) return nullptr;
      const std::string_view x = e.keys[i].first.view(), y = m[i].first.view();
      if (x.size() != y.size()) return nullptr;
      if (x.size() > 8 && x.data() != y.data() && std::memcmp(x.data() + 8, y.data() + 8, x.size() - 8) != 0)
        return nullptr;
    }
    return &e.kept;
  }
  void remember(std::uint64_t h, Dup dup, const Member* m, std::size_t n, const SortKey* kept, std::size_t k) {
    Entry& e = slot(h);
    e.hash = h;
    e.dup = dup;
    e.keys.clear();
    for (std::size_t i = 0; i < n; ++i) e.keys.emplace_back(m[i].first, prefix64(m[i].first.view()));
    e.kept.clear();
    for (std::size_t i = 0; i < k; ++i) e.kept.push_back(static_cast<std::uint32_t>(kept[i].index));
  }

 private:
  struct Entry {
    std::uint64_t hash = 0;
    Dup dup = Dup::first;
    std::vector<std::pair<Key, std::uint64_t>> keys;  // and their prefix64
    std::vector<std::uint32_t> kept;
  };
  static constexpr int bits = 6;
  Entry& slot(std::uint64_t h) noexcept { return slots_[static_cast<std::size_t>(h >> (64 - bits))]; }
  std::array<Entry, std::size_t{1} << bits> slots_;
};

thread_local OrderCache orderCache;

// The scratch of the member builders: an object's sort keys and the key
// orders of recent objects. A machine owns one
// for its run, so building an object reaches no thread-local; builders run
// outside a machine make one of their own.
struct BuildScratch {
  Borrowed<std::vector<SortKey>, 0> keys;
  OrderCache* orders = &orderCache;
};

// Cuts a work stack back to `base`, in line (its tail is mostly moved-from
// members or elements, whose destruction is a test each).
template <class V>
[[gnu::always_inline]] inline void cutBack(V& v, std::size_t base) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(base), v.end());
}

// The members ms[base..] (text order) under the policy, in key order and
// one per key (the first, the last, or the key with an Array of its values
// in text order, made on first use), handed to make(at, count) to be moved
// out; ms is cut back to base. reject: the failure text naming the smallest
// repeated key. Sorts positions rather than members (keys already
// ascending cost one pass, a key list met recently none), so each member
// moves once.
template <class Make>
std::optional<std::string> chooseMembers(Dup dup, std::vector<Member>& ms, std::size_t base, BuildScratch& scratch,
                                         const Make& make) {
  Member* m = ms.data() + base;
  const std::size_t n = ms.size() - base;
  OrderCache* cache = dup != Dup::accumulate && n >= 2 && n <= OrderCache::maxMembers ? scratch.orders : nullptr;
  std::vector<SortKey>& keys = scratch.keys;
  keys.clear();
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keys.push_back(SortKey{prefix64(m[i].first.view()), i});
  const std::uint64_t h = cache ? OrderCache::hashOf(keys.data(), n, dup) : 0;
  if (const std::vector<std::uint32_t>* kept = cache ? cache->find(h, dup, m, keys.data(), n) : nullptr) {
    make([m, kept](std::size_t i) -> Member& { return m[(*kept)[i]]; }, kept->size());
    cutBack(ms, base);
    return std::nullopt;
  }
  const auto order = [m](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    const auto c = m[a.index].first <=> m[b.index].first;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  };
  std::size_t asc = 1;
  while (asc < n && order(keys[asc - 1], keys[asc]) < 0) ++asc;
  std::size_t kept = n;
  if (asc < n || dup == Dup::accumulate) {
    // Strict: equal keys order by position, so the sort is stable.
    if (asc < n) std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
      const int c = order(a, b);
      return c != 0 ? c < 0 : a.index < b.index;
    });
    kept = 0;
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && order(keys[i], keys[j]) == 0) ++j;
      if (dup == Dup::reject && j - i > 1) {
        std::string text = "found duplicate key: ";
        showQuoted(m[keys[i].index].first.view(), text);
        cutBack(ms, base);
        return text;
      }
      if (dup == Dup::accumulate) {
        auto vs = std::make_shared<std::vector<Value>>();
        vs->reserve(j - i);
        for (std::size_t k = i; k < j; ++k) vs->push_back(std::move(m[keys[k].index].second));
        // Each key's array is made on first use; its elements stay as they are.
        m[keys[i].index].second = deferred([vs]() { return Array(ValueVector(std::move(*vs))); });
      }
      keys[kept++] = keys[dup == Dup::last ? j - 1 : i];
      i = j;
    }
  }
  if (cache) cache->remember(h, dup, m, n, keys.data(), kept);
  make([m, &keys](std::size_t i) -> Member& { return m[keys[i].index]; }, kept);
  cutBack(ms, base);
  return std::nullopt;
}

// The on-demand form of an object: the map assembled from members on first
// use. With withDeps the member values are made first (the map stores each
// value in its outermost form); the elements of arrays among them are not.
template <class F>
Value deferObject(std::shared_ptr<std::vector<Member>> members, bool withDeps, F assemble) {
  std::vector<Value> deps;
  if (withDeps) {
    deps.reserve(members->size());
    for (const auto& m : *members) deps.push_back(m.second);
  }
  return deferred(std::move(deps), [members, assemble]() { return Object(assemble(*members)); });
}

// The builders of the value parsers: over the members ms[base..] in text
// order, they consume those members and cut ms back to base. build gives the
// failure text or nothing, and places the map's nodes in the region when it
// is given one; defer gives the on-demand object.
struct PolicyBuilder {
  Dup dup;
  MapOr build(std::vector<Member>& ms, std::size_t base, Region* region, BuildScratch& scratch) const {
    ValueMap out;
    if (auto m = chooseMembers(dup, ms, base, scratch, [&](auto at, std::size_t k) { out = flatMap(at, k, region); }))
      return MapOr::makeLeft(std::move(*m));
    return MapOr::makeRight(std::move(out));
  }
  // The same with scratch of its own.
  static MapOr buildMap(Dup dup, std::vector<Member>& ms, std::size_t base, Region* region = nullptr) {
    BuildScratch scratch;
    return PolicyBuilder{dup}.build(ms, base, region, scratch);
  }
  std::optional<std::string> defer(std::vector<Member>& ms, std::size_t base, Value& out, BuildScratch& scratch) const {
    if (dup == Dup::first || dup == Dup::accumulate) {
      // Decided on first use: every member is kept until then.
      auto members = std::make_shared<std::vector<Member>>(
          std::make_move_iterator(ms.begin() + static_cast<std::ptrdiff_t>(base)), std::make_move_iterator(ms.end()));
      cutBack(ms, base);
      out = deferObject(std::move(members), dup == Dup::first,
                        [dup = dup](std::vector<Member>& m) { return buildMap(dup, m, 0).right(); });
      return std::nullopt;
    }
    // The surviving members are chosen now (the key comparisons the map will
    // make anyway); the values that lose are dropped and never made, and a
    // repeated key is refused at once.
    return chooseMembers(dup, ms, base, scratch, [&](auto at, std::size_t k) {
      auto kept = std::make_shared<std::vector<Member>>();
      kept->reserve(k);
      for (std::size_t i = 0; i < k; ++i) kept->push_back(std::move(at(i)));
      out = deferObject(std::move(kept), true, [](std::vector<Member>& m) {
        return flatMap([&m](std::size_t i) -> Member& { return m[i]; }, m.size(), nullptr);
      });
    });
  }
};

// The map of a member list (last member first) under the policy.
MapOr listMap(Dup dup, const std::vector<Member>& members) {
  std::vector<Member> textOrder(members.rbegin(), members.rend());
  return PolicyBuilder::buildMap(dup, textOrder, 0);
}

struct FunctionBuilder {
  ObjectBuilder f;
  MapOr build(std::vector<Member>& ms, std::size_t base, Region*, BuildScratch&) const {
    std::vector<Member> list(std::make_move_iterator(ms.rbegin()),
                             std::make_move_iterator(ms.rend() - static_cast<std::ptrdiff_t>(base)));
    cutBack(ms, base);
    return f(list);
  }
  // The builder decides at once; its map, as returned, goes into the object
  // on first use.
  std::optional<std::string> defer(std::vector<Member>& ms, std::size_t base, Value& out, BuildScratch& scratch) const {
    MapOr r = build(ms, base, nullptr, scratch);
    if (r.isLeft()) return std::move(r).left();
    out = deferred([map = std::move(r).right()]() { return Object(map); });
    return std::nullopt;
  }
};

// ---- the grammar machine ----------------------------------------------------------

// Where the grammar stands: where a run stopped for more input resumes, and
// where a failure arises gives the innermost open container's labels (its
// own from `opened` to `objSep`, "object value" or "json list value" for a
// value inside it).
enum class Phase : std::uint8_t { opened, arrSep, objKey, key, colon, objSep, value, string, number, eof };

// Key texts kept for the life of the process: blocks that are never freed
// nor written again once a text is placed, so a text in one needs no owner
// and a key sharing it is copied and dropped without a count. The blocks of
// every thread together stay within `bound` bytes; past that the key cache
// places its texts in counted blocks, as any text. Each block starts with
// the address of the one taken before it (the newest is `newest`), so the
// blocks stay reachable.
class KeyStore {
 public:
  static constexpr std::size_t blockSize = 4096;
  static constexpr std::size_t bound = std::size_t{1} << 20;
  // The n bytes at p (n <= blockSize - sizeof(void*)) as a text placed for
  // good, or nothing once the process's blocks have reached the bound (this
  // store then asks no more).
  std::optional<Text> place(const std::uint8_t* p, std::size_t n) {
    if (left_ < n && (closed_ || !newBlock())) return std::nullopt;
    std::memcpy(at_, p, n);
    const Text t = Text::unchecked(Bytes(nullptr, at_, n));
    at_ += n;
    left_ -= n;
    return t;
  }

 private:
  bool newBlock() noexcept;
  static inline std::atomic<std::size_t> taken{0};
  static inline std::atomic<void*> newest{nullptr};
  std::uint8_t* at_ = nullptr;
  std::size_t left_ = 0;
  bool closed_ = false;
};

bool KeyStore::newBlock() noexcept {
  auto* b = taken.fetch_add(blockSize, std::memory_order_relaxed) + blockSize > bound
                ? nullptr
                : static_cast<std::uint8_t*>(std::malloc(blockSize));
  if (b == nullptr) {
    taken.fetch_sub(blockSize, std::memory_order_relaxed);
    closed_ = true;
    return false;
  }
  void* before = newest.load(std::memory_order_relaxed);
  do std::memcpy(b, &before, sizeof before);
  while (!newest.compare_exchange_weak(before, b, std::memory_order_release, std::memory_order_relaxed));
  at_ = b + sizeof(void*);
  left_ = blockSize - sizeof(void*);
  return true;
}

// Recent short plain keys, per thread: documents repeat their keys, and a
// repeated key shares the text of its last occurrence instead of a copy
// (texts are immutable, so sharing them is invisible). A slot is one cache
// line holding the key's first 32 bytes and its text, so a hit on a key of
// up to 32 bytes reads nothing else. The texts of the slots are placed for
// good in the key store (never in a document's blocks), so sharing one
// copies it without a count, and the members holding it drop it without
// one; once the store is full, in text blocks of the cache's own, counted.
class KeyCache {
 public:
  // The key p[0, n); the bytes [lo, hi) around it may be read.
  Text get(const std::uint8_t* p, std::size_t n, const std::uint8_t* lo, const std::uint8_t* hi, TextArena* arena) {
    if (n == 0) return Text();
    if (n > maxLength) return plainText(p, n, arena);
    std::uint64_t w[maxLength / 8] = {};
    const std::size_t full = n / 8;
    for (std::size_t i = 0; i < full; ++i) w[i] = word(p + 8 * i);
    if (n % 8 != 0) w[full] = tailWord(p + 8 * full, n % 8, lo, hi);
    const std::size_t words = (n + 7) / 8;
    std::uint64_t h = n;
    for (std::size_t i = 0; i < words; ++i) h = (h ^ w[i]) * mult;
    Slot& slot = slots_[static_cast<std::size_t>(h >> (64 - bits))];
    if (slot.text.size() == n && slot.w[0] == w[0] && slot.w[1] == w[1] && slot.w[2] == w[2] && slot.w[3] == w[3] &&
        (n <= inlineBytes || std::memcmp(slot.text.data() + inlineBytes, p + inlineBytes, n - inlineBytes) == 0)) {
      return slot.text;
    }
    for (std::size_t i = 0; i < 4; ++i) slot.w[i] = w[i];
    if (std::optional<Text> kept = store_.place(p, n)) slot.text = *kept;
    else slot.text = plainText(p, n, &own_);
    return slot.text;
  }

 private:
  static constexpr std::size_t maxLength = 48;
  static constexpr std::size_t inlineBytes = 32;
  static constexpr int bits = 9;
  static constexpr std::uint64_t mult = 0x9E3779B97F4A7C15ULL;
  // One cache line: the key's first 32 bytes (zero-padded) and its text.
  struct alignas(64) Slot {
    std::uint64_t w[4] = {};
    Text text;
  };
  // The r < 8 bytes at q as one number, byte k at bits 8k: one load from the
  // readable bytes around them (no store and reload of a copy).
  static std::uint64_t tailWord(const std::uint8_t* q, std::size_t r, const std::uint8_t* lo, const std::uint8_t* hi) {
    if constexpr (littleEndian) {
      if (hi - q >= 8) return word(q) & ((std::uint64_t{1} << (8 * r)) - 1);
      if (q + r - lo >= 8) return word(q + r - 8) >> (8 * (8 - r));
    }
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < r; ++k) v |= static_cast<std::uint64_t>(q[k]) << (8 * k);
    return v;
  }
  std::array<Slot, std::size_t{1} << bits> slots_;
  KeyStore store_;
  TextArena own_;
};

thread_local KeyCache keyCache;

// (A suspension of the facility's, so that a facility run keeps the machine
// it suspended in for the next run to resume.)
template <class B, bool Eof, bool OnDemand>
class Machine final : public platform::parser::Suspension {
 public:
  explicit Machine(const B& builder, std::uint64_t start) : builder_(builder), pos_(start) {}

  // The owner of the input bytes: pending plain strings keep a slice of it
  // (without one they keep a copy of their bytes).
  void setOwner(const Bytes* owner) { owner_ = owner; }
  // Uses this thread's key and key-order caches (a machine resumed on
  // another thread).
  void rebind() {
    keys_ = &keyCache;
    scratch_.orders = &orderCache;
  }

  // The grammar over the bytes at hand, on an explicit stack. Complete: the
  // whole input at global position 0 (in.base == 0) on a fresh machine, so
  // nothing waits for more and no phase is stored. Otherwise the run picks
  // up in the phase the last one stopped in, and stops (more) where the
  // bytes at hand end while more may come, keeping the phase and the
  // progress of an unfinished token. Both forms are one code: every outcome
  // is the same however the input is cut.
  //
  // The states are labels (a goto per transition): a value, a separator
  // after an element or a member, a key, a colon, a container just opened;
  // each value goes to the container it belongs to (handOn).
  template <bool Complete>
  Tok run(const In& in) {
    const std::uint8_t* const d = in.data;
    const std::uint64_t base = in.base, end = in.end;
    const auto at = [d, base](std::uint64_t q) { return d[Complete ? q : q - base]; };
    std::uint64_t p = pos_;
    Value v;
    // Whether the container just opened is an object.
    bool object = false;
    // (A fresh run over complete input starts with the value at the top.)
    switch (Complete ? Phase::value : phase_) {
      case Phase::value: break;
      case Phase::opened:
        object = frames_.back().first;
        goto opened;
      case Phase::arrSep: goto elementSep;
      case Phase::objKey: goto key;
      case Phase::key: goto keyBody;
      case Phase::colon: goto colon;
      case Phase::objSep: goto memberSep;
      case Phase::string:
      case Phase::number:
        if (const Tok r = phase_ == Phase::string ? stringToken<Complete>(in, p, v) : numberToken<Complete>(in, p, v);
            r != Tok::ok) {
          return r;
        }
        goto handOn;
      case Phase::eof: goto finished;
    }

  value:  // a value: at the top, an element of the innermost open array or its object's member value
    p = skipWs(in, p);
    if (p < end && (at(p) == '{' || at(p) == '[')) {
      object = at(p++) == '{';
      pushFrame(object, object ? members_.size() : elems_.size());
      goto opened;
    }
    if (const Tok r = scalar<Complete>(in, p, v); r != Tok::ok) return r;

  handOn:  // v is complete: to the innermost open container, or the result
    if (frames_.empty()) {
      out_.value = std::move(v);
      goto finished;
    }
    if (frames_.back().first) {
      members_.back().second = std::move(v);
      goto memberSep;
    }
    pushElement(std::move(v));
  elementSep:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::arrSep, p);
    if (at(p) == ',') {
      ++p;
      goto value;
    }
    if (at(p) != ']') return failAt(p, std::string(msgSatisfy), Phase::arrSep);
    ++p;
    v = closeArray();
    goto handOn;

  memberSep:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::objSep, p);
    if (at(p) == ',') {
      ++p;
      goto key;
    }
    if (at(p) != '}') return failAt(p, std::string(msgSatisfy), Phase::objSep);
    pos_ = ++p;
    if (!closeObject(v)) return Tok::fail;
    goto handOn;

  key:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::objKey, p);
    if (at(p) != '"') return failAt(p, std::string(msgSatisfy), Phase::objKey);
    openString<Complete>(p);
  keyBody:
    {
      Text t;
      std::uint64_t after = 0;
      if (const Tok r = stringStep<Complete>(in, t, after, false, Phase::key); r != Tok::ok) return r;
      addKey(in, after, t);
      p = after;
    }
  colon:
    if (p < end && at(p) == ':') {
      ++p;
      goto value;
    }
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::colon, p);
    if (at(p) != ':') return failAt(p, std::string("Failed reading: satisfyWith"), Phase::colon);
    ++p;
    goto value;

  opened:  // a container just opened
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::opened, p);
    if (at(p) != (object ? '}' : ']')) {
      if (object) goto key;
      goto value;
    }
    ++p;
    v = object ? emptyObject() : emptyArray();
    frames_.pop_back();
    goto handOn;

  finished:
    if constexpr (Eof) {
      p = skipWs(in, p);
      if (p < end) {
        frames_.clear();
        return failAt(p, std::string(platform::parser::endOfInputMessage), Phase::value);
      }
      if (!Complete && !in.complete) return missing<Complete>(in, Phase::eof, p);
    }
    pos_ = p;
    out_.ok = true;
    out_.position = static_cast<std::size_t>(p);
    return Tok::ok;
  }

  // The first position whose bytes a resumed run still reads.
  std::uint64_t keepFrom() const {
    if (phase_ == Phase::string || phase_ == Phase::key || phase_ == Phase::number) return tokenStart_;
    return pos_;
  }

  // The outcome once a run is done or failed.
  ParseResult& outcome() { return out_; }

 private:
  using Frame = std::pair<bool, std::size_t>;  // (object?, base of its stack)


  // The bytes at hand ended at p where phase ph needs one: more when more
  // may come (the run resumes there), otherwise the failure.
  template <bool Complete>
  Tok missing(const In& in, Phase ph, std::uint64_t p) {
    if (!Complete && !in.complete) {
      phase_ = ph;
      pos_ = p;
      return Tok::more;
    }
    return failAt(in.end, std::string(platform::parser::notEnoughInputMessage), ph);
  }

  Tok failAt(std::uint64_t p, std::string message, Phase ph) {
    // The labels of the innermost container by where it stands (Phase order).
    static constexpr std::array<std::array<std::string_view, 2>, 6> inner = {
        {{}, {"',' or ']'"}, {"object key", "34"}, {"object key"}, {"':'", ":"}, {"',' or '}'"}}};
    out_.value = Value();
    out_.position = static_cast<std::size_t>(p);
    out_.message = std::move(message);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (i + 1 < frames_.size() || ph >= Phase::value) {
        out_.contexts.emplace_back(frames_[i].first ? "object value" : "json list value");
        continue;
      }
      for (const std::string_view l : inner[static_cast<std::size_t>(ph)])
        if (!l.empty()) out_.contexts.emplace_back(l);
    }
    return Tok::fail;
  }

  // A value that is not a container, from p; fail when it fails (recorded),
  // more when the bytes at hand end inside it (the run resumes there).
  template <bool Complete>
  [[gnu::always_inline]] Tok scalar(const In& in, std::uint64_t& p, Value& v) {
    if (p == in.end) return missing<Complete>(in, Phase::value, p);
    const std::uint8_t b = *in.ptr(p);
    switch (b) {
      case '"':
        openString<Complete>(p);
        return stringToken<Complete>(in, p, v);
      case 't': return literal<Complete>(in, p, "true", v);
      case 'f': return literal<Complete>(in, p, "false", v);
      case 'n': return literal<Complete>(in, p, "null", v);
      default: break;
    }
    if (b != '-' && !isDigit(b)) return failAt(p, std::string("Failed reading: not a valid json value"), Phase::value);
    if constexpr (!Complete) tokenStart_ = numOff_ = p;
    return numberToken<Complete>(in, p, v);
  }

  template <bool Complete>
  [[gnu::always_inline]] Tok literal(const In& in, std::uint64_t& p, std::string_view lit, Value& v) {
    switch (matchLiteral(in.ptr(p), in.end - p, lit)) {
      case LiteralMatch::differs: return failAt(p, std::string("string"), Phase::value);
      case LiteralMatch::cut: return missing<Complete>(in, Phase::value, p);
      case LiteralMatch::whole: break;
    }
    v = lit[0] == 'n' ? Value() : Bool(lit[0] == 't');
    p += lit.size();
    return Tok::ok;
  }

  // A string whose opening quotation mark is at p.
  template <bool Complete>
  void openString(std::uint64_t p) {
    if constexpr (!Complete) tokenStart_ = p;
    str_ = StrScan{p + 1, p + 1, {}};
  }

  // The string from str_ (resumed where it stopped) into t (see scanString),
  // after it past its closing quotation mark, in phase ph (key or string).
  template <bool Complete>
  [[gnu::always_inline]] Tok stringStep(const In& in, Text& t, std::uint64_t& after, bool makePlain, Phase ph) {
    TokFail f;
    const Tok r = scanString(in, str_, t, after, f, &texts_, makePlain);
    if (!Complete && r == Tok::more) phase_ = ph;
    else if (r == Tok::fail) failAt(f.pos, std::move(f.message), ph);
    return r;
  }

  // The string value from str_ into v, p after it.
  template <bool Complete>
  Tok stringToken(const In& in, std::uint64_t& p, Value& v) {
    Text t;
    std::uint64_t after = 0;
    const Tok r = stringStep<Complete>(in, t, after, !OnDemand, Phase::string);
    if (r == Tok::ok) {
      v = stringValue(in, after, std::move(t));
      p = after;
    }
    return r;
  }

  // The number from p (resumed: from tokenStart_) into v, p after it; in
  // pieces, its run of number bytes is found first (resumed from numOff_).
  template <bool Complete>
  Tok numberToken(const In& in, std::uint64_t& p, Value& v) {
    if constexpr (!Complete) {
      if (scanNumberRun(in, numOff_) == Tok::more) {
        phase_ = Phase::number;
        return Tok::more;
      }
    }
    Decimal num;
    std::uint64_t after = 0;
    TokFail f;
    bool exponent = false;
    const std::uint64_t start = Complete ? p : tokenStart_;
    if (readNumber(in, start, Complete ? in.end : numOff_, num, after, f, &exponent) == Tok::fail)
      return failAt(f.pos, std::move(f.message), Phase::value);
    v = numberValue(std::move(num), exponent);
    p = after;
    return Tok::ok;
  }

  [[gnu::flatten]] void pushFrame(bool object, std::size_t base) { frames_.emplace_back(object, base); }
  // An element of the innermost open array, appended in line.
  [[gnu::flatten]] void pushElement(Value&& v) { elems_.push_back(std::move(v)); }

  // The value of a string just scanned (body from str_.bodyStart, closing
  // quotation mark at after - 1).
  [[gnu::flatten]] Value stringValue(const In& in, std::uint64_t after, Text&& t) {
    if constexpr (OnDemand) return deferString(in, after, std::move(t));
    else return region_.make<2>(std::move(t));
  }

  [[gnu::flatten]] Value numberValue(Decimal&& d, bool exponent) {
    if (OnDemand && exponent) return deferred([d]() { return Number(d); });
    return region_.make<3>(std::move(d));
  }

  // A member with the key just scanned, its value to come.
  [[gnu::flatten]] void addKey(const In& in, std::uint64_t after, Text& t) {
    if (!str_.scan.slow) {
      members_.emplace_back(Key(keys_->get(in.ptr(str_.bodyStart), static_cast<std::size_t>(after - 1 - str_.bodyStart),
                                           in.data, in.ptr(in.end), &texts_)),
                            Value());
    } else {
      members_.emplace_back(Key(std::move(t)), Value());
    }
  }

  // The innermost open array, closed.
  [[gnu::flatten]] Value closeArray() {
    const std::size_t base = frames_.back().second;
    frames_.pop_back();
    const auto first = std::make_move_iterator(elems_.begin() + static_cast<std::ptrdiff_t>(base));
    if constexpr (OnDemand) {
      // The vector is filled on first use; the elements stay as they are.
      auto items = std::make_shared<std::vector<Value>>(first, std::make_move_iterator(elems_.end()));
      cutBack(elems_, base);
      return deferred([items]() { return Array(ValueVector(std::move(*items))); });
    } else {
      ValueVector items = ValueVector::fromRangeIn(region_.region(), first, elems_.size() - base);
      cutBack(elems_, base);
      return region_.make<1>(std::move(items));
    }
  }

  // A plain string on demand: its bytes (a slice of the owned input, or a
  // copy) are copied into its text on first use. A string that took the
  // slow path has its text already.
  Value deferString(const In& in, std::uint64_t after, Text made) {
    if (str_.scan.slow) return deferred([t = std::move(made)]() { return String(t); });
    const std::uint64_t start = str_.bodyStart;
    const auto n = static_cast<std::size_t>(after - 1 - start);
    if (n == 0) return deferred([]() { return String(Text()); });
    Bytes body = owner_ ? owner_->slice(static_cast<std::size_t>(start), n)
                        : Bytes(std::span<const std::uint8_t>(in.ptr(start), n));
    return deferred([body]() { return String(Text::unchecked(Bytes(body.span()))); });
  }

  // The innermost open object, closed into v (its '}' before pos_); false
  // when the builder refuses it (recorded).
  bool closeObject(Value& v) {
    const std::size_t base = frames_.back().second;
    frames_.pop_back();
    std::optional<std::string> refused;
    if constexpr (OnDemand) {
      refused = builder_.defer(members_, base, v, scratch_);
    } else {
      MapOr r = builder_.build(members_, base, &region_.region(), scratch_);
      if (r.isLeft()) refused = std::move(r).left();
      else v = region_.make<0>(std::move(r).right());
    }
    if (refused) failAt(pos_, failedReading(*refused), Phase::value);
    return !refused;
  }

  const B& builder_;
  // The memory of the values made here (see NodeRegion).
  NodeRegion region_;
  BuildScratch scratch_;
  // The blocks of the texts made here.
  TextArena texts_;
  KeyCache* keys_ = &keyCache;
  const Bytes* owner_ = nullptr;
  Phase phase_ = Phase::value;
  std::uint64_t pos_;
  std::uint64_t tokenStart_ = 0;
  StrScan str_;
  std::uint64_t numOff_ = 0;
  // The work stacks, kept per thread between runs.
  Borrowed<std::vector<Frame>, 2> frames_;
  Borrowed<std::vector<Value>, 3> elems_;
  Borrowed<std::vector<Member>, 4> members_;
  ParseResult out_;
};

void suspend(platform::parser::State& s) { s.demand(s.available() + 1); }

// A step's outcome handed to the facility's state: suspended for more, its
// failure recorded (with the labels, outermost first), or its value with
// the position after it.
template <class T>
std::optional<T> tokenOutcome(platform::parser::State& s, Tok r, TokFail& f, std::uint64_t after, T value,
                              const std::vector<std::string>& labels = {}) {
  if (r == Tok::more) {
    suspend(s);
    return std::nullopt;
  }
  if (r == Tok::fail) {
    s.failAt(static_cast<std::size_t>(f.pos), std::move(f.message));
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) s.addLabel(*it);
    return std::nullopt;
  }
  s.setPos(static_cast<std::size_t>(after));
  return value;
}

In stateInput(const platform::parser::State& s) {
  return In{s.input().data(), 0, s.input().size(), s.complete()};
}

template <class B, bool Eof, bool OnDemand>
platform::parser::Parser<Value> facilityParser(B b) {
  return platform::parser::Parser<Value>([b = std::move(b)](platform::parser::State& s) -> std::optional<Value> {
    using M = Machine<B, Eof, OnDemand>;
    // The run before suspended here: pick the machine up where it stopped
    // (the input then was a prefix of this one).
    std::unique_ptr<platform::parser::Suspension> prior = s.resume(&b, s.pos());
    const bool fresh = !prior;
    std::unique_ptr<M> kept(prior ? static_cast<M*>(prior.release()) : new M(b, s.pos()));
    M& m = *kept;
    m.rebind();
    // A fresh run over complete input never suspends: the direct loop.
    const In in = stateInput(s);
    const Tok st = fresh && in.complete ? m.template run<true>(in) : m.template run<false>(in);
    if (st == Tok::more) {
      s.keep(&b, s.pos(), std::move(kept));
      suspend(s);
      return std::nullopt;
    }
    TokFail f{m.outcome().position, std::move(m.outcome().message)};
    return tokenOutcome(s, st, f, f.pos, std::move(m.outcome().value), m.outcome().contexts);
  });
}

}  // namespace

// ---- ValueParser --------------------------------------------------------------------

struct ValueParser::Impl {
  virtual ~Impl() = default;
  // Over complete input; on demand, pending strings keep slices of its
  // owner (without one, of one owned copy of the input).
  virtual ParseResult strict(std::span<const std::uint8_t> input, const Bytes* owner) const = 0;
  virtual ParseResult lazy(const platform::LazyBytes& input) const = 0;
  platform::parser::Parser<Value> facility = platform::parser::Parser<Value>(
      [](platform::parser::State&) -> std::optional<Value> { return std::nullopt; });
};

namespace {

template <class B, bool Eof, bool OnDemand>
struct ImplFor final : ValueParser::Impl {
  explicit ImplFor(B b) : builder(std::move(b)) { facility = facilityParser<B, Eof, OnDemand>(builder); }
  ParseResult strict(std::span<const std::uint8_t> input, const Bytes* owner) const override {
    if (OnDemand && !owner) {
      const Bytes copy(input);
      return strict(copy.span(), &copy);
    }
    Machine<B, Eof, OnDemand> m(builder, 0);
    m.setOwner(owner);
    m.template run<true>(In{input.data(), 0, input.size(), true});
    return std::move(m.outcome());
  }
  ParseResult lazy(const platform::LazyBytes& input) const override {
    Machine<B, Eof, OnDemand> m(builder, 0);
    Cursor pieces(input);
    std::vector<std::uint8_t> buf;
    std::uint64_t base = 0;
    bool complete = false;
    for (;;) {
      const Tok st = m.template run<false>(In{buf.data(), base, base + buf.size(), complete});
      if (st != Tok::more) return std::move(m.outcome());
      // Drop the bytes no resumed run reads, when that halves the buffer or
      // better (so the copying stays linear).
      const auto drop = static_cast<std::size_t>(m.keepFrom() - base);
      if (drop > 0 && drop >= buf.size() - drop) {
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(drop));
        base += drop;
      }
      complete = !pieces.fetch();
      if (!complete) buf.insert(buf.end(), pieces.chunk.begin(), pieces.chunk.end());
    }
  }
  B builder;
};

template <bool OnDemand, bool Eof = false, class B>
ValueParser make(B b) {
  return ValueParser(std::make_shared<const ImplFor<B, Eof, OnDemand>>(std::move(b)));
}

// A ready-made parser, made once.
template <bool OnDemand, Dup dup, bool Eof = false>
const ValueParser& ready() {
  static const ValueParser p = make<OnDemand, Eof>(PolicyBuilder{dup});
  return p;
}

}  // namespace

ValueParser::ValueParser(std::shared_ptr<const Impl> impl) noexcept : impl_(std::move(impl)) {}

ParseResult ValueParser::runStrict(std::span<const std::uint8_t> input) const { return impl().strict(input, nullptr); }
ParseResult ValueParser::runStrict(std::string_view input) const {
  return runStrict(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}
ParseResult ValueParser::runStrict(const platform::Bytes& input) const { return impl().strict(input.span(), &input); }
ParseResult ValueParser::runLazy(const platform::LazyBytes& input) const { return impl().lazy(input); }
const platform::parser::Parser<Value>& ValueParser::parser() const noexcept { return impl().facility; }

std::string ParseResult::failureText() const { return strictSyntaxMessage(contexts, message); }

ValueParser jsonWith_(ObjectBuilder builder) {
  return make<false>(FunctionBuilder{std::move(builder)});
}
ValueParser jsonWith(ObjectBuilder builder) { return make<true>(FunctionBuilder{std::move(builder)}); }

const ValueParser& json_() { return ready<false, Dup::first>(); }
const ValueParser& value_() { return json_(); }
const ValueParser& json() { return ready<true, Dup::first>(); }
const ValueParser& value() { return json(); }
const ValueParser& jsonLast_() { return ready<false, Dup::last>(); }
const ValueParser& jsonLast() { return ready<true, Dup::last>(); }
const ValueParser& jsonAccum_() { return ready<false, Dup::accumulate>(); }
const ValueParser& jsonAccum() { return ready<true, Dup::accumulate>(); }
const ValueParser& jsonNoDup_() { return ready<false, Dup::reject>(); }
const ValueParser& jsonNoDup() { return ready<true, Dup::reject>(); }
const ValueParser& jsonEOF_() { return ready<false, Dup::first, true>(); }
const ValueParser& jsonEOF() { return ready<true, Dup::first, true>(); }

// ---- builders -----------------------------------------------------------------------

ValueMap fromListAccum(const std::vector<Member>& members) { return listMap(Dup::accumulate, members).right(); }
MapOr parseListNoDup(const std::vector<Member>& members) { return listMap(Dup::reject, members); }

// ---- scanners on the facility ------------------------------------------------------

namespace {

// The facility parser of a step over the state, made once.
template <class T, auto Step>
const platform::parser::Parser<T>& facilityOf() {
  static const platform::parser::Parser<T> p([](platform::parser::State& s) -> std::optional<T> { return Step(s); });
  return p;
}

std::optional<Text> stringBody(platform::parser::State& s) {
  StrScan scan{s.pos(), s.pos(), {}};
  Text t;
  std::uint64_t after = 0;
  TokFail f;
  const Tok r = scanString(stateInput(s), scan, t, after, f, nullptr);
  return tokenOutcome(s, r, f, after, std::move(t));
}

std::optional<Text> quotedString(platform::parser::State& s) {
  const bool some = s.demand(1);
  if (!some || *s.cursor() != '"') {
    if (some) s.fail("satisfy");
    s.addLabel("34");
    return std::nullopt;
  }
  s.advance(1);
  return stringBody(s);
}

using RunEnd = const std::uint8_t* (*)(const std::uint8_t*, const std::uint8_t*);

// The run from the position up to the byte `End` finds in the bytes
// received; suspends when the run reaches their end and more may come.
template <RunEnd End>
std::optional<Bytes> takeRun(platform::parser::State& s) {
  const std::uint8_t* const p = s.cursor();
  const std::size_t n = s.available();
  const auto i = static_cast<std::size_t>(End(p, p + n) - p);
  if (i == n && !s.complete()) {
    suspend(s);
    return std::nullopt;
  }
  Bytes run = i == 0 ? Bytes() : Bytes(std::span<const std::uint8_t>(p, i));
  s.advance(i);
  return run;
}

std::optional<platform::parser::Unit> spaceRun(platform::parser::State& s) {
  if (!takeRun<spaceEnd>(s)) return std::nullopt;
  return platform::parser::Unit{};
}

// The end of the run of digits from p (e when it reaches e).
const std::uint8_t* digitsEnd(const std::uint8_t* p, const std::uint8_t* e) {
  while (p != e && isDigit(*p)) ++p;
  return p;
}

// Past the plain run: up to the first quotation mark no backslash escapes.
const std::uint8_t* escapedRunEnd(const std::uint8_t* p, const std::uint8_t* e) {
  StringScan scan{true, false, false};
  stringRest(p, e, scan);
  return p;
}

std::optional<Integer> integerDigits(platform::parser::State& s) {
  if (!s.demand(1)) return std::nullopt;
  std::optional<Bytes> run = takeRun<digitsEnd>(s);
  if (!run) return std::nullopt;
  const NumberScan n = scanNumber(run->span().data(), run->span().data() + run->size());
  TokFail f{s.pos(), {}};
  Integer i;
  std::int64_t exponent = 0;
  if (n.stop != NumberScan::Stop::done) f.message = n.stop == NumberScan::Stop::noDigit ? msgTakeWhile1 : msgLeadingZero;
  else if (decimalParts(run->span().data(), n, false, i, exponent, f.message) == NumberRefusal::none) return i;
  return tokenOutcome<Integer>(s, Tok::fail, f, 0, {});
}

std::optional<Decimal> decimalNumber(platform::parser::State& s) {
  if (!s.demand(1)) return std::nullopt;
  const In in = stateInput(s);
  std::uint64_t off = s.pos();
  Decimal d;
  std::uint64_t after = 0;
  // No number byte at all: the integer part finds no digit.
  TokFail f{s.pos(), std::string(msgTakeWhile1)};
  Tok r = scanNumberRun(in, off);
  if (r == Tok::ok) r = off == s.pos() ? Tok::fail : readNumber(in, s.pos(), off, d, after, f);
  return tokenOutcome(s, r, f, after, std::move(d));
}

}  // namespace

const platform::parser::Parser<platform::parser::Unit>& skipSpace() { return facilityOf<platform::parser::Unit, spaceRun>(); }
const platform::parser::Parser<Text>& jstring_() { return facilityOf<Text, stringBody>(); }
const platform::parser::Parser<Text>& jstring() { return facilityOf<Text, quotedString>(); }
const platform::parser::Parser<Bytes>& scanDigits() { return facilityOf<Bytes, takeRun<digitsEnd>>(); }
const platform::parser::Parser<Bytes>& scanStringFast() { return facilityOf<Bytes, takeRun<plainEnd>>(); }
const platform::parser::Parser<Bytes>& finishStringSlow() { return facilityOf<Bytes, takeRun<escapedRunEnd>>(); }
const platform::parser::Parser<Integer>& integerPart() { return facilityOf<Integer, integerDigits>(); }
const platform::parser::Parser<Decimal>& scientific() { return facilityOf<Decimal, decimalNumber>(); }

// ---- whole-input decoding -------------------------------------------------------------

std::string strictSyntaxMessage(const std::vector<std::string>& contexts, const std::string& message) {
  if (contexts.empty()) return message;
  std::string out = contexts[0];
  for (std::size_t i = 1; i < contexts.size(); ++i) out += " > " + contexts[i];
  return out + ": " + message;
}

std::string formatErrorLine(std::span<const std::uint8_t> rest) {
  std::string view;
  for (const std::uint8_t b : rest.first(std::min<std::size_t>(rest.size(), 100))) {
    if (b == '\t' || b == '\r' || b == ' ' || b == '"' || b == '/' || b == '\\') continue;
    if (b == '\n') break;
    platform::utf8::append(view, b);
  }
  return view.empty() ? std::string() : " at '" + view + "'";
}

std::string formatErrorLine(const platform::LazyBytes& input, std::size_t from) {
  Cursor c(input);
  std::string head;
  c.take(from, nullptr);
  c.take(100, &head);
  return formatErrorLine(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
}

std::string lazySyntaxMessage(const std::vector<std::string>& contexts, const std::string& message,
                              const platform::LazyBytes& input, std::size_t position) {
  return (contexts.empty() ? message : message + ". Expecting " + contexts.front()) + formatErrorLine(input, position);
}

ValueMap membersMap(std::vector<Member>& ms, std::size_t base, bool keepFirst, Region* region) {
  return PolicyBuilder::buildMap(keepFirst ? Dup::first : Dup::last, ms, base, region).right();
}

}  // namespace orvane::internal
