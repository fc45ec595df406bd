// Value's node and its making: the constructors and the shared constants,
// deferred values (made once by whichever thread forces them first, with an
// explicit stack, never waiting in a circle), the nodes of documents and
// regions and their drop, `force` (a slot's, a pending view's or a deferred
// node's value), `rnf`, and the generic description (ValueRep, reading back
// a printed value). Equality, order and hashing are in Internal/Compare.cpp
// and Internal/Walks.cpp, printing, lifting and detaching in the latter.
#include "Internal.hpp"
#include <platform/core/inline.hpp>

#include <Data/Orvane/Types/Internal/ValueRep.hpp>

#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <platform/forms/readnumber.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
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
// Internal/Tape/Document.hpp).
bool isDeferredNode(const ValueNode* n) noexcept { return handleKind(n) == HandleKind::deferred; }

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
  d->freeSlabs();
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
    platform::detail::regionNodeDied(NodeSlab::of(n, units), l);
  } else {
    deleteOwn(n);
  }
}

void ValueNode::destroy(ValueNode* n) noexcept {
  if (n->isDeferred) {
    delete static_cast<DeferredNode*>(n);
  } else if (const std::uint16_t units = n->units) {
    dropField(n);
    platform::detail::regionNodeDied(NodeSlab::of(n, units));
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
