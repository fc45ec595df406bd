// Value's node and operations: the constructors, deferred values, equality
// and order, hashing, printing, lifting and detaching, each walked without recursion.
#include "Internal.hpp"
#include <platform/core/inline.hpp>

#include <Data/Orvane/Types/Internal/Cursor.hpp>
#include <Data/Orvane/Types/Internal/ValueRep.hpp>

#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Parser/Tape.hpp>

#include <platform/containers/ordset.hpp>
#include <platform/forms/readnumber.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace orvane {

using internal::ValueNode;

namespace {

// f(node as the FieldNode of its kind), or f(n) itself for a Null node.
template <class F>
void asItsKind(ValueNode* n, F&& f) noexcept {
  using internal::FieldNode;
  switch (n->kind) {
    case Tag::Object:
      return f(static_cast<FieldNode<0>*>(n));
    case Tag::Array:
      return f(static_cast<FieldNode<1>*>(n));
    case Tag::String:
      return f(static_cast<FieldNode<2>*>(n));
    case Tag::Number:
      return f(static_cast<FieldNode<3>*>(n));
    case Tag::Bool:
      return f(static_cast<FieldNode<4>*>(n));
    case Tag::Null:
      return f(n);
  }
}

// Drops the field of n's kind (a node placed in a region).
void dropField(ValueNode* n) noexcept {
  asItsKind(n, [](auto* m) {
    if constexpr (!std::is_same_v<decltype(m), ValueNode*>) std::destroy_at(&m->field);
  });
}

// Frees n, a node of its own allocation (not deferred), as the type it was
// made as.
void deleteOwn(ValueNode* n) noexcept {
  asItsKind(n, [](auto* m) { delete m; });
}

// Shared nodes that live as long as the process: a fresh node of kind I.
template <std::size_t I, class X>
const Value& immortal(X&& x) {
  return internal::immortal(Value::adopt(new internal::FieldNode<I>(std::forward<X>(x))));
}


using internal::ChunkStack;
using internal::ValueAt;
using Member = internal::TreeWalks::Member;

Tag tagOf(const ValueNode* n) noexcept { return n ? n->tag() : Tag::Null; }

}  // namespace

Value Object(ValueMap m) { return Value::adopt(new internal::FieldNode<0>(std::move(m))); }
Value Array(ValueVector a) { return Value::adopt(new internal::FieldNode<1>(std::move(a))); }
Value String(platform::Text t) { return Value::adopt(new internal::FieldNode<2>(std::move(t))); }
Value Number(platform::Decimal d) { return Value::adopt(new internal::FieldNode<3>(std::move(d))); }
Value Bool(bool b) {
  static const Value& t = immortal<4>(true);
  static const Value& f = immortal<4>(false);
  return b ? t : f;
}
const Value& Null() {
  static const Value null;
  return null;
}

const Value& emptyArray() {
  static const Value& e = immortal<1>(ValueVector());
  return e;
}
bool isEmptyArray(const Value& v) {
  const ValueVector* a = v.asArray();
  return a && a->empty();
}
Value object(std::vector<std::pair<Key, Value>> pairs) { return Object(keymap::fromList(std::move(pairs))); }
Value fromString(std::u32string_view chars) { return String(packText(chars)); }

const Value& max(const Value& a, const Value& b) { return compare(a, b) > 0 ? a : b; }
const Value& min(const Value& a, const Value& b) { return compare(a, b) > 0 ? b : a; }

std::pair<bool, platform::OrdSet<Value>> valueMapAlter(const Value& x, const platform::OrdSet<Value>& set) {
  if (set.member(x)) return {true, set.delete_(x)};
  return {false, set.insert(x)};
}

// ---- deferred values ------------------------------------------------------------

namespace internal {

namespace {

enum State : std::uint8_t { Pending = 0, Running = 1, Made = 2, Failed = 3 };

struct DeferredNode : ValueNode {
  DeferredNode(std::vector<Value> d, std::function<Value()> m)
      : ValueNode(Tag::Null), make(std::move(m)), deps(std::move(d)) {
    isDeferred = true;
  }
  std::atomic<std::uint8_t> state{Pending};
  std::function<Value()> make;
  std::vector<Value> deps;
  Value result;  // Made: a value of a made node (never a deferred one)
  std::exception_ptr error;
};

// Whether n is a DeferredNode (a slot of a tape document and a pending
// view also have `isDeferred` set: their views are made on first use, see
// Parser/Tape.hpp).
bool isDeferredNode(const ValueNode* n) noexcept { return n->isDeferred && !isTapeHandle(n); }

DeferredNode* asDeferred(const ValueNode* n) noexcept {
  return static_cast<DeferredNode*>(const_cast<ValueNode*>(n));
}

// A deferred node being made by this thread, and what it waits for.
struct ForceFrame {
  DeferredNode* n;
  std::size_t dep = 0;  // next dependency to look at
  enum Phase : std::uint8_t { Unclaimed, Claimed, Chained } phase = Unclaimed;
};

// The nodes this thread has claimed and not finished, in claiming order
// (finished in the opposite order).
thread_local std::vector<const DeferredNode*> claimedHere;

bool claim(DeferredNode* n) {
  std::uint8_t expected = Pending;
  if (!n->state.compare_exchange_strong(expected, Running, std::memory_order_acq_rel)) return false;
  claimedHere.push_back(n);
  return true;
}

void finish(DeferredNode* n, std::uint8_t st) {
  if (!claimedHere.empty() && claimedHere.back() == n) claimedHere.pop_back();
  n->make = nullptr;
  n->deps.clear();
  n->state.store(st, std::memory_order_release);
  n->state.notify_all();
}

// Waits while another thread makes n; gives its final state. A value that
// its own making demands (a cycle) raises CallError instead of waiting.
std::uint8_t settled(DeferredNode* n) {
  std::uint8_t st = n->state.load(std::memory_order_acquire);
  if (st == Running && std::find(claimedHere.begin(), claimedHere.end(), n) != claimedHere.end())
    throw CallError("deferred value demanded while it is being made");
  while (st == Running) {
    n->state.wait(Running, std::memory_order_acquire);
    st = n->state.load(std::memory_order_acquire);
  }
  return st;
}

// Makes n and everything it waits for with an explicit stack. A node is
// claimed (Pending to Running) before its dependencies are looked at, and a
// thread waits only for nodes below the ones it holds, so threads sharing
// parts of a structure never wait for each other in a circle.
void makeAllWith(std::vector<ForceFrame>& stack);

void makeAll(DeferredNode* root) {
  std::vector<ForceFrame> stack;
  stack.push_back(ForceFrame{root});
  try {
    makeAllWith(stack);
  } catch (...) {
    // Nodes claimed here fail with the same failure, so nobody waits on them.
    const std::exception_ptr e = std::current_exception();
    while (!stack.empty()) {
      ForceFrame f = stack.back();
      stack.pop_back();
      if (f.phase == ForceFrame::Unclaimed) continue;
      f.n->error = e;
      f.n->result = Value();
      finish(f.n, Failed);
    }
    throw;
  }
}

void makeAllWith(std::vector<ForceFrame>& stack) {
  while (!stack.empty()) {
    ForceFrame& f = stack.back();
    DeferredNode* n = f.n;
    if (f.phase == ForceFrame::Unclaimed) {
      if (!claim(n)) {
        settled(n);  // made, failed, or being made by another thread
        stack.pop_back();
        continue;
      }
      f.phase = ForceFrame::Claimed;
    }
    if (f.phase == ForceFrame::Chained) {
      // make gave a deferred value, made by now (pushed before).
      DeferredNode* d = asDeferred(n->result.rawNode());
      if (settled(d) == Failed) {
        n->error = d->error;
        n->result = Value();
        stack.pop_back();
        finish(n, Failed);
      } else {
        n->result = d->result;
        stack.pop_back();
        finish(n, Made);
      }
      continue;
    }
    // Dependencies first.
    bool pushed = false;
    std::exception_ptr depError;
    while (f.dep < n->deps.size()) {
      const ValueNode* dn = n->deps[f.dep].rawNode();
      if (!dn || !isDeferredNode(dn)) {
        ++f.dep;
        continue;
      }
      DeferredNode* d = asDeferred(dn);
      if (d->state.load(std::memory_order_acquire) == Pending) {
        stack.push_back(ForceFrame{d});
        pushed = true;
        break;
      }
      if (settled(d) == Failed) {
        depError = d->error;
        break;
      }
      ++f.dep;
    }
    if (pushed) continue;  // f may dangle: look again next round
    if (depError) {
      n->error = depError;
      stack.pop_back();
      finish(n, Failed);
      continue;
    }
    Value r;
    try {
      r = n->make();
    } catch (...) {
      n->error = std::current_exception();
      stack.pop_back();
      finish(n, Failed);
      continue;
    }
    const ValueNode* rn = r.rawNode();
    n->result = std::move(r);
    if (rn && isDeferredNode(rn)) {
      DeferredNode* d = asDeferred(rn);
      stack.back().phase = ForceFrame::Chained;
      if (d->state.load(std::memory_order_acquire) == Pending) stack.push_back(ForceFrame{d});
      continue;
    }
    stack.pop_back();
    finish(n, Made);
  }
}

}  // namespace

const Value& immortal(Value v) {
  // (A slot of a tape is never written: a copy of its own is pinned.)
  // (Nor a node of a document's region, whose count word is its mark.)
  if (v.rawNode() && (isSlot(v.rawNode()) || (v.rawNode()->rc.load(platform::detail::Order::relaxed) & platform::detail::regionHeld) != 0))
    v = detach(v);
  platform::detail::pin(const_cast<ValueNode*>(v.rawNode()));  // its one reference is never dropped
  return *new Value(std::move(v));
}

ValueDocument* ValueDocument::make() {
  auto* d = new ValueDocument();
  d->rc.store(building, platform::detail::Order::relaxed);
  d->freeDoc = &ValueDocument::free;
  return d;
}

void ValueDocument::free(platform::detail::RegionDoc* p) noexcept {
  auto* d = static_cast<ValueDocument*>(p);
  // The fields noted hold nothing counted in the document itself.
  for (const Notes* b = d->notes; b; b = b->next) {
    for (std::size_t i = 0; i < b->n; ++i) {
      const std::uintptr_t a = b->at[i];
      void* const f = reinterpret_cast<void*>(a & ~std::uintptr_t{3});
      switch (static_cast<Field>(a & 3)) {
        case text:
          static_cast<platform::Text*>(f)->~Text();
          break;
        case key:
          static_cast<Key*>(f)->~Key();
          break;
        case number:
          static_cast<platform::Decimal*>(f)->~Decimal();
          break;
      }
    }
  }
  d->freeChunks();
  delete d;
}

ValueNode* shareHeld(ValueNode* n) noexcept {
  if (isSlot(n)) return tapeShare(asSlot(n));
  try {
    switch (n->kind) {
      case Tag::String: {
        const platform::Text& t = n->get<2>();
        // (A string view of a tape document borrows the document's whole
        // byte store: a kept copy takes its own bytes, as a slot's does.)
        if (t.size() != 0 && platform::detail::RegionDoc::of(n->rc.load(platform::detail::Order::relaxed))->freeDoc == &TapeDocument::free)
          return new FieldNode<2>(platform::Text::unchecked(
              platform::Bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()))));
        return new FieldNode<2>(t);
      }
      case Tag::Number:
        return new FieldNode<3>(n->get<3>());
      default:  // a document's booleans and nulls are the shared constants, never its own nodes
        break;
    }
  } catch (...) {
  }
  platform::detail::retain(n);
  return n;
}

void NodeRegion::newNotes() {
  auto* b = static_cast<ValueDocument::Notes*>(region_.place(sizeof(ValueDocument::Notes)).at);
  b->next = doc_->notes;
  b->n = 0;
  doc_->notes = b;
}

void NodeRegion::noteKeys(const ValueMap& m) {
  if (!doc_) return;
  for (const auto& kv : m) {
    roomForNote();
    note(&kv.first, ValueDocument::key);
  }
}

void ValueNode::destroy(ValueNode* n, platform::detail::FreeLoop& l) noexcept {
  if (n->isDeferred) {
    delete static_cast<DeferredNode*>(n);
  } else if (const std::uint16_t units = n->units) {
    if (n->kind == Tag::Array) n->get<1>().releaseIn(l);
    dropField(n);  // the node's other members need no destruction
    platform::detail::regionNodeDied(NodeChunk::of(n, units), l);
  } else {
    deleteOwn(n);
  }
}

void ValueNode::destroy(ValueNode* n) noexcept {
  if (n->isDeferred) {
    delete static_cast<DeferredNode*>(n);
  } else if (const std::uint16_t units = n->units) {
    dropField(n);
    platform::detail::regionNodeDied(NodeChunk::of(n, units));
  } else {
    deleteOwn(n);
  }
}

Value deferred(std::function<Value()> make) { return deferred({}, std::move(make)); }

Value deferred(std::vector<Value> deps, std::function<Value()> make) {
  return Value::adopt(new DeferredNode(std::move(deps), std::move(make)));
}

bool isPending(const Value& v) noexcept {
  const ValueNode* n = v.rawNode();
  return n && isDeferredNode(n) && asDeferred(n)->state.load(std::memory_order_acquire) != Made;
}

namespace {
// The making of a deferred node, out of line so that force's slot road
// saves none of its registers.
SUITE_NOINLINE const ValueNode* forceDeferred(const ValueNode* p) {
  DeferredNode* n = asDeferred(p);
  std::uint8_t st = n->state.load(std::memory_order_acquire);
  if (st != Made && st != Failed) {
    makeAll(n);
    st = settled(n);
  }
  if (st == Failed) std::rethrow_exception(n->error);
  // A value made as a tape's (a parse's) is read through its slot's view.
  const ValueNode* r = n->result.rawNode();
  return r != nullptr && isTapeHandle(r) ? force(r) : r;
}
}  // namespace

const ValueNode* force(const ValueNode* p) {
  if (isSlot(p)) {
    const Slot* const s = asSlot(p);
    if (s->kind <= Tag::Array ? s->count() != 0 : s->kind == Tag::String || s->kind == Tag::Number) {
      if (const ValueNode* v = tapeViewFound(p)) return v;
      return tapeMake(s);
    }
    return tapeView(s);
  }
  if (isPendingView(p)) return pendingIsMade(p) ? p : tapeMakePending(p);
  return forceDeferred(p);
}

}  // namespace internal

void rnf(const Value& v) {
  // Values still to make, the next one last; each is held by its parent. A
  // tape's value is formed whole by its parse: nothing in it waits to be
  // made (and no view is made for it).
  std::vector<const Value*> stack;
  stack.push_back(&v);
  while (!stack.empty()) {
    const Value* x = stack.back();
    stack.pop_back();
    if (const ValueNode* r = x->rawNode(); r != nullptr && internal::isTapeHandle(r)) continue;
    const ValueNode* n = x->node();
    if (!n) continue;
    if (const ValueVector* a = n->getIf<1>()) {
      for (std::size_t i = static_cast<std::size_t>(a->size()); i-- > 0;) stack.push_back(&(*a)[i]);
    } else if (const ValueMap* m = n->getIf<0>()) {
      const std::size_t base = stack.size();
      for (const auto& kv : *m) stack.push_back(&kv.second);
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
  }
}

// ---- equality and order: one walk over both values with an explicit stack ----

namespace {

using internal::Children;
using internal::KeyAt;
using internal::Walks;

int sign(std::strong_ordering c) noexcept { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The order of two keys (bytes, unsigned, a proper prefix first).
int compareKeys(const KeyAt& a, const KeyAt& b) noexcept {
  if (a.key != nullptr && b.key != nullptr) return sign(*a.key <=> *b.key);
  return sign(platform::Bytes::compareBytes(a.bytes, b.bytes));
}
// Whether a and b hold the same bytes (lengths first).
bool equalBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
  return a.size() == b.size() && (a.data() == b.data() || a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The order of numbers a and b, slots: one exponent, the coefficients
// decide; else their Decimals (1 == 1.0 == 10e-1).
int compareSlotNumbers(const internal::Slot* a, const internal::Slot* b, bool eqOnly) {
  if (a->exponent() == b->exponent()) {
    const std::int64_t ca = a->coefficient(), cb = b->coefficient();
    return ca == cb ? 0 : eqOnly ? 1 : ca < cb ? -1 : 1;
  }
  platform::Decimal roomA, roomB;
  const platform::Decimal& da = ValueAt::ofSlot(a).number(roomA);
  const platform::Decimal& db = ValueAt::ofSlot(b).number(roomB);
  if (eqOnly) return da == db ? 0 : 1;
  const int c = compare(da, db);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The order of two slots of one (scalars, empty containers), or of the
// kinds of any two.
SUITE_INLINE inline int compareSlotScalars(const internal::Slot* x, const internal::Slot* y, bool eqOnly) {
  if (x->kind != y->kind) return x->kind < y->kind ? -1 : 1;
  switch (x->kind) {
    case Tag::String:
      if (eqOnly) return equalBytes(internal::slotBytes(x), internal::slotBytes(y)) ? 0 : 1;
      return sign(platform::Bytes::compareBytes(internal::slotBytes(x), internal::slotBytes(y)));
    case Tag::Number:
      return compareSlotNumbers(x, y, eqOnly);
    case Tag::Bool:
      return x->boolean() == y->boolean() ? 0 : x->boolean() ? 1 : -1;
    default:
      return 0;
  }
}

// Whether the values at x and y, slots, are written alike slot for slot
// (the same kinds, counts, texts, numbers in the same form, keys in the
// same text order): then they are equal. (Two parses of one text are.)
bool sameSlots(const internal::Slot* x, const internal::Slot* y) noexcept {
  const std::size_t n = x->span();
  if (y->span() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const internal::Slot& p = x[i];
    const internal::Slot& q = y[i];
    if (p.kind != q.kind) return false;
    switch (p.kind) {
      case Tag::Object:
      case Tag::Array:
        if (p.count() != q.count() || p.span() != q.span() || p.keysAscend() != q.keysAscend()) return false;
        break;
      case Tag::String:
        if (p.length() != q.length() ||
            (p.data() != q.data() && p.length() != 0 && std::memcmp(p.data(), q.data(), p.length()) != 0))
          return false;
        break;
      case Tag::Number:
        if (p.exponent() != q.exponent() || p.coefficient() != q.coefficient()) return false;
        break;
      case Tag::Bool:
        if (p.boolean() != q.boolean()) return false;
        break;
      case Tag::Null:
        break;
    }
  }
  return true;
}

// Two values held by tapes (all their children slots too): the pair walk
// over their slots alone, each side's children in key order (or, for ==,
// objects whose keys come alike in text order, in it). Values written
// alike slot for slot are equal at once; an array of scalars on both sides
// is compared in one loop.
struct SlotPair {
  internal::SlotChildren a;
  internal::SlotChildren b;
};
int compareSlots(const internal::Slot* x, const internal::Slot* y, bool eqOnly) {
  using internal::Slot;
  using internal::SlotChildren;
  if (sameSlots(x, y)) return 0;
  ChunkStack<SlotPair> stack;
  internal::KeyOrder oa, ob;
  for (;;) {
    if (x->kind != y->kind || x->kind > Tag::Array) {
      if (const int c = compareSlotScalars(x, y, eqOnly)) return c;
    } else if (x != y) {
      if (eqOnly && x->count() != y->count()) return 1;
      if (x->kind == Tag::Array && x->leafChildren() && y->leafChildren()) {
        // Slots of one only (scalars, empty containers).
        const std::uint32_t n = std::min(x->count(), y->count());
        for (std::uint32_t i = 1; i <= n; ++i)
          if (const int c = compareSlotScalars(x + i, y + i, eqOnly)) return c;
        if (x->count() != y->count()) return x->count() < y->count() ? -1 : 1;
      } else {
        const bool keyOrder = !(eqOnly && x->kind == Tag::Object && !(x->keysAscend() && y->keysAscend()) &&
                                internal::sameKeysInTextOrder(x, y));
        stack.push(SlotPair{SlotChildren::open(x, oa, keyOrder), SlotChildren::open(y, ob, keyOrder)});
      }
    }
    // The next pair of children.
    for (;;) {
      if (stack.empty()) return 0;
      SlotPair& f = stack.back();
      const Slot* ka = nullptr;
      const Slot* kb = nullptr;
      x = f.a.step(oa, ka);
      y = f.b.step(ob, kb);
      if (x == nullptr || y == nullptr) {
        if (x != nullptr || y != nullptr) return x != nullptr ? 1 : -1;
        f.a.close(oa);
        f.b.close(ob);
        stack.pop();
        continue;
      }
      if (ka != nullptr) {
        if (eqOnly) {
          if (!equalBytes(internal::slotBytes(ka), internal::slotBytes(kb))) return 1;
        } else if (const int c = sign(platform::Bytes::compareBytes(internal::slotBytes(ka), internal::slotBytes(kb)))) {
          return c;
        }
      }
      break;
    }
  }
}

// One open pair of containers, of which one at least holds a slot.
struct MixedFrame {
  Children a;
  Children b;
};

// The pair walk through the cursor: nodes on either side, slots on either
// (two slots: compareSlots). eqOnly as for walkCompare.
int compareMixed(ValueAt va, ValueAt vb, bool eqOnly) {
  ChunkStack<MixedFrame> stack;
  Walks wa, wb;
  platform::Decimal roomA, roomB;
  // Compares the tops of x and y; containers are pushed to be walked.
  auto enter = [&](ValueAt x, ValueAt y) SUITE_INLINE_LAMBDA -> int {
    if (x.same(y)) return 0;
    if (x.onTape() && y.onTape()) return compareSlots(x.slot(), y.slot(), eqOnly);
    const Tag tx = x.kind(), ty = y.kind();
    if (tx != ty) return tx < ty ? -1 : 1;
    switch (tx) {
      case Tag::Object:
      case Tag::Array: {
        const bool object = tx == Tag::Object;
        if (!x.onTape() && !y.onTape()) {
          if (object ? x.node()->get<0>().sameAs(y.node()->get<0>()) : x.node()->get<1>().sameAs(y.node()->get<1>()))
            return 0;
        }
        if (eqOnly && x.count() != y.count()) return 1;
        stack.push(MixedFrame{Children::open(x, wa), Children::open(y, wb)});
        return 0;
      }
      case Tag::String:
        if (eqOnly) return equalBytes(x.text(), y.text()) ? 0 : 1;
        return sign(platform::Bytes::compareBytes(x.text(), y.text()));
      case Tag::Number: {
        const platform::Decimal& da = x.number(roomA);
        const platform::Decimal& db = y.number(roomB);
        if (eqOnly) return da == db ? 0 : 1;
        const int c = compare(da, db);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      case Tag::Bool: {
        const bool ba = x.boolean(), bb = y.boolean();
        return ba == bb ? 0 : (ba ? 1 : -1);
      }
      case Tag::Null:
        return 0;
    }
    return 0;
  };

  if (int r = enter(va, vb)) return r;
  while (!stack.empty()) {
    MixedFrame& f = stack.back();
    ValueAt x, y;
    KeyAt ka, kb;
    const bool ha = f.a.step(wa, x, ka);
    const bool hb = f.b.step(wb, y, kb);
    if (!ha || !hb) {
      if (ha || hb) return ha ? 1 : -1;
      stack.pop();
      continue;
    }
    if (f.a.object) {
      if (eqOnly) {
        if (!equalBytes(ka.bytes, kb.bytes)) return 1;
      } else if (const int c = compareKeys(ka, kb)) {
        return c;
      }
    }
    if (int r = enter(x, y)) return r;  // may push: f is not used after this
  }
  return 0;
}

// 24 bytes per open pair of containers (with a node of each key-map walk
// for objects of one member).
struct PairFrame {
  const ValueNode* a;
  const ValueNode* b;
  std::uint64_t i;  // arrays: next element; objects: the bases of the two walks
};

// eqOnly: any nonzero result means unequal, and sizes are compared first.
int walkCompare(const Value& va, const Value& vb, bool eqOnly) {
  ChunkStack<PairFrame> stack;
  internal::TreeWalks wa, wb;
  // Compares the tops of x and y; containers are pushed to be walked. A
  // slot on either side hands the pair to the walks through the cursor.
  // x, y: Values' raw nodes.
  auto enter = [&](const ValueNode* x, const ValueNode* y) SUITE_INLINE_LAMBDA -> int {
    if (x == y) return 0;
    if ((x != nullptr && x->isDeferred) || (y != nullptr && y->isDeferred)) [[unlikely]] {
      x = internal::onTapeAsSlot(x);
      y = internal::onTapeAsSlot(y);
      if (x != nullptr && x->isDeferred && !internal::isSlot(x)) x = internal::force(x);
      if (y != nullptr && y->isDeferred && !internal::isSlot(y)) y = internal::force(y);
      const ValueAt ax = ValueAt::at(x), ay = ValueAt::at(y);
      if (ax.onTape() && ay.onTape()) return compareSlots(ax.slot(), ay.slot(), eqOnly);
      if (ax.onTape() || ay.onTape()) return compareMixed(ax, ay, eqOnly);
      if (x == y) return 0;
    }
    const Tag tx = tagOf(x), ty = tagOf(y);
    if (tx != ty) return tx < ty ? -1 : 1;
    switch (tx) {
      case Tag::Object: {
        const ValueMap& ma = x->get<0>();
        const ValueMap& mb = y->get<0>();
        if (ma.sameAs(mb)) return 0;
        if (eqOnly && ma.size() != mb.size()) return 1;
        const std::uint64_t ba = wa.start(ma), bb = wb.start(mb);
        stack.push(PairFrame{x, y, ba | (bb << 32)});
        return 0;
      }
      case Tag::Array: {
        const ValueVector& aa = x->get<1>();
        const ValueVector& ab = y->get<1>();
        if (aa.sameAs(ab)) return 0;
        if (eqOnly && aa.size() != ab.size()) return 1;
        stack.push(PairFrame{x, y, 0});
        return 0;
      }
      case Tag::String: {
        const auto& sa = x->get<2>();
        const auto& sb = y->get<2>();
        if (eqOnly) return sa == sb ? 0 : 1;
        const auto c = sa <=> sb;
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      case Tag::Number: {
        const auto& da = x->get<3>();
        const auto& db = y->get<3>();
        if (eqOnly) return da == db ? 0 : 1;
        const int c = compare(da, db);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      case Tag::Bool: {
        const bool ba = x->get<4>(), bb = y->get<4>();
        return ba == bb ? 0 : (ba ? 1 : -1);
      }
      case Tag::Null:
        return 0;
    }
    return 0;
  };

  if (int r = enter(va.rawNode(), vb.rawNode())) return r;
  while (!stack.empty()) {
    PairFrame& f = stack.back();
    const ValueNode* x = nullptr;
    const ValueNode* y = nullptr;
    if (f.a->tag() == Tag::Array) {
      const ValueVector& aa = f.a->get<1>();
      const ValueVector& ab = f.b->get<1>();
      const auto na = static_cast<std::size_t>(aa.size()), nb = static_cast<std::size_t>(ab.size());
      if (f.i == na || f.i == nb) {
        if (na != nb) return na < nb ? -1 : 1;
        stack.pop();
        continue;
      }
      x = aa[f.i].rawNode();
      y = ab[f.i].rawNode();
      ++f.i;
    } else {
      const std::size_t ba = f.i & 0xFFFFFFFFu, bb = f.i >> 32;
      const Member* ma = wa.next(ba);
      const Member* mb = wb.next(bb);
      if (!ma || !mb) {
        if (ma || mb) return ma ? 1 : -1;
        stack.pop();
        continue;
      }
      const auto c = ma->first <=> mb->first;
      if (c != 0) return c < 0 ? -1 : 1;
      x = ma->second.rawNode();
      y = mb->second.rawNode();
    }
    if (int r = enter(x, y)) return r;  // may push: f is not used after this
  }
  return 0;
}

}  // namespace

bool operator==(const Value& a, const Value& b) { return walkCompare(a, b, true) == 0; }
int compare(const Value& a, const Value& b) { return walkCompare(a, b, false); }

// ---- one-value walks: hashing, printing, code lifting, detaching ------------

namespace {

// One open container.
struct WalkFrame {
  Children c;
  std::uint64_t i;  // children begun
  bool flag;        // the visitor's own bit (printing: a parenthesis to close)
};

// Walks v depth first with explicit stacks, telling the visitor:
//   open(n, root) for every value: nothing for one whose children are not
//     to be walked, or the frame flag of a container to walk;
//   element(f) before the f.i-th element of an array;
//   member(f, key) before the value of the f.i-th member of an object;
//   close(f) after a container's children (f.i of them).
template <class Visitor>
void walkValue(const Value& v, Visitor& vis) {
  ChunkStack<WalkFrame> stack;
  Walks walks;
  auto enter = [&](ValueAt n, bool root) SUITE_INLINE_LAMBDA {
    const std::optional<bool> flag = vis.open(n, root);
    if (!flag) return;
    stack.push(WalkFrame{Children::open(n, walks), 0, *flag});
  };
  enter(ValueAt(v), true);
  while (!stack.empty()) {
    WalkFrame& f = stack.back();
    ValueAt next;
    KeyAt k;
    if (!f.c.step(walks, next, k)) {
      const WalkFrame done = f;
      stack.pop();
      vis.close(done);
      continue;
    }
    if (f.c.object) {
      vis.member(f, k);
    } else {
      vis.element(f);
    }
    ++f.i;
    enter(next, false);  // may push: f is not used after this
  }
}

// A slot of one (a scalar, an empty container) mixed into h as HashVisitor
// mixes a node of its kind.
SUITE_INLINE inline std::uint64_t hashScalarSlot(std::uint64_t h, const internal::Slot* s,
                                                           platform::Decimal& room) {
  using platform::hashMix;
  switch (s->kind) {
    case Tag::Object:
      return hashMix(hashMix(h, 0), 0);
    case Tag::Array:
      return hashMix(h, 1);
    case Tag::String:
      return platform::hashByteString(hashMix(h, 2), s->data(), s->length());
    case Tag::Number:
      return platform::hashWithSalt(hashMix(h, 3), ValueAt::ofSlot(s).number(room));
    case Tag::Bool:
      return hashMix(hashMix(h, 4), s->boolean() ? 1 : 0);
    default:
      return hashMix(h, 5);
  }
}

// The hash of a value held by a tape (all its children slots too), mixed
// into h as HashVisitor mixes a node's: its slots alone, each object's
// members in key order, an array of scalars in one loop.
std::uint64_t hashSlots(std::uint64_t h, const internal::Slot* s, internal::KeyOrder& order) {
  using platform::hashMix;
  using internal::Slot;
  using internal::SlotChildren;
  ChunkStack<SlotChildren> stack;
  platform::Decimal room;
  for (;;) {
    if (s->kind == Tag::Object) {
      h = hashMix(hashMix(h, 0), s->count());
      if (s->count() != 0) stack.push(SlotChildren::open(s, order));
    } else if (s->kind == Tag::Array) {
      h = hashMix(h, 1);
      if (s->leafChildren()) {
        for (std::uint32_t i = 1; i <= s->count(); ++i) h = hashScalarSlot(h, s + i, room);
      } else {
        stack.push(SlotChildren::open(s, order));
      }
    } else {
      h = hashScalarSlot(h, s, room);
    }
    // The next child.
    for (;;) {
      if (stack.empty()) return h;
      SlotChildren& f = stack.back();
      const Slot* key = nullptr;
      s = f.step(order, key);
      if (s == nullptr) {
        f.close(order);
        stack.pop();
        continue;
      }
      if (key != nullptr) h = platform::hashByteString(h, key->data(), key->length());
      break;
    }
  }
}

// The hash of v: the old walk over nodes (a frame per open container),
// each node mixed in by its kind; a slot met anywhere is hashed over its
// slots alone (hashSlots), as a node of its value would be.
struct HashFrame {
  const ValueNode* n;
  std::uint64_t i;     // arrays: next element
  std::uint64_t base;  // objects: the base of the key-map walk
};
std::uint64_t hashNodes(std::uint64_t h, const Value& v) {
  using platform::hashMix;
  ChunkStack<HashFrame> stack;
  internal::TreeWalks walks;
  internal::KeyOrder order;
  // n: a Value's raw node.
  auto enter = [&](const ValueNode* n) SUITE_INLINE_LAMBDA {
    if (n != nullptr && n->isDeferred) [[unlikely]] {
      n = internal::onTapeAsSlot(n);
      if (internal::isSlot(n)) {
        h = hashSlots(h, internal::asSlot(n), order);
        return;
      }
      n = internal::force(n);
    }
    switch (tagOf(n)) {
      case Tag::Object: {
        const ValueMap& m = n->get<0>();
        h = hashMix(hashMix(h, 0), static_cast<std::uint64_t>(m.size()));
        stack.push(HashFrame{n, 0, walks.start(m)});
        return;
      }
      case Tag::Array:
        h = hashMix(h, 1);
        stack.push(HashFrame{n, 0, 0});
        return;
      case Tag::String:
        h = platform::hashByteString(hashMix(h, 2), n->get<2>().view());
        return;
      case Tag::Number:
        h = platform::hashWithSalt(hashMix(h, 3), n->get<3>());
        return;
      case Tag::Bool:
        h = hashMix(hashMix(h, 4), n->get<4>() ? 1 : 0);
        return;
      case Tag::Null:
        h = hashMix(h, 5);
        return;
    }
  };
  enter(v.rawNode());
  while (!stack.empty()) {
    HashFrame& f = stack.back();
    const ValueNode* next;
    if (f.n->tag() == Tag::Array) {
      const ValueVector& a = f.n->get<1>();
      if (f.i == static_cast<std::size_t>(a.size())) {
        stack.pop();
        continue;
      }
      next = a[f.i++].rawNode();
    } else {
      const Member* m = walks.next(f.base);
      if (!m) {
        stack.pop();
        continue;
      }
      h = platform::hashWithSalt(h, m->first);
      next = m->second.rawNode();
    }
    enter(next);  // may push: f is not used after this
  }
  return h;
}

// Copies into fresh nodes: the copies of a container's children gather on
// `made` (an object's keys on `keys`) until it closes.
// A text of its own for a short text, which may sit in the shared text
// block of a parsed document; longer texts are shared as they are.
platform::Text ownText(const platform::Text& t) {
  if (t.size() > internal::TextArena::maxShared) return t;
  return platform::Text::unchecked(platform::Bytes(t.bytes().span()));
}
// A text of its own from a slot's bytes.
platform::Text ownText(std::span<const std::uint8_t> bytes) { return platform::Text::unchecked(platform::Bytes(bytes)); }

struct DetachVisitor {
  std::vector<Value> made;
  std::vector<Key> keys;
  struct Base {
    std::size_t made, keys;
  };
  std::vector<Base> bases;  // per open container, its first child copy and key
  platform::Decimal room;
  std::optional<bool> open(ValueAt n, bool) {
    switch (n.kind()) {
      case Tag::Object:
      case Tag::Array:
        bases.push_back(Base{made.size(), keys.size()});
        return false;
      case Tag::String:
        made.push_back(String(n.onTape() ? ownText(n.text()) : ownText(n.node()->get<2>())));
        break;
      case Tag::Number:
        made.push_back(Number(n.number(room)));
        break;
      case Tag::Bool:
        made.push_back(Bool(n.boolean()));
        break;
      case Tag::Null:
        made.push_back(Null());
        break;
    }
    return std::nullopt;
  }
  void element(const WalkFrame&) {}
  void member(const WalkFrame&, const KeyAt& k) {
    keys.push_back(k.key != nullptr ? Key(ownText(k.key->toText())) : Key(ownText(k.bytes)));
  }
  void close(const WalkFrame& f) {
    const Base base = bases.back();
    bases.pop_back();
    const auto from = made.begin() + static_cast<std::ptrdiff_t>(base.made);
    Value copy;
    if (!f.c.object) {
      copy = f.i == 0 ? emptyArray() : Array(ValueVector(std::make_move_iterator(from), std::make_move_iterator(made.end())));
    } else {
      // The copies of the values, in key order.
      std::vector<std::pair<Key, Value>> members;
      members.reserve(static_cast<std::size_t>(f.i));
      for (std::size_t k = 0; k < f.i; ++k)
        members.emplace_back(std::move(keys[base.keys + k]), std::move(made[base.made + k]));
      keys.resize(base.keys);
      copy = Object(keymap::fromList(std::move(members)));
    }
    made.erase(from, made.end());
    made.push_back(std::move(copy));
  }
};

struct LiftVisitor {
  std::string& out;
  platform::Decimal room;
  std::optional<bool> open(ValueAt n, bool) {
    switch (n.kind()) {
      case Tag::Object:
        if (n.count() == 0) {
          out.append("::orvane::Object(::orvane::keymap::empty<::orvane::Value>())");
          return std::nullopt;
        }
        out.append("::orvane::Object(::orvane::keymap::fromList<::orvane::Value>({");
        return false;
      case Tag::Array:
        out.append("::orvane::Array(::platform::Vector<::orvane::Value>{");
        return false;
      case Tag::String:
        out.append("::orvane::String(");
        if (n.onTape()) {
          platform::liftInto(ownText(n.text()), out);
        } else {
          platform::liftInto(n.node()->get<2>(), out);
        }
        out.push_back(')');
        break;
      case Tag::Number:
        out.append("::orvane::Number(");
        platform::liftInto(n.number(room), out);
        out.push_back(')');
        break;
      case Tag::Bool:
        out.append(n.boolean() ? "::orvane::Bool(true)" : "::orvane::Bool(false)");
        break;
      case Tag::Null:
        out.append("::orvane::Null()");
        break;
    }
    return std::nullopt;
  }
  void element(const WalkFrame& f) {
    if (f.i > 0) out.append(", ");
  }
  // Each member is closed when the next begins or the object ends.
  void member(const WalkFrame& f, const KeyAt& k) {
    out.append(f.i > 0 ? "}, {" : "{");
    if (k.key != nullptr) {
      platform::liftInto(*k.key, out);
    } else {
      platform::liftInto(Key(ownText(k.bytes)), out);
    }
    out.append(", ");
  }
  void close(const WalkFrame& f) {
    if (!f.c.object) {
      out.append("})");
    } else {
      out.append("}}))");
    }
  }
};

struct ShowVisitor {
  int prec;
  std::string& out;
  platform::Decimal room;
  std::optional<bool> open(ValueAt n, bool root) {
    const Tag t = n.kind();
    if (t == Tag::Null) {
      out.append("Null");
      return std::nullopt;
    }
    const bool paren = (root ? prec : 0) > platform::appPrec;
    if (paren) out.push_back('(');
    switch (t) {
      case Tag::Object:
        out.append("Object (fromList [");
        return paren;
      case Tag::Array:
        out.append("Array [");
        return paren;
      case Tag::String: {
        out.append("String ");
        const std::span<const std::uint8_t> s = n.text();
        showQuoted(std::string_view(reinterpret_cast<const char*>(s.data()), s.size()), out);
        break;
      }
      case Tag::Number:
        out.append("Number ");
        platform::showsPrec(platform::appPrec1, n.number(room), out);
        break;
      case Tag::Bool:
        out.append(n.boolean() ? "Bool True" : "Bool False");
        break;
      case Tag::Null:
        break;
    }
    if (paren) out.push_back(')');
    return std::nullopt;
  }
  void element(const WalkFrame& f) {
    if (f.i > 0) out.push_back(',');
  }
  // Each member is closed when the next begins or the object ends.
  void member(const WalkFrame& f, const KeyAt& k) {
    out.append(f.i > 0 ? "),(" : "(");
    showQuoted(k.view(), out);
    out.push_back(',');
  }
  void close(const WalkFrame& f) {
    if (!f.c.object) {
      out.push_back(']');
    } else {
      out.append(f.i > 0 ? ")])" : "])");
    }
    if (f.flag) out.push_back(')');
  }
};

}  // namespace

std::uint64_t hashValue(std::uint64_t salt, const Value& v) { return hashNodes(salt, v); }

Value internal::detach(const Value& v) {
  DetachVisitor vis;
  walkValue(v, vis);
  return std::move(vis.made.back());
}

// ---- generic description -------------------------------------------------------

ValueRep from(const Value& v) {
  switch (v.tag()) {
    case Tag::Object:
      return valuerep::Object{*v.asObject()};
    case Tag::Array:
      return valuerep::Array{*v.asArray()};
    case Tag::String:
      return valuerep::String{*v.asString()};
    case Tag::Number:
      return valuerep::Number{*v.asNumber()};
    case Tag::Bool:
      return valuerep::Bool{*v.asBool()};
    case Tag::Null:
      break;
  }
  return valuerep::Null{};
}

Value to(const ValueRep& r) {
  return std::visit(
      [](const auto& c) -> Value {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, valuerep::Object>)
          return Object(c.field);
        else if constexpr (std::is_same_v<C, valuerep::Array>)
          return Array(c.field);
        else if constexpr (std::is_same_v<C, valuerep::String>)
          return String(c.field);
        else if constexpr (std::is_same_v<C, valuerep::Number>)
          return Number(c.field);
        else if constexpr (std::is_same_v<C, valuerep::Bool>)
          return Bool(c.field);
        else
          return Null();
      },
      static_cast<const ValueRep::variant&>(r));
}

// ---- generic walk and code lifting -------------------------------------------

const platform::DataType& valueDataType() {
  static const platform::DataType t = platform::algebraicType(
      "Data.Orvane.Types.Internal.Value",
      {{"Object", {}}, {"Array", {}}, {"String", {}}, {"Number", {}}, {"Bool", {}}, {"Null", {}}});
  return t;
}

void liftValue(const Value& v, std::string& out) {
  LiftVisitor vis{out, {}};
  walkValue(v, vis);
}

// ---- printing -----------------------------------------------------------------

void showsPrecValue(int prec, const Value& v, std::string& out) {
  ShowVisitor vis{prec, out, {}};
  walkValue(v, vis);
}

}  // namespace orvane

platform::Readings<orvane::Value> platform::Read<orvane::Value>::readsPrec(int prec, std::string_view in) {
  using orvane::Value;
  Readings<Value> out;
  auto add = [&out](Readings<Value>&& rs) {
    for (auto& r : rs) out.push_back(std::move(r));
  };
  add(readNullary<Value>(prec, in, "Null", [] { return orvane::Null(); }));
  add(readConstructor<Value, bool>(prec, in, "Bool", [](std::tuple<bool>&& t) { return orvane::Bool(std::get<0>(t)); }));
  add(readConstructor<Value, Decimal>(prec, in, "Number",
                                      [](std::tuple<Decimal>&& t) { return orvane::Number(std::move(std::get<0>(t))); }));
  add(readConstructor<Value, std::string>(
      prec, in, "String", [](std::tuple<std::string>&& t) { return orvane::String(Text(std::move(std::get<0>(t)))); }));
  add(readConstructor<Value, std::vector<Value>>(prec, in, "Array", [](std::tuple<std::vector<Value>>&& t) {
    return orvane::Array(orvane::ValueVector(std::move(std::get<0>(t))));
  }));
  add(readConstructor<Value, orvane::ValueMap>(
      prec, in, "Object", [](std::tuple<orvane::ValueMap>&& t) { return orvane::Object(std::move(std::get<0>(t))); }));
  return out;
}

void platform::Lift<orvane::Value>::typeName(std::string& out) { out += "::orvane::Value"; }

platform::TypeRep platform::Data<orvane::Value>::typeRep() { return TypeRep{"orvane::Value", {}}; }
