#pragma once
// The caches of the JSON value parser, per thread: recent short keys (whose
// texts sit in the process's key store) and the key orders of recent
// objects. The grammar (Parser/Internal.cpp) asks the key cache for each
// plain key; the member builders (Parser/Builders.hpp) ask the order cache
// for an object's order.

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Parser/Scan.hpp>

#include <platform/detail/bytecompare.hpp>
#include <platform/text/bytes.hpp>
#include <platform/text/text.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::internal::parsing {

using numberscan::littleEndian;
using numberscan::load64;
using platform::Bytes;
using platform::Text;

// Up to eight leading bytes as a big-endian number (missing bytes as 0),
// the map's key order's head (bytecmp::head): comparing two of them orders
// most keys.
inline std::uint64_t prefix64(std::string_view v) {
  return platform::detail::bytecmp::head(reinterpret_cast<const std::uint8_t*>(v.data()), v.size());
}

struct SortKey {
  std::uint64_t prefix;
  std::size_t index;
};

// The duplicate-key policy of an object (Parser/Builders.hpp): the order
// cache keeps an order per policy.
enum class Dup : std::uint8_t;

// The hash of an object's key list under which the order cache looks it up:
// started with start(), then step(h, prefix64 of each key) in text order,
// then end(h, count, policy). The grammar steps it as the keys are added.
struct KeyListHash {
  static constexpr std::uint64_t mult = 0x9E3779B97F4A7C15ULL;
  static constexpr std::uint64_t start() noexcept { return 0x2545F4914F6CDD1DULL; }
  static constexpr std::uint64_t step(std::uint64_t h, std::uint64_t prefix) noexcept { return (h ^ prefix) * mult; }
  static std::uint64_t end(std::uint64_t h, std::size_t n, Dup dup) noexcept {
    h = (h ^ (n * 4 + static_cast<std::uint64_t>(dup))) * mult;
    return h ^ (h >> 29);
  }
};

// The key orders of recent objects, per thread. Documents repeat the key
// lists of their objects, so an object whose keys (in text order) are those
// of a remembered object takes that object's order without sorting. An
// entry keeps nothing of the object it was made from: keys whose texts sit
// in the key store (kept for the life of the process, never written again)
// are kept as views of those texts, and compare by their address before
// their bytes; any other object's keys are copied into the entry, up to
// maxKeyBytes bytes in all (an object with more is not remembered). So the
// cache holds no document, text block or key of its caller alive, and its
// memory stays within a fixed bound whatever the input.
class OrderCache {
 public:
  static constexpr std::size_t maxMembers = 64;
  static constexpr std::size_t maxKeyBytes = 1024;
  // The hash of keys[0, n) (keys[i].prefix the prefix64 of the i-th key).
  static std::uint64_t hashOf(const SortKey* keys, std::size_t n, Dup dup) noexcept {
    std::uint64_t h = KeyListHash::start();
    for (std::size_t i = 0; i < n; ++i) h = KeyListHash::step(h, keys[i].prefix);
    return KeyListHash::end(h, n, dup);
  }
  // The kept positions of m[0, n) in key order, or nullptr.
  const std::vector<std::uint32_t>* find(std::uint64_t h, Dup dup, const Member* m, std::size_t n) {
    const Entry& e = bucket(h);
    if (e.hash != h || e.dup != dup || e.keys.size() != n) return nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view x = e.keys[i], y = m[i].first.view();
      if (x.size() != y.size()) return nullptr;
      // (An empty key's view may have no address: nothing to compare.)
      if (!x.empty() && x.data() != y.data() && std::memcmp(x.data(), y.data(), x.size()) != 0) return nullptr;
    }
    return &e.kept;
  }
  // Remembers the order kept[0, k) of m[0, n); stored: every key's text is
  // the key store's (then only viewed, else copied).
  void remember(std::uint64_t h, Dup dup, const Member* m, std::size_t n, const SortKey* kept, std::size_t k,
                bool stored) {
    std::size_t bytes = 0;
    if (!stored) {
      for (std::size_t i = 0; i < n; ++i) bytes += m[i].first.size();
      if (bytes > maxKeyBytes) return;
    }
    Entry& e = bucket(h);
    e.hash = h;
    e.dup = dup;
    e.keys.clear();
    if (stored) {
      for (std::size_t i = 0; i < n; ++i) e.keys.push_back(m[i].first.view());
    } else {
      e.bytes.resize(bytes);
      char* at = e.bytes.data();
      for (std::size_t i = 0; i < n; ++i) {
        const std::string_view key = m[i].first.view();
        if (!key.empty()) std::memcpy(at, key.data(), key.size());
        e.keys.emplace_back(at, key.size());
        at += key.size();
      }
    }
    e.kept.clear();
    for (std::size_t i = 0; i < k; ++i) e.kept.push_back(static_cast<std::uint32_t>(kept[i].index));
  }

 private:
  struct Entry {
    std::uint64_t hash = 0;
    Dup dup{};
    // The keys in text order: views of the key store's texts or of bytes.
    std::vector<std::string_view> keys;
    std::vector<char> bytes;
    std::vector<std::uint32_t> kept;
  };
  static constexpr int bits = 6;
  Entry& bucket(std::uint64_t h) noexcept { return buckets_[static_cast<std::size_t>(h >> (64 - bits))]; }
  std::array<Entry, std::size_t{1} << bits> buckets_;
};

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
  bool full() const noexcept { return closed_; }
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

// Recent short plain keys, per thread: documents repeat their keys, and a
// repeated key shares the text of its last occurrence instead of a copy
// (texts are immutable, so sharing them is invisible). A bucket is one cache
// line holding the key's first 32 bytes and its text, so a hit on a key of
// up to 32 bytes reads nothing else. The texts of the buckets are placed for
// good in the key store (never in a document's blocks), so sharing one
// copies it without a count, and the members holding it drop it without
// one; once the store is full, each in an allocation of its own, counted
// (not in shared blocks: a bucket would then keep a whole block alive for one
// key, and the 1,024 buckets up to 16 MiB).
class KeyCache {
 public:
  // Whether a key this cache gives may have an owner (not only a text of
  // the key store): when it is longer than the cache's keys, or once the
  // store is full.
  bool mayOwn(std::size_t n) const noexcept { return n > maxLength || store_.full(); }
  // The key p[0, n), and its prefix64 in prefix; the bytes [lo, hi) around
  // it may be read.
  Text get(const std::uint8_t* p, std::size_t n, const std::uint8_t* lo, const std::uint8_t* hi, TextArena* arena,
           std::uint64_t& prefix) {
    if (n == 0) {
      prefix = 0;
      return Text();
    }
    if (n > maxLength) {
      prefix = prefix64(std::string_view(reinterpret_cast<const char*>(p), n));
      return plainText(p, n, arena);
    }
    std::uint64_t w[maxLength / 8];
    const std::size_t full = n / 8;
    for (std::size_t i = 0; i < full; ++i) w[i] = load64(p + 8 * i);
    if (n % 8 != 0) w[full] = tailWord(p + 8 * full, n % 8, lo, hi);
    const std::size_t words = (n + 7) / 8;
    // (The head from the words already loaded: w[0] holds the first
    // bytes, zeros past the key.)
    if constexpr (littleEndian) prefix = __builtin_bswap64(w[0]);
    else prefix = prefix64(std::string_view(reinterpret_cast<const char*>(p), n));
    std::uint64_t h = n;
    for (std::size_t i = 0; i < words; ++i) h = (h ^ w[i]) * mult;
    Bucket& bucket = buckets_[static_cast<std::size_t>(h >> (64 - bits))];
    // A bucket's words past its key's are zero, so for a key of the same
    // length only the key's own words (up to the bucket's four) tell.
    const std::size_t held = words < 4 ? words : 4;
    bool same = bucket.text.size() == n;
    for (std::size_t i = 0; same && i < held; ++i) same = bucket.w[i] == w[i];
    if (same && (n <= inlineBytes || std::memcmp(bucket.text.data() + inlineBytes, p + inlineBytes, n - inlineBytes) == 0))
      return bucket.text;
    for (std::size_t i = 0; i < 4; ++i) bucket.w[i] = i < words ? w[i] : 0;
    if (std::optional<Text> kept = store_.place(p, n)) bucket.text = *kept;
    else bucket.text = plainText(p, n, nullptr);
    return bucket.text;
  }

 private:
  static constexpr std::size_t maxLength = 48;
  static constexpr std::size_t inlineBytes = 32;
  static constexpr int bits = 10;
  static constexpr std::uint64_t mult = 0x9E3779B97F4A7C15ULL;
  // One cache line: the key's first 32 bytes (zero-padded) and its text.
  struct alignas(64) Bucket {
    std::uint64_t w[4] = {};
    Text text;
  };
  // The r < 8 bytes at q as one number, byte k at bits 8k: one load from the
  // readable bytes around them (no store and reload of a copy).
  static std::uint64_t tailWord(const std::uint8_t* q, std::size_t r, const std::uint8_t* lo, const std::uint8_t* hi) {
    if constexpr (littleEndian) {
      if (hi - q >= 8) return load64(q) & ((std::uint64_t{1} << (8 * r)) - 1);
      if (q + r - lo >= 8) return load64(q + r - 8) >> (8 * (8 - r));
    }
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < r; ++k) v |= static_cast<std::uint64_t>(q[k]) << (8 * k);
    return v;
  }
  std::array<Bucket, std::size_t{1} << bits> buckets_;
  KeyStore store_;
};

// The caches of one thread: made on the thread's first parse and freed when
// it ends (Caches.cpp). On the heap rather than in thread-local objects,
// which would be room in every thread's static TLS, taken from every
// thread's stack whether it parses or not.
struct ThreadCaches {
  KeyCache keys;
  OrderCache orders;
  // The tape writer's: the slots per input byte of this thread's last tape
  // of a long text (0: none yet), and its repeat check's table for objects
  // of many members.
  double tapeDensity = 0;
  std::vector<std::uint32_t> repeatTable;
};
ThreadCaches& threadCaches();

}  // namespace orvane::internal::parsing
