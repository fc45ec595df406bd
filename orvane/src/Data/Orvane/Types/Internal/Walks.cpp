// One-value walks: hashing, detaching (a value of its own, sharing nothing
// with a document), code lifting and printing, each depth first with
// explicit stacks (no recursion). A value held by a tape is hashed over its
// slots alone, each object's members in key order, as its nodes would be:
// equal values hash alike whether parsed or built. A deferred value is
// forced when the walk reaches it. Nothing walked is written.
#include <Data/Orvane/Types/Internal.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Types/Internal/ValueAt.hpp>

#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <optional>
#include <vector>

namespace orvane {

using internal::ValueNode;

namespace {

using internal::Children;
using internal::ChunkStack;
using internal::KeyAt;
using internal::ValueAt;
using internal::Walks;
using Member = internal::TreeWalks::Member;

Tag tagOf(const ValueNode* n) noexcept { return n ? n->tag() : Tag::Null; }

}  // namespace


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
