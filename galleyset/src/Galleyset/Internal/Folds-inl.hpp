// The template bodies of the folds and traversals over a stream's
// annotations declared in <Galleyset/Internal.hpp>.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_FOLDS_INL_HPP
#define GALLEYSET_INTERNAL_FOLDS_INL_HPP

namespace galleyset::internal {

// Calls f(annotation) for each start marker in order until f returns false.
template <class A, class F>
void eachAnnotation(const SimpleDocStream<A>& s0, F&& f) {
  // Rebinding s to the rest at each step keeps the current node alive while f runs. SFail ends the
  // walk just as SEmpty does, so annotations before a failure are still visited.
  raw::StreamRef s = s0.raw();
  while (s->kind != StreamKind::SFail && s->kind != StreamKind::SEmpty) {
    // The annotation is stored without its type, so the cast relies on the stream's A being the
    // type it was pushed with. f gets a reference into shared data and must copy whatever it
    // keeps.
    if (s->kind == StreamKind::SAnnPush && !f(*static_cast<const A*>(s->a.get()))) return;
    s = raw::restOf(s);
  }
}

template <class A>
std::vector<A> toList(const SimpleDocStream<A>& s) {
  std::vector<A> out;
  eachAnnotation(s, [&](const A& a) {
    out.push_back(a);
    return true;
  });
  return out;
}

template <class A>
bool null(const SimpleDocStream<A>& s) {
  bool none = true;
  // The assignment both records the find and yields false, which stops the walk at the first
  // annotation.
  eachAnnotation(s, [&](const A&) { return none = false; });
  return none;
}

template <class A>
long long length(const SimpleDocStream<A>& s) {
  long long n = 0;
  eachAnnotation(s, [&](const A&) {
    ++n;
    return true;
  });
  return n;
}

template <class A>
bool elem(const A& x, const SimpleDocStream<A>& s) {
  bool found = false;
  // Stores the comparison and returns its negation, so the walk goes on only until the first
  // match.
  eachAnnotation(s, [&](const A& a) { return !(found = (x == a)); });
  return found;
}

// Threads z through f from the left: with subtraction, z = 10 and annotations 1, 2 it gives (10 -
// 1) - 2 = 7. Without annotations z comes back unchanged.
template <class F, class Z, class A>
Z foldl(F f, Z z, const SimpleDocStream<A>& s) {
  eachAnnotation(s, [&](const A& a) {
    z = f(std::move(z), a);
    return true;
  });
  return z;
}

template <class F, class Z, class A>
Z foldl_(F f, Z z, const SimpleDocStream<A>& s) {
  return foldl(std::move(f), std::move(z), s);
}

// The stream can only be read forwards, so the annotations are copied out first and then combined
// from the back: with subtraction, z = 10 and annotations 1, 2 it gives 1 - (2 - 10) = 9.
template <class F, class Z, class A>
Z foldr(F f, Z z, const SimpleDocStream<A>& s) {
  std::vector<A> as = toList(s);
  // The test comes before the decrement, so the unsigned k visits size - 1 down to 0 and an empty
  // list runs no step.
  for (std::size_t k = as.size(); k-- > 0;) z = f(as[k], std::move(z));
  return z;
}

template <class F, class Z, class A>
Z foldr_(F f, Z z, const SimpleDocStream<A>& s) {
  return foldr(std::move(f), std::move(z), s);
}

template <class F, class A>
A foldr1(F f, const SimpleDocStream<A>& s) {
  std::vector<A> as = toList(s);
  // This check must come first: on an empty vector back() is undefined and size() - 1 below would
  // wrap around.
  if (as.empty()) throw platform::Error("foldr1: empty structure");
  A acc = as.back();
  // The last annotation is already in acc, so k starts at the one before it. For 1, 2, 3 and
  // subtraction: 2 - 3 = -1, then 1 - (-1) = 2.
  for (std::size_t k = as.size() - 1; k-- > 0;) acc = f(as[k], std::move(acc));
  return acc;
}

template <class F, class A>
A foldl1(F f, const SimpleDocStream<A>& s) {
  // An empty optional means no annotation has been met yet, so A needs no default constructor or
  // neutral value.
  std::optional<A> acc;
  eachAnnotation(s, [&](const A& a) {
    if (acc)
      acc = f(std::move(*acc), a);
    else
      acc = a;
    return true;
  });
  if (!acc) throw platform::Error("foldl1: empty structure");
  return std::move(*acc);
}

template <class F, class A>
auto foldMap(F f, const SimpleDocStream<A>& s) {
  using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
  // Combines in stream order, which matters for monoids that do not commute. f can be captured by
  // reference because foldl finishes before this function returns.
  return foldl([&f](M acc, const A& a) { return platform::Monoid<M>::combine(std::move(acc), f(a)); },
               platform::Monoid<M>::empty(), s);
}

template <class F, class A>
auto foldMap_(F f, const SimpleDocStream<A>& s) {
  return foldMap(std::move(f), s);
}

template <class A>
A fold(const SimpleDocStream<A>& s) {
  return foldMap([](const A& a) { return a; }, s);
}

template <class A>
A maximum(const SimpleDocStream<A>& s) {
  std::optional<A> best;
  eachAnnotation(s, [&](const A& a) {
    // Needs only >= from A. Among equal annotations the first is kept: in 3, 5, 5 the second 5
    // does not replace the first.
    if (!best || !(*best >= a)) best = a;
    return true;
  });
  if (!best) throw platform::Error("maximum: empty structure");
  return std::move(*best);
}

template <class A>
A minimum(const SimpleDocStream<A>& s) {
  std::optional<A> best;
  eachAnnotation(s, [&](const A& a) {
    if (!best || !(*best <= a)) best = a;
    return true;
  });
  if (!best) throw platform::Error("minimum: empty structure");
  return std::move(*best);
}

template <class A>
A sum(const SimpleDocStream<A>& s) {
  // A must be constructible from 0, which is also the result for a stream without annotations.
  return foldl([](A acc, const A& a) { return acc + a; }, A(0), s);
}

template <class A>
A product(const SimpleDocStream<A>& s) {
  return foldl([](A acc, const A& a) { return acc * a; }, A(1), s);
}

template <class F, class A>
auto traverse(F f, const SimpleDocStream<A>& s) {
  using MB = std::decay_t<std::invoke_result_t<F&, const A&>>;
  using B = platform::EffectValue<MB>;
  using E = platform::EffectTag<MB>;
  std::vector<raw::StreamRef> nodes;
  std::vector<const A*> anns;
  // The node is stored before the end test, so nodes also holds the closing SFail or SEmpty that
  // the rebuilt stream needs. The pointers in anns refer to annotations owned by these nodes.
  for (raw::StreamRef x = s.raw();; x = raw::restOf(x)) {
    nodes.push_back(x);
    if (x->kind == StreamKind::SFail || x->kind == StreamKind::SEmpty) break;
    if (x->kind == StreamKind::SAnnPush) anns.push_back(static_cast<const A*>(x->a.get()));
  }
  auto results = platform::traverseVectorIn<E>(anns, [&f](const A* a) { return f(*a); });
  return platform::Effect<E>::map(
      [nodes = std::move(nodes)](std::vector<B>&& bs) {
        std::vector<raw::AnnBox> boxes;
        boxes.reserve(bs.size());
        // The results arrive in the order of the start markers, and the boxes keep that order so
        // that each lands on its own marker.
        for (B& b : bs) boxes.push_back(std::make_shared<const B>(std::move(b)));
        return SimpleDocStream<B>(raw::withAnnotations(nodes, std::move(boxes)));
      },
      std::move(results));
}

template <class A>
auto sequenceA(const SimpleDocStream<A>& s) {
  // The annotations are effects themselves, so the identity function is enough for traverse to
  // combine them.
  return traverse([](const A& a) { return a; }, s);
}

template <class F, class A>
auto mapM(F f, const SimpleDocStream<A>& s) {
  return traverse(std::move(f), s);
}

template <class A>
auto sequence(const SimpleDocStream<A>& s) {
  return sequenceA(s);
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_FOLDS_INL_HPP
