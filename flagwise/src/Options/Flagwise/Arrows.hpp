/*
 * Chains parsers whose results are functions, keeping the options to be parsed apart from the
 * values that flow between steps. asA brings a plain parser in, compose and the pair combinators
 * join steps, and runA turns a finished chain back into a parser by feeding it the empty tuple.
 * The parsers are combined while the chain is built, so a value passed along cannot choose which
 * options a later step has.
 */
#pragma once
// Option descriptions as pipelines of steps: an arrow from I to O wraps a
// parser of functions from I to O.

#include "Types.hpp"

#include <functional>
#include <tuple>
#include <utility>

namespace flagwise {

template <class I, class O>
struct A {
  Parser<std::function<O(I)>> unA;
};

template <class V>
A<std::tuple<>, V> asA(const Parser<V>& p) {
  return {fmap([](const V& v) { return std::function<V(std::tuple<>)>([v](std::tuple<>) { return v; }); }, p)};
}
template <class O>
Parser<O> runA(const A<std::tuple<>, O>& a) {
  return ap(a.unA, pure(std::tuple<>()));
}
template <class I>
A<I, I> identityA() {
  return {pure(std::function<I(I)>([](I x) { return x; }))};
}
template <class I, class O, class F>
A<I, O> arr(F f) {
  return {pure(std::function<O(I)>(f))};
}
// p, then q.
template <class I, class M, class O>
A<I, O> compose(const A<I, M>& p, const A<M, O>& q) {
  // liftA2 takes p's parser first, so the order of the parsers matches the order in which f and g
  // are applied.
  return {liftA2([](const std::function<M(I)>& f, const std::function<O(M)>& g) {
    return std::function<O(I)>([f, g](I x) { return g(f(std::move(x))); });
  }, p.unA, q.unA)};
}
template <class I, class O, class C>
A<std::pair<I, C>, std::pair<O, C>> first(const A<I, O>& p) {
  return {fmap([](const std::function<O(I)>& h) {
    return std::function<std::pair<O, C>(std::pair<I, C>)>(
        [h](std::pair<I, C> x) { return std::pair<O, C>(h(std::move(x.first)), std::move(x.second)); });
  }, p.unA)};
}
template <class A1, class B1>
A<std::pair<A1, B1>, std::pair<B1, A1>> swapA() {
  return arr<std::pair<A1, B1>, std::pair<B1, A1>>(
      [](std::pair<A1, B1> x) { return std::pair<B1, A1>(std::move(x.second), std::move(x.first)); });
}
// p *** q: p's parser before q's.
template <class I1, class O1, class I2, class O2>
A<std::pair<I1, I2>, std::pair<O1, O2>> split(const A<I1, O1>& p, const A<I2, O2>& q) {
  // For input (a, b) the pair becomes (p a, b), then (b, p a), then (q b, p a), and the last swap
  // gives (p a, q b).
  auto s1 = compose(first<I1, O1, I2>(p), swapA<O1, I2>());
  auto s2 = compose(s1, first<I2, O2, O1>(q));
  return compose(s2, swapA<O2, O1>());
}
template <class I, class O, class C>
A<std::pair<C, I>, std::pair<C, O>> second(const A<I, O>& p) {
  return split(identityA<C>(), p);
}
// p &&& q.
template <class I, class O1, class O2>
A<I, std::pair<O1, O2>> fanout(const A<I, O1>& p, const A<I, O2>& q) {
  return compose(arr<I, std::pair<I, I>>([](I x) { return std::pair<I, I>(x, x); }), split(p, q));
}

}  // namespace flagwise
