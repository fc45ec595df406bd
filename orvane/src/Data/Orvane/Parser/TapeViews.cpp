// The views of a tape document, its copies and its drop.
//
// Contract. A view is the value node the accessors read for a slot: a
// string's Text (sharing the document's byte store), a number's Decimal, an
// array's vector and an object's map of handles to the children's slots.
// It is made on first use, by whichever thread asks first, from the tape
// alone (which is never written after the parse), one view at a time per
// document (under `making`), and installed into the document's table with
// release order; a reader of a made view loads it with acquire order and
// takes no lock. Views are placed in the document's region and carry its
// mark, as do their vectors' blocks and maps' leaves: a handle to any of
// them, or a container copied out of a view, counts the document like a
// handle to a slot. The handles inside a view are not counted (the
// region's memory is dropped whole, never element by element). The
// booleans, Null and the empty containers are the shared constants, never
// views. Only bad_alloc can leave a view's making.
//
// The document's last drop destroys the views' fields in place (their
// texts share the byte store) and the owned keys noted, then gives back the
// region's chunks, the tape and the document: no walk over the tape.

#include <Data/Orvane/Parser/Tape.hpp>

#include <Data/Orvane/Parser/Builders.hpp>
#include <Data/Orvane/Parser/Caches.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

namespace orvane::internal {

using platform::detail::Order;
using Cell = std::atomic<ValueNode*>;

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
  const std::size_t size = sizeof(Block) + (own ? n : blockSize);
  auto* b = static_cast<Block*>(std::malloc(size));
  if (!b) throw std::bad_alloc();
  auto* const data = reinterpret_cast<std::uint8_t*>(b + 1);
  b->next = blocks;
  blocks = b;
  // (Past an own block, the shared block's room stays for the next texts.)
  if (!own) {
    at = data;
    room = blockSize;
  }
  return data;
}

// ---- the document ------------------------------------------------------------------

TapeDocument* TapeDocument::make() {
  auto* d = new TapeDocument();
  d->rc.store(1, Order::relaxed);
  d->freeDoc = &TapeDocument::free;
  d->bytes = std::make_shared<ByteStore>();
  return d;
}

namespace {

// A count out of reach of the views' inner drops at the document's free.
constexpr std::size_t freeing = std::size_t{1} << 60;

// Destroys view v in place (its memory is the region's): the fields that
// hold anything outside the document (texts sharing the byte store).
void destroyView(ValueNode* v) noexcept {
  switch (v->kind) {
    case Tag::Object: static_cast<FieldNode<0>*>(v)->~FieldNode<0>(); break;
    case Tag::Array: static_cast<FieldNode<1>*>(v)->~FieldNode<1>(); break;
    case Tag::String: static_cast<FieldNode<2>*>(v)->~FieldNode<2>(); break;
    case Tag::Number: static_cast<FieldNode<3>*>(v)->~FieldNode<3>(); break;
    default: break;
  }
}

}  // namespace

void TapeDocument::free(platform::detail::RegionDoc* p) noexcept {
  auto* d = static_cast<TapeDocument*>(p);
  d->rc.store(freeing, Order::relaxed);
  if (Cell* t = d->views.load(std::memory_order_acquire)) {
    for (std::size_t i = 0; i < d->slots; ++i)
      if (ValueNode* v = t[i].load(std::memory_order_relaxed)) destroyView(v);
    std::free(t);
  }
  for (Key* k : d->ownedKeys) k->~Key();
  d->region.close();
  d->freeChunks();
  std::free(d->tape);
  delete d;
}

// ---- views -------------------------------------------------------------------------

namespace {

Value handleTo(const Slot* s) noexcept { return Value::adopt(reinterpret_cast<ValueNode*>(const_cast<Slot*>(s))); }

const std::uint8_t* bytesAt(const Slot* s) noexcept { return reinterpret_cast<const std::uint8_t*>(s->b); }

platform::Text textOf(const Slot* s, const std::shared_ptr<ByteStore>& store) noexcept {
  if (s->a == 0) return platform::Text();
  return platform::Text::unchecked(platform::Bytes(std::shared_ptr<const void>(store, bytesAt(s)), bytesAt(s), s->a));
}

platform::Decimal decimalOf(const Slot* s) noexcept {
  return platform::Decimal(platform::Integer(static_cast<std::int64_t>(s->b)), static_cast<std::int32_t>(s->a));
}

// A node of kind I built from x in the document's region, with its mark.
template <std::size_t I, class X>
ValueNode* placed(TapeDocument* doc, X&& x) {
  FieldNode<I>* n = doc->region.build<FieldNode<I>>(std::forward<X>(x)).first;
  doc->region.hold(static_cast<ValueNode*>(n));
  return n;
}

// The view of s (a string, a number, or a container with children), made
// in the document's region (the caller holds `making`).
ValueNode* makeView(TapeDocument* doc, const Slot* s) {
  switch (s->kind) {
    case Tag::String: return placed<2>(doc, textOf(s, doc->bytes));
    case Tag::Number: return placed<3>(doc, decimalOf(s));
    case Tag::Array: {
      // The node first, so that a failure past it leaves nothing to undo.
      auto* n = static_cast<FieldNode<1>*>(placed<1>(doc, ValueVector()));
      std::vector<Value> items;
      items.reserve(s->a);
      // One count per handle while they are held here, taken back once the
      // block (never destroyed: its memory is the region's) holds them; a
      // failure half-way drops each handle once, spending the count.
      doc->rc.fetch_add(s->a, Order::relaxed);
      const Slot* c = s + 1;
      for (std::uint32_t i = 0; i < s->a; ++i, c += slotSpan(c)) items.push_back(handleTo(c));
      n->field = ValueVector::fromRangeIn(doc->region, std::make_move_iterator(items.begin()), items.size());
      doc->rc.fetch_sub(s->a, Order::relaxed);
      return n;
    }
    case Tag::Object: {
      auto* n = static_cast<FieldNode<0>*>(placed<0>(doc, ValueMap()));
      parsing::KeyCache& keys = parsing::threadCaches().keys;
      std::vector<Member> ms;
      ms.reserve(s->a);
      doc->ownedKeys.reserve(doc->ownedKeys.size() + s->a);
      doc->rc.fetch_add(s->a, Order::relaxed);
      bool owned = false;
      std::uint32_t made = 0;  // handles made so far (a key's making may fail first)
      try {
        const Slot* c = s + 1;
        for (; made < s->a; ++made) {
          std::uint64_t prefix;
          ms.emplace_back(Key(keys.get(bytesAt(c), c->a, bytesAt(c), bytesAt(c) + c->a, nullptr, prefix)),
                          handleTo(c + 1));
          if (keys.mayOwn(c->a)) owned = true;
          c += 1 + slotSpan(c + 1);
        }
        // No key repeats (the writer made sure): the map takes them all, in
        // one flat leaf of the region.
        n->field = membersMap(ms, 0, true, &doc->region);
      } catch (...) {
        doc->rc.fetch_sub(s->a - made, Order::relaxed);
        throw;
      }
      if (owned)
        for (const auto& kv : n->field) doc->ownedKeys.push_back(const_cast<Key*>(&kv.first));
      doc->rc.fetch_sub(s->a, Order::relaxed);
      return n;
    }
    default: return nullptr;
  }
}

}  // namespace

const ValueNode* tapeView(const Slot* s) {
  switch (s->kind) {
    case Tag::Null: return nullptr;
    case Tag::Bool: return Bool(s->a != 0).rawNode();
    case Tag::Array:
      if (s->a == 0) return emptyArray().rawNode();
      break;
    case Tag::Object:
      if (s->a == 0) return parsing::emptyObject().rawNode();
      break;
    default: break;
  }
  TapeDocument* doc = TapeDocument::of(s);
  const auto i = static_cast<std::size_t>(s - doc->tape);
  Cell* t = doc->views.load(std::memory_order_acquire);
  if (t) [[likely]] {
    if (ValueNode* v = t[i].load(std::memory_order_acquire)) return v;
  }
  const std::lock_guard<std::mutex> hold(doc->making);
  t = doc->views.load(std::memory_order_acquire);
  if (!t) {
    t = static_cast<Cell*>(std::calloc(doc->slots, sizeof(Cell)));
    if (!t) throw std::bad_alloc();
    doc->views.store(t, std::memory_order_release);
  }
  ValueNode* seen = t[i].load(std::memory_order_acquire);
  if (seen) return seen;  // made meanwhile
  ValueNode* made = makeView(doc, s);
  t[i].compare_exchange_strong(seen, made, std::memory_order_acq_rel, std::memory_order_acquire);
  return made;
}

ValueNode* tapeShare(const Slot* s) noexcept {
  try {
    switch (s->kind) {
      case Tag::Null: return nullptr;
      case Tag::Bool: return const_cast<ValueNode*>(Bool(s->a != 0).rawNode());
      case Tag::String:
        return new FieldNode<2>(s->a == 0 ? platform::Text()
                                          : platform::Text::unchecked(platform::Bytes(std::span<const std::uint8_t>(bytesAt(s), s->a))));
      case Tag::Number: return new FieldNode<3>(decimalOf(s));
      default: break;
    }
  } catch (...) {
  }
  TapeDocument::of(s)->retain();
  return reinterpret_cast<ValueNode*>(const_cast<Slot*>(s));
}

}  // namespace orvane::internal
