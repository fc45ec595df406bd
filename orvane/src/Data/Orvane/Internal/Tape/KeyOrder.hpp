#pragma once
// The key orders of a tape's objects whose keys do not ascend, one a shape
// of object, made once for the document.
//
// Contract. The tape writer gives each object whose keys do not ascend a
// shape word (Internal/Tape/Slot.hpp): a number, shared by the objects that
// follow an earlier one with all of its keys and no other (the same keys in
// the same text order: the same key order), or the way back to the
// numbered object whose keys it has some of (and no other, in that order,
// sharing their bytes). The document holds one 8-byte cell a number
// (TapeDocument::orders, `shapes` cells made with the first read in key
// order, calloc'd), each holding its shape's text positions in key order,
// made by the first reader of an object of that shape and published once
// (platform::detail::publishOnceWord: a view's making or a walk, on any
// thread, with no lock; a maker that lost the race gives its own back):
// up to packedMost positions in the word itself (4 bits each above a set
// bit 0), else the address of an array of them (malloc'd). So iteration in
// key order costs one sort per shape, not per object, and the memory is a
// cell per numbered object (at least five slots each: two keys and their
// values) and a position per key of the numbered objects of more than
// packedMost keys: in proportion to the tape. Their scope is the
// document: freed with it (freeKeyOrders). An object of no shape word (the
// numbers' bound passed), or whose order cannot be had (no memory for the
// cells), has its keys sorted on each read.

#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <cstddef>
#include <cstdint>

namespace orvane::internal {

// The most keys whose order is made in room on the stack (more: the heap's).
inline constexpr std::uint32_t keysAtHand = 64;

// The count key slots of object s (count > 1; its keys not ascending) in
// key order into out, room for count: its shape's key order, made here on
// the first read of its shape. Only bad_alloc can leave it (past keysAtHand
// keys).
void inKeyOrder(const Slot* s, const Slot** out);

// Gives back doc's key orders (its drop).
void freeKeyOrders(TapeDocument* doc) noexcept;

}  // namespace orvane::internal
