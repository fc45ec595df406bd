#pragma once
// The key orders of a tape's objects whose keys do not ascend: an order
// sorted once is taken again by a later object of the same key bytes. A
// walk keeps one (Types/Internal/ValueAt.hpp's KeyOrder), a document
// another for the making of its views (Internal/Tape/Views.cpp).

#include <Data/Orvane/Internal/Tape/Document.hpp>
#include <platform/core/inline.hpp>

#include <platform/detail/bytecompare.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::internal {

// The key orders of objects sorted before, one in each of a few ways by
// the addresses of the first and last keys' bytes and the count, for a
// walk or a document whose objects stay where they are while it lasts. Keys repeated from an earlier
// object with the same first key point at that object's key bytes (the tape
// writer shares them), so an object whose key slots point at the same bytes
// with the same lengths as those of the one in its way, one for one, has
// the same keys in the same text order: it takes that one's order without
// sorting again (one compare of an address and a length a key). Objects of
// more than `most` members are not kept.
class KeyOrderCache {
 public:
  static constexpr std::uint32_t most = 64;
  static constexpr std::size_t ways = 16;

  // The count key slots of object s (count > 0) in key order into out:
  // through positions when there are at most `most`, else sorted.
  SUITE_INLINE void inKeyOrder(const Slot* s, const Slot** out) {
    const std::uint32_t count = s->count();
    if (count <= most) {
      // (The first key set apart: count > 0.)
      const Slot* keys[most];
      const Slot* k = keys[0] = s + 1;
      for (std::uint32_t i = 1; i < count; ++i) keys[i] = k = k->nextMember();
      const std::uint8_t* const at = positions(s, keys, count);
      for (std::uint32_t i = 0; i < count; ++i) out[i] = keys[at[i]];
      return;
    }
    std::vector<Sorted> many;
    many.reserve(count);
    const Slot* k = s + 1;
    for (std::uint32_t i = 0; i < count; ++i, k = k->nextMember()) many.push_back(sorted(k, i));
    std::sort(many.begin(), many.end(), [](const Sorted& x, const Sorted& y) noexcept { return before(x, y); });
    for (std::uint32_t i = 0; i < count; ++i) out[i] = many[i].key;
  }

  // The text positions in key order of the count keys (1 to most) of
  // object s, keys its key slots in text order: an earlier object's order
  // when its keys are these, else sorted now (and kept for the next of its
  // way). Valid until the next call.
  const std::uint8_t* positions(const Slot* s, const Slot* const* keys, std::uint32_t count) noexcept {
    Entry& e = entries_[way(keys[0], keys[count - 1], count)];
    if (!e.sameKeys(count, keys)) {
      sort(keys, count, e.order);
      e.object = s;
    }
    return e.order;
  }

  // A key slot with its first eight bytes, as keys are sorted: by those,
  // then the rest.
  struct Sorted {
    std::uint64_t prefix;  // the first eight bytes, as textPrefix orders them
    const Slot* key;
    std::uint32_t at;  // its text position
  };
  static Sorted sorted(const Slot* k, std::uint32_t at) noexcept {
    return {textPrefix(k->data(), k->length()), k, at};
  }
  // The map's order of the keys' bytes, the prefixes their heads.
  static bool before(const Sorted& x, const Sorted& y) noexcept {
    return platform::detail::bytecmp::compareWithHeads({x.key->data(), x.key->length()}, x.prefix,
                                                       {y.key->data(), y.key->length()}, y.prefix) < 0;
  }

 private:
  struct Entry {
    const Slot* object = nullptr;  // the object sorted, nullptr when none
    std::uint8_t order[most];      // its keys' text positions in key order
    bool sameKeys(std::uint32_t count, const Slot* const* keys) const noexcept {
      if (object == nullptr || object->count() != count) return false;
      const Slot* c = object + 1;
      for (std::uint32_t i = 0; i < count; ++i) {
        if (c->data() != keys[i]->data() || c->length() != keys[i]->length()) return false;
        c = c->nextMember();
      }
      return true;
    }
  };
  // By the first and last keys' bytes and the count: objects that begin
  // alike and differ further on (an object and one nested in it with a
  // member fewer) take ways apart, and do not put each other out.
  static std::size_t way(const Slot* first, const Slot* last, std::uint32_t count) noexcept {
    const std::uint64_t b = reinterpret_cast<std::uintptr_t>(first->data()) ^
                            (reinterpret_cast<std::uintptr_t>(last->data()) << 5) ^ count;
    return static_cast<std::size_t>((b >> 3) ^ (b >> 9)) % ways;
  }
  // The text positions of the count keys (at most `most`) in key order.
  // (The comparison in a lambda, so that the sort has it in line: through
  // a function pointer each comparison is a call.)
  static void sort(const Slot* const* keys, std::uint32_t count, std::uint8_t* order) noexcept {
    Sorted s[most];
    for (std::uint32_t i = 0; i < count; ++i) s[i] = sorted(keys[i], i);
    std::sort(s, s + count, [](const Sorted& x, const Sorted& y) noexcept { return before(x, y); });
    for (std::uint32_t i = 0; i < count; ++i) order[i] = static_cast<std::uint8_t>(s[i].at);
  }

  Entry entries_[ways];
};

}  // namespace orvane::internal
