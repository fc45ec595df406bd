#pragma once
// A state effect: State<S, X> is a computation that, run from a state, gives
// a result and the new state; StateEffect<S> is its effect tag (see
// <platform/functional/effect.hpp>), so traversals can thread a state through a walk.
//
//   auto tick = [](int x) { return state<long long>([x](long long n) { return std::pair(x + n, n + 1); }); };
//   auto [ys, n] = runState(traverse(tick, xs), 0LL);   // ys[i] = xs[i] + i, n = size
//
//   state<S>(f)        f(s) -> std::pair<X, S>
//   getState<S>()      the state;  putState(s)  replace it;  modifyState<S>(f)  s := f(s)
//   runState(m, s)     {result, final state};  evalState, execState
//
// Computations are values: building one runs nothing. Traversals over n
// elements build the n element computations first (in order) and then run
// them in one loop (sequenceN), so no chain of n nested closures is made.

#include <platform/functional/effect.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

template <class S, class X>
class State {
 public:
  using Run = std::function<std::pair<X, S>(S)>;

  explicit State(Run run) : run_(std::make_shared<const Run>(std::move(run))) {}

  std::pair<X, S> run(S s) const { return (*run_)(std::move(s)); }

 private:
  std::shared_ptr<const Run> run_;
};

template <class S>
struct StateEffect {};

template <class S, class X>
struct EffectTagOf<State<S, X>> {
  using type = StateEffect<S>;
  using value = X;
};

template <class S, class F>
auto state(F f) {
  using P = std::decay_t<std::invoke_result_t<F&, S>>;
  using X = typename P::first_type;
  return State<S, X>([f = std::move(f)](S s) { return f(std::move(s)); });
}
template <class S>
State<S, S> getState() {
  return State<S, S>([](S s) {
    S copy = s;
    return std::pair<S, S>(std::move(copy), std::move(s));
  });
}
template <class S>
State<S, std::monostate> putState(S v) {
  return State<S, std::monostate>([v = std::move(v)](S) { return std::pair<std::monostate, S>({}, v); });
}
template <class S, class F>
State<S, std::monostate> modifyState(F f) {
  return State<S, std::monostate>([f = std::move(f)](S s) { return std::pair<std::monostate, S>({}, f(std::move(s))); });
}

template <class S, class X>
std::pair<X, S> runState(const State<S, X>& m, S s) {
  return m.run(std::move(s));
}
template <class S, class X>
X evalState(const State<S, X>& m, S s) {
  return m.run(std::move(s)).first;
}
template <class S, class X>
S execState(const State<S, X>& m, S s) {
  return m.run(std::move(s)).second;
}

template <class S>
struct Effect<StateEffect<S>> {
  template <class X>
  using M = State<S, X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    using V = std::decay_t<X>;
    return M<V>([v = V(std::forward<X>(x))](S s) { return std::pair<V, S>(v, std::move(s)); });
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    using B = std::decay_t<std::invoke_result_t<F, A&&>>;
    return M<B>([f = std::decay_t<F>(std::forward<F>(f)), m = std::move(m)](S s) {
      auto [a, s1] = m.run(std::move(s));
      return std::pair<B, S>(f(std::move(a)), std::move(s1));
    });
  }
  // a runs first, then the computation rest() gives.
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>> {
    using C = std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>;
    auto b = std::forward<Rest>(rest)();
    return M<C>([f = std::decay_t<F>(std::forward<F>(f)), a = std::move(a), b = std::move(b)](S s) {
      auto [x, s1] = a.run(std::move(s));
      auto [y, s2] = b.run(std::move(s1));
      return std::pair<C, S>(f(std::move(x), std::move(y)), std::move(s2));
    });
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) -> std::decay_t<std::invoke_result_t<K, A&&>> {
    using Out = std::decay_t<std::invoke_result_t<K, A&&>>;
    return Out([m = std::move(m), k = std::decay_t<K>(std::forward<K>(k))](S s) {
      auto [a, s1] = m.run(std::move(s));
      return k(std::move(a)).run(std::move(s1));
    });
  }
  // The n computations step(0), ..., step(n - 1), made now, run in order.
  // Only the making depends on the step; the loop that runs them is one
  // per element type (sequenceMade), whatever the caller's step.
  template <class B, class Step>
  static M<std::vector<B>> sequenceN(std::size_t n, Step& step) {
    std::vector<M<B>> ms;
    ms.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ms.push_back(step(i));
    return sequenceMade<B>(std::move(ms));
  }
  template <class B>
  static M<std::vector<B>> sequenceMade(std::vector<M<B>> ms) {
    return M<std::vector<B>>([ms = std::move(ms)](S s) {
      std::vector<B> out;
      out.reserve(ms.size());
      for (const auto& m : ms) {
        auto [b, next] = m.run(std::move(s));
        out.push_back(std::move(b));
        s = std::move(next);
      }
      return std::pair<std::vector<B>, S>(std::move(out), std::move(s));
    });
  }
};

}  // namespace platform
