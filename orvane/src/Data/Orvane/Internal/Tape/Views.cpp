// The views of a tape document, its copies and its drop.
//
// Contract. A view is the value node the accessors read for a container or
// a string: a string's Text (sharing the document's byte store), an array's
// vector and an object's map (one flat leaf, in key order) of handles to
// the children. Numbers, booleans and Null make no view (`asNumber` and
// the other accessors read them from their slots; a number's Decimal is
// made only for a reader of its node), and the empty containers are the
// shared constants.
//
// Views are made per container, on its first read, in one pass over that
// container's own slots, which writes each child's handle: the slot itself
// for a number, a boolean or Null; a string's view, made now; for an array
// of at most withParentMost leaves, its view, made now (the elements of all
// such children in one backing shared by their views, each a slice of it);
// for an object of at most withParentMost members whose values are leaves,
// its view, made now (its map in one pass over its slots, as any object's);
// for any other container with children a pending view (Internal/Tape/Slot.hpp,
// PendingView): its node, empty, whose field is made on its first read the
// same way. So a reader of one member makes the views on its path only (and
// those of the short containers of leaves beside it, made with their
// parent: their making is short and in cache with it, where a pending view
// would cost a node, a lock and a call of its own on the first read). The
// document's value (its first slot) has its view in the head (`valueView`); a
// handle to another slot, which no accessor hands out, finds its view in a
// table by slot made for the first such.
//
// A view is made by whichever thread asks first, from the tape alone (which
// is never written after the parse), one making at a time per document
// (under `making`, platform::detail::publishHeld), and installed with
// release order; a reader of a made view loads it with acquire order and
// takes no lock. An object's map is in key order: its text order when its keys ascend, else its key slots
// in its shape's key order (the document's `orders`, Internal/Tape/KeyOrder.hpp). Views are placed in the document's region and carry
// its mark, as do their vectors' backings and maps' leaves: a handle to any
// of them, or a container copied out of a view, counts the document like a
// handle to a slot. The handles inside a view are not counted (the region's
// memory is dropped whole, never element by element). Only bad_alloc can
// leave a view's making.
//
// The document's last drop gives back the region's slabs, the tape and
// the document (with its count of the byte store, which the views' texts
// borrow, counting nothing): no walk over the tape, none over the keys,
// no view destroyed.

#include <Data/Orvane/Internal/Tape/Document.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Internal/Tape/KeyOrder.hpp>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <iterator>
#include <new>
#include <vector>

namespace orvane::internal {

using platform::detail::Order;
using Cell = platform::detail::Atomic<ValueNode*>;
using Member = std::pair<Key, Value>;

// ---- the byte store --------------------------------------------------------------

ByteStore::~ByteStore() {
  while (blocks) {
    Block* next = blocks->next;
    std::free(blocks);
    blocks = next;
  }
}

std::uint8_t* ByteStore::reserveSlow(std::size_t n) {
  // A long text takes a block of its own, linked behind the shared one.
  const bool own = n > blockSize / 4;
  const std::size_t shared = blocks == nullptr && n <= firstBlock ? firstBlock : blockSize;
  const std::size_t size = sizeof(Block) + (own ? n : shared);
  auto* b = static_cast<Block*>(std::malloc(size));
  if (!b) throw std::bad_alloc();
  auto* const data = reinterpret_cast<std::uint8_t*>(b + 1);
  b->next = blocks;
  blocks = b;
  // (Past an own block, the shared block's room stays for the next texts.)
  if (!own) {
    at = data;
    room = shared;
  }
  return data;
}

// ---- the document ------------------------------------------------------------------

// (Below the region's smallest slab: a short text's parse takes no block of
// that size from the allocator.)
static_assert(sizeof(TapeDocument) < 512);

TapeDocument* TapeDocument::make() {
  auto* d = new TapeDocument();
  d->rc.store(1, Order::relaxed);
  d->freeDoc = &TapeDocument::free;
  return d;
}

namespace {

// (A document's views are never destroyed: a string's text borrows the
// byte store and counts nothing, a number's coefficient fits a word, and
// an array's backing and an object's map leaf are the region's, held by the
// document.)
static_assert(alignof(platform::detail::wb::Node<Key, Value>) <= platform::detail::RegionSlab::unit,
              "an object view's leaf is placed in the region");

}  // namespace

void TapeDocument::free(platform::detail::RegionDoc* p) noexcept {
  auto* d = static_cast<TapeDocument*>(p);
  std::free(d->views.load(Order::acquire));
  freeKeyOrders(d);
  d->region.close();
  d->freeSlabs();
  if (d->tape != d->inlineTape) std::free(d->tape);
  delete d;
}

// ---- views -------------------------------------------------------------------------

namespace {


// The byte store as texts share it: its blocks moved, the first time, into
// a counted owner that the document holds (`shared`), lent to the views'
// texts through `lent` (the caller holds `making`). A text of a view refers
// to the borrower and counts nothing; a copy of it (a key or a string taken
// out of a view) counts the store, and so outlives the document; a text of
// a view dropped (on a failed making) gives nothing back.
struct SharedStore : platform::detail::BytesOwner {
  ByteStore store;
  SharedStore() noexcept { free = &release; }
  static void release(platform::detail::BytesOwner* o) noexcept { delete static_cast<SharedStore*>(o); }
};

platform::detail::BytesOwner* lentBytes(TapeDocument* doc) {
  if (!doc->shared) [[unlikely]] {
    auto* owner = new SharedStore();
    owner->store.blocks = std::exchange(doc->bytes.blocks, nullptr);
    doc->shared = platform::detail::OwnerRef::adopt(owner);
    doc->lent.rc.store(platform::detail::BytesOwner::borrowing(owner), Order::relaxed);
  }
  return &doc->lent;
}

// The text of key or string slot s, borrowing the store through `lent`.
SUITE_INLINE inline platform::Text textOf(const Slot* s, platform::detail::BytesOwner* lent) noexcept {
  if (s->length() == 0) return platform::Text();
  return platform::Text::unchecked(platform::Bytes(platform::detail::OwnerRef::adopt(lent), s->data(), s->length()));
}

// A node of kind I built from x in the document's region, with its mark.
// (For a text or a decimal, which count nothing of the document: a field
// that holds the document's mark is made into its node with viewOf.)
template <std::size_t I, class X>
SUITE_INLINE inline ValueNode* placed(TapeDocument* doc, X&& x) {
  FieldNode<I>* n = doc->region.build<FieldNode<I>>(std::forward<X>(x)).first;
  doc->region.hold(static_cast<ValueNode*>(n));
  return n;
}

// A view of kind I (an array or an object) whose field make() gives: the
// node's room taken first, then its field made, then the node built in
// that room from it (a move, which throws nothing). (A field made first
// and then moved into a node whose placement fails would be dropped, and
// with it a count of the document that it never took: a vector's backing
// and a map's leaf carry the document's mark.) A failure of make() leaves
// the room unused and unread.
template <std::size_t I, class Make>
SUITE_INLINE inline ValueNode* viewOf(TapeDocument* doc, Make&& make) {
  static_assert(std::is_nothrow_move_constructible_v<FieldOf<I>>);
  void* const at = doc->region.place(sizeof(FieldNode<I>)).at;
  auto* const n = ::new (at) FieldNode<I>(make());
  doc->region.hold(static_cast<ValueNode*>(n));
  return n;
}

ValueNode* makeScalar(TapeDocument* doc, const Slot* s) {
  if (s->kind == Tag::String) return placed<2>(doc, textOf(s, lentBytes(doc)));
  return placed<3>(doc, s->decimal());
}

// The longest array of leaves, and the largest object of leaves, whose
// view is made with its parent's.
inline constexpr std::uint32_t withParentMost = 16;

ValueMap objectMap(TapeDocument* doc, const Slot* s);
// The view of object s (with members), made now (out of line: the passes
// that make it for a child keep their loops short).
SUITE_NOINLINE ValueNode* objectView(TapeDocument* doc, const Slot* s);

// The handle the view of a container holds for its child at slot c, a
// leaf (a scalar or an empty container), not counted (the caller holds
// `making`): a string's view, made now; the shared constant for an empty
// container; the slot itself for a number, a boolean or Null (which make
// no view); a value adopts it (Value::adopt).
// (pinned: counts the shared constants handed out, whose drop counts
// nothing, when not null.)
SUITE_INLINE inline ValueNode* leafHandle(TapeDocument* doc, const Slot* c, std::size_t* pinned = nullptr) {
  if (c->kind > Tag::String) [[likely]]
    return reinterpret_cast<ValueNode*>(const_cast<Slot*>(c));
  if (c->kind == Tag::String) return makeScalar(doc, c);
  // (The shared constants, pinned for the life of the process.)
  static ValueNode* const noElements = const_cast<ValueNode*>(emptyArray().rawNode());
  static ValueNode* const noMembers = const_cast<ValueNode*>(emptyObject().rawNode());
  if (pinned) ++*pinned;
  return c->kind == Tag::Array ? noElements : noMembers;
}

// A pending view of container c (with children), placed in the document's
// region with its mark; c itself past the offsets a pending view names.
// (A pending view is the view it becomes, its word in the node's header.)
static_assert(sizeof(PendingView<0>) == sizeof(FieldNode<0>) && sizeof(PendingView<1>) == sizeof(FieldNode<1>));
template <std::size_t I>
SUITE_INLINE inline ValueNode* pendingOf(TapeDocument* doc, const Slot* c) {
  const auto offset = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(c) - reinterpret_cast<const unsigned char*>(doc->tape));
  if (offset >= pendingMost) [[unlikely]]
    return reinterpret_cast<ValueNode*>(const_cast<Slot*>(c));
  // (Its empty field's making throws nothing: no room to give back.)
  auto* p = ::new (doc->region.place(sizeof(PendingView<I>)).at) PendingView<I>(offset);
  doc->region.hold(static_cast<ValueNode*>(p));
  return p;
}

// Whether the view of child c is made with its parent's: a short array of
// leaves (a point's coordinates), whose making is short and in cache with
// its parent's (a longer one is made when it is read, as any container).
inline bool withParent(const Slot* c) noexcept {
  return c->kind == Tag::Array && c->count() - 1 < withParentMost && c->leafChildren();
}

// Whether the view of child c, an object with members, is made with its
// parent's: a short object of leaves (a price, an area, a pair of codes).
inline bool objectWithParent(const Slot* c) noexcept { return c->count() <= withParentMost && c->leafMembers(); }

// The handle for any child at slot c that is not an array of leaves
// (those the parent array makes together, arrayVector): for a short object
// of leaves its view, made now; a pending view for any other container
// with children; else leafHandle's.
SUITE_INLINE inline ValueNode* childHandle(TapeDocument* doc, const Slot* c, std::size_t* pinned = nullptr) {
  if (c->kind > Tag::Array || c->count() == 0) return leafHandle(doc, c, pinned);
  if (c->kind == Tag::Array) return pendingOf<1>(doc, c);
  if (objectWithParent(c)) return objectView(doc, c);
  return pendingOf<0>(doc, c);
}

// The vector of leaf array s's handles, made in the region.
ValueVector leafVector(TapeDocument* doc, const Slot* s) {
  return ValueVector::fillIn(doc->region, s->count(), [doc, s](Value* out) SUITE_INLINE_LAMBDA {
    const Slot* c = s + 1;
    for (std::uint32_t i = 0, n = s->count(); i < n; ++i, ++c) ::new (static_cast<void*>(out + i)) Value(Value::adopt(leafHandle(doc, c)));
  });
}

// The vector of the handles of array s's children, made in the region (the
// caller holds `making`). Its children that are arrays of leaves get their
// views now, all of their elements in one backing in the region shared by
// them (each view a slice of it, taking no backing header of its own: an
// array of many points takes one backing for all of their coordinates); its
// other container children get pending views.
ValueVector arrayVector(TapeDocument* doc, const Slot* s) {
  if (s->leafChildren()) return leafVector(doc, s);
  const std::uint32_t count = s->count();
  // The elements of the children made with it (withParent), in one pass
  // over the children's slots.
  std::size_t leaves = 0;
  for (const Slot* c = s + 1, *e = s->nextSibling(); c != e;) {
    if (c->kind > Tag::Array) {
      ++c;
      continue;
    }
    const std::size_t span = c->span();
    if (c->kind == Tag::Array && span == std::size_t{c->count()} + 1 && c->count() - 1 < withParentMost) leaves += c->count();
    c += span;
  }
  // (Never destroyed: the backing is the region's and counts nothing; the
  // views' vectors are its slices. Its elements are written below, in the
  // same pass as the parent's handles; a failure past it leaves its room
  // unused and unread.)
  union HeldBacking {
    HeldBacking() : v() {}
    ~HeldBacking() {}
    ValueVector v;
  } held;
  Value* shared = nullptr;
  if (leaves != 0) held.v = ValueVector::fillIn(doc->region, leaves, [&shared](Value* out) { shared = out; });
  return ValueVector::fillIn(doc->region, count, [doc, s, count, &held, shared](Value* out) SUITE_INLINE_LAMBDA {
    const Slot* c = s + 1;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (withParent(c)) {
        const std::uint32_t n = c->count();
        for (std::uint32_t k = 0; k < n; ++k) ::new (static_cast<void*>(shared + at + k)) Value(Value::adopt(leafHandle(doc, c + 1 + k)));
        ::new (static_cast<void*>(out + i))
            Value(Value::adopt(viewOf<1>(doc, [&held, at, n] { return ValueVector::heldSlice(held.v, at, n); })));
        at += n;
        c += n + 1;
      } else {
        ::new (static_cast<void*>(out + i)) Value(Value::adopt(childHandle(doc, c)));
        c = c->nextSibling();
      }
    }
  });
}

}  // namespace

namespace {

// The key slots of object s (its keys not ascending) in key order, into
// local when they fit (at most keysAtHand), else into many: its shape's
// order (Internal/Tape/KeyOrder.hpp).
SUITE_NOINLINE const Slot* const* keyOrder(const Slot* s, const Slot** local, std::vector<const Slot*>& many) {
  const Slot** out = local;
  if (s->count() > keysAtHand) {
    many.resize(s->count());
    out = many.data();
  }
  inKeyOrder(s, out);
  return out;
}

// The key slots of an object's members one a call, in text order (from
// the first key slot) or in an order given (an array of them).
struct InTextOrder {
  const Slot* c;
  SUITE_INLINE const Slot* operator()() noexcept {
    const Slot* const k = c;
    c = c->nextMember();
    return k;
  }
};
struct InGivenOrder {
  const Slot* const* k;
  SUITE_INLINE const Slot* operator()() noexcept { return *k++; }
};

// The members of an object's map one a call, as the leaf's making takes
// them: the member whose key slot next() gives, its key borrowing the
// store (lent), its value's handle made now (an array of leaves gets its
// view, with a backing of its own; childHandle's otherwise). The handles
// count nothing, but a drop of one counts the document down: when the
// making of a member fails, the leaf's making drops the members made
// before it, having first called `dropping` (wb::Tree::buildFlatBy), which
// gives the document the counts those drops take (all but the shared
// constants among them, `pinned`, whose drop counts nothing), so that the
// document's count never passes through zero.
template <class Next>
struct MemberMaker {
  TapeDocument* doc;
  platform::detail::BytesOwner* lent;
  Next next;
  std::size_t made = 0, pinned = 0;
  SUITE_INLINE Member operator()(std::size_t) {
    const Slot* const c = next();
    const Slot* const v = c + 1;
    TapeDocument* const d = doc;
    ValueNode* const h = withParent(v) ? viewOf<1>(d, [d, v] { return leafVector(d, v); }) : childHandle(d, v, &pinned);
    ++made;
    return Member(Key(textOf(c, lent)), Value::adopt(h));
  }
  // (The leaf's making calls it before it drops the members made.)
  SUITE_NOINLINE void dropping() noexcept {
    for (std::size_t i = pinned; i < made; ++i) doc->retain();
  }
};

// The map of object s's members in the order next() gives their key slots
// (key order), one flat leaf of the region.
template <class Next>
SUITE_INLINE inline ValueMap membersMap(TapeDocument* doc, const Slot* s, platform::detail::BytesOwner* lent, Next next) {
  MemberMaker<Next> at{doc, lent, next};
  return flatMap(at, s->count(), &doc->region);
}

// The key map of object s (with members), made in the document's region
// (the caller holds `making`), its members' handles made in the same pass
// (MemberMaker).
SUITE_FLATTEN ValueMap objectMap(TapeDocument* doc, const Slot* s) {
  platform::detail::BytesOwner* const lent = lentBytes(doc);
  // No key repeats (the writer made sure): one flat leaf of the region,
  // each member made from its slots as the leaf takes it, in key order:
  // the text order when the keys ascend, else the key slots in key order
  // first (keyOrder: its shape's order). A member made is
  // dropped whole if the leaf's making fails (its handle is not counted:
  // given its count back first, MemberMaker; its key borrows).
  if (s->keysAscend()) return membersMap(doc, s, lent, InTextOrder{s + 1});
  // (The key slots in key order, made out of line.)
  const Slot* local[keysAtHand];
  std::vector<const Slot*> many;
  return membersMap(doc, s, lent, InGivenOrder{keyOrder(s, local, many)});
}

ValueNode* objectView(TapeDocument* doc, const Slot* s) {
  // (The road of keys that ascend in line: no call of its own.)
  return viewOf<0>(doc, [doc, s] {
    return s->keysAscend() ? membersMap(doc, s, lentBytes(doc), InTextOrder{s + 1}) : objectMap(doc, s);
  });
}

// The view of s (a string, a number, or a container with children), made
// in the document's region (the caller holds `making`).
ValueNode* makeView(TapeDocument* doc, const Slot* s) {
  switch (s->kind) {
    case Tag::Array: return viewOf<1>(doc, [doc, s] { return arrayVector(doc, s); });
    case Tag::Object: return viewOf<0>(doc, [doc, s] { return objectMap(doc, s); });
    case Tag::String:
    case Tag::Number: return makeScalar(doc, s);
    default: return nullptr;
  }
}

// Makes the view of s into cell unless it is made (found made meanwhile;
// the caller holds `making`).
const ValueNode* makeInto(TapeDocument* doc, const Slot* s, Cell& cell) {
  return platform::detail::publishHeld(
      cell, [](const ValueNode* seen) { return seen != nullptr; },
      [doc, s](ValueNode*) { return makeView(doc, s); });
}

}  // namespace

const ValueNode* tapeView(const Slot* s) {
  switch (s->kind) {
    case Tag::Null: return nullptr;
    case Tag::Bool: {
      // (The shared constants, pinned for the life of the process.)
      static const ValueNode* const yes = Bool(true).rawNode();
      static const ValueNode* const no = Bool(false).rawNode();
      return s->boolean() ? yes : no;
    }
    case Tag::Array:
      if (s->count() == 0) {
        static const ValueNode* const none = emptyArray().rawNode();
        return none;
      }
      break;
    case Tag::Object:
      if (s->count() == 0) {
        static const ValueNode* const none = emptyObject().rawNode();
        return none;
      }
      break;
    default: break;
  }
  if (const ValueNode* v = tapeViewFound(reinterpret_cast<const ValueNode*>(s))) [[likely]]
    return v;
  return tapeMake(s);
}

const ValueNode* tapeMake(const Slot* s) {
  TapeDocument* doc = TapeDocument::of(s);
  platform::detail::MakingHold hold(doc->making);
  if (s == doc->tape) return makeInto(doc, s, doc->valueView);
  // (A handle to a slot inside the document: its view kept in the table
  // by slot, made for the first such.)
  Cell* t = doc->views.load(Order::acquire);
  if (!t) [[unlikely]] {
    t = static_cast<Cell*>(std::calloc(doc->slots, sizeof(Cell)));
    if (!t) throw std::bad_alloc();
    doc->views.store(t, Order::release);
  }
  return makeInto(doc, s, t[static_cast<std::size_t>(s - doc->tape)]);
}

namespace {

// Makes the field of pending view p unless it is made meanwhile.
template <std::size_t I>
const ValueNode* makePending(PendingView<I>* p) {
  auto* const doc = static_cast<TapeDocument*>(platform::detail::RegionDoc::of(p->rc.load(Order::relaxed)));
  const Slot* const s = pendingSlot(doc, p);
  platform::detail::MakingHold hold(doc->making);
  platform::detail::publishHeld(
      p->pending, [](std::uint32_t seen) { return (seen & pendingMade) != 0; },
      [p, doc, s](std::uint32_t seen) {
        if constexpr (I == 1)
          p->field = arrayVector(doc, s);
        else
          p->field = objectMap(doc, s);
        return seen | pendingMade;
      });
  return p;
}

}  // namespace

const ValueNode* tapeMakePending(const ValueNode* n) {
  auto* const m = const_cast<ValueNode*>(n);
  if (n->kind == Tag::Array) return makePending(static_cast<PendingView<1>*>(m));
  return makePending(static_cast<PendingView<0>*>(m));
}

ValueNode* tapeShare(const Slot* s) noexcept {
  try {
    switch (s->kind) {
      case Tag::Null: return nullptr;
      case Tag::Bool: return const_cast<ValueNode*>(Bool(s->boolean()).rawNode());
      case Tag::String:
        return new FieldNode<2>(s->length() == 0 ? platform::Text()
                                                 : platform::Text::unchecked(platform::Bytes(s->bytes())));
      case Tag::Number: return new FieldNode<3>(s->decimal());
      default: break;
    }
  } catch (...) {
  }
  TapeDocument::of(s)->retain();
  return reinterpret_cast<ValueNode*>(const_cast<Slot*>(s));
}

}  // namespace orvane::internal
