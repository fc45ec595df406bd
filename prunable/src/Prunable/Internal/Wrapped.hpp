// WrappedFoldable: any foldable container with an alternative choice
// (Alternative<F>: pure, empty, alt) takes part in filtering without a
// record of its own. Its filters rebuild the container by a right fold of
// the wrapped one into that choice: kept values are put in front of the
// rest with alt(pure(x), rest), starting from empty, so they keep the
// fold's order. The other interfaces pass through to the wrapped container.
// It has no position-aware pruning. Its traversal, in any effect (chaining
// ones too), is the wrapped container's traverse, re-wrapped.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_WRAPPED_HPP
#define PRUNABLE_INTERNAL_WRAPPED_HPP

#include <platform/functional/functor.hpp>
#include <platform/containers/vector.hpp>

#include <deque>
#include <list>
#include <vector>

namespace prunable {

template <class F, class A>
struct WrappedFoldable {
  platform::Apply<F, A> unwrapFoldable;
  friend bool operator==(const WrappedFoldable&, const WrappedFoldable&) = default;
};
template <class F, class A>
WrappedFoldable<F, A> WrapFilterable(platform::Apply<F, A> c) {
  return {std::move(c)};
}
template <class F, class A>
const platform::Apply<F, A>& unwrapFoldable(const WrappedFoldable<F, A>& w) {
  return w.unwrapFoldable;
}
template <class F>
struct WrappedFoldableTag {
  template <class A>
  using apply = WrappedFoldable<F, A>;
};

// The alternative choice of a container tag: pure, empty, alt (<|>).
// Joining is the container's own, so a vector joined this way costs the
// sum of the suffix lengths (quadratic in the kept count).
template <class F, class = void>
struct Alternative;

namespace internal {
template <class F>
struct ConcatAlternative {
  template <class A>
  static platform::Apply<F, A> pure(A a) {
    platform::Apply<F, A> out;
    out.push_back(std::move(a));
    return out;
  }
  template <class A>
  static platform::Apply<F, A> empty() {
    return {};
  }
  template <class C>
  static C alt(C x, const C& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
  }
};
}  // namespace internal

template <>
struct Alternative<platform::StdVectorTag> : internal::ConcatAlternative<platform::StdVectorTag> {};
template <>
struct Alternative<platform::StdDequeTag> : internal::ConcatAlternative<platform::StdDequeTag> {};
template <>
struct Alternative<platform::StdListTag> : internal::ConcatAlternative<platform::StdListTag> {};
template <>
struct Alternative<platform::VectorTag> {
  template <class A>
  static platform::Vector<A> pure(A a) {
    return platform::Vector<A>({std::move(a)});
  }
  template <class A>
  static platform::Vector<A> empty() {
    return {};
  }
  template <class A>
  static platform::Vector<A> alt(const platform::Vector<A>& x, const platform::Vector<A>& y) {
    return x.append(y);
  }
};
// The first present value.
template <>
struct Alternative<platform::StdOptionalTag> {
  template <class A>
  static std::optional<A> pure(A a) {
    return std::optional<A>(std::move(a));
  }
  template <class A>
  static std::optional<A> empty() {
    return std::nullopt;
  }
  template <class A>
  static std::optional<A> alt(const std::optional<A>& x, const std::optional<A>& y) {
    return x ? x : y;
  }
};

namespace internal {
template <class F>
struct WrappedRecords {
  using Alt = Alternative<F>;
  // The kept values, decided first to last, joined from the right:
  // alt(pure(k0), alt(pure(k1), ... empty)).
  template <class B>
  static WrappedFoldable<F, B> join(std::vector<B>&& kept) {
    auto out = Alt::template empty<B>();
    for (std::size_t k = kept.size(); k > 0; --k) out = Alt::alt(Alt::pure(std::move(kept[k - 1])), out);
    return {std::move(out)};
  }
  template <class B, class Step, class X>
  static WrappedFoldable<F, B> rebuild(Step&& step, const X& w) {
    std::vector<B> kept;
    platform::detail::forEach<F>(w.unwrapFoldable, [&](const auto& a) {
      if (auto r = step(a)) kept.push_back(std::move(*r));
    });
    return join(std::move(kept));
  }
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& w) {
    using B = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const ElemFor<X>&>>>::type;
    return rebuild<B>(g, w);
  }
  template <class X>
  static auto catMaybes(const X& w) {
    using B = typename OptionalArg<ElemFor<X>>::type;
    return rebuild<B>([](const auto& o) { return o; }, w);
  }
  template <class P, class X>
  static auto filter(P&& p, const X& w) {
    return rebuild<ElemFor<X>>([&](const auto& a) { return keepIf(static_cast<bool>(p(a)), a); }, w);
  }
  // The position-aware rebuild: the kept values in the fold's order.
  template <class B, class Step, class X>
  static WrappedFoldable<F, B> irebuild(Step&& step, const X& w) {
    std::vector<B> kept;
    platform::FoldableWithIndex<F>::iforEach(w.unwrapFoldable, [&](const auto& i, const auto& a) {
      if (auto r = step(i, a)) kept.push_back(std::move(*r));
    });
    return join(std::move(kept));
  }
  template <class G, class X>
  static auto imapMaybe(G&& g, const X& w) {
    using B = typename OptionalArg<
        std::decay_t<std::invoke_result_t<G&, const platform::IndexOf<F>&, const ElemFor<X>&>>>::type;
    return irebuild<B>(g, w);
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& w) {
    return irebuild<ElemFor<X>>([&](const auto& i, const auto& a) { return keepIf(static_cast<bool>(p(i, a)), a); }, w);
  }
};
}  // namespace internal

template <class F>
struct Filterable<WrappedFoldableTag<F>> : internal::WrappedRecords<F> {
  using FunctorBase = platform::Functor<WrappedFoldableTag<F>>;
};
template <class F>
struct Prunable<WrappedFoldableTag<F>> {
  using TraversableBase = platform::Traversable<WrappedFoldableTag<F>>;
  using FilterableBase = Filterable<WrappedFoldableTag<F>>;
};
template <class F>
struct FilterableWithIndex<WrappedFoldableTag<F>> : internal::WrappedRecords<F> {
  using FunctorWithIndexBase = platform::FunctorWithIndex<WrappedFoldableTag<F>>;
  using FilterableBase = Filterable<WrappedFoldableTag<F>>;
};

}  // namespace prunable

namespace platform {
template <class F, class A>
struct TagOf<prunable::WrappedFoldable<F, A>> {
  using type = prunable::WrappedFoldableTag<F>;
  using arg = A;
};

namespace detail {
struct UnwrapFoldable {
  template <class X>
  static const auto& get(const X& x) {
    return x.unwrapFoldable;
  }
};
template <class F>
struct WrappedInterfaces : WrapperInterfaces<F, prunable::WrappedFoldable, UnwrapFoldable> {
  template <class X>
  static long long length(const X& x) {
    return platform::length(x.unwrapFoldable);
  }
};
}  // namespace detail

template <class F>
struct Functor<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
template <class F>
struct Foldable<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
template <class F>
struct Traversable<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
template <class F>
struct FunctorWithIndex<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
template <class F>
struct FoldableWithIndex<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
template <class F>
struct TraversableWithIndex<prunable::WrappedFoldableTag<F>> : detail::WrappedInterfaces<F> {};
}  // namespace platform

#endif  // PRUNABLE_INTERNAL_WRAPPED_HPP
