// Equality and order of values: one walk over both values at once with an
// explicit stack (no recursion: a document's depth is bounded by memory
// only). Values held by tapes are compared over their slots alone, each
// object's members in key order (for ==, in text order when both sides
// write their keys alike); values of nodes read where they lie (ValueAt),
// key maps in their own order; a mix of the two side by side. Numbers compare by value
// (1 == 1.0 == 10e-1), keys and strings by their bytes, unsigned, a proper
// prefix first; values of different kinds by their Tag. A deferred value
// is forced when the walk reaches it. Nothing compared is written.
#include <Data/Orvane/Types/Internal.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Types/Internal/ValueAt.hpp>

#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <platform/containers/ordset.hpp>

#include <optional>

namespace orvane {

using internal::ValueNode;

namespace {

using internal::ChunkStack;
using internal::ValueAt;
using Member = internal::TreeWalks::Member;

Tag tagOf(const ValueNode* n) noexcept { return n ? n->tag() : Tag::Null; }

}  // namespace


const Value& max(const Value& a, const Value& b) { return compare(a, b) > 0 ? a : b; }
const Value& min(const Value& a, const Value& b) { return compare(a, b) > 0 ? b : a; }

std::pair<bool, platform::OrdSet<Value>> valueMapAlter(const Value& x, const platform::OrdSet<Value>& set) {
  if (set.member(x)) return {true, set.delete_(x)};
  return {false, set.insert(x)};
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
      if (eqOnly) return equalBytes(x->bytes(), y->bytes()) ? 0 : 1;
      return sign(platform::Bytes::compareBytes(x->bytes(), y->bytes()));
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
          if (!equalBytes(ka->bytes(), kb->bytes())) return 1;
        } else if (const int c = sign(platform::Bytes::compareBytes(ka->bytes(), kb->bytes()))) {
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

// The pair walk through ValueAt: nodes on either side, slots on either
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
  // slot on either side hands the pair to the walks through ValueAt.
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

}  // namespace orvane
