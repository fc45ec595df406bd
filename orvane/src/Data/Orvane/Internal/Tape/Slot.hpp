// The slots of a parsed document's tape and the handles that point into
// them: a slot itself, a pending view of a container on the tape, and the
// document's head, which the in-line accessors of Value read (a part of
// <Data/Orvane/Types/Internal.hpp>, read in its place there). The tape's
// document and its contract are in Internal/Tape/Document.hpp.

#include <Data/Orvane/Types/Internal.hpp>

#ifndef ORVANE_INTERNAL_TAPE_SLOT_HPP
#define ORVANE_INTERNAL_TAPE_SLOT_HPP

namespace orvane::internal {

// The `units` a slot of a tape carries (a node of a region carries its
// offset, at most 8 KiB / 8; an allocation of its own 0), those of a text
// slot whose text is plain (Slot::plain), and those of a pending view
// (PendingView): the three above any offset.
inline constexpr std::uint16_t slotUnits = 0xFFFF;
inline constexpr std::uint16_t plainTextUnits = 0xFFFE;
inline constexpr std::uint16_t pendingUnits = 0xFFFD;

// The four kinds of handle a Value's node pointer may be, as its header's
// `isDeferred` and `units` tell them apart: a made node (`isDeferred`
// clear), a deferred value (a DeferredNode, Types/Internal.cpp: `units`
// below pendingUnits), a pending view (pendingUnits), a slot of a tape
// (slotUnits or plainTextUnits). The last two hold their value's kind and
// lie on a tape.
enum class HandleKind : std::uint8_t { node, deferred, pending, slot };
constexpr HandleKind handleKindOf(bool isDeferred, std::uint16_t units) noexcept {
  if (!isDeferred) return HandleKind::node;
  if (units >= plainTextUnits) return HandleKind::slot;
  return units == pendingUnits ? HandleKind::pending : HandleKind::deferred;
}
inline HandleKind handleKind(const ValueNode* n) noexcept { return handleKindOf(n->isDeferred, n->units); }
// The tests of one kind that the accessors make in line, each the fewest
// comparisons of the header that tell it apart (held to handleKindOf by the
// check below): a slot, a pending view, either (a handle on a tape).
constexpr bool isSlotHeader(bool isDeferred, std::uint16_t units) noexcept { return isDeferred && units >= plainTextUnits; }
constexpr bool isPendingHeader(bool isDeferred, std::uint16_t units) noexcept { return isDeferred && units == pendingUnits; }
constexpr bool isTapeHeader(bool isDeferred, std::uint16_t units) noexcept { return isDeferred && units >= pendingUnits; }
constexpr bool headerTestsAgree() noexcept {
  // (Every kind's edges: the tests' answers change only there.)
  constexpr std::uint16_t edges[] = {0, 1, pendingUnits - 1, pendingUnits, plainTextUnits, slotUnits};
  for (const std::uint16_t units : edges)
    for (const bool deferred : {false, true}) {
      const HandleKind k = handleKindOf(deferred, units);
      if (isSlotHeader(deferred, units) != (k == HandleKind::slot) ||
          isPendingHeader(deferred, units) != (k == HandleKind::pending) ||
          isTapeHeader(deferred, units) != (k == HandleKind::slot || k == HandleKind::pending))
        return false;
    }
  return true;
}
static_assert(headerTestsAgree());

// An object's keys ascend in text order (the order of its map): bit 32 of
// its slot's second word.
inline constexpr std::uint64_t keysAscendBit = std::uint64_t{1} << 32;
// An object whose keys do not ascend: its shape word (bits 33 to 63 of the
// second word), which names where its key order is kept once for all the
// document's objects of its shape (Internal/Tape/KeyOrder.hpp). The tape
// writer numbers the shapes (key lists, in text order) as it meets them:
//  - shapeWord(n), odd: an object of shape n, whose key order is cell n of
//    the document's key orders;
//  - followerWord(back), even and not 0: an object whose keys are all or
//    some of those of the object `back` slots before it (one of a
//    shapeWord), in the same text order and sharing their bytes: its key
//    order is that one's (without the others);
//  - 0: none (an object whose keys ascend; or past the numbers' bound): its
//    keys are sorted when they are read in key order.
inline constexpr unsigned shapeShift = 33;
inline constexpr std::uint32_t shapeNumbers = std::uint32_t{1} << 30;  // numbers and distances below it
constexpr std::uint32_t shapeWord(std::uint32_t number) noexcept { return number << 1 | 1; }
constexpr std::uint32_t followerWord(std::size_t back) noexcept { return static_cast<std::uint32_t>(back << 1); }
constexpr bool isShapeWord(std::uint32_t w) noexcept { return (w & 1) != 0; }
constexpr bool isFollowerWord(std::uint32_t w) noexcept { return w != 0 && (w & 1) == 0; }
// A shape word's number; a follower word's distance back.
constexpr std::uint32_t shapeWordValue(std::uint32_t w) noexcept { return w >> 1; }

// One slot of a parsed document's tape (Internal/Tape/Document.hpp has the tape's
// contract). It starts with the header of a value node, so that a Value may
// point at it; its two words `a` and `b` are read and written only through
// the accessors below, which say what each kind keeps in them:
//   Object, Array: a = members or elements; b = the container's span in
//     slots (itself included) in its low 32 bits, and for an object
//     keysAscendBit when its keys ascend, else its shape word above it;
//   String and a key (kind String): a = length, b = the bytes' address;
//   Number: a = exponent (as int32), b = coefficient (as int64);
//   Bool: a = 0 or 1; Null: nothing.
class Slot {
 public:
  std::uint64_t mark;  // the document's mark (the count word of a node)
  bool isDeferred;     // true
  Tag kind;
  std::uint16_t units;  // slotUnits, or plainTextUnits

  // A container's members or elements.
  std::uint32_t count() const noexcept { return a; }
  // The slots the value takes: itself and its children's.
  std::size_t span() const noexcept { return kind <= Tag::Array ? static_cast<std::size_t>(b & 0xFFFFFFFFu) : 1; }
  // An object's keys ascend in text order.
  bool keysAscend() const noexcept { return (b & keysAscendBit) != 0; }
  // An object's shape word (see shapeWord): 0 when its keys ascend.
  std::uint32_t shape() const noexcept { return static_cast<std::uint32_t>(b >> shapeShift); }
  // A container whose children take one slot each (scalars, empty
  // containers): an array of leaves.
  bool leafChildren() const noexcept { return span() == std::size_t{a} + 1; }
  // An object whose members' values take one slot each (scalars, empty
  // containers): an object of leaves (a key slot and a value slot a member).
  bool leafMembers() const noexcept { return span() == 2 * std::size_t{a} + 1; }
  // A string's or key's bytes: their length and address (nullptr when
  // empty), and both.
  std::uint32_t length() const noexcept { return a; }
  const std::uint8_t* data() const noexcept { return reinterpret_cast<const std::uint8_t*>(b); }
  std::span<const std::uint8_t> bytes() const noexcept { return {data(), a}; }
  // The text is plain: ASCII with no quotation mark, backslash or byte
  // below 0x20, so it is written as it stands, with no escape. (The writer
  // marks the texts it finds plain on its way; an unmarked text may be
  // plain too.)
  bool plain() const noexcept { return units == plainTextUnits; }
  // A number's exponent and coefficient.
  std::int32_t exponent() const noexcept { return static_cast<std::int32_t>(a); }
  std::int64_t coefficient() const noexcept { return static_cast<std::int64_t>(b); }
  // A number as a decimal: the value its view holds.
  platform::Decimal decimal() const { return platform::Decimal(platform::Integer(coefficient()), exponent()); }
  bool boolean() const noexcept { return a != 0; }
  // The value after this one and its children (within its container, its
  // next sibling, or its container's end).
  const Slot* nextSibling() const noexcept { return this + span(); }
  // For a key slot: the slots its member takes (the key and its value's),
  // and the next member's key (or the object's end).
  std::size_t memberSpan() const noexcept { return 1 + this[1].span(); }
  const Slot* nextMember() const noexcept { return this + memberSpan(); }

  // The words of each kind, as the tape writer sets them.
  // A container's count and span, and an object's key order (within the
  // tape's limits, at most 2^32 - 1): its keys ascend, or its shape word.
  void setCount(std::size_t n) noexcept { a = static_cast<std::uint32_t>(n); }
  void setSpan(std::size_t slots, bool ascending) noexcept { b = slots | (ascending ? keysAscendBit : 0); }
  // (After setSpan, for an object whose keys do not ascend.)
  void setShape(std::uint32_t shape) noexcept { b |= std::uint64_t{shape} << shapeShift; }
  void setText(std::uint32_t n, const std::uint8_t* at) noexcept {
    a = n;
    b = reinterpret_cast<std::uintptr_t>(at);
  }
  void setNumber(std::int32_t exponent, std::int64_t coefficient) noexcept {
    a = static_cast<std::uint32_t>(exponent);
    b = static_cast<std::uint64_t>(coefficient);
  }
  void setBool(bool v) noexcept { a = v ? 1 : 0; }
  // Both words 0, as a new slot starts (Null's, and a container's until
  // its end).
  void clearWords() noexcept {
    a = 0;
    b = 0;
  }

 private:
  std::uint32_t a;
  std::uint64_t b;
};
inline constexpr std::size_t slotSize = sizeof(Slot);
static_assert(sizeof(Slot) == 24);
// (The header's fields are public and the words private, so Slot is not of
// standard layout, where offsetof is conditionally supported: GCC and Clang
// give the offsets of a class without virtual bases, as here.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ValueNode, rc) == offsetof(Slot, mark) && offsetof(ValueNode, isDeferred) == offsetof(Slot, isDeferred) &&
              offsetof(ValueNode, kind) == offsetof(Slot, kind) && offsetof(ValueNode, units) == offsetof(Slot, units));
#pragma GCC diagnostic pop

// Whether n, a node header, is a slot of a tape, and the slot.
inline bool isSlot(const ValueNode* n) noexcept { return isSlotHeader(n->isDeferred, n->units); }
inline const Slot* asSlot(const ValueNode* n) noexcept { return reinterpret_cast<const Slot*>(n); }

// The handle a container's view holds for a child container that has
// children of its own and whose view is not made with its parent's: the
// child's view itself, made empty: a node of the document's region (with
// its mark, so that a copy or a drop counts the document) of the child's
// kind, `isDeferred` set and `units` pendingUnits, whose field (the key map
// or the vector the accessors hand out) is made on its first use
// (tapeMakePending). Its word (ValueNode::pending) names the child's slot
// by its offset in the tape (pendingWord, pendingOffset), with bit 0
// (pendingMade) set once the field is made (written once, with release
// order; a reader loads it with acquire order and takes no lock), so the
// view takes no room beyond its field (24
// bytes for an object, 40 for an array). A child whose offset does not fit
// the word's 31 bits (past 16 GiB of tape) is held as its slot instead
// (its view then in the document's table by slot). It is never destroyed
// one by one: the region's memory goes with the document.
inline constexpr std::uint32_t pendingMade = 1;
inline constexpr std::size_t pendingMost = std::size_t{8} << 31;  // tape offsets (bytes) below it
// The word of a pending view whose slot lies offset bytes from the tape's
// start (a multiple of the 8-byte word, below pendingMost): the offset in
// words (no division to undo), shifted left by one past pendingMade; and
// the offset a word names, made or not.
constexpr std::uint32_t pendingWord(std::size_t offset) noexcept { return static_cast<std::uint32_t>(offset >> 2); }
constexpr std::size_t pendingOffset(std::uint32_t word) noexcept { return std::size_t{word >> 1} * 8; }
template <std::size_t I>
struct PendingView : FieldNode<I> {
  // (offset: the slot's, in bytes from the tape's start, below pendingMost.)
  explicit PendingView(std::size_t offset) : FieldNode<I>(pendingUnits, pendingWord(offset)) {}
};
inline bool isPendingView(const ValueNode* n) noexcept { return isPendingHeader(n->isDeferred, n->units); }
// Whether pending view n's field is made (acquire: its field may be read).
inline bool pendingIsMade(const ValueNode* n) noexcept {
  return (n->pending.load(platform::detail::Order::acquire) & pendingMade) != 0;
}
// A slot or a pending view: a handle that holds its value's kind, whose
// value lies on a tape.
inline bool isTapeHandle(const ValueNode* n) noexcept { return isTapeHeader(n->isDeferred, n->units); }

// The head of a parsed document holding a tape (Internal/Tape/Document.hpp's
// TapeDocument): its slots, and the table of their views by slot index
// (made on first use; a cell is written once, with release order, when
// its view is made), so that an accessor finds a made view in line.
//
// The view of the first slot (the document's value) is kept in `valueView`; the
// views of the containers inside it are reached through their parents'
// views (PendingView), so the table is made only for a handle to another
// slot (never met on a read through the accessors).
struct TapeHead : platform::detail::RegionDoc {
  Slot* tape = nullptr;
  platform::detail::Atomic<platform::detail::Atomic<ValueNode*>*> views{nullptr};
  platform::detail::Atomic<ValueNode*> valueView{nullptr};
};
// The slot of pending view n of document doc; of n (whose mark names its
// document).
inline const Slot* pendingSlot(const TapeHead* doc, const ValueNode* n) noexcept {
  const std::size_t offset = pendingOffset(n->pending.load(platform::detail::Order::relaxed));
  return reinterpret_cast<const Slot*>(reinterpret_cast<const unsigned char*>(doc->tape) + offset);
}
inline const Slot* pendingSlot(const ValueNode* n) noexcept {
  return pendingSlot(static_cast<const TapeHead*>(platform::detail::RegionDoc::of(n->rc.load(platform::detail::Order::relaxed))), n);
}
// n as a walk over the tape reads it: a pending view as its slot, any other
// node as itself.
inline const ValueNode* onTapeAsSlot(const ValueNode* n) noexcept {
  return n != nullptr && isPendingView(n) ? reinterpret_cast<const ValueNode*>(pendingSlot(n)) : n;
}
// The view of slot s (see Internal/Tape/Document.hpp's contract): the node the
// accessors read, made on first use; nullptr for Null. Only bad_alloc can
// leave it.
ORVANE_API const ValueNode* tapeView(const Slot* s);
// The view of s, a string, a number or a container with children, when it
// is not found made: made (or found made meanwhile) and kept, in the head
// for the document's value, else in the table by slot.
ORVANE_API const ValueNode* tapeMake(const Slot* s);
// Makes the field of pending view n (unless it is made meanwhile); n.
ORVANE_API const ValueNode* tapeMakePending(const ValueNode* n);
// The view made for n, a slot of a tape (see isDeferred and units), as the
// document's table holds it: nullptr while it is not made, and always for
// a slot that takes no view of its own (Null, a boolean, an empty
// container: those answer through force).
inline const ValueNode* tapeViewFound(const ValueNode* n) noexcept {
  const auto* doc = static_cast<const TapeHead*>(platform::detail::RegionDoc::of(n->rc.load(platform::detail::Order::relaxed)));
  if (reinterpret_cast<const Slot*>(n) == doc->tape) [[likely]]
    return doc->valueView.load(platform::detail::Order::acquire);
  const platform::detail::Atomic<ValueNode*>* t = doc->views.load(platform::detail::Order::acquire);
  if (!t) [[unlikely]]
    return nullptr;
  const auto at = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(n) - reinterpret_cast<const unsigned char*>(doc->tape));
  return t[at / slotSize].load(platform::detail::Order::acquire);
}


}  // namespace orvane::internal

#endif
