#pragma once
// Shrinkable, printable generated functions.
//
// `FunTable<A, C>` is the table `:->` from A to C, one of six alternatives:
//   Pair   a table of the first component whose results are tables of the second
//   Plus   (`:+:`) a left and a right table, for platform::Either arguments
//   Unit   the one result, for the unit argument std::monostate
//   Nil    no entries (the default answers)
//   Table  an explicit entry list with a captured equality
//   Map    a table of an intermediate type, with forward and backward conversions
// Subtables and results are made on first use and then shared, so a lookup
// builds only the path it follows and unbounded tables (lists, big integers,
// text) cost what is explored. `Function<T>::function(f)` turns a plain
// function into its table; `Fun<A, C>` pairs a table with a default and the
// `Shrunk` flag, printing "<fun>" until the last shrink step.
//
// The nodes (Function/Erased.hpp) know neither their argument type nor their
// result type: they are `internal::AnyTable`s, compiled once in the library
// (Function.cpp), that reach an argument through a `const void*` and a small
// description of its shape (`SumOps`, `PairOps`, `Arrows`, an equality), and
// hold arguments and results in `AnyResult` boxes. `FunTable<A, C>` is a typed view of one: it
// passes the argument's address to a lookup and unboxes what the node lists
// and finds. `function<T, C>` builds every table once at the result type
// `AnyResult` (the results are the boxes themselves) and sees it at the type
// asked for (`functionErased`, `seenAs`), so that a type's table, and the code
// for it, is the same whatever result type it serves.
//
// Interface (specialise the class template, or call the builders):
//   Function<T>:  template <class C> static FunTable<T, C> function(std::function<C(const T&)>);
//   function<T, C>(f), functionOf<T>(f)  T's table of f
//   functionMap<B, A, C>(g, h, f)        A's table through B's (g: A to B, h back)
//   functionPairWith, functionEitherWith, functionBoundedEnum,
//   functionIntegral, functionRealFrac, functionShow, functionVoid,
//   genericFunction                      the tables the instances are made of
//   tables: table, abstract, showFunction, shrinkFun, fmap, replace;
//   Fun: mkFun, applyFun (apply), applyFun2, applyFun3, Fn, Fn2, Fn3, fmap, replace.
// This header holds the tables, Fun and the builders; the instances are in
// parts that it includes at its end, one a family (a part included on its
// own brings this header whole): Function/Scalars.hpp, Function/Texts.hpp,
// Function/Tuples.hpp (with std::monostate, Either and std::variant),
// Function/Described.hpp, Function/Containers.hpp (the standard and the
// platform's containers) and Function/Vocabulary.hpp (the platform's
// wrappers, Fixed and Void).

#include "Arbitrary.hpp"
#include "Gen.hpp"
#include "Function/Erased.hpp"

#include <platform/values/either.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/forms/show.hpp>
#include <platform/values/tagged.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace assayon {

// A view of an erased table with arguments of type A and results of type C.
template <class A, class C>
class FunTable {
 public:
  FunTable() = default;  // Nil
  explicit FunTable(internal::AnyTable t) : t_(std::move(t)) {}

  TableKind kind() const { return t_.kind(); }
  bool isNil() const { return t_.isNil(); }
  // The result of the first entry for x, if any.
  std::optional<C> lookup(const A& x) const {
    std::optional<AnyResult> r = t_.lookup(&x);
    if (!r) return std::nullopt;
    return internal::unboxResult<C>(*r);
  }
  Shrinks<std::pair<A, C>> entries() const {
    return platform::lazylist::map(
        [](const std::pair<AnyResult, AnyResult>& e) {
          return std::make_pair(e.first.template as<A>(), internal::unboxResult<C>(e.second));
        },
        t_.entries());
  }
  Shrinks<FunTable> shrinkWith(const ResultShrinker<C>& s) const {
    ResultShrinker<AnyResult> boxed;
    if constexpr (std::is_same_v<C, AnyResult>) {
      boxed = s;
    } else {
      boxed = [s](const AnyResult& b) {
        return platform::lazylist::map([](const C& c) { return AnyResult::of(c); }, s(b.template as<C>()));
      };
    }
    return platform::lazylist::map([](const internal::AnyTable& t) { return FunTable(t); }, t_.shrinkWith(boxed));
  }
  const internal::AnyTable& erased() const { return t_; }

 private:
  internal::AnyTable t_;
};

template <class A, class C>
FunTable<A, C> Nil() {
  return FunTable<A, C>();
}

// ---- the alternatives -----------------------------------------------------------------

// The constructors (each field a value made on first use).
template <class C>
FunTable<std::monostate, C> Unit(platform::Lazy<C> c) {
  return FunTable<std::monostate, C>(internal::unitTable(internal::boxLazy(std::move(c))));
}
template <class C>
FunTable<std::monostate, C> Unit(C c) {
  return FunTable<std::monostate, C>(internal::unitTable(platform::Lazy<AnyResult>::ready(internal::boxResult(std::move(c)))));
}
template <class L, class R, class C>
FunTable<platform::Either<L, R>, C> Plus(platform::Lazy<FunTable<L, C>> l, platform::Lazy<FunTable<R, C>> r) {
  return FunTable<platform::Either<L, R>, C>(
      internal::plusTable(internal::sumOps<L, R>, internal::eraseLazy(std::move(l)), internal::eraseLazy(std::move(r))));
}
template <class L, class R, class C>
FunTable<platform::Either<L, R>, C> Plus(FunTable<L, C> l, FunTable<R, C> r) {
  return FunTable<platform::Either<L, R>, C>(internal::plusTable(internal::sumOps<L, R>,
                                                                 platform::Lazy<internal::AnyTable>::ready(l.erased()),
                                                                 platform::Lazy<internal::AnyTable>::ready(r.erased())));
}
template <class X, class Y, class C>
FunTable<std::pair<X, Y>, C> Pair(platform::Lazy<FunTable<X, FunTable<Y, C>>> p) {
  return FunTable<std::pair<X, Y>, C>(internal::pairTable(internal::pairOps<X, Y, C>, internal::eraseLazy(std::move(p))));
}
template <class X, class Y, class C>
FunTable<std::pair<X, Y>, C> Pair(FunTable<X, FunTable<Y, C>> p) {
  return FunTable<std::pair<X, Y>, C>(
      internal::pairTable(internal::pairOps<X, Y, C>, platform::Lazy<internal::AnyTable>::ready(p.erased())));
}
template <class A, class C>
FunTable<A, C> Table(std::function<bool(const A&, const A&)> eq, std::vector<std::pair<A, platform::Lazy<C>>> xs) {
  std::vector<internal::AnyEntry> ys;
  ys.reserve(xs.size());
  for (auto& [a, c] : xs) ys.emplace_back(AnyResult::of(std::move(a)), internal::boxLazy(std::move(c)));
  return FunTable<A, C>(internal::listTable(internal::argEq(std::move(eq)), std::move(ys)));
}
template <class A, class C>
FunTable<A, C> Table(std::vector<std::pair<A, C>> xs) {
  std::vector<internal::AnyEntry> ys;
  ys.reserve(xs.size());
  for (auto& [a, c] : xs)
    ys.emplace_back(AnyResult::of(std::move(a)), platform::Lazy<AnyResult>::ready(internal::boxResult(std::move(c))));
  return FunTable<A, C>(internal::listTable(internal::equalArgs<A>, std::move(ys)));
}
template <class A, class I, class C>
FunTable<A, C> Map(std::function<I(const A&)> g, std::function<A(const I&)> h, platform::Lazy<FunTable<I, C>> p) {
  return FunTable<A, C>(internal::mapTable(std::make_shared<const internal::TypedArrows<A, I>>(std::move(g), std::move(h)),
                                           internal::eraseLazy(std::move(p))));
}

// ---- shrinking ----------------------------------------------------------------------------

template <class A, class C>
Shrinks<FunTable<A, C>> shrinkFun(const ResultShrinker<C>& s, const FunTable<A, C>& t) {
  return t.shrinkWith(s);
}
// ---- listing, reading back, printing, mapping --------------------------------------------

template <class A, class C>
Shrinks<std::pair<A, C>> table(const FunTable<A, C>& t) {
  return t.entries();
}

// The plain function: the table's answer, or the default.
template <class A, class C>
std::function<C(const A&)> abstract(FunTable<A, C> t, C d) {
  return [t = std::move(t), d = std::move(d)](const A& x) {
    auto r = t.lookup(x);
    return r ? std::move(*r) : d;
  };
}

// "{x->c, ..., _->d}"; an unbounded table gives an unbounded text.
template <class A, class C>
std::string showFunction(const FunTable<A, C>& t, const std::optional<C>& d) {
  std::string out = "{";
  bool first = true;
  for (const auto& [x, c] : t.entries()) {
    if (!first) out += ", ";
    first = false;
    platform::showsPrec(0, x, out);
    out += "->";
    platform::showsPrec(0, c, out);
  }
  if (d) {
    if (!first) out += ", ";
    out += "_->";
    platform::showsPrec(0, *d, out);
  }
  out += "}";
  return out;
}

template <class F, class A, class C>
auto fmap(F k, const FunTable<A, C>& t) {
  using D = std::decay_t<std::invoke_result_t<F&, const C&>>;
  if (t.isNil()) return FunTable<A, D>();
  return FunTable<A, D>(internal::mappedTable(t.erased(), [k = std::move(k)](const AnyResult& c) {
    return internal::boxResult<D>(k(internal::unboxResult<C>(c)));
  }));
}
template <class X, class A, class C>
FunTable<A, std::decay_t<X>> replace(X x, const FunTable<A, C>& t) {
  return fmap([x](const C&) { return x; }, t);
}

// ---- Fun -------------------------------------------------------------------------------------

enum class Shrunk { Shrunk = 0, NotShrunk = 1 };

template <class A, class C>
struct Fun {
  FunTable<A, C> table;
  C def;
  Shrunk shrunk = Shrunk::NotShrunk;
  std::function<C(const A&)> fn;
};

template <class A, class C>
Fun<A, C> mkFun(FunTable<A, C> p, C d, Shrunk s = Shrunk::NotShrunk) {
  auto f = abstract(p, d);
  return Fun<A, C>{std::move(p), std::move(d), s, std::move(f)};
}

template <class A, class C>
const std::function<C(const A&)>& applyFun(const Fun<A, C>& f) {
  return f.fn;
}
template <class A, class C>
const std::function<C(const A&)>& apply(const Fun<A, C>& f) {
  return f.fn;
}
template <class X, class Y, class C>
C applyFun2(const Fun<std::pair<X, Y>, C>& f, X a, Y b) {
  return f.fn(std::pair<X, Y>(std::move(a), std::move(b)));
}
template <class X, class Y, class Z, class C>
C applyFun3(const Fun<std::tuple<X, Y, Z>, C>& f, X a, Y b, Z c) {
  return f.fn(std::tuple<X, Y, Z>(std::move(a), std::move(b), std::move(c)));
}
// The views: the plain function, and its two- and three-argument forms.
template <class A, class C>
std::function<C(const A&)> Fn(const Fun<A, C>& f) {
  return f.fn;
}
template <class X, class Y, class C>
std::function<C(X, Y)> Fn2(const Fun<std::pair<X, Y>, C>& f) {
  return [f](X a, Y b) { return applyFun2(f, std::move(a), std::move(b)); };
}
template <class X, class Y, class Z, class C>
std::function<C(X, Y, Z)> Fn3(const Fun<std::tuple<X, Y, Z>, C>& f) {
  return [f](X a, Y b, Z c) { return applyFun3(f, std::move(a), std::move(b), std::move(c)); };
}

template <class F, class A, class C>
auto fmap(F k, const Fun<A, C>& f) {
  using D = std::decay_t<std::invoke_result_t<F&, const C&>>;
  auto g = f.fn;
  return Fun<A, D>{fmap(k, f.table), k(f.def), f.shrunk, [g, k](const A& x) { return k(g(x)); }};
}
template <class X, class A, class C>
Fun<A, std::decay_t<X>> replace(X x, const Fun<A, C>& f) {
  using D = std::decay_t<X>;
  return Fun<A, D>{replace(x, f.table), x, f.shrunk, [x](const A&) { return x; }};
}


// ---- tables built once, at a boxed result type -------------------------------------------
//
// A list's table hangs a table of the rest under each element, so the
// element's table is wanted at the result type "table of the rest". When
// the element type holds lists of itself (a JSON value's arrays, a tree's
// children), each level would want the element's table at a new result type
// and the C++ types would nest without end; even when they end, every level
// of nesting would build its argument's whole table again at a new type.
// So a table is built once, at the result type AnyResult, and seen at every
// other result type: the view unboxes the results it hands out and boxes the
// candidates of the result shrinker it is given.

// A table built at AnyResult, seen at the result type C of its boxes.
template <class C, class A>
FunTable<A, C> seenAs(FunTable<A, AnyResult> t) {
  return FunTable<A, C>(t.erased());
}

// The table of f, built by `build` (a std::function<AnyResult(const A&)> to
// FunTable<A, AnyResult>) over f's results boxed.
template <class A, class C, class Build>
FunTable<A, C> functionErased(Build build, std::function<C(const A&)> f) {
  if constexpr (std::is_same_v<C, AnyResult>) {
    return build(std::move(f));
  } else {
    return seenAs<C>(build(std::function<AnyResult(const A&)>([f = std::move(f)](const A& x) { return AnyResult::of(f(x)); })));
  }
}

// ---- the Function interface -------------------------------------------------------------------

// Function<T>: template <class C> static FunTable<T, C> function(std::function<C(const T&)>).
template <class T, class = void>
struct Function;

// Every table is built at AnyResult and seen at the result type asked for,
// so that a type's table has one C++ type, whatever tables hang it: a pair's
// first component is wanted at "table of the second", a list's elements at
// "table of the rest", and without the box every level of nesting would
// build the whole table of its argument again at a new result type.
namespace internal {
// The types whose table at AnyResult the library compiles once (the list is
// at the end of this header): the standard types most tables end in, so that
// a unit that builds a table of its own type compiles only that type's part.
template <class T>
struct CompiledTable : std::false_type {};
}  // namespace internal

template <class T, class C>
FunTable<T, C> function(std::function<C(const T&)> f) {
  if constexpr (internal::CompiledTable<T>::value) {
    return functionErased<T, C>(internal::CompiledTable<T>::build, std::move(f));
  } else {
    return functionErased<T, C>(
        [](std::function<AnyResult(const T&)> k) { return Function<T>::template function<AnyResult>(std::move(k)); },
        std::move(f));
  }
}
template <class T, class F>
auto functionOf(F f) {
  using C = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return function<T, C>(std::function<C(const T&)>(std::move(f)));
}

// Map g h (b's table of f∘h), the inner table made on first use.
template <class A, class B, class C, class Builder>
FunTable<A, C> functionMapWith(Builder builder, std::function<B(const A&)> g, std::function<A(const B&)> h,
                               std::function<C(const A&)> f) {
  platform::Lazy<internal::AnyTable> p([builder, h, f]() {
    return builder(std::function<C(const B&)>([h, f](const B& y) { return f(h(y)); })).erased();
  });
  return FunTable<A, C>(
      internal::mapTable(std::make_shared<const internal::TypedArrows<A, B>>(std::move(g), std::move(h)), std::move(p)));
}
template <class B, class A, class C>
FunTable<A, C> functionMap(std::function<B(const A&)> g, std::function<A(const B&)> h, std::function<C(const A&)> f) {
  return functionMapWith<A, B, C>([](std::function<C(const B&)> k) { return function<B, C>(std::move(k)); }, std::move(g),
                                  std::move(h), std::move(f));
}

template <class A, class B, class C, class BA, class BB>
FunTable<std::pair<A, B>, C> functionPairWith(BA ba, BB bb, std::function<C(const std::pair<A, B>&)> f) {
  platform::Lazy<internal::AnyTable> outer([ba, bb, f]() {
    return ba(std::function<FunTable<B, C>(const A&)>([bb, f](const A& x) {
             return bb(std::function<C(const B&)>([f, x](const B& y) { return f(std::pair<A, B>(x, y)); }));
           }))
        .erased();
  });
  return FunTable<std::pair<A, B>, C>(internal::pairTable(internal::pairOps<A, B, C>, std::move(outer)));
}
template <class A, class B, class C, class BA, class BB>
FunTable<platform::Either<A, B>, C> functionEitherWith(BA ba, BB bb, std::function<C(const platform::Either<A, B>&)> f) {
  using E = platform::Either<A, B>;
  platform::Lazy<internal::AnyTable> l(
      [ba, f]() { return ba(std::function<C(const A&)>([f](const A& x) { return f(E::makeLeft(x)); })).erased(); });
  platform::Lazy<internal::AnyTable> r(
      [bb, f]() { return bb(std::function<C(const B&)>([f](const B& y) { return f(E::makeRight(y)); })).erased(); });
  return FunTable<E, C>(internal::plusTable(internal::sumOps<A, B>, std::move(l), std::move(r)));
}

template <class T>
struct FunctionBuilder {
  template <class C>
  FunTable<T, C> operator()(std::function<C(const T&)> f) const {
    return function<T, C>(std::move(f));
  }
};

// Table of every value from the least to the greatest, in order.
template <class T, class C>
FunTable<T, C> functionBoundedEnum(std::function<C(const T&)> f) {
  static const std::vector<T> keys = [] {
    std::vector<T> ks;
    for (long long i = Enumerable<T>::fromEnum(Enumerable<T>::minBound); i <= Enumerable<T>::fromEnum(Enumerable<T>::maxBound); ++i)
      ks.push_back(Enumerable<T>::toEnum(i));
    return ks;
  }();
  std::vector<internal::AnyEntry> xs;
  xs.reserve(keys.size());
  for (const T& k : keys)
    xs.emplace_back(AnyResult::of(k), platform::Lazy<AnyResult>([f, k]() { return internal::boxResult<C>(f(k)); }));
  return FunTable<T, C>(internal::listTable(internal::equalArgs<T>, std::move(xs)));
}

// The table of a type with no values.
template <class T, class C, class Elim>
FunTable<T, C> functionVoid(Elim) {
  return FunTable<T, C>();
}

// Bytes of a natural number, least significant first, and back.
ASSAYON_API std::vector<std::uint8_t> gNatural(const platform::Integer& n);
ASSAYON_API platform::Integer hNatural(const std::vector<std::uint8_t>& ws);

template <class T, class C>
FunTable<T, C> functionIntegral(std::function<C(const T&)> f) {
  return functionMap<platform::Integer, T, C>(
      [](const T& x) { return platform::Integer(x); },
      [](const platform::Integer& i) {
        if constexpr (std::is_same_v<T, platform::Integer>)
          return i;
        else
          return i.template wrapTo<T>();
      },
      std::move(f));
}

template <class T, class C>
FunTable<T, C> functionRealFrac(std::function<C(const T&)> f) {
  return functionMap<platform::Rational, T, C>([](const T& x) { return internal::RealFrac<T>::toRational(x); },
                                               [](const platform::Rational& q) { return internal::RealFrac<T>::fromRational(q); },
                                               std::move(f));
}

// Through the printed form and reading it back.
template <class T, class C>
FunTable<T, C> functionShow(std::function<C(const T&)> f) {
  return functionMap<std::string, T, C>([](const T& x) { return platform::show(x); },
                                        [](const std::string& s) {
                                          auto v = platform::read<T>(s);
                                          if (!v) throw ErrorCall("Prelude.read: no parse");
                                          return *v;
                                        },
                                        std::move(f));
}

// ---- generated tables and functions --------------------------------------------------------

// The plain function generator on the whole seed, turned into its table.
template <class A, class C>
struct Arbitrary<FunTable<A, C>> {
  static Gen<FunTable<A, C>> arbitrary() {
    return fmap([](std::function<C(A)> f) { return function<A, C>(std::function<C(const A&)>(std::move(f))); },
                functionGen<A, C>(assayon::arbitrary<C>()));
  }
  static Shrinks<FunTable<A, C>> shrink(const FunTable<A, C>& t) { return shrinkFun<A, C>(Shrinker<C>{}, t); }
};

// The table on left(r), the default on left(right(r)).
template <class A, class C>
struct Arbitrary<Fun<A, C>> {
  static Gen<Fun<A, C>> arbitrary() {
    return Gen<Fun<A, C>>([gt = assayon::arbitrary<FunTable<A, C>>(), gd = assayon::arbitrary<C>()](const AssayonGen& r,
                                                                                                long long n) {
      FunTable<A, C> p = gt.unGen(left(r), n);
      C d = gd.unGen(left(right(r)), n);
      return mkFun(std::move(p), std::move(d));
    });
  }
  // Smaller tables, then smaller defaults, then (once) the same function
  // marked Shrunk.
  static Shrinks<Fun<A, C>> shrink(const Fun<A, C>& f) {
    using P = std::pair<FunTable<A, C>, C>;
    ResultShrinker<C> sc = Shrinker<C>{};
    auto pairs = internal::pairShrink([sc](const FunTable<A, C>& t) { return t.shrinkWith(sc); }, Shrinker<C>{}, P(f.table, f.def));
    auto smaller = internal::mapL([](const P& p) { return mkFun(p.first, p.second); }, pairs);
    if (f.shrunk == Shrunk::Shrunk) return smaller;
    return internal::appendLazy(smaller, [f]() { return internal::single(Fun<A, C>{f.table, f.def, Shrunk::Shrunk, f.fn}); });
  }
};

}  // namespace assayon

template <class A, class C>
struct platform::Show<assayon::FunTable<A, C>> {
  static void showsPrec(int, const assayon::FunTable<A, C>& t, std::string& out) {
    out += assayon::showFunction(t, std::optional<C>());
  }
};
template <class A, class C>
struct platform::Show<assayon::Fun<A, C>> {
  static void showsPrec(int, const assayon::Fun<A, C>& f, std::string& out) {
    if (f.shrunk == assayon::Shrunk::NotShrunk)
      out += "<fun>";
    else
      out += assayon::showFunction(f.table, std::optional<C>(f.def));
  }
};

#include "Function/Scalars.hpp"
#include "Function/Texts.hpp"
#include "Function/Tuples.hpp"
#include "Function/Described.hpp"
#include "Function/Containers.hpp"
#include "Function/Vocabulary.hpp"

// The tables compiled into the library: X(type) for each.
#define ASSAYON_COMPILED_TABLES_(X)                                                                                          \
  X(std::monostate) X(bool) X(int) X(long long) X(double) X(char32_t) X(std::string) X(std::u32string)           \
  X(std::vector<int>) X(std::vector<long long>) X(std::vector<char32_t>) X(std::optional<int>) X(platform::Rational)

namespace assayon::internal {
#define ASSAYON_COMPILED_TABLE_(T)                                                            \
  template <>                                                                                 \
  struct CompiledTable<T> : std::true_type {                                                  \
    ASSAYON_API static FunTable<T, AnyResult> build(std::function<AnyResult(const T&)> f); \
  };
ASSAYON_COMPILED_TABLES_(ASSAYON_COMPILED_TABLE_)
#undef ASSAYON_COMPILED_TABLE_
}  // namespace assayon::internal
