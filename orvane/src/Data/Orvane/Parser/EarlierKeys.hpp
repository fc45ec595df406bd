#pragma once
// The keys of earlier objects that an object's keys follow, for the tape
// writer (TapeWriter.cpp).
//
// Contract. Documents repeat the key lists of their objects. Each object
// the writer closes (and checks for a repeated key) is kept in a table of
// `EarlierObjects::sets` entries by its first key (that key's first bytes
// and its length), as its first key's slot. An object whose first key is
// the first key of the object its entry holds follows that one (`start`):
// each later key of it is looked for among the next three of the earlier
// object's keys it has not passed (`follow`); a key found there is that key,
// whose bytes the writer then shares (checked and in the store already),
// and a key not found is odd (`oddKey`: counted up to three, the first two's
// offsets from the object's slot kept). The earlier object's keys do not
// repeat, so neither do the keys taken from it, in any order: at its '}' an
// object that follows one and has at most two odd keys repeats a key only
// if one of those equals another of its keys (`unlike`); past two, the full
// check. The places are slot indexes of the tape, handed to each call (the
// tape's block moves as it grows); every text of the store has 16 bytes of
// room after it.

#include <Data/Orvane/Internal/Tape/Document.hpp>
#include <platform/core/inline.hpp>

#include <platform/detail/bytecompare.hpp>

#include <cstddef>
#include <cstdint>

namespace orvane::internal {

// Slot indexes of a tape: the member after the one whose key is at k (or
// its object's end), and the index after the value at `at` and its
// children.
inline std::size_t memberAfter(const Slot* tape, std::size_t k) noexcept { return k + 1 + tape[k + 1].span(); }
inline std::size_t valueEnd(const Slot* tape, std::size_t at) noexcept { return at + tape[at].span(); }

// The objects closed earlier, by their first key.
class EarlierObjects {
 public:
  static constexpr std::size_t sets = 64;
  // The entry of a first key, by its head (bytecmp::head) and its length.
  SUITE_INLINE static std::size_t setOf(std::uint64_t prefix, std::size_t n) noexcept {
    return static_cast<std::size_t>(((prefix ^ n) * 0x9E3779B97F4A7C15ULL) >> 58);
  }
  // The first key's slot of the object entry `set` holds; 0 when none.
  std::size_t firstKey(std::size_t set) const noexcept { return objects_[set]; }
  // The object at slot `at`, closed and checked, kept in entry `set`.
  void keep(std::size_t set, std::size_t at) noexcept { objects_[set] = at + 1; }

 private:
  std::size_t objects_[sets] = {};
};

// What an open object knows of the earlier object its keys follow.
struct Following {
  // The next of the earlier object's keys to look at and that object's
  // end; both 0 when it follows none (so that next != end when there is a
  // next key to expect).
  std::size_t next;
  std::size_t end;
  // The first two odd keys' offsets from the object's slot.
  std::uint32_t oddAt[2];
  // The entry of EarlierObjects its first key chose.
  std::uint8_t set;
  // Its keys not among the earlier object's, counted up to 3.
  std::uint8_t odd;

  // A new object: it follows none yet.
  void reset() noexcept {
    end = 0;
    next = 0;
    odd = 0;
  }
  bool follows() const noexcept { return end != 0; }
  bool expects() const noexcept { return next != end; }
  // Follows the object whose first key is at slot k, past that key.
  void start(const Slot* tape, std::size_t k) noexcept {
    end = valueEnd(tape, k - 1);
    next = memberAfter(tape, k);
  }
  // The slot of the earlier object's key that the next key (n bytes,
  // `same` as a key slot's) is, among the next three of its keys not
  // passed (then past it); 0 when none is.
  template <class Same>
  SUITE_INLINE std::size_t follow(const Slot* tape, std::size_t n, Same same) {
    std::size_t c = next;
    for (int skipped = 0; skipped < 3 && c != end; ++skipped) {
      const std::size_t after = memberAfter(tape, c);
      if (tape[c].length() == n && same(tape[c])) {
        next = after;
        return c;
      }
      c = after;
    }
    return 0;
  }
  // The next key, about to be pushed at offset `offset` from the object's
  // slot, is none of the earlier object's.
  void oddKey(std::size_t offset) noexcept {
    if (odd < 3) {
      if (odd < 2) oddAt[odd] = static_cast<std::uint32_t>(offset);
      ++odd;
    }
  }
  // At the object's '}': whether no key of it can repeat, as it follows an
  // earlier object with no odd key.
  bool settled() const noexcept { return end != 0 && odd == 0; }
  // Whether only its odd keys need comparing with the rest (at most two).
  bool fewOdd() const noexcept { return end != 0 && odd <= 2; }
};

// Whether the key at offset x of the object at slot `at`, whose slots end
// before `end`, differs from all its other keys.
SUITE_INLINE inline bool unlike(const Slot* tape, std::size_t at, std::size_t end, std::size_t x) noexcept {
  // (Keys are texts of the byte store, whose room past each lets their
  // words be compared whole, in line.)
  const Slot& key = tape[at + x];
  const std::uint8_t* const bytes = key.data();
  for (std::size_t k = at + 1; k < end; k = memberAfter(tape, k))
    if (tape[k].length() == key.length() && k != at + x &&
        platform::detail::bytecmp::equalPadded(tape[k].data(), bytes, key.length()))
      return false;
  return true;
}

}  // namespace orvane::internal
