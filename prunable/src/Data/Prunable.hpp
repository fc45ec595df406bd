#pragma once
// Filtering through a caller's pruning traversal instead of a container's
// record. A pruning traversal w is a callable w(step, s): it runs
// step(a) -> M<std::optional<B>> over some elements of the structure s, in
// an effect M (a platform::Effect), and yields M<T>, the structure rebuilt
// from the present results. The operations name the effect they run w in:
//   pruneOf(w)                 w itself
//   forMaybeOf(w, s, f)        w(f, s)
//   mapMaybeOf(w, f, s)        w in Identity, f(a) -> std::optional<B>
//   catMaybesOf(w, s)          the same with the elements as the optionals
//   filterOf(w, p, s)          w in Identity, p(a) -> bool
//   filterAOf(w, p, s)         w in the effect of p(a) (-> M<bool>)
//   ordNubOnOf(w, k, s), ordNubOf(w, s), hashNubOnOf(w, k, s), hashNubOf(w, s)
//                              w in State over the set of keys seen, from
//                              empty; the first element of each key stays
// Peat<A, B, T> is a pruning run whose effect is not chosen yet: it records
// the elements it will hand the step, in order, and how the result is made
// from their answers. runPeat<E>(p, h) runs it in E with step h, and
// cloneFilter<E>(l, f, s) runs a traversal l written for Peat as if it had
// been written for E: the same steps in the same order, the same result.

#include <Prunable.hpp>

#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/functional/state.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace prunable {

template <class A, class B, class T>
class Peat {
 public:
  using Answers = std::vector<std::optional<B>>;
  // Makes the result from the answers, reading them from `at` on.
  using Build = std::function<T(Answers&, std::size_t& at)>;

  Peat(std::vector<A> elements, Build build) : elements_(std::move(elements)), build_(std::move(build)) {}

  const std::vector<A>& elements() const noexcept { return elements_; }
  T build(Answers& answers, std::size_t& at) const { return build_(answers, at); }

 private:
  std::vector<A> elements_;
  Build build_;
};

template <class A, class B>
struct PeatEffect {};

// The element step of cloneFilter: the run of one element, answered by h(a).
template <class B, class A>
Peat<A, B, std::optional<B>> peatElement(A a) {
  return Peat<A, B, std::optional<B>>({std::move(a)}, [](auto& answers, std::size_t& at) {
    return std::move(answers[at++]);
  });
}

// The run of p in E with the step h.
template <class E, class A, class B, class T, class H>
auto runPeat(const Peat<A, B, T>& p, H&& h) {
  const auto& xs = p.elements();
  auto answers = platform::sequenceStepsIn<E, std::optional<B>>(xs.size(), [&](std::size_t i) { return h(xs[i]); });
  return platform::Effect<E>::map(
      [p](std::vector<std::optional<B>>&& rs) {
        std::size_t at = 0;
        return p.build(rs, at);
      },
      std::move(answers));
}

// l(peatElement, s) combines one Peat for the whole structure; that is run
// in E with f.
template <class E, class A, class B, class L, class F, class S>
auto cloneFilter(L&& l, F&& f, const S& s) {
  auto whole = l([](const A& a) { return peatElement<B>(a); }, s);
  return runPeat<E>(whole, std::forward<F>(f));
}

template <class W>
W pruneOf(W w) {
  return w;
}
template <class W, class S, class F>
auto forMaybeOf(W&& w, const S& s, F&& f) {
  return w(std::forward<F>(f), s);
}
template <class W, class F, class S>
auto mapMaybeOf(W&& w, F&& f, const S& s) {
  return w([&](const auto& a) { return platform::Identity<std::decay_t<decltype(f(a))>>{f(a)}; }, s).value;
}
template <class W, class S>
auto catMaybesOf(W&& w, const S& s) {
  return w([](const auto& o) { return platform::Identity<std::decay_t<decltype(o)>>{o}; }, s).value;
}
template <class W, class P, class S>
auto filterOf(W&& w, P&& p, const S& s) {
  return w(
             [&](const auto& a) {
               using A = std::decay_t<decltype(a)>;
               return platform::Identity<std::optional<A>>{internal::keepIf(static_cast<bool>(p(a)), a)};
             },
             s)
      .value;
}
template <class W, class P, class S>
auto filterAOf(W&& w, P&& p, const S& s) {
  return w(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        using E = platform::EffectTag<decltype(p(a))>;
        return platform::Effect<E>::map(internal::KeptWhen<A>{a}, p(a));
      },
      s);
}

namespace internal {
// w run in State over `Seen` from empty, with seen(set, key) -> (was there,
// set holding key).
template <class Seen, class W, class K, class S, class Mark>
auto nubOf(W&& w, K&& key, const S& s, Mark mark) {
  auto step = [&key, mark](const auto& a) {
    using A = std::decay_t<decltype(a)>;
    using KT = std::decay_t<decltype(key(a))>;
    return platform::State<Seen, std::optional<A>>([k = KT(key(a)), a, mark](Seen seen) {
      auto [present, next] = mark(std::move(seen), k);
      return std::pair<std::optional<A>, Seen>(present ? std::nullopt : std::optional<A>(a), std::move(next));
    });
  };
  return platform::evalState(w(step, s), Seen());
}
}  // namespace internal

template <class W, class K, class S>
auto ordNubOnOf(W&& w, K&& key, const S& s) {
  using A = internal::ElemFor<S>;
  using KT = std::decay_t<std::invoke_result_t<K&, const A&>>;
  using Seen = platform::OrdSet<KT>;
  return internal::nubOf<Seen>(w, key, s, [](Seen seen, const KT& k) {
    if (seen.member(k)) return std::pair<bool, Seen>(true, std::move(seen));
    return std::pair<bool, Seen>(false, seen.insert(k));
  });
}
template <class W, class S>
auto ordNubOf(W&& w, const S& s) {
  return ordNubOnOf(w, [](const auto& a) { return a; }, s);
}
template <class W, class K, class S>
auto hashNubOnOf(W&& w, K&& key, const S& s) {
  using A = internal::ElemFor<S>;
  using KT = std::decay_t<std::invoke_result_t<K&, const A&>>;
  using Seen = platform::HashMap<KT, platform::Unit>;
  return internal::nubOf<Seen>(w, key, s, [](Seen seen, const KT& k) {
    if (seen.member(k)) return std::pair<bool, Seen>(true, std::move(seen));
    return std::pair<bool, Seen>(false, std::move(seen).insert(k, platform::Unit{}));
  });
}
template <class W, class S>
auto hashNubOf(W&& w, const S& s) {
  return hashNubOnOf(w, [](const auto& a) { return a; }, s);
}

}  // namespace prunable

// Peat as an effect: its runs combine in order, both operands with the same
// step; pure x hands the step nothing.
template <class A, class B, class T>
struct platform::EffectTagOf<prunable::Peat<A, B, T>> {
  using type = prunable::PeatEffect<A, B>;
  using value = T;
};
template <class A, class B>
struct platform::Effect<prunable::PeatEffect<A, B>> {
  template <class X>
  using M = prunable::Peat<A, B, X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>({}, [v = std::decay_t<X>(std::forward<X>(x))](auto&, std::size_t&) { return v; });
  }
  template <class F, class X>
  static auto map(F&& f, M<X> m) {
    using Y = std::decay_t<std::invoke_result_t<F&, X&&>>;
    auto elements = m.elements();
    return M<Y>(std::move(elements), [f = std::decay_t<F>(std::forward<F>(f)), m](auto& rs, std::size_t& at) {
      return f(m.build(rs, at));
    });
  }
  template <class F, class X, class Rest>
  static auto liftA2(F&& f, M<X> a, Rest&& rest) {
    auto b = std::forward<Rest>(rest)();
    using Y = platform::EffectValue<decltype(b)>;
    using Z = std::decay_t<std::invoke_result_t<F&, X&&, Y&&>>;
    std::vector<A> elements = a.elements();
    elements.insert(elements.end(), b.elements().begin(), b.elements().end());
    return M<Z>(std::move(elements), [f = std::decay_t<F>(std::forward<F>(f)), a, b](auto& rs, std::size_t& at) {
      X x = a.build(rs, at);
      Y y = b.build(rs, at);
      return f(std::move(x), std::move(y));
    });
  }
  // The n runs as one: their elements in order, their results in order.
  template <class X, class Step>
  static M<std::vector<X>> sequenceN(std::size_t n, Step& step) {
    std::vector<M<X>> runs;
    runs.reserve(n);
    std::vector<A> elements;
    for (std::size_t i = 0; i < n; ++i) {
      runs.push_back(step(i));
      elements.insert(elements.end(), runs.back().elements().begin(), runs.back().elements().end());
    }
    return M<std::vector<X>>(std::move(elements), [runs = std::move(runs)](auto& rs, std::size_t& at) {
      std::vector<X> out;
      out.reserve(runs.size());
      for (const auto& r : runs) out.push_back(r.build(rs, at));
      return out;
    });
  }
};
