// Filterable and prunable combinators, built from their components' records:
// Compose (positions (outer, inner)), functor::Sum and functor::Product
// (positions Either<first's, second's>), IdentityT, Backwards (effects in
// the wrapped order) and Reverse (effects from the back, through
// BackwardsEffect; positions and places kept). None walks elements itself.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_COMBINATORS_HPP
#define PRUNABLE_INTERNAL_COMBINATORS_HPP

#include <platform/functional/functors.hpp>

namespace prunable::internal {

// A container F of inner filterables: X holds F's container of them at
// Get::get(x), and Wrap::make(F's container of results) rebuilds an X. Each
// operation runs on every inner one through F's map, and through F's
// traversal inside the effect. Serves Compose and the generic Compose1.
template <class F, class Get, class Wrap>
struct InnerRecords {
  // A named step instead of a lambda, so the effect's map over it is one type per Wrap, whatever
  // step the caller passes.
  struct Rewrap {
    template <class Outer>
    auto operator()(Outer&& o) const {
      return Wrap::make(std::forward<Outer>(o));
    }
  };
  // The outer container keeps its shape; dropping happens inside each inner one. With an outer
  // vector {{1, 2}, {3}} and an h that keeps even numbers, the result is {{2}, {}}: the emptied
  // inner vector stays in its place.
  template <class H, class X>
  static auto mapMaybe(H&& h, const X& x) {
    return Wrap::make(inEach([&](const auto& in) { return prunable::mapMaybe(h, in); }, x));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return Wrap::make(inEach([](const auto& in) { return prunable::catMaybes(in); }, x));
  }
  // Goes through prunable::filter rather than mapMaybe, so an inner record that gives its own
  // filter has it used; otherwise that free function falls back to mapMaybe by itself.
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return Wrap::make(inEach([&](const auto& in) { return prunable::filter(p, in); }, x));
  }
  // The step given to F's traversal is itself effectful: it prunes one inner container within E.
  // Effects therefore follow F's traversal order outside and the inner container's own order
  // inside.
  template <class E, class H, class X>
  static auto pruneIn(H&& h, const X& x) {
    return inEachIn<E>([&](const auto& in) { return prunable::pruneIn<E>(h, in); }, x);
  }
  // Kept apart from pruneIn so that an inner record's own pruneMIn is reached. An inner record
  // without one still works, because prunable::pruneMIn then calls pruneIn.
  template <class E, class H, class X>
  static auto pruneMIn(H&& h, const X& x) {
    return inEachIn<E>([&](const auto& in) { return prunable::pruneMIn<E>(h, in); }, x);
  }
  template <class E, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return inEachIn<E>([&](const auto& in) { return prunable::filterAIn<E>(p, in); }, x);
  }

 private:
  // op on every inner one; inside the effect E, rebuilt.
  template <class Op, class X>
  static auto inEach(Op&& op, const X& x) {
    // Uses F's plain Functor, so F needs no Filterable record of its own; the containers inside it
    // do.
    return platform::Functor<F>::fmap(std::forward<Op>(op), Get::get(x));
  }
  template <class E, class Op, class X>
  static auto inEachIn(Op&& op, const X& x) {
    // Rebuilding is mapped over the finished traversal, so Wrap::make receives the whole outer
    // container of results and adds no effect of its own.
    return platform::Effect<E>::map(
        Rewrap{}, platform::Traversable<F>::template traverseIn<E>(std::forward<Op>(op), Get::get(x)));
  }
};

// Returns a reference to the wrapped container, so reading it copies nothing; the result is usable
// as long as x lives.
struct GetCompose {
  template <class X>
  static const auto& get(const X& x) {
    return x.getCompose;
  }
};
// The element type is peeled off in two layers, since Outer is F's container of G's containers.
// For a vector of std::optional<int>, the first ElemFor gives std::optional<int> and the second
// gives int, so the result is a Compose over int.
template <class F, class G>
struct MakeCompose {
  template <class Outer>
  static auto make(Outer&& outer) {
    return platform::Compose<F, G, ElemFor<ElemFor<Outer>>>{std::forward<Outer>(outer)};
  }
};

// Adds the position-aware operations to the inherited ones. Rewrap has to be named again here
// because the base depends on F and G, and unqualified lookup does not search such a base. There
// is no ipruneMIn, so the free ipruneMIn falls back to ipruneIn below.
template <class F, class G>
struct ComposeRecords : InnerRecords<F, GetCompose, MakeCompose<F, G>> {
  using Index = std::pair<platform::IndexOf<F>, platform::IndexOf<G>>;
  using Rewrap = typename ComposeRecords::InnerRecords::Rewrap;
  template <class Outer>
  static auto wrap(Outer&& outer) {
    return MakeCompose<F, G>::make(std::forward<Outer>(outer));
  }

  // F's imap supplies the outer position i, and the inner imapMaybe supplies j; h sees them
  // joined. In {{a, b}, {c}} held as a vector of vectors, c reaches h at (1, 0). Outer positions
  // cannot shift, as no inner container is removed.
  template <class H, class X>
  static auto imapMaybe(H&& h, const X& x) {
    return wrap(platform::FunctorWithIndex<F>::imap(
        [&](const auto& i, const auto& inner) {
          return prunable::imapMaybe([&](const auto& j, const auto& a) { return h(Index(i, j), a); }, inner);
        },
        x.getCompose));
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& x) {
    return wrap(platform::FunctorWithIndex<F>::imap(
        [&](const auto& i, const auto& inner) {
          return prunable::ifilter([&](const auto& j, const auto& a) { return p(Index(i, j), a); }, inner);
        },
        x.getCompose));
  }
  // The indexed traversal of F runs one inner ipruneIn for each inner container, all in the same
  // E, so the effects of one inner container are sequenced as a single step of the outer
  // traversal.
  template <class E, class H, class X>
  static auto ipruneIn(H&& h, const X& x) {
    return platform::Effect<E>::map(
        Rewrap{}, platform::TraversableWithIndex<F>::template itraverseIn<E>(
                       [&](const auto& i, const auto& inner) {
                         return prunable::ipruneIn<E>([&](const auto& j, const auto& a) { return h(Index(i, j), a); },
                                                      inner);
                       },
                       x.getCompose));
  }
  // Here p yields a bool inside E, not an optional; the inner ifilterAIn turns that bool into
  // keeping or dropping a.
  template <class E, class P, class X>
  static auto ifilterAIn(P&& p, const X& x) {
    return platform::Effect<E>::map(
        Rewrap{}, platform::TraversableWithIndex<F>::template itraverseIn<E>(
                       [&](const auto& i, const auto& inner) {
                         return prunable::ifilterAIn<E>(
                             [&](const auto& j, const auto& a) { return p(Index(i, j), a); }, inner);
                       },
                       x.getCompose));
  }
};

// Two filterables side by side: X holds them at Sides::first(x) and
// Sides::second(x), and Sides::make(first's result, second's result)
// rebuilds an X. Each operation runs on both, the first's effects before the
// second's. Serves functor::Product and the generic Product1.
template <class Sides>
struct BothRecords {
  // The joining step for liftA2. It moves out of both arguments, even when they arrive as lvalues,
  // so the caller must be done with the results it hands over.
  static auto joined() {
    return [](auto&& l, auto&& r) { return Sides::make(std::move(l), std::move(r)); };
  }
  // Both calls are arguments of one function call, and C++ leaves their order open. An h with side
  // effects of its own must not count on the first side being visited before the second; the
  // effectful forms below are the ones that fix an order.
  template <class H, class X>
  static auto mapMaybe(H&& h, const X& x) {
    return Sides::make(prunable::mapMaybe(h, Sides::first(x)), prunable::mapMaybe(h, Sides::second(x)));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return Sides::make(prunable::catMaybes(Sides::first(x)), prunable::catMaybes(Sides::second(x)));
  }
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return Sides::make(prunable::filter(p, Sides::first(x)), prunable::filter(p, Sides::second(x)));
  }
  // The second side is passed as a callable, not as a finished computation: its prune starts when
  // liftA2 calls it. Passing the result directly would start both sides before liftA2 had any say
  // in the order.
  template <class E, class H, class X>
  static auto pruneIn(H&& h, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::pruneIn<E>(h, Sides::first(x)),
                                       [&] { return prunable::pruneIn<E>(h, Sides::second(x)); });
  }
  template <class E, class H, class X>
  static auto pruneMIn(H&& h, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::pruneMIn<E>(h, Sides::first(x)),
                                       [&] { return prunable::pruneMIn<E>(h, Sides::second(x)); });
  }
  template <class E, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::filterAIn<E>(p, Sides::first(x)),
                                       [&] { return prunable::filterAIn<E>(p, Sides::second(x)); });
  }
};

template <class F, class G>
struct ProductSides {
  template <class X>
  static const auto& first(const X& x) {
    return x.first;
  }
  template <class X>
  static const auto& second(const X& x) {
    return x.second;
  }
  // The element type is read from the first side's result alone, so the second side must hold the
  // same type. An h that turns int into std::optional<long> gives long on both sides, and the
  // Product is over long.
  template <class L, class R>
  static auto make(L&& l, R&& r) {
    return platform::functor::Product<F, G, ElemFor<L>>{std::forward<L>(l), std::forward<R>(r)};
  }
};

// The position says which side an element came from as well as where it stood there. The base
// depends on F and G, so joined is brought in by name for the unqualified uses below.
template <class F, class G>
struct ProductRecords : BothRecords<ProductSides<F, G>> {
  using Index = platform::Either<platform::IndexOf<F>, platform::IndexOf<G>>;
  using ProductRecords::BothRecords::joined;
  template <class L, class R>
  static auto pair(L&& l, R&& r) {
    return ProductSides<F, G>::make(std::forward<L>(l), std::forward<R>(r));
  }
  // Adapts a step that expects the combined position to one that takes the first side's own.
  // Position 0 of the first side reaches h as makeLeft(0), and position 0 of the second as
  // makeRight(0), so the two stay distinct. The adapter refers to h and must not outlive it.
  template <class H>
  static auto onLeft(H& h) {
    return [&h](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); };
  }
  template <class H>
  static auto onRight(H& h) {
    return [&h](const auto& j, const auto& a) { return h(Index::makeRight(j), a); };
  }
  template <class H, class X>
  static auto imapMaybe(H&& h, const X& x) {
    return pair(prunable::imapMaybe(onLeft(h), x.first), prunable::imapMaybe(onRight(h), x.second));
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& x) {
    return pair(prunable::ifilter(onLeft(p), x.first), prunable::ifilter(onRight(p), x.second));
  }
  template <class E, class H, class X>
  static auto ipruneIn(H&& h, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::ipruneIn<E>(onLeft(h), x.first),
                                       [&] { return prunable::ipruneIn<E>(onRight(h), x.second); });
  }
  // Given separately from ipruneIn so that each side can use its own ipruneMIn where its record
  // has one.
  template <class E, class H, class X>
  static auto ipruneMIn(H&& h, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::ipruneMIn<E>(onLeft(h), x.first),
                                       [&] { return prunable::ipruneMIn<E>(onRight(h), x.second); });
  }
  template <class E, class P, class X>
  static auto ifilterAIn(P&& p, const X& x) {
    return platform::Effect<E>::liftA2(joined(), prunable::ifilterAIn<E>(onLeft(p), x.first),
                                       [&] { return prunable::ifilterAIn<E>(onRight(p), x.second); });
  }
};

// Derives from the product's records for Index, onLeft and onRight, and hides the operations that
// run both sides. An operation added to BothRecords or ProductRecords needs a counterpart here, or
// a Sum would inherit a version that expects two sides to be present.
template <class F, class G>
struct SumRecords : ProductRecords<F, G> {
  using Base = ProductRecords<F, G>;
  using Index = typename Base::Index;
  template <class L>
  static auto inL(L&& l) {
    return platform::functor::Sum<F, G, ElemFor<L>>::inL(std::forward<L>(l));
  }
  template <class R>
  static auto inR(R&& r) {
    return platform::functor::Sum<F, G, ElemFor<R>>::inR(std::forward<R>(r));
  }
  // Lifts inL into a callable for the effect's map; toR does the same for the other side.
  static auto toL() {
    return [](auto&& l) { return inL(std::move(l)); };
  }
  static auto toR() {
    return [](auto&& r) { return inR(std::move(r)); };
  }
  // Op is the operation on one side; only the present side runs.
  template <class Op, class X>
  static auto pure_(Op&& op, const X& x) {
    using Out = decltype(inL(op(x.left(), std::true_type{})));
    // Out is worked out from the left branch in an unevaluated decltype, so x.left() is not called
    // when the right side is present. Both branches must give the same type, which means op has to
    // produce the same element type on either side. The true_type or false_type argument tells op
    // at compile time which side it has.
    return x.isInL() ? Out(inL(op(x.left(), std::true_type{}))) : Out(inR(op(x.right(), std::false_type{})));
  }
  // As in pure_, the left side fixes the return type and the right side's computation must convert
  // to it. The absent side contributes no effects.
  template <class E, class Op, class X>
  static auto effectful(Op&& op, const X& x) {
    using Out = decltype(platform::Effect<E>::map(toL(), op(x.left(), std::true_type{})));
    if (x.isInL()) return Out(platform::Effect<E>::map(toL(), op(x.left(), std::true_type{})));
    return Out(platform::Effect<E>::map(toR(), op(x.right(), std::false_type{})));
  }
  // Chosen by overload rather than by a run-time test, because the two adapters are different
  // types. An element at position 2 of a present right side reaches h as makeRight(2).
  template <class H>
  static auto side(H& h, std::true_type) {
    return Base::onLeft(h);
  }
  template <class H>
  static auto side(H& h, std::false_type) {
    return Base::onRight(h);
  }

  // The side tag goes unused here and in the other operations without positions; those with
  // positions pass it to side.
  template <class H, class X>
  static auto mapMaybe(H&& h, const X& x) {
    return pure_([&](const auto& c, auto) { return prunable::mapMaybe(h, c); }, x);
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return pure_([&](const auto& c, auto) { return prunable::catMaybes(c); }, x);
  }
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return pure_([&](const auto& c, auto) { return prunable::filter(p, c); }, x);
  }
  template <class E, class H, class X>
  static auto pruneIn(H&& h, const X& x) {
    return effectful<E>([&](const auto& c, auto) { return prunable::pruneIn<E>(h, c); }, x);
  }
  template <class E, class H, class X>
  static auto pruneMIn(H&& h, const X& x) {
    return effectful<E>([&](const auto& c, auto) { return prunable::pruneMIn<E>(h, c); }, x);
  }
  template <class E, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return effectful<E>([&](const auto& c, auto) { return prunable::filterAIn<E>(p, c); }, x);
  }
  template <class H, class X>
  static auto imapMaybe(H&& h, const X& x) {
    return pure_([&](const auto& c, auto s) { return prunable::imapMaybe(side(h, s), c); }, x);
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& x) {
    return pure_([&](const auto& c, auto s) { return prunable::ifilter(side(p, s), c); }, x);
  }
  template <class E, class H, class X>
  static auto ipruneIn(H&& h, const X& x) {
    return effectful<E>([&](const auto& c, auto s) { return prunable::ipruneIn<E>(side(h, s), c); }, x);
  }
  template <class E, class H, class X>
  static auto ipruneMIn(H&& h, const X& x) {
    return effectful<E>([&](const auto& c, auto s) { return prunable::ipruneMIn<E>(side(h, s), c); }, x);
  }
  template <class E, class P, class X>
  static auto ifilterAIn(P&& p, const X& x) {
    return effectful<E>([&](const auto& c, auto s) { return prunable::ifilterAIn<E>(side(p, s), c); }, x);
  }
};

// W<F, A> holding an F of A, reached by Field. Inner is the effect the
// wrapped operations run in: E itself, or BackwardsEffect<E> for Reverse.
template <class F, template <class, class> class W, class Field, template <class> class Inner>
struct WrapperRecords {
  using Index = platform::IndexOf<F>;
  // The element type comes from the result, not from x, since mapMaybe and pruneIn may change it.
  template <class C>
  static auto wrap(C&& c) {
    return W<F, ElemFor<C>>{std::forward<C>(c)};
  }
  static auto rewrap() {
    return [](auto&& c) { return wrap(std::move(c)); };
  }
  // The pure operations do not involve Inner, so a Reverse behaves here just like the container it
  // wraps.
  template <class H, class X>
  static auto mapMaybe(H&& h, const X& x) {
    return wrap(prunable::mapMaybe(h, Field::get(x)));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return wrap(prunable::catMaybes(Field::get(x)));
  }
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return wrap(prunable::filter(p, Field::get(x)));
  }
  template <class H, class X>
  static auto imapMaybe(H&& h, const X& x) {
    return wrap(prunable::imapMaybe(h, Field::get(x)));
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& x) {
    return wrap(prunable::ifilter(p, Field::get(x)));
  }
  // The prune runs in Inner<E>, yet its result goes straight to Effect<E>::map, so both effects
  // must represent their computations the same way. For a Reverse over {1, 2, 3}, the effects run
  // for 3, 2, 1, while the kept elements stay in the order 1, 2, 3.
  template <class E, class H, class X>
  static auto pruneIn(H&& h, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::pruneIn<Inner<E>>(h, Field::get(x)));
  }
  template <class E, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::filterAIn<Inner<E>>(p, Field::get(x)));
  }
  // Positions pass through untouched: h receives the wrapped container's own, also when the
  // effects run in reverse.
  template <class E, class H, class X>
  static auto ipruneIn(H&& h, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::ipruneIn<Inner<E>>(h, Field::get(x)));
  }
  template <class E, class P, class X>
  static auto ifilterAIn(P&& p, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::ifilterAIn<Inner<E>>(p, Field::get(x)));
  }
};
// An identity alias, needed because WrapperRecords takes its effect change as a template and not
// as a type.
template <class E>
using SameEffect = E;

// IdentityT and Backwards run the wrapped pruneM; Reverse's pruneM is its
// own prune (from the back).
template <class F, template <class, class> class W, class Field>
struct ForwardRecords : WrapperRecords<F, W, Field, SameEffect> {
  using Base = WrapperRecords<F, W, Field, SameEffect>;
  // Names E directly, which equals Inner<E> for these wrappers. Without this member the free
  // pruneMIn would settle for pruneIn and never reach the wrapped container's own pruneMIn.
  template <class E, class H, class X>
  static auto pruneMIn(H&& h, const X& x) {
    return platform::Effect<E>::map(Base::rewrap(), prunable::pruneMIn<E>(h, Field::get(x)));
  }
  template <class E, class H, class X>
  static auto ipruneMIn(H&& h, const X& x) {
    return platform::Effect<E>::map(Base::rewrap(), prunable::ipruneMIn<E>(h, Field::get(x)));
  }
};
struct GetReverse {
  template <class X>
  static const auto& get(const X& x) {
    return x.getReverse;
  }
};

}  // namespace prunable::internal

namespace prunable {

// One record serves all four interfaces by inheritance, and each free function picks out the
// operation it looks for. The records define mapMaybe, catMaybes, pruneIn, imapMaybe and ipruneIn
// themselves, so no functor or traversable base has to be named. Index is inherited too, and
// IndexFor reads it from PrunableWithIndex.
#define PRUNABLE_COMBINATOR_(PARAMS, TAG, ...)                \
  template <PARAMS>                                           \
  struct Filterable<TAG> : __VA_ARGS__ {};                    \
  template <PARAMS>                                           \
  struct Prunable<TAG> : __VA_ARGS__ {                        \
    using FilterableBase = Filterable<TAG>;                   \
  };                                                          \
  template <PARAMS>                                           \
  struct FilterableWithIndex<TAG> : __VA_ARGS__ {             \
    using FilterableBase = Filterable<TAG>;                   \
  };                                                          \
  template <PARAMS>                                           \
  struct PrunableWithIndex<TAG> : __VA_ARGS__ {               \
    using PrunableBase = Prunable<TAG>;                       \
  };

// Stands in for a comma inside the first two macro arguments, where a plain one would split the
// argument. The record comes last and is taken by __VA_ARGS__, so it can be written with ordinary
// commas.
#define PRUNABLE_COMMA_ ,
PRUNABLE_COMBINATOR_(class F PRUNABLE_COMMA_ class G, platform::ComposeTag<F PRUNABLE_COMMA_ G>,
                     internal::ComposeRecords<F, G>)
PRUNABLE_COMBINATOR_(class F PRUNABLE_COMMA_ class G, platform::ProductTag<F PRUNABLE_COMMA_ G>,
                     internal::ProductRecords<F, G>)
PRUNABLE_COMBINATOR_(class F PRUNABLE_COMMA_ class G, platform::SumTag<F PRUNABLE_COMMA_ G>,
                     internal::SumRecords<F, G>)
PRUNABLE_COMBINATOR_(class F, platform::IdentityTTag<F>,
                     internal::ForwardRecords<F, platform::IdentityT, platform::detail::RunIdentityT>)
PRUNABLE_COMBINATOR_(class F, platform::BackwardsTag<F>,
                     internal::ForwardRecords<F, platform::Backwards, platform::detail::Forwards>)
PRUNABLE_COMBINATOR_(class F, platform::ReverseTag<F>,
                     internal::WrapperRecords<F, platform::Reverse, internal::GetReverse, platform::BackwardsEffect>)
#undef PRUNABLE_COMMA_
#undef PRUNABLE_COMBINATOR_

}  // namespace prunable

#endif  // PRUNABLE_INTERNAL_COMBINATORS_HPP
