// The nodes of the untyped function tables (unit, plus, pair, entry list, map,
// mapped) with their lookup, listing and shrinking, compiled once for every type.
#include "Function.hpp"

namespace assayon {

// ---- the nodes of every table ------------------------------------------------------------

namespace internal {

namespace {
using Entries = Shrinks<std::pair<AnyResult, AnyResult>>;
using Candidates = Shrinks<AnyTable>;
}  // namespace

// Implements function tables whose argument and result types are erased, as a tree of immutable
// nodes behind AnyTable. A lookup walks down the tree, with each node splitting or converting the
// argument until a unit or entry list yields a result; listing goes the other way and rebuilds the
// arguments from the parts. Shrinking returns a lazy list of new tables and leaves the old one
// unchanged. Subtables sit in lazy cells, so they are built only when a call reaches them. A null
// node stands for the empty table, Nil, and the shrinkers turn candidates that became empty back
// into it.
struct AnyNode {
  virtual ~AnyNode() = default;
  virtual TableKind kind() const = 0;
  virtual std::optional<AnyResult> lookup(const void* x) const = 0;
  virtual Entries entries() const = 0;
  virtual Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const = 0;
};

// Nil has no node of its own, so these four forwarders supply its behaviour: lookups find nothing,
// and there are no entries and no candidates.
TableKind AnyTable::kind() const { return node_ ? node_->kind() : TableKind::Nil; }
std::optional<AnyResult> AnyTable::lookup(const void* x) const { return node_ ? node_->lookup(x) : std::nullopt; }
Entries AnyTable::entries() const { return node_ ? node_->entries() : Entries(); }
Candidates AnyTable::shrinkWith(const ResultShrinker<AnyResult>& s) const { return node_ ? node_->shrinkWith(s) : Candidates(); }

Arrows::~Arrows() = default;

namespace {

// A table over a type with one value: the argument is ignored, and the listing pairs the result
// with std::monostate.
struct UnitNode final : AnyNode {
  platform::Lazy<AnyResult> result;
  explicit UnitNode(platform::Lazy<AnyResult> r) : result(std::move(r)) {}
  TableKind kind() const override { return TableKind::Unit; }
  std::optional<AnyResult> lookup(const void*) const override { return result.get(); }
  Entries entries() const override { return single(std::make_pair(AnyResult::of(std::monostate{}), result.get())); }
  Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const override {
    const AnyResult c = result.get();
    // The empty table comes first as the largest step; the result's own candidates are asked for
    // only when the list is read past it.
    return appendLazy(single(AnyTable()), [s, c]() {
      return mapL([](const AnyResult& d) { return unitTable(platform::Lazy<AnyResult>::ready(d)); }, s(c));
    });
  }
};

// A table over a sum type, with one subtable for each side. A lookup forces just the side its
// argument belongs to, so the other may stay unbuilt.
struct PlusNode final : AnyNode {
  const SumOps* ops;
  platform::Lazy<AnyTable> l;
  platform::Lazy<AnyTable> r;
  PlusNode(const SumOps& o, platform::Lazy<AnyTable> a, platform::Lazy<AnyTable> b) : ops(&o), l(std::move(a)), r(std::move(b)) {}
  TableKind kind() const override { return TableKind::Plus; }
  std::optional<AnyResult> lookup(const void* x) const override {
    return ops->isLeft(x) ? l.get().lookup(ops->left(x)) : r.get().lookup(ops->right(x));
  }
  Entries entries() const override {
    const SumOps* o = ops;
    auto left = mapL([o](const std::pair<AnyResult, AnyResult>& e) { return std::make_pair(o->makeLeft(e.first.address()), e.second); },
                     l.get().entries());
    // The cell is copied into the closure because the list is lazy and may be read after this node
    // is gone. The right side is forced only once the left entries are used up.
    auto rt = r;
    return appendLazy(left, [o, rt]() {
      return mapL([o](const std::pair<AnyResult, AnyResult>& e) { return std::make_pair(o->makeRight(e.first.address()), e.second); },
                  rt.get().entries());
    });
  }
  Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const override {
    const AnyTable lt = l.get();
    const AnyTable rt = r.get();
    // Joining two empty sides gives Nil rather than a plus node with nothing in it, so isNil stays
    // a reliable test for the levels above.
    auto join = [o = ops](const AnyTable& a, const AnyTable& b) {
      return a.isNil() && b.isNil() ? AnyTable()
                                    : plusTable(*o, platform::Lazy<AnyTable>::ready(a), platform::Lazy<AnyTable>::ready(b));
    };
    // Whole sides are dropped first. With both sides filled the candidates are left only, then
    // right only; with just the left filled, the single candidate here is Nil, since the join has
    // two empty sides.
    std::vector<AnyTable> front;
    if (!rt.isNil()) front.push_back(join(lt, AnyTable()));
    if (!lt.isNil()) front.push_back(join(AnyTable(), rt));
    return appendLazy(platform::lazylist::fromVector(front), [s, lt, rt, join]() {
      // After that one side shrinks while the other is kept, the right side before the left.
      auto rights = mapL([lt, join](const AnyTable& b) { return join(lt, b); }, rt.shrinkWith(s));
      return appendLazy(rights, [s, lt, rt, join]() {
        return mapL([rt, join](const AnyTable& a) { return join(a, rt); }, lt.shrinkWith(s));
      });
    });
  }
};

// A curried table over pairs: the outer table is keyed by the first component, and its results are
// boxed tables keyed by the second. A lookup misses if either level misses.
struct PairNode final : AnyNode {
  const PairOps* ops;
  platform::Lazy<AnyTable> outer;
  PairNode(const PairOps& o, platform::Lazy<AnyTable> t) : ops(&o), outer(std::move(t)) {}
  TableKind kind() const override { return TableKind::Pair; }
  std::optional<AnyResult> lookup(const void* p) const override {
    std::optional<AnyResult> inner = outer.get().lookup(ops->first(p));
    if (!inner) return std::nullopt;
    return ops->inner(*inner).lookup(ops->second(p));
  }
  Entries entries() const override {
    const PairOps* o = ops;
    // Each outer entry is expanded by the entries of its inner table, so two first components with
    // three inner entries each list six pairs.
    return concatMap<std::pair<AnyResult, AnyResult>>(
        [o](const std::pair<AnyResult, AnyResult>& e) {
          return mapL([o, x = e.first](const std::pair<AnyResult, AnyResult>& f) {
                   return std::make_pair(o->make(x.address(), f.first.address()), f.second);
                 },
                 o->inner(e.second).entries());
        },
        outer.get().entries());
  }
  Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const override {
    const PairOps* o = ops;
    // The shrinker s handles final results, but the outer table's results are inner tables. This
    // adapter unboxes such a table, shrinks it with s and boxes each candidate again, so the outer
    // node can use it like any result shrinker.
    ResultShrinker<AnyResult> inner = [o, s](const AnyResult& t) {
      return mapL([o](const AnyTable& u) { return o->boxInner(u); }, o->inner(t).shrinkWith(s));
    };
    return mapL([o](const AnyTable& p) { return p.isNil() ? AnyTable() : pairTable(*o, platform::Lazy<AnyTable>::ready(p)); },
                outer.get().shrinkWith(inner));
  }
};

// An explicit list of entries, searched from the front with eq. If two entries have equal
// arguments, the earlier one wins.
struct ListNode final : AnyNode {
  ArgEq eq;
  std::shared_ptr<const std::vector<AnyEntry>> xs;
  ListNode(ArgEq e, std::shared_ptr<const std::vector<AnyEntry>> v) : eq(std::move(e)), xs(std::move(v)) {}
  TableKind kind() const override { return TableKind::Table; }
  std::optional<AnyResult> lookup(const void* x) const override {
    for (const AnyEntry& e : *xs)
      if (eq(x, e.first.address())) return e.second.get();
    return std::nullopt;
  }
  Entries entries() const override {
    // Sharing the vector keeps it alive for the lazy list without copying the entries.
    auto v = xs;
    return concatIndices<std::pair<AnyResult, AnyResult>>(
        [v](std::size_t i) { return single(std::make_pair((*v)[i].first, (*v)[i].second.get())); }, 0, v->size());
  }
  Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const override {
    // An entry shrinks in its result only. The argument is kept, so a candidate never answers for
    // an argument that this table did not list.
    auto entryShrink = [s](const AnyEntry& e) {
      return mapL([x = e.first](const AnyResult& c) { return AnyEntry(x, platform::Lazy<AnyResult>::ready(c)); }, s(e.second.get()));
    };
    return mapL([eq = eq](const std::vector<AnyEntry>& ys) { return ys.empty() ? AnyTable() : listTable(eq, ys); },
                shrinkList(entryShrink, *xs));
  }
};

// A table over a type that is converted to another one: forth turns the argument into the inner
// table's type for lookups, and back restores it for listings. The two must be inverse to each
// other, or listed arguments would not match the ones looked up.
struct MapNode final : AnyNode {
  std::shared_ptr<const Arrows> gh;
  platform::Lazy<AnyTable> inner;
  MapNode(std::shared_ptr<const Arrows> a, platform::Lazy<AnyTable> p) : gh(std::move(a)), inner(std::move(p)) {}
  TableKind kind() const override { return TableKind::Map; }
  std::optional<AnyResult> lookup(const void* x) const override {
    const AnyTable& t = inner.get();
    // The converted argument is a temporary that lives until the end of this statement, so the
    // inner lookup must not keep its address.
    return t.lookup(gh->forth(x).address());
  }
  Entries entries() const override {
    return mapL([gh = gh](const std::pair<AnyResult, AnyResult>& e) { return std::make_pair(gh->back(e.first.address()), e.second); },
                inner.get().entries());
  }
  Candidates shrinkWith(const ResultShrinker<AnyResult>& s) const override {
    return mapL([gh = gh](const AnyTable& p) { return p.isNil() ? AnyTable() : mapTable(gh, platform::Lazy<AnyTable>::ready(p)); },
                inner.get().shrinkWith(s));
  }
};

// Applies k to the results of a base table as they are read. Nothing is cached, so k runs again on
// each successful lookup.
struct MappedNode final : AnyNode {
  AnyTable base;
  std::function<AnyResult(const AnyResult&)> k;
  MappedNode(AnyTable b, std::function<AnyResult(const AnyResult&)> f) : base(std::move(b)), k(std::move(f)) {}
  TableKind kind() const override { return base.kind(); }
  std::optional<AnyResult> lookup(const void* x) const override {
    std::optional<AnyResult> r = base.lookup(x);
    if (!r) return std::nullopt;
    return k(*r);
  }
  Entries entries() const override {
    return mapL([k = k](const std::pair<AnyResult, AnyResult>& e) { return std::make_pair(e.first, k(e.second)); }, base.entries());
  }
  Candidates shrinkWith(const ResultShrinker<AnyResult>&) const override {
    // The given shrinker expects results after k, while the base holds those before it, and k has
    // no inverse. The base therefore shrinks with no result candidates, in structure alone: a
    // mapped unit table has Nil as its only candidate.
    return mapL([k = k](const AnyTable& t) { return t.isNil() ? AnyTable() : mappedTable(t, k); },
                base.shrinkWith([](const AnyResult&) { return Shrinks<AnyResult>(); }));
  }
};

}  // namespace

AnyTable unitTable(platform::Lazy<AnyResult> c) { return AnyTable(std::make_shared<const UnitNode>(std::move(c))); }
// The node stores the address of ops, not a copy, so ops must outlive the table and the lazy lists
// taken from it; pairTable has the same rule.
AnyTable plusTable(const SumOps& ops, platform::Lazy<AnyTable> l, platform::Lazy<AnyTable> r) {
  return AnyTable(std::make_shared<const PlusNode>(ops, std::move(l), std::move(r)));
}
AnyTable pairTable(const PairOps& ops, platform::Lazy<AnyTable> outer) {
  return AnyTable(std::make_shared<const PairNode>(ops, std::move(outer)));
}
AnyTable listTable(ArgEq eq, std::vector<AnyEntry> xs) {
  return AnyTable(std::make_shared<const ListNode>(std::move(eq), std::make_shared<const std::vector<AnyEntry>>(std::move(xs))));
}
AnyTable mapTable(std::shared_ptr<const Arrows> gh, platform::Lazy<AnyTable> inner) {
  return AnyTable(std::make_shared<const MapNode>(std::move(gh), std::move(inner)));
}
AnyTable mappedTable(AnyTable base, std::function<AnyResult(const AnyResult&)> k) {
  return AnyTable(std::make_shared<const MappedNode>(std::move(base), std::move(k)));
}

}  // namespace internal


// Splits a natural number into base-256 digits, lowest first: 258 gives 2, 1, and zero gives an
// empty list. The number must not be negative, which functionInteger ensures. Each remainder is
// then below 256, so the conversion has a value and the cast loses nothing.
std::vector<std::uint8_t> gNatural(const platform::Integer& n) {
  std::vector<std::uint8_t> out;
  platform::Integer m = n;
  const platform::Integer b(256);
  while (!m.isZero()) {
    out.push_back(static_cast<std::uint8_t>(*mod(m, b).to<unsigned>()));
    m = div(m, b);
  }
  return out;
}

// Inverse of gNatural, reading from the highest digit down: for 2, 1 the accumulator goes 0, 1,
// 258. An empty list gives zero.
platform::Integer hNatural(const std::vector<std::uint8_t>& ws) {
  platform::Integer acc(0);
  for (std::size_t i = ws.size(); i > 0; --i) acc = acc * platform::Integer(256) + platform::Integer(ws[i - 1]);
  return acc;
}

FunTable<platform::Integer, AnyResult> functionInteger(std::function<AnyResult(const platform::Integer&)> f) {
  using platform::Integer;
  using W = std::vector<std::uint8_t>;
  using E = platform::Either<W, W>;
  // Negative numbers are stored as -n - 1 on the left, so zero has only one form. For example, -1
  // becomes an empty left list, and -257 becomes the digits of 256 and returns as -(256 + 1).
  return functionMap<E, Integer, AnyResult>(
      [](const Integer& n) { return n.isNegative() ? E::makeLeft(gNatural(-n - Integer(1))) : E::makeRight(gNatural(n)); },
      [](const E& e) { return e.isLeft() ? -(hNatural(e.left()) + Integer(1)) : hNatural(e.right()); }, std::move(f));
}

// Defines build for each type in the list, so the table code for those types is instantiated here,
// with results erased to AnyResult.
#define ASSAYON_COMPILED_TABLE_(T)                                                                  \
  FunTable<T, AnyResult> internal::CompiledTable<T>::build(std::function<AnyResult(const T&)> f) { \
    return Function<T>::function<AnyResult>(std::move(f));                                          \
  }
ASSAYON_COMPILED_TABLES_(ASSAYON_COMPILED_TABLE_)
#undef ASSAYON_COMPILED_TABLE_

}  // namespace assayon
