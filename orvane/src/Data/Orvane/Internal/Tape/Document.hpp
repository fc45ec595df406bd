#pragma once
// A parsed document held as one tape: the eager parsers' formed value.
//
// Contract. A tape document is one counted document (a RegionDoc) holding
//  - the tape: slots of 24 bytes in text order, one allocation (a short
//    text's in the document itself, `inlineTape`);
//  - the byte store: every key's and string's bytes, validated and
//    unescaped, in blocks of its own (nothing of the input is kept); keys
//    of the same bytes may share them;
//  - the views (Internal/Tape/Views.cpp), made on their first read and placed in the
//    document's region: the view of its value (the first slot) kept in the
//    head (TapeHead, Internal/Tape/Slot.hpp), each container's children's handles in
//    its own view (a pending view for a child container with children:
//    PendingView, Internal/Tape/Slot.hpp), and a table by slot, made for the first
//    handle to another slot whose view is asked for (a number's node, say,
//    which `force` gives);
//  - the key orders of its objects whose keys do not ascend, one a shape
//    of object the writer numbered (`shapes`), each made on the first read
//    of an object of its shape in key order, by a view or a walk
//    (`orders`, Internal/Tape/KeyOrder.hpp).
// A slot starts with the header of a value node (ValueNode): the count word
// holds the document's mark, `isDeferred` is set and `units` is slotUnits
// (plainTextUnits for a text known plain), so that a Value may point at a
// slot as at a node (handleKind): a copy or a drop of it counts the
// document (refcount.hpp), and an accessor reads the slot's view, found
// made in line (tapeViewFound) or else made (tapeMake; tapeView for a slot
// whose view is a constant); `force` gives the same (but `Value::asNumber`
// reads a number's exponent and coefficient from the slot itself). `kind`
// is the value's tag; the two words after the header hold the value's own
// fields, read and written only through Slot's accessors (Internal/Tape/Slot.hpp,
// where the in-line accessors of Value see them): a container's count,
// span and key order, a text's length and address, a number's exponent and
// coefficient, a boolean. A container's children follow it in text order,
// an object's as a key slot then the value's slots.
// The tape and the byte store are never written after the parse; a view is
// an index over them, a pure function of what the parse checked, made one
// at a time per document (under `making`) and published once, with release
// order: a reader loads it with acquire order and takes no lock.
// Only the tape writer makes tape documents (Parser/TapeWriter.cpp); it
// says "failed" on anything it does not take (bad input, a repeated key, a
// field past its limit), and the caller then runs the parse machine over
// the same input, whose outcome stands.

#include <Data/Orvane/Types/Internal.hpp>

#include <platform/core/export.hpp>
#include <platform/detail/bytecompare.hpp>
#include <platform/detail/once.hpp>
#include <platform/detail/wbtree.hpp>

#include <atomic>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <span>
#include <utility>

namespace orvane::internal {

// The bytes of the strings and keys of one document: blocks, each freed
// with the store. A text of a view shares the store (see views).
struct ByteStore {
  static constexpr std::size_t blockSize = 16384;
  struct Block {
    Block* next;
  };
  Block* blocks = nullptr;
  std::uint8_t* at = nullptr;  // the free room of the newest shared block
  std::size_t room = 0;
  // The size of the first shared block: a short text takes no more than
  // its size needs.
  std::size_t firstBlock = blockSize;
  ByteStore() = default;
  ByteStore(const ByteStore&) = delete;
  ByteStore& operator=(const ByteStore&) = delete;
  ORVANE_API ~ByteStore();
  // Room for n bytes at r, then `commit(r, used)` with how many were used
  // (a long text's room is a block of its own).
  std::uint8_t* reserve(std::size_t n) {
    if (n > room) [[unlikely]]
      return reserveSlow(n);
    return at;
  }
  void commit(const std::uint8_t* r, std::size_t used) noexcept {
    if (r != at) return;
    at += used;
    room -= used;
  }
  // The same for room of the shared block, as `reserve` of at most
  // blockSize / 4 bytes gives (a short text's).
  void commitShared(std::size_t used) noexcept {
    at += used;
    room -= used;
  }
  ORVANE_API std::uint8_t* reserveSlow(std::size_t n);
};

// The shared object of no members.
inline const Value& emptyObject() {
  static const Value& v = immortal(Object(ValueMap()));
  return v;
}

// The map of the members at(0), ..., at(n - 1), ascending strictly: one flat
// leaf, each member moved in once (placed in the region when there is one).
// (at is called where it is, not copied: a maker that counts what it made
// keeps its counts.)
template <class At>
ValueMap flatMap(At&& at, std::size_t n, platform::detail::Region* region) {
  return ValueMap(ValueMap::Map(platform::detail::wb::Tree<Key, Value>::buildFlatBy(at, n, region), std::less<Key>()));
}

// (The slots, `tape`, and the view table by slot index, `views`, are its
// head, TapeHead, which the accessors read in line.)
struct TapeDocument : TapeHead {
  std::size_t slots = 0;
  // The byte store as written; once a view's text shares it, its blocks
  // move to a counted owner (made then, under `making`), which a text taken
  // from a view may keep after the document is gone: `shared` is the
  // document's reference to it, and `lent` the borrower of it that the
  // texts of views refer to (platform::detail::BytesOwner): such a text
  // counts nothing, a copy of it counts the store.
  ByteStore bytes;
  platform::detail::OwnerRef shared;
  platform::detail::BytesOwner lent;
  // The tape of a short text, in the document's own allocation (which
  // stays below the region's smallest slab).
  static constexpr std::size_t inlineSlots = 8;
  Slot inlineTape[inlineSlots];
  // The making of views, one at a time (platform::detail::publishHeld):
  // they are placed in the document's own region (their vectors' blocks and
  // maps' leaves carry its mark, so a container copied out of a view counts
  // the document). A reader of a made view takes no lock.
  platform::detail::MakingFlag making{false};
  platform::detail::Region region{this};
  // The shapes of its objects whose keys do not ascend, as the writer
  // numbered them, and their key orders: a cell a shape, the cells made
  // with the first read of such an object in key order and each published
  // once (Internal/Tape/KeyOrder.hpp); freed with the document
  // (freeKeyOrders).
  std::uint32_t shapes = 0;
  platform::detail::Atomic<platform::detail::Atomic<std::uint64_t>*> orders{nullptr};
  // (The views are never destroyed one by one: the texts of views borrow
  // the byte store (`lent`), the document holding it (`shared`) for all of
  // them, and a copy taken out of a view counts it as any copy does; the
  // blocks of arrays and the leaves of maps are the region's.)

  ORVANE_API static TapeDocument* make();
  ORVANE_API static void free(platform::detail::RegionDoc* d) noexcept;
  static TapeDocument* of(const Slot* s) noexcept {
    return static_cast<TapeDocument*>(platform::detail::RegionDoc::of(s->mark));
  }
};

// The first eight bytes of a text of the byte store as a number that
// orders as the bytes do (bytecmp::head): the store keeps 16 bytes of room
// after every text, so it is one load.
inline std::uint64_t textPrefix(const std::uint8_t* at, std::size_t len) noexcept {
  return platform::detail::bytecmp::headPadded(at, len);
}
// A new reference to the value at s (Value's copy): a string or a number
// becomes a node of its own holding its own bytes; a container counts the
// document; booleans and Null are the shared constants.
ORVANE_API ValueNode* tapeShare(const Slot* s) noexcept;

}  // namespace orvane::internal
