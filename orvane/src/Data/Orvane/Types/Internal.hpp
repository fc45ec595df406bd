#pragma once
// JSON values: a cheap handle to an immutable, reference-counted node of one
// of six kinds, in tag order Object < Array < String < Number < Bool < Null.
// Comparing, hashing, printing and dropping a value never recurse on the
// native stack, whatever its depth.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>

#include <platform/forms/datawalk.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/forms/describe.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/region.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/lift.hpp>
#include <platform/containers/fwd.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/text.hpp>
#include <platform/containers/vector.hpp>

#include <platform/detail/atomic.hpp>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

class Value;
using ValueMap = KeyMap<Value>;
using ValueVector = platform::Vector<Value>;

// The kinds in declaration order; the order of `compare` between kinds.
enum class Tag : std::uint8_t { Object = 0, Array = 1, String = 2, Number = 3, Bool = 4, Null = 5 };

namespace internal {
struct ValueNode;
}

// What `Value::asNumber` gives: a pointer-like handle to the number's
// decimal, empty for another kind. For a value held as a node it points at
// the node's decimal; for a number held inline (a slot of a parsed
// document's tape) it holds the decimal itself, made from the slot's
// coefficient and exponent, so that reading a number makes no view. The
// decimal it shows lives as long as the handle (a copy holds a copy), and
// no longer: keep the handle, or copy the decimal, to use it later.
//
// The spellings written for a `const platform::Decimal*` stay safe or do not
// compile: `*` on a temporary handle gives the decimal by value (a const
// one, so that `const auto& d = *v.asNumber();` and `auto& d = ...` bind to
// it and keep it), `*` on a kept handle the decimal it shows; the handle
// converts to no pointer (that conversion fails with a message), and it is
// made from nullptr so that `ok ? v.asNumber() : nullptr` is a handle too.
// A reference into the decimal taken through `->` of a temporary handle
// (`v.asNumber()->coefficient()`) lasts as long as its statement.
class NumberRef {
 public:
  NumberRef() noexcept {}
  NumberRef(std::nullptr_t) noexcept {}  // NOLINT: implicit, as a pointer's
  explicit NumberRef(const platform::Decimal* d) noexcept : p_(d) {}
  NumberRef(std::int64_t coefficient, std::int32_t exponent) noexcept {
    new (&own_) platform::Decimal(platform::Integer(coefficient), exponent);
    p_ = &own_;
  }
  NumberRef(const NumberRef& o) : p_(o.p_) {
    if (o.owned()) {
      new (&own_) platform::Decimal(o.own_);
      p_ = &own_;
    }
  }
  NumberRef& operator=(const NumberRef& o) {
    if (this != &o) {
      this->~NumberRef();
      new (this) NumberRef(o);
    }
    return *this;
  }
  ~NumberRef() {
    if (owned()) own_.~Decimal();
  }

  explicit operator bool() const noexcept { return p_ != nullptr; }
  const platform::Decimal& operator*() const& noexcept { return *p_; }
  // (Const, so that `auto&` binds to it as it did to the pointer's.)
  const platform::Decimal operator*() const&& { return *p_; }
  const platform::Decimal* operator->() const noexcept { return p_; }
  // The decimal's address while this handle lives (nullptr when empty).
  const platform::Decimal* get() const noexcept { return p_; }
  friend bool operator==(const NumberRef& r, std::nullptr_t) noexcept { return r.p_ == nullptr; }
  // No pointer to the decimal outlives the handle: a conversion to one is
  // refused (a template, so that only a use fails; to a decimal's pointer
  // only, so that streams and test printers see no `const void*` in it).
  template <class T>
    requires std::is_same_v<std::remove_cv_t<T>, platform::Decimal>
  operator const T*() const noexcept {
    static_assert(sizeof(T*) == 0,
                  "orvane::NumberRef is no pointer: the decimal it shows lives as long as the handle; "
                  "keep the handle (`auto d = v.asNumber();`, then `*d`, `d->...` and `d.get()`)");
    return nullptr;
  }

 private:
  bool owned() const noexcept { return p_ == &own_; }
  const platform::Decimal* p_ = nullptr;
  union {
    platform::Decimal own_;
  };
};

class ORVANE_API Value {
 public:
  // Null (no node).
  Value() noexcept = default;
  Value(const Value& o) noexcept;
  Value(Value&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
  Value& operator=(Value o) noexcept {
    internal::ValueNode* const n = n_;
    n_ = o.n_;
    o.n_ = n;
    return *this;
  }
  ~Value();

  // Every accessor makes a deferred value first (see internal::deferred);
  // a failure of its making is rethrown here, to every user.
  Tag tag() const;
  bool isNull() const { return tag() == Tag::Null; }

  // The field of the matching kind, or nullptr for another kind.
  const ValueMap* asObject() const;
  const ValueVector* asArray() const;
  const platform::Text* asString() const;
  // (A handle holding or showing the decimal: see NumberRef.)
  NumberRef asNumber() const;
  const bool* asBool() const;

  // Internal: the made node (nullptr for Null), the node as held (possibly
  // a deferred one), and a value of a fresh node (count already 1).
  const internal::ValueNode* node() const;
  const internal::ValueNode* rawNode() const noexcept { return n_; }
  static Value adopt(internal::ValueNode* n) noexcept {
    Value v;
    v.n_ = n;
    return v;
  }
  // Internal: drops the reference inside a running free loop (see
  // platform/detail/refcount.hpp), leaving Null.
  void releaseIn(platform::detail::FreeLoop& l) noexcept;

  // Structural; numbers by numeric value (1 == 1.0).
  friend ORVANE_API bool operator==(const Value& a, const Value& b);
  friend std::strong_ordering operator<=>(const Value& a, const Value& b) {
    const int c = compare(a, b);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }
  // -1, 0 or 1: kinds by tag, then members (key, then value) or elements
  // lexicographically, texts by bytes, numbers by value, false < true.
  friend ORVANE_API int compare(const Value& a, const Value& b);

 private:
  internal::ValueNode* n_ = nullptr;
};

// ---- constructor functions ----------------------------------------------------

ORVANE_API Value Object(ValueMap m);
ORVANE_API Value Array(ValueVector a);
ORVANE_API Value String(platform::Text t);
ORVANE_API Value Number(platform::Decimal d);
ORVANE_API Value Bool(bool b);
// The shared Null.
ORVANE_API const Value& Null();

// The shared array of length 0.
ORVANE_API const Value& emptyArray();
ORVANE_API bool isEmptyArray(const Value& v);
// An object from pairs in order; a repeated key keeps its last value.
ORVANE_API Value object(std::vector<std::pair<Key, Value>> pairs);
// Code points to a String value; surrogates become U+FFFD.
ORVANE_API Value fromString(std::u32string_view chars);

// a when a > b, otherwise b (a tie gives the second); min gives the first
// on a tie.
ORVANE_API const Value& max(const Value& a, const Value& b);
ORVANE_API const Value& min(const Value& a, const Value& b);

// Whether a value equal to x is in the set, with the set without it (when
// present) or with x added (when absent).
ORVANE_API std::pair<bool, platform::OrdSet<Value>> valueMapAlter(const Value& x, const platform::OrdSet<Value>& set);

// The salted hash: Object mix(s,0) then the key map hash; Array mix(s,1)
// then the elements in order; String mix(mix(s,2),n) then the bytes;
// Number the decimal's hash with mix(s,3); Bool mix(mix(s,4),b);
// Null mix(s,5).
ORVANE_API std::uint64_t hashValue(std::uint64_t salt, const Value& v);

// The printed form at a precedence: Null, Bool True, Number 1.5,
// String "a", Array [Null], Object (fromList [("a",Null)]); parenthesised
// at precedence 11 and above (except Null).
ORVANE_API void showsPrecValue(int prec, const Value& v, std::string& out);

// The generic-walk record: "Data.Orvane.Types.Internal.Value" with the
// constructors Object 1, Array 2, String 3, Number 4, Bool 5, Null 6 (no
// field labels, prefix).
ORVANE_API const platform::DataType& valueDataType();

// Appends a C++ expression that rebuilds v: ::orvane::Null(),
// ::orvane::Bool(true), ::orvane::Number(<decimal>),
// ::orvane::String(::platform::Text::pack(U"...")),
// ::orvane::Array(::platform::Vector<::orvane::Value>{...}),
// ::orvane::Object(<key map>). Walks with an explicit stack.
ORVANE_API void liftValue(const Value& v, std::string& out);

// The generic description of a value (ValueRep, `from` and `to`) is in
// <Data/Orvane/Types/Internal/ValueRep.hpp>.


// Deep evaluation: makes every deferred value inside v, with an explicit
// stack (no native recursion, whatever the depth).
ORVANE_API void rnf(const Value& v);

namespace internal {

// The field a node of kind I (Object 0 ... Bool 4) holds.
template <std::size_t I>
using FieldOf = std::tuple_element_t<I, std::tuple<ValueMap, ValueVector, platform::Text, platform::Decimal, bool>>;
template <std::size_t I>
struct FieldNode;

// One node: its count and kind (16 bytes), followed by the field of its kind
// (FieldNode<I>), so that each node takes the size its kind needs (a
// number 40 bytes, a string 48, an array 40, an object 24; Null has no
// field). Nodes are freed through the containers' shared queue, so dropping
// nested values never recurses. A node with `isDeferred` set is a
// DeferredNode of kind Null, or (`units` slotUnits or plainTextUnits, see
// handleKind) a slot of a parsed document's tape (Internal/Tape/Slot.hpp), or
// (pendingUnits) a pending view of a container of such a document
// (PendingView); the last two have their value's kind. The accessors read
// the view `force` gives for any of them (a slot's made view found in
// line, tapeViewFound; a pending view's field once made).
using NodeSlab = platform::detail::RegionSlab;
struct ValueNode {
  explicit ValueNode(Tag k) noexcept : kind(k) {}
  // A pending view's header (PendingView).
  ValueNode(Tag k, std::uint16_t u, std::uint32_t word) noexcept : isDeferred(true), kind(k), units(u), pending(word) {}
  ValueNode(const ValueNode&) = delete;
  ValueNode& operator=(const ValueNode&) = delete;

  // A document's region (NodeRegion) holds the nodes of an eager parse.
  static constexpr bool documentHeld = true;
  platform::detail::Atomic<std::size_t> rc{1};
  bool isDeferred = false;
  Tag kind;
  // The node's offset from the start of the region slab holding it, in
  // units of NodeSlab::unit; 0: an allocation of its own.
  std::uint16_t units = 0;
  // A pending view's word (PendingView): its slot's offset in the tape
  // (pendingWord), and bit 0 set once its field is made. 0 in any other
  // node.
  platform::detail::Atomic<std::uint32_t> pending{0};

  Tag tag() const noexcept { return kind; }
  // The field of kind I; the node must be of that kind.
  template <std::size_t I>
  const FieldOf<I>& get() const noexcept {
    return static_cast<const FieldNode<I>*>(this)->field;
  }
  template <std::size_t I>
  FieldOf<I>& get() noexcept {
    return static_cast<FieldNode<I>*>(this)->field;
  }
  // The field of kind I, or nullptr for another kind.
  template <std::size_t I>
  const FieldOf<I>* getIf() const noexcept {
    return kind == static_cast<Tag>(I) ? &get<I>() : nullptr;
  }
  template <class F>
  static void forEachChild(ValueNode*, F&&) {}
  ORVANE_API static void destroy(ValueNode* n) noexcept;
  ORVANE_API static void destroy(ValueNode* n, platform::detail::FreeLoop& l) noexcept;
  // Strings, numbers and booleans hold no values: freed without queueing.
  static bool destroysAlone(const ValueNode* n) noexcept { return !n->isDeferred && n->kind >= Tag::String; }
};
static_assert(sizeof(ValueNode) == 16, "a node's header is its count and one word");

// A node of kind I (below Null) and its field, built in place from x.
template <std::size_t I>
struct FieldNode : ValueNode {
  template <class X>
  explicit FieldNode(X&& x) : ValueNode(static_cast<Tag>(I)), field(make(std::forward<X>(x))) {}
  // (A pending view's, its field empty.)
  FieldNode(std::uint16_t u, std::uint32_t word) : ValueNode(static_cast<Tag>(I), u, word), field() {}
  FieldOf<I> field;

 private:
  template <class X>
  static decltype(auto) make(X&& x) {
    if constexpr (I == 4)
      return static_cast<bool>(x);
    else
      return std::forward<X>(x);
  }
};

// The document of one eager parse (see NodeRegion): the one count of its
// nodes, its slabs, and what its nodes hold outside them, noted as they are
// made: the texts of strings and keys that have an owner (a text block or an
// allocation of their own) and numbers with a heap coefficient. When its
// last handle goes these are dropped and the slabs given back, without a
// walk over the nodes.
struct ValueDocument : platform::detail::RegionDoc {
  // The document's count while it is built: handles made, moved and dropped
  // by the builder are not counted (see NodeRegion::keep).
  static constexpr std::size_t building = std::size_t{1} << 60;
  // The fields noted, in blocks placed in the document's own slabs: each
  // a field's address, its kind in the low bits.
  enum Field : std::uintptr_t { text = 0, key = 1, number = 2 };
  struct Notes {
    static constexpr std::size_t capacity = 30;
    Notes* next;
    std::size_t n;
    std::uintptr_t at[capacity];
  };
  Notes* notes = nullptr;

  ORVANE_API static ValueDocument* make();
  // Frees the document (its count is zero, or nothing was handed out).
  ORVANE_API static void free(platform::detail::RegionDoc* d) noexcept;
};

// The memory of the nodes of one parsed document: value nodes, the tree
// nodes of its key maps and the backings of its arrays are placed one after
// another in the slabs of a platform region (growing from 512 bytes to 64
// KiB) instead of one allocation each.
//
// A document's region (NodeRegion(true), the eager parser's road) gives
// every node its document's mark: a handle to any node of it counts the
// whole document (a kept sub-value keeps the document alive), and the
// document's last drop frees it at once (ValueDocument). The builder hands
// its result out with keep(); until then nothing of it is counted.
//
// Otherwise nodes stay counted one by one, so a handle that escapes keeps
// its node alive; a slab is freed when its last node dies (a kept
// sub-value keeps its slabs, at most 64 KiB each, alive: see detach).
class NodeRegion {
 public:
  NodeRegion() = default;
  // With document: a document's region.
  explicit NodeRegion(bool document) : doc_(document ? ValueDocument::make() : nullptr), region_(doc_) {}
  NodeRegion(const NodeRegion&) = delete;
  NodeRegion& operator=(const NodeRegion&) = delete;
  ~NodeRegion() {
    region_.close();
    if (!doc_) return;
    if (!kept_) {
      ValueDocument::free(doc_);
    } else if (doc_->rc.fetch_sub(ValueDocument::building, platform::detail::Order::acqRel) ==
               ValueDocument::building) {
      ValueDocument::free(doc_);
    }
  }

  template <std::size_t I, class X>
  SUITE_INLINE Value make(X&& x) {
    if (!doc_) return makeCounted<I>(std::forward<X>(x));
    // Room for the note first, so that noting cannot fail (a number's only
    // for a heap coefficient, known before the node is built).
    if constexpr (I == 3 && std::is_same_v<std::remove_cvref_t<X>, platform::Decimal>) {
      if (!x.coefficient().isSmall()) roomForNote();
    } else if constexpr (I == 2 || I == 3) {
      roomForNote();
    }
    FieldNode<I>* n = region_.build<FieldNode<I>>(std::forward<X>(x)).first;
    region_.hold(n);
    if constexpr (I == 2) {
      if (!n->field.empty()) note(&n->field, ValueDocument::text);
    } else if constexpr (I == 3) {
      if (!n->field.coefficient().isSmall()) note(&n->field, ValueDocument::number);
    }
    return Value::adopt(n);
  }
  // The same in a region without a document (a builder that never makes
  // one calls it directly and spares the document's tests).
  template <std::size_t I, class X>
  Value makeCounted(X&& x) {
    const auto [n, units] = region_.build<FieldNode<I>>(std::forward<X>(x));
    n->units = units;
    return Value::adopt(n);
  }
  // The keys of m, a map built here, noted (a document's region: keys that
  // may have an owner).
  ORVANE_API void noteKeys(const ValueMap& m);
  // For the containers' own nodes (trees, vector backings).
  platform::detail::Region& region() noexcept { return region_; }
  bool holdsDocument() const noexcept { return doc_ != nullptr; }
  // The builder's result v, handed out: from now on the handles to the
  // document are counted, v's the first (none when v is not of it).
  void keep(const Value& v) noexcept {
    if (!doc_) return;
    const ValueNode* n = v.rawNode();
    const bool ours = n && n->rc.load(platform::detail::Order::relaxed) == doc_->mark();
    doc_->rc.store(ValueDocument::building + (ours ? 1 : 0), platform::detail::Order::relaxed);
    kept_ = true;
  }

 private:
  // Room for one more note (a new block when the last is full).
  void roomForNote() {
    ValueDocument::Notes* b = doc_->notes;
    if (b && b->n < ValueDocument::Notes::capacity) [[likely]]
      return;
    newNotes();
  }
  ORVANE_API void newNotes();
  void note(const void* field, ValueDocument::Field kind) noexcept {
    ValueDocument::Notes* b = doc_->notes;
    b->at[b->n++] = reinterpret_cast<std::uintptr_t>(field) | kind;
  }

  ValueDocument* doc_ = nullptr;
  platform::detail::Region region_;
  bool kept_ = false;
};

// v kept for the life of the process (a shared constant): its node is
// pinned, so copies and drops of it make no count traffic. v must be a
// made value whose node nothing else holds yet.
ORVANE_API const Value& immortal(Value v);

// A deep copy of v whose nodes have allocations of their own: it keeps no
// region slab of the document v came from alive. Texts share their bytes
// (they never live in a region). Makes deferred values; no recursion.
ORVANE_API Value detach(const Value& v);

// A value whose node is made by `make` on its first use by any accessor,
// exactly once even when several threads use it first at once; every user
// then sees the same node. A failure (an exception from make) is kept and
// rethrown to every user. make may return another deferred value: the chain
// is followed with a loop. The values in `deps` are made (with an explicit
// stack, never recursing) before make runs, so a make that looks into
// nested deferred values should list them there; a failure of a dependency
// becomes the failure of this value. make and deps are released once the
// node is made.
ORVANE_API Value deferred(std::function<Value()> make);
ORVANE_API Value deferred(std::vector<Value> deps, std::function<Value()> make);

// A new reference to n, a node held by a document: a string or a number
// becomes a node of its own (its text sharing the bytes), so that a kept
// leaf does not keep its whole document alive; a container (or a leaf
// when that allocation fails) counts the document.
ORVANE_API ValueNode* shareHeld(ValueNode* n) noexcept;

// Whether v is a deferred value not made yet (for tests of on-demand
// building; the value itself behaves the same either way).
ORVANE_API bool isPending(const Value& v) noexcept;

// Makes the deferred node n and returns the node it became (nullptr for
// Null); rethrows its failure.
ORVANE_API const ValueNode* force(const ValueNode* n);

}  // namespace internal
}  // namespace orvane

// The tape's slots and the handles into a tape, which the accessors below
// read in line.
#include <Data/Orvane/Internal/Tape/Slot.hpp>

namespace orvane {

// A copy of a handle to a node held by a document (NodeRegion) goes out of
// line: see internal::shareHeld.
inline Value::Value(const Value& o) noexcept : n_(o.n_) {
  if (!n_) return;
  const std::size_t c = n_->rc.load(platform::detail::Order::relaxed);
  if (c < platform::detail::pinnedCount)
    n_->rc.fetch_add(1, platform::detail::Order::relaxed);
  else if (c & platform::detail::regionHeld) [[unlikely]]
    n_ = internal::shareHeld(n_);
}
// (Null, the handle most often dropped, without a call.)
inline Value::~Value() {
  if (n_) platform::detail::release(n_);
}
inline void Value::releaseIn(platform::detail::FreeLoop& l) noexcept {
  internal::ValueNode* const n = n_;
  n_ = nullptr;
  platform::detail::release(n, l);
}
inline const internal::ValueNode* Value::node() const {
  if (n_ && n_->isDeferred) [[unlikely]]
    return internal::force(n_);
  return n_;
}
inline Tag Value::tag() const {
  // (A slot of a tape document holds its kind: no view is made for it.)
  if (n_ && internal::isTapeHandle(n_)) return n_->kind;
  const internal::ValueNode* n = node();
  return n ? n->tag() : Tag::Null;
}
namespace internal {
// The field of kind I of the value at n, or nullptr for another kind. A
// slot of a tape document (see ValueNode) of another kind answers without
// its view being looked up.
template <std::size_t I>
inline const FieldOf<I>* fieldOf(const ValueNode* n) {
  if (n && n->isDeferred) [[unlikely]] {
    if (isSlot(n)) {
      if (n->kind != static_cast<Tag>(I)) return nullptr;
      // A container's or a string's view once made: read in line from its
      // document's table (a call only to make it, or for an empty one).
      const Slot* const s = asSlot(n);
      if constexpr (I <= 2) {
        if (const ValueNode* v = tapeViewFound(n)) [[likely]]
          return &v->get<I>();
        // (Not made yet: made now, but for an empty container, whose view
        // is a shared constant.)
        n = I == 2 || s->count() != 0 ? tapeMake(s) : tapeView(s);
      } else {
        n = tapeView(s);
      }
    } else if (isPendingView(n)) {
      // (A container with children: its view read in line once made.)
      if (n->kind != static_cast<Tag>(I)) return nullptr;
      if constexpr (I <= 1) {
        if (!pendingIsMade(n)) [[unlikely]]
          tapeMakePending(n);
        return &static_cast<const PendingView<I>*>(n)->field;
      }
    } else {
      n = force(n);
    }
  }
  return n && n->kind == static_cast<Tag>(I) ? &n->get<I>() : nullptr;
}
}  // namespace internal
inline const ValueMap* Value::asObject() const { return internal::fieldOf<0>(n_); }
inline const ValueVector* Value::asArray() const { return internal::fieldOf<1>(n_); }
inline const platform::Text* Value::asString() const { return internal::fieldOf<2>(n_); }
inline NumberRef Value::asNumber() const {
  const internal::ValueNode* n = n_;
  if (n && n->isDeferred) [[unlikely]] {
    // A slot of a tape document holds a number inline.
    if (internal::isSlot(n)) {
      if (n->kind != Tag::Number) return NumberRef();
      const internal::Slot* const s = internal::asSlot(n);
      return NumberRef(s->coefficient(), s->exponent());
    }
    if (internal::isPendingView(n)) return NumberRef();  // (a container)
    n = internal::force(n);
  }
  return NumberRef(n && n->kind == Tag::Number ? &n->get<3>() : nullptr);
}
inline const bool* Value::asBool() const { return internal::fieldOf<4>(n_); }

}  // namespace orvane

template <>
struct platform::Hash<orvane::Value> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const orvane::Value& v) { return orvane::hashValue(salt, v); }
};

template <>
struct platform::Show<orvane::Value> {
  static void showsPrec(int prec, const orvane::Value& v, std::string& out) { orvane::showsPrecValue(prec, v, out); }
};

// Reads the printed form: Null at any precedence, the others at 10 or lower
// or in parentheses. Nesting deeper than platform::readNestingLimit gives no
// reading.
template <>
struct ORVANE_API platform::Read<orvane::Value> {
  static platform::Readings<orvane::Value> readsPrec(int prec, std::string_view in);
};

// Each constructor with a field walks that field (the key map, the vector,
// the text, the decimal, the boolean); Null has none.
template <>
struct platform::Data<orvane::Value> {
  static const DataType& dataTypeOf() { return orvane::valueDataType(); }
  static Constr toConstr(const orvane::Value& v) {
    return orvane::valueDataType().constrs[static_cast<std::size_t>(v.tag())];
  }
  ORVANE_API static TypeRep typeRep();
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const orvane::Value& v) {
    // The fields' types are named through K, so that their moves are
    // looked up where a walk is made, not where the class is parsed.
    using Map = orvane::internal::DependentOn<K, orvane::ValueMap>;
    using Vec = orvane::internal::DependentOn<K, orvane::ValueVector>;
    auto object = [](Map m) { return orvane::Object(std::move(m)); };
    using R = decltype(k(z(object), std::declval<const orvane::ValueMap&>()));
    switch (v.tag()) {
      case orvane::Tag::Object:
        return R(k(z(object), *v.asObject()));
      case orvane::Tag::Array:
        return R(k(z([](Vec a) { return orvane::Array(std::move(a)); }), *v.asArray()));
      case orvane::Tag::String:
        return R(k(z([](Text t) { return orvane::String(std::move(t)); }), *v.asString()));
      case orvane::Tag::Number:
        return R(k(z([](Decimal d) { return orvane::Number(std::move(d)); }), *v.asNumber()));
      case orvane::Tag::Bool:
        return R(k(z([](bool b) { return orvane::Bool(b); }), *v.asBool()));
      case orvane::Tag::Null:
        break;
    }
    return R(z(orvane::Null()));
  }
  template <class G>
  static orvane::Value gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<orvane::Value>(c);
    switch (c.index) {
      case 1:
        return orvane::Object(gen(std::type_identity<orvane::ValueMap>{}));
      case 2:
        return orvane::Array(gen(std::type_identity<orvane::ValueVector>{}));
      case 3:
        return orvane::String(gen(std::type_identity<Text>{}));
      case 4:
        return orvane::Number(gen(std::type_identity<Decimal>{}));
      case 5:
        return orvane::Bool(gen(std::type_identity<bool>{}));
      default:
        return orvane::Null();
    }
  }
};

template <>
struct platform::Lift<orvane::Value> {
  static void lift(const orvane::Value& v, std::string& out) { orvane::liftValue(v, out); }
  ORVANE_API static void typeName(std::string& out);
};

template <>
struct std::hash<orvane::Value> {
  std::size_t operator()(const orvane::Value& v) const { return static_cast<std::size_t>(platform::hash(v)); }
};

#include <Data/Orvane/Types/Internal/CallError.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>
#include <Data/Orvane/Types/Internal/Result.hpp>
#include <Data/Orvane/Types/Internal/Parser.hpp>
#include <Data/Orvane/Types/Internal/Options.hpp>
