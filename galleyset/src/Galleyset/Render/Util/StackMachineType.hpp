#pragma once
// The style stack machine: a computation that threads an immutable stack of
// styles through its steps and collects the output they write.

#include "Galleyset/Render/Util/Output.hpp"
#include "Galleyset/Render/Util/Panic.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace galleyset {

// An immutable singly linked stack; copies share their tails. Push, pop and
// top are constant time; long stacks are freed in a loop.
template <class S>
class StyleStack {
  struct Node {
    S value;
    std::shared_ptr<const Node> next;
    std::size_t size;
  };

 public:
  StyleStack() = default;
  StyleStack(const StyleStack&) = default;
  StyleStack(StyleStack&&) noexcept = default;
  StyleStack& operator=(const StyleStack& o) {
    StyleStack c(o);
    head_.swap(c.head_);
    return *this;
  }
  StyleStack& operator=(StyleStack&& o) noexcept {
    StyleStack c(std::move(o));
    head_.swap(c.head_);
    return *this;
  }
  ~StyleStack() {
    // Unlink uniquely owned nodes one by one instead of recursively (nodes
    // are made non-const, so taking their tail is allowed).
    std::shared_ptr<const Node> n = std::move(head_);
    while (n && n.use_count() == 1) {
      std::shared_ptr<const Node> next = std::move(const_cast<Node&>(*n).next);
      n = std::move(next);
    }
  }
  // From the top down.
  StyleStack(std::initializer_list<S> topFirst) {
    std::vector<S> v(topFirst);
    for (std::size_t i = v.size(); i-- > 0;) *this = push(std::move(v[i]));
  }

  bool empty() const noexcept { return !head_; }
  std::size_t size() const noexcept { return head_ ? head_->size : 0; }
  // Only on a non-empty stack.
  const S& top() const { return head_->value; }
  StyleStack pop() const { return StyleStack(head_->next); }
  StyleStack push(S s) const {
    return StyleStack(std::make_shared<Node>(Node{std::move(s), head_, size() + 1}));
  }
  // The styles from the top down.
  std::vector<S> toVector() const {
    std::vector<S> out;
    for (const Node* n = head_.get(); n; n = n->next.get()) out.push_back(n->value);
    return out;
  }
  friend bool operator==(const StyleStack& a, const StyleStack& b) {
    if (a.size() != b.size()) return false;
    const Node* x = a.head_.get();
    const Node* y = b.head_.get();
    for (; x && x != y; x = x->next.get(), y = y->next.get()) {
      if (!(x->value == y->value)) return false;
    }
    return true;
  }

 private:
  explicit StyleStack(std::shared_ptr<const Node> h) : head_(std::move(h)) {}
  std::shared_ptr<const Node> head_;
};

// A step: given the style stack, the result, the output written and the new
// stack.
template <class O, class S, class R>
class StackMachine {
 public:
  using Output = O;
  using Style = S;
  using Result = R;
  using Step = std::tuple<R, O, StyleStack<S>>;

  explicit StackMachine(std::function<Step(const StyleStack<S>&)> run) : run_(std::move(run)) {}
  Step run(const StyleStack<S>& s) const { return run_(s); }

 private:
  std::function<Step(const StyleStack<S>&)> run_;
};

using Unit = std::tuple<>;

// Puts a style on top of the stack.
template <class O, class S>
StackMachine<O, S, Unit> pushStyle(S style) {
  return StackMachine<O, S, Unit>([style = std::move(style)](const StyleStack<S>& st) {
    return std::tuple<Unit, O, StyleStack<S>>{Unit{}, OutputOps<O>::empty(), st.push(style)};
  });
}
// Removes and returns the top style; an empty stack raises panicPoppedEmpty.
template <class O, class S>
StackMachine<O, S, S> unsafePopStyle() {
  return StackMachine<O, S, S>([](const StyleStack<S>& st) {
    if (st.empty()) panicPoppedEmpty();
    return std::tuple<S, O, StyleStack<S>>{st.top(), OutputOps<O>::empty(), st.pop()};
  });
}
// Returns the top style; an empty stack raises panicPeekedEmpty.
template <class O, class S>
StackMachine<O, S, S> unsafePeekStyle() {
  return StackMachine<O, S, S>([](const StyleStack<S>& st) {
    if (st.empty()) panicPeekedEmpty();
    return std::tuple<S, O, StyleStack<S>>{st.top(), OutputOps<O>::empty(), st};
  });
}
// Writes output; the stack is unchanged.
template <class S, class O>
StackMachine<O, S, Unit> writeOutput(O w) {
  return StackMachine<O, S, Unit>([w = std::move(w)](const StyleStack<S>& st) {
    return std::tuple<Unit, O, StyleStack<S>>{Unit{}, w, st};
  });
}

// Runs the machine from the given stack: (output, final stack).
template <class O, class S, class R>
std::pair<O, StyleStack<S>> execStackMachine(const StyleStack<S>& initial, const StackMachine<O, S, R>& m) {
  auto [r, w, s] = m.run(initial);
  (void)r;
  return {std::move(w), std::move(s)};
}

// ---- mapping and sequencing --------------------------------------------------------

// A machine that returns x and writes nothing.
template <class O, class S, class R>
StackMachine<O, S, std::decay_t<R>> pureMachine(R&& x) {
  using V = std::decay_t<R>;
  return StackMachine<O, S, V>([x = V(std::forward<R>(x))](const StyleStack<S>& st) {
    return std::tuple<V, O, StyleStack<S>>{x, OutputOps<O>::empty(), st};
  });
}

template <class F, class O, class S, class R>
auto fmap(F f, const StackMachine<O, S, R>& m) {
  using V = std::decay_t<std::invoke_result_t<F&, R&&>>;
  return StackMachine<O, S, V>([f = std::move(f), m](const StyleStack<S>& st) {
    auto [a, w, s] = m.run(st);
    return std::tuple<V, O, StyleStack<S>>{f(std::move(a)), std::move(w), std::move(s)};
  });
}

// The result of m replaced by x.
template <class X, class O, class S, class R>
StackMachine<O, S, std::decay_t<X>> replaceResult(X&& x, const StackMachine<O, S, R>& m) {
  return fmap([x = std::decay_t<X>(std::forward<X>(x))](R&&) { return x; }, m);
}

// g(a1, a2); output w1 ⊕ w2; the second runs on the stack the first left.
template <class G, class O, class S, class R1, class R2>
auto liftA2(G g, const StackMachine<O, S, R1>& m1, const StackMachine<O, S, R2>& m2) {
  using V = std::decay_t<std::invoke_result_t<G&, R1&&, R2&&>>;
  return StackMachine<O, S, V>([g = std::move(g), m1, m2](const StyleStack<S>& st) {
    auto [a1, w1, s1] = m1.run(st);
    auto [a2, w2, s2] = m2.run(s1);
    OutputOps<O>::append(w1, w2);
    return std::tuple<V, O, StyleStack<S>>{g(std::move(a1), std::move(a2)), std::move(w1), std::move(s2)};
  });
}
// m1 yields a function, m2 its argument.
template <class O, class S, class F, class R2>
auto ap(const StackMachine<O, S, F>& mf, const StackMachine<O, S, R2>& m2) {
  return liftA2([](F&& f, R2&& a) { return f(std::move(a)); }, mf, m2);
}
// `>>` and `*>`: keep the second result.
template <class O, class S, class R1, class R2>
StackMachine<O, S, R2> seqRight(const StackMachine<O, S, R1>& m1, const StackMachine<O, S, R2>& m2) {
  return liftA2([](R1&&, R2&& b) { return std::move(b); }, m1, m2);
}
template <class O, class S, class R1, class R2>
StackMachine<O, S, R2> operator>>(const StackMachine<O, S, R1>& m1, const StackMachine<O, S, R2>& m2) {
  return seqRight(m1, m2);
}
// `<*`: keep the first result.
template <class O, class S, class R1, class R2>
StackMachine<O, S, R1> seqLeft(const StackMachine<O, S, R1>& m1, const StackMachine<O, S, R2>& m2) {
  return liftA2([](R1&& a, R2&&) { return std::move(a); }, m1, m2);
}
// `>>=`: run m1, then the machine k(a1).
template <class O, class S, class R, class K>
auto operator>>=(const StackMachine<O, S, R>& m, K k) {
  using M2 = std::decay_t<std::invoke_result_t<K&, R&&>>;
  using V = typename M2::Result;
  return StackMachine<O, S, V>([m, k = std::move(k)](const StyleStack<S>& st) {
    auto [a1, w1, s1] = m.run(st);
    auto [a2, w2, s2] = k(std::move(a1)).run(s1);
    OutputOps<O>::append(w1, w2);
    return std::tuple<V, O, StyleStack<S>>{std::move(a2), std::move(w1), std::move(s2)};
  });
}

}  // namespace galleyset
