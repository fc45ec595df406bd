#pragma once
// Fixed points of a container tag F, and a box for recursive fields.
//
//   Fix<F>       one layer F::apply<Fix<F>> after another (Fix(layer),
//                x.unFix()); layers are shared. Destroying a deep value
//                walks its layers with an explicit stack when F is Foldable.
//   cata<R>(alg, x)
//                the fold of x by alg : F::apply<R> -> R, from the innermost
//                layers out, with an explicit stack (F Functor and Foldable);
//                a layer shared by several parents is folded once
//   Mu<F>        the least fixed point as its own fold: holds a Fix<F> and
//                gives fold<R>(alg) (the catamorphism, computed at each call)
//   Nu<F>        the greatest fixed point: a seed and a step, unfolded one
//                layer at a time (out()); unfold(step, seed) with
//                step : S -> F::apply<S>; a Nu may never end
//   Recursive<T> (from <platform/functional/recursive.hpp>, included here)

#include <platform/functional/functor.hpp>
#include <platform/functional/recursive.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <class F>
class Fix {
 public:
  using Layer = Apply<F, Fix>;

  explicit Fix(Layer layer) : layer_(std::make_shared<const Layer>(std::move(layer))) {}
  Fix(const Fix&) = default;
  Fix(Fix&&) noexcept = default;
  Fix& operator=(const Fix&) = default;
  Fix& operator=(Fix&&) noexcept = default;
  ~Fix() { release(std::move(layer_)); }

  const Layer& unFix() const noexcept { return *layer_; }
  const void* identity() const noexcept { return layer_.get(); }

  friend bool operator==(const Fix& a, const Fix& b) { return a.layer_ == b.layer_ || *a.layer_ == *b.layer_; }

 private:
  // Frees a chain of uniquely held layers one at a time: each layer's
  // children are detached before the layer itself is freed.
  static void release(std::shared_ptr<const Layer> p) noexcept {
    if constexpr (requires { sizeof(Foldable<F>); }) {
      if (!p || p.use_count() != 1) return;
      std::vector<std::shared_ptr<const Layer>> pending;
      pending.push_back(std::move(p));
      while (!pending.empty()) {
        std::shared_ptr<const Layer> n = std::move(pending.back());
        pending.pop_back();
        if (n.use_count() != 1) continue;
        detail::forEach<F>(*n, [&](const Fix& child) {
          auto& layer = const_cast<Fix&>(child).layer_;
          if (layer && layer.use_count() == 1) pending.push_back(std::move(layer));
        });
      }
    }
  }

  std::shared_ptr<const Layer> layer_;
};

// The fold of x by alg, innermost layers first, without native recursion.
template <class R, class F, class Alg>
R cata(Alg&& alg, const Fix<F>& x) {
  std::unordered_map<const void*, R> done;
  struct Frame {
    const Fix<F>* node;
    bool expanded;
  };
  std::vector<Frame> stack{{&x, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const Fix<F>* node = top.node;
    if (done.count(node->identity())) {
      stack.pop_back();
      continue;
    }
    if (!top.expanded) {
      top.expanded = true;
      detail::forEach<F>(node->unFix(), [&](const Fix<F>& child) {
        if (!done.count(child.identity())) stack.push_back({&child, false});
      });
      continue;
    }
    stack.pop_back();
    R r = alg(Functor<F>::fmap([&](const Fix<F>& child) -> R { return done.at(child.identity()); }, node->unFix()));
    done.emplace(node->identity(), std::move(r));
  }
  return done.at(x.identity());
}

template <class F>
class Mu {
 public:
  explicit Mu(Fix<F> x) : x_(std::move(x)) {}
  template <class R, class Alg>
  R fold(Alg&& alg) const {
    return cata<R>(std::forward<Alg>(alg), x_);
  }
  const Fix<F>& toFix() const noexcept { return x_; }

 private:
  Fix<F> x_;
};

template <class F>
class Nu {
 public:
  using Layer = Apply<F, Nu>;

  // The unfolding of seed by step : S -> F::apply<S>.
  template <class Step, class S>
  static Nu unfold(Step step, S seed) {
    return Nu([step = std::move(step), seed = std::move(seed)]() -> Layer {
      return Functor<F>::fmap([&](const S& next) { return unfold(step, next); }, step(seed));
    });
  }
  // The next layer (computed again at each call).
  Layer out() const { return (*next_)(); }

 private:
  explicit Nu(std::function<Layer()> next) : next_(std::make_shared<const std::function<Layer()>>(std::move(next))) {}
  std::shared_ptr<const std::function<Layer()>> next_;
};

}  // namespace platform
