#pragma once
// A value read where it lies, a node or a slot of a tape (ValueAt), for the
// walks that read whole values (equality, order, hashing, printing,
// lifting, detaching, the Value writer).
//
// Contract.
//  - `ValueAt` reads one value: a made node (nullptr for Null; a deferred
//    node other than a slot is made first, as `Value::node` does) or a slot
//    (Internal/Tape/Slot.hpp), read from its words: no view is looked up or made
//    for a slot, so a walk over a tape value writes nothing into the tape
//    nor into its view table (only, on the first read of an object's shape
//    in key order, that shape's key order, made once for the document:
//    Internal/Tape/KeyOrder.hpp). Its kind, a container's count, a
//    string's bytes, a number (for a slot, a Decimal made in room the caller
//    gives, from the slot's coefficient and exponent: the value a view
//    would hold, so that numbers of equal value and different forms compare
//    and hash alike whatever holds them), a boolean.
//  - `SlotChildren` gives the children of a slot container, in text order,
//    or for an object whose keys do not ascend in key order (the order of
//    its map): its key slots in its shape's key order, in a run of the
//    walk's `KeyOrder`, runs nesting as the objects do. An object may be walked in text order on
//    request (an equality that found both objects' keys alike in text
//    order).
//  - `Children` gives the children of any container: a node array's
//    elements, a node object's members in key order (an in-order walk of its
//    tree, the steps of all open objects on one stack, `TreeWalks`), or a
//    slot container's through `SlotChildren`. A key comes as its bytes (and,
//    from a node's map, as the Key itself).
//  - Nothing recurses: a walk keeps its frames on a stack of its own, and
//    the stacks grow in proportion to the depth and to the members of the
//    open objects only.
// The walks' values are held by their callers for the walk's length.

#include <Data/Orvane/Internal/Tape/KeyOrder.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/detail/wbtree.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/text/bytes.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace orvane::internal {

// A stack in fixed chunks: growing never copies what it holds, so a walk's
// transient memory stays in proportion to its depth (no doubling slack
// beyond one chunk).
template <class T>
class ChunkStack {
 public:
  bool empty() const noexcept { return n_ == 0; }
  std::size_t size() const noexcept { return n_; }
  T& back() noexcept { return at(n_ - 1); }
  void push(const T& x) {
    if (n_ >= inlined && n_ - inlined == chunks_.size() * chunk) chunks_.push_back(std::unique_ptr<T[]>(new T[chunk]));
    at(n_++) = x;
  }
  void pop() noexcept { --n_; }
  T& at(std::size_t i) noexcept {
    if (i < inlined) return inline_[i];
    i -= inlined;
    return chunks_[i / chunk][i % chunk];
  }

 private:
  // Shallow walks stay on the native stack.
  static constexpr std::size_t inlined = 16;
  static constexpr std::size_t chunk = 1024;
  T inline_[inlined];
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t n_ = 0;
};

// In-order walks of key-map trees whose pending nodes share one stack: a
// walk owns the steps above its base, and walks nest like the containers
// they visit, so each open object costs the frame's base and the few steps
// of its tree's left spine (one for a parsed object: its flat leaf).
class TreeWalks {
 public:
  using Step = platform::detail::wb::WalkStep<Key, Value>;
  using Member = std::pair<Key, Value>;
  // Starts a walk of m; gives its base.
  std::size_t start(const ValueMap& m) {
    const std::size_t base = steps_.size();
    Step::descend(m.toMap().root(), Push{this});
    return base;
  }
  // The next member of the walk with this base, or nullptr at its end.
  SUITE_INLINE const Member* next(std::size_t base) {
    if (steps_.size() == base) return nullptr;
    return Step::next(steps_.back(), [this] { steps_.pop(); }, Push{this});
  }

 private:
  struct Push {
    TreeWalks* w;
    void operator()(const Step& s) const { w->steps_.push(s); }
  };
  ChunkStack<Step> steps_;
};

// The key slots of the open objects walked in key order, each object's run
// in its shape's key order (inKeyOrder), the runs nesting as the objects do.
class KeyOrder {
 public:
  // Pushes the keys of object s (count > 1, its keys not ascending) in key
  // order; gives the run's base.
  std::size_t push(const Slot* s) {
    const std::size_t base = v_.size();
    runs_.push_back(base);
    v_.resize(base + s->count());
    inKeyOrder(s, v_.data() + base);
    return base;
  }
  const Slot* at(std::size_t i) const noexcept { return v_[i]; }
  // Drops the newest run.
  void pop() noexcept {
    v_.resize(runs_.back());
    runs_.pop_back();
  }

 private:
  std::vector<const Slot*> v_;
  std::vector<std::size_t> runs_;
};

// The children of a slot container (kind Object or Array), as the contract
// says.
struct SlotChildren {
  union Pos {
    const Slot* slot;  // in text order: the next child (an object's: its key)
    std::size_t key;   // in key order: the next key of the run in KeyOrder
  };
  Pos next;
  Pos end;
  bool sorted;
  bool object;

  // keyOrder false: an object in text order whatever its keys.
  SUITE_INLINE static SlotChildren open(const Slot* s, KeyOrder& order, bool keyOrder = true) {
    SlotChildren c;
    c.object = s->kind == Tag::Object;
    c.sorted = c.object && keyOrder && !s->keysAscend() && s->count() > 1;
    if (c.sorted) {
      c.next.key = order.push(s);
      c.end.key = c.next.key + s->count();
    } else {
      c.next.slot = s + 1;
      c.end.slot = s->nextSibling();
    }
    return c;
  }
  // The next child, or nullptr at the end; for an object, key is set to
  // its key slot.
  SUITE_INLINE const Slot* step(const KeyOrder& order, const Slot*& key) noexcept {
    if (sorted) {
      if (next.key == end.key) return nullptr;
      key = order.at(next.key++);
      return key + 1;
    }
    if (next.slot == end.slot) return nullptr;
    const Slot* c = next.slot;
    if (object) {
      key = c;
      ++c;
    }
    next.slot = c->nextSibling();
    return c;
  }
  // After the last child.
  void close(KeyOrder& order) noexcept {
    if (sorted) order.pop();
  }
};

// Whether objects x and y (slots, equal counts) have the same keys in the
// same text order.
inline bool sameKeysInTextOrder(const Slot* x, const Slot* y) noexcept {
  const Slot* const xe = x->nextSibling();
  const Slot* kx = x + 1;
  const Slot* ky = y + 1;
  for (; kx != xe; kx = kx->nextMember(), ky = ky->nextMember()) {
    if (kx->length() != ky->length()) return false;
    if (!platform::detail::bytecmp::equal(kx->data(), ky->data(), kx->length())) return false;
  }
  return true;
}

// One value, read where it lies (see the contract).
class ValueAt {
 public:
  ValueAt() noexcept = default;
  SUITE_INLINE explicit ValueAt(const Value& v) {
    const ValueNode* r = onTapeAsSlot(v.rawNode());
    p_ = r != nullptr && r->isDeferred && !isSlot(r) ? force(r) : r;
  }
  // p: a made node, nullptr or a slot.
  static ValueAt at(const ValueNode* p) noexcept {
    ValueAt a;
    a.p_ = p;
    return a;
  }
  static ValueAt ofSlot(const Slot* s) noexcept {
    ValueAt a;
    a.p_ = reinterpret_cast<const ValueNode*>(s);
    return a;
  }

  bool onTape() const noexcept { return p_ != nullptr && p_->isDeferred; }
  const Slot* slot() const noexcept { return asSlot(p_); }
  // The node (not onTape), or the slot's address as a node's.
  const ValueNode* node() const noexcept { return p_; }
  bool same(ValueAt o) const noexcept { return p_ == o.p_; }

  // (A slot's kind lies where a node's does.)
  Tag kind() const noexcept { return p_ != nullptr ? p_->kind : Tag::Null; }
  // Members or elements (Object, Array).
  std::uint64_t count() const noexcept {
    if (onTape()) return slot()->count();
    return p_->kind == Tag::Object ? static_cast<std::uint64_t>(p_->get<0>().size())
                                   : static_cast<std::uint64_t>(p_->get<1>().size());
  }
  // A string's bytes.
  std::span<const std::uint8_t> text() const noexcept {
    return onTape() ? slot()->bytes() : p_->get<2>().bytes().span();
  }
  // A number: a node's own, or a slot's made in room.
  SUITE_INLINE const platform::Decimal& number(platform::Decimal& room) const noexcept {
    if (!onTape()) return p_->get<3>();
    room = slot()->decimal();
    return room;
  }
  bool boolean() const noexcept { return onTape() ? slot()->boolean() : p_->get<4>(); }

 private:
  const ValueNode* p_ = nullptr;
};

// A member's key: its bytes, and the Key when it comes from a node's map.
struct KeyAt {
  std::span<const std::uint8_t> bytes;
  const Key* key = nullptr;
  std::string_view view() const noexcept { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

// What the walks of one value share: the trees' steps and the key order
// runs.
struct Walks {
  TreeWalks trees;
  KeyOrder order;
};

// The children of one container (see the contract).
struct Children {
  enum class Way : std::uint8_t { elements, members, slots };
  struct Elements {
    const Value* next;  // the next one
    const Value* end;
  };
  Way way;
  bool object;
  union {
    Elements elements;
    std::size_t treeBase;  // members: the base of the tree walk
    SlotChildren slots;
  };

  // c: a container.
  SUITE_INLINE static Children open(ValueAt c, Walks& w, bool keyOrder = true) {
    Children ch;
    ch.object = c.kind() == Tag::Object;
    if (c.onTape()) {
      ch.way = Way::slots;
      ch.slots = SlotChildren::open(c.slot(), w.order, keyOrder);
    } else if (ch.object) {
      ch.way = Way::members;
      ch.treeBase = w.trees.start(c.node()->get<0>());
    } else {
      ch.way = Way::elements;
      const ValueVector& a = c.node()->get<1>();
      ch.elements.next = a.begin();
      ch.elements.end = a.end();
    }
    return ch;
  }
  // The next child into v (and for an object its key into k); false at the
  // end, after which the frame is closed.
  SUITE_INLINE bool step(Walks& w, ValueAt& v, KeyAt& k) {
    switch (way) {
      case Way::elements:
        if (elements.next == elements.end) return false;
        v = ValueAt(*elements.next++);
        return true;
      case Way::members: {
        const TreeWalks::Member* m = w.trees.next(treeBase);
        if (m == nullptr) return false;
        k.bytes = m->first.unKey().bytes().span();
        k.key = &m->first;
        v = ValueAt(m->second);
        return true;
      }
      case Way::slots: {
        const Slot* key = nullptr;
        const Slot* c = slots.step(w.order, key);
        if (c == nullptr) {
          slots.close(w.order);
          return false;
        }
        if (key != nullptr) {
          k.bytes = key->bytes();
          k.key = nullptr;
        }
        v = ValueAt::ofSlot(c);
        return true;
      }
    }
    return false;
  }
};

}  // namespace orvane::internal
