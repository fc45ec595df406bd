#pragma once
// The erased tables behind <Test/Assayon/Function.hpp>, which includes this
// header first (it is no part of the families included at its end, and
// compiles on its own). A node holds neither its argument type nor its
// result type: `AnyResult` boxes a value of a type only its maker and its
// reader know, `internal::AnyTable` is a node compiled once in the library
// (Function.cpp), and each kind of node reaches its argument through a
// `const void*` and a small description of the argument's shape made once
// per type (`SumOps` for Either, `PairOps` for pairs, `Arrows` for a Map
// node's conversions, an equality for a Table node's entries).
// `FunTable<A, C>` of Function.hpp is the typed view of one.
#include <Test/Assayon/Arbitrary.hpp>

#include <platform/functional/lazy.hpp>
#include <platform/values/either.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace assayon {

template <class A, class C>
class FunTable;

template <class C>
using ResultShrinker = std::function<Shrinks<C>(const C&)>;

enum class TableKind { Pair = 0, Plus = 1, Unit = 2, Nil = 3, Table = 4, Map = 5 };

// A shared immutable value of a type that only its maker and its reader
// know: the results of every table's nodes, and the arguments they list.
class AnyResult {
 public:
  template <class C>
  static AnyResult of(C c) {
    return AnyResult(std::make_shared<const C>(std::move(c)));
  }
  template <class C>
  const C& as() const {
    return *static_cast<const C*>(p_.get());
  }
  const void* address() const { return p_.get(); }

 private:
  explicit AnyResult(std::shared_ptr<const void> p) : p_(std::move(p)) {}
  std::shared_ptr<const void> p_;
};

namespace internal {

// A table over erased arguments and results (Nil when it holds no node).
struct AnyNode;
class AnyTable {
 public:
  AnyTable() = default;
  explicit AnyTable(std::shared_ptr<const AnyNode> n) : node_(std::move(n)) {}
  bool isNil() const { return !node_; }
  ASSAYON_API TableKind kind() const;
  // The result of the first entry for the argument at x.
  ASSAYON_API std::optional<AnyResult> lookup(const void* x) const;
  // The entries, each argument boxed.
  ASSAYON_API Shrinks<std::pair<AnyResult, AnyResult>> entries() const;
  ASSAYON_API Shrinks<AnyTable> shrinkWith(const ResultShrinker<AnyResult>& s) const;

 private:
  std::shared_ptr<const AnyNode> node_;
};

// A result of type C in its box, and back; a table at AnyResult holds its
// boxes as they are.
template <class C>
AnyResult boxResult(C c) {
  if constexpr (std::is_same_v<C, AnyResult>)
    return c;
  else
    return AnyResult::of(std::move(c));
}
template <class C>
const C& unboxResult(const AnyResult& r) {
  if constexpr (std::is_same_v<C, AnyResult>)
    return r;
  else
    return r.template as<C>();
}
template <class C>
platform::Lazy<AnyResult> boxLazy(platform::Lazy<C> c) {
  if constexpr (std::is_same_v<C, AnyResult>)
    return c;
  else
    return platform::Lazy<AnyResult>([c = std::move(c)]() { return AnyResult::of(c.get()); });
}
}  // namespace internal

// ---- the alternatives -----------------------------------------------------------------

namespace internal {

// What a node needs of its argument's type, as plain functions made once per
// type.
// platform::Either<L, R>: which side, the side's value, and a boxed Either
// made from a boxed side.
struct SumOps {
  bool (*isLeft)(const void*);
  const void* (*left)(const void*);
  const void* (*right)(const void*);
  AnyResult (*makeLeft)(const void*);
  AnyResult (*makeRight)(const void*);
};
template <class L, class R>
inline constexpr SumOps sumOps = {
    [](const void* e) { return static_cast<const platform::Either<L, R>*>(e)->isLeft(); },
    [](const void* e) -> const void* { return &static_cast<const platform::Either<L, R>*>(e)->left(); },
    [](const void* e) -> const void* { return &static_cast<const platform::Either<L, R>*>(e)->right(); },
    [](const void* l) { return AnyResult::of(platform::Either<L, R>::makeLeft(*static_cast<const L*>(l))); },
    [](const void* r) { return AnyResult::of(platform::Either<L, R>::makeRight(*static_cast<const R*>(r))); },
};

// std::pair<X, Y> with results of type C: the components, a boxed pair of
// two components, and the table of Y the outer table's results hold.
struct PairOps {
  const void* (*first)(const void*);
  const void* (*second)(const void*);
  AnyResult (*make)(const void*, const void*);
  const AnyTable& (*inner)(const AnyResult&);
  AnyResult (*boxInner)(const AnyTable&);
};
template <class X, class Y, class C>
inline constexpr PairOps pairOps = {
    [](const void* p) -> const void* { return &static_cast<const std::pair<X, Y>*>(p)->first; },
    [](const void* p) -> const void* { return &static_cast<const std::pair<X, Y>*>(p)->second; },
    [](const void* x, const void* y) {
      return AnyResult::of(std::pair<X, Y>(*static_cast<const X*>(x), *static_cast<const Y*>(y)));
    },
    [](const AnyResult& t) -> const AnyTable& { return t.template as<FunTable<Y, C>>().erased(); },
    [](const AnyTable& t) { return AnyResult::of(FunTable<Y, C>(t)); },
};

// A Map node's conversions: A to the intermediate type I and back, boxed.
struct ASSAYON_API Arrows {
  virtual ~Arrows();
  virtual AnyResult forth(const void* a) const = 0;
  virtual AnyResult back(const void* i) const = 0;
};
template <class A, class I>
struct TypedArrows final : Arrows {
  std::function<I(const A&)> g;
  std::function<A(const I&)> h;
  TypedArrows(std::function<I(const A&)> a, std::function<A(const I&)> b) : g(std::move(a)), h(std::move(b)) {}
  AnyResult forth(const void* a) const override { return AnyResult::of(g(*static_cast<const A*>(a))); }
  AnyResult back(const void* i) const override { return AnyResult::of(h(*static_cast<const I*>(i))); }
};

// Equality of two arguments of one type.
using ArgEq = std::function<bool(const void*, const void*)>;
template <class A>
ArgEq argEq(std::function<bool(const A&, const A&)> eq) {
  return [eq = std::move(eq)](const void* x, const void* y) { return eq(*static_cast<const A*>(x), *static_cast<const A*>(y)); };
}
template <class A>
bool equalArgs(const void* x, const void* y) {
  return *static_cast<const A*>(x) == *static_cast<const A*>(y);
}

// A Table node's entries: the argument boxed, the result made on first use.
using AnyEntry = std::pair<AnyResult, platform::Lazy<AnyResult>>;

// The nodes (Function.cpp).
ASSAYON_API AnyTable unitTable(platform::Lazy<AnyResult> c);
ASSAYON_API AnyTable plusTable(const SumOps& ops, platform::Lazy<AnyTable> l, platform::Lazy<AnyTable> r);
ASSAYON_API AnyTable pairTable(const PairOps& ops, platform::Lazy<AnyTable> outer);
ASSAYON_API AnyTable listTable(ArgEq eq, std::vector<AnyEntry> xs);
ASSAYON_API AnyTable mapTable(std::shared_ptr<const Arrows> gh, platform::Lazy<AnyTable> inner);
// A table whose results are k of another's: lookups, listing and printing
// exact; its candidates are the other table's structural ones (results
// kept), each mapped.
ASSAYON_API AnyTable mappedTable(AnyTable base, std::function<AnyResult(const AnyResult&)> k);

// The erased table a typed one, made on first use, will be.
template <class A, class C>
platform::Lazy<AnyTable> eraseLazy(platform::Lazy<FunTable<A, C>> t) {
  return platform::Lazy<AnyTable>([t = std::move(t)]() { return t.get().erased(); });
}

}  // namespace internal

}  // namespace assayon
