#pragma once
// Rose tree: a label and a forest of subtrees, with shared immutable nodes.
// Every walk (flatten, levels, folds, map, equality, ordering, printing,
// hashing, destruction) uses an explicit stack or queue, so a tree of any
// depth is safe.

#include <platform/containers/fwd.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/functional/effect.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Tree {
  template <class U>
  friend class Tree;

  struct Node {
    detail::Atomic<std::size_t> rc{1};
    T label;
    std::vector<Tree> forest;
    Node(T l, std::vector<Tree> f) : label(std::move(l)), forest(std::move(f)) {}
    template <class F>
    static void forEachChild(Node* n, F&& f) {
      for (Tree& k : n->forest) f(k.node_.get());
    }
    // Frees the node alone; its children were handed over by forEachChild.
    static void destroy(Node* n) noexcept {
      for (Tree& k : n->forest) k.node_.leak();
      delete n;
    }
  };
  detail::Ref<Node> node_;

 public:
  using value_type = T;
  using Forest = std::vector<Tree>;

  Tree(T label, Forest subForest = {})
      : node_(detail::Ref<Node>::adopt(new Node(std::move(label), std::move(subForest)))) {}
  template <class U = T, class = std::enable_if_t<std::is_default_constructible_v<U>>>
  Tree() : Tree(T{}) {}

  // A moved-from tree may only be assigned to or destroyed.
  const T& rootLabel() const noexcept { return node_->label; }
  const Forest& subForest() const noexcept { return node_->forest; }

  // Builds from a seed: f(seed) -> std::pair<T, std::vector<Seed>>, seeds
  // expanded depth-first, children in order.
  template <class Seed, class F>
  static Tree unfoldTree(F f, Seed seed) {
    struct Frame {
      T label;
      std::vector<Seed> seeds;
      std::size_t next = 0;
      Forest done;
    };
    std::vector<Frame> st;
    auto push = [&](Seed s) {
      auto [label, seeds] = f(std::move(s));
      Frame fr{std::move(label), std::move(seeds), 0, {}};
      fr.done.reserve(fr.seeds.size());
      st.push_back(std::move(fr));
    };
    push(std::move(seed));
    for (;;) {
      Frame& top = st.back();
      if (top.next < top.seeds.size()) {
        Seed s = std::move(top.seeds[top.next++]);
        push(std::move(s));
        continue;
      }
      Tree t(std::move(top.label), std::move(top.done));
      st.pop_back();
      if (st.empty()) return t;
      st.back().done.push_back(std::move(t));
    }
  }

  // Post-order fold: f(const T& label, std::vector<B>&& childResults) -> B.
  template <class B, class F>
  B foldTree(F f) const {
    struct Frame {
      const Node* n;
      std::size_t next;
    };
    std::vector<Frame> st{{node_.get(), 0}};
    std::vector<B> results;
    while (!st.empty()) {
      Frame& top = st.back();
      if (top.next < top.n->forest.size()) {
        const Node* c = top.n->forest[top.next++].node_.get();
        st.push_back({c, 0});
        continue;
      }
      std::size_t k = top.n->forest.size();
      std::vector<B> kids(std::make_move_iterator(results.end() - static_cast<std::ptrdiff_t>(k)),
                          std::make_move_iterator(results.end()));
      results.resize(results.size() - k);
      B b = f(top.n->label, std::move(kids));
      st.pop_back();
      results.push_back(std::move(b));
    }
    return std::move(results.back());
  }

  template <class F>
  auto map(F f) const {
    using U = std::decay_t<decltype(f(std::declval<const T&>()))>;
    return foldTree<Tree<U>>([&](const T& x, std::vector<Tree<U>>&& kids) { return Tree<U>(f(x), std::move(kids)); });
  }

  // Runs f on every label in pre-order, once each, in the effect E, and
  // rebuilds a tree of the same shape from the results.
  template <class E, class F>
  auto traverseIn(F f) const {
    using U = EffectValue<std::invoke_result_t<F&, const T&>>;
    Tree shape = *this;
    return Effect<E>::map([shape](std::vector<U>&& labels) { return shape.relabel(std::move(labels)); },
                          traverseVectorIn<E>(flatten(), f));
  }
  template <class F>
  auto traverse(F f) const {
    return traverseIn<EffectTag<std::invoke_result_t<F&, const T&>>>(std::move(f));
  }
  // A tree of this shape holding the given labels in pre-order
  // (labels.size() == size()).
  template <class U>
  Tree<U> relabel(std::vector<U>&& labels) const {
    std::size_t next = 0;
    struct Frame {
      const Node* n;
      std::size_t child;
      std::size_t label;
      std::vector<Tree<U>> done;
    };
    std::vector<Frame> st;
    st.push_back({node_.get(), 0, next++, {}});
    for (;;) {
      Frame& top = st.back();
      if (top.child < top.n->forest.size()) {
        const Node* c = top.n->forest[top.child++].node_.get();
        st.push_back({c, 0, next++, {}});
        continue;
      }
      Tree<U> t(std::move(labels[top.label]), std::move(top.done));
      st.pop_back();
      if (st.empty()) return t;
      st.back().done.push_back(std::move(t));
    }
  }

  // Pre-order walk of the labels.
  class iterator : public ForwardIteratorBase<iterator, T> {
   public:
    iterator() = default;
    const T& operator*() const { return cur_->label; }
    iterator& operator++() {
      for (auto i = cur_->forest.size(); i-- > 0;) stack_.push_back(cur_->forest[i].node_.get());
      cur_ = nullptr;
      if (!stack_.empty()) {
        cur_ = stack_.back();
        stack_.pop_back();
      }
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cur_ == b.cur_; }

   private:
    friend class Tree;
    explicit iterator(const Node* n) : cur_(n) {}
    std::vector<const Node*> stack_;
    const Node* cur_ = nullptr;
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(node_.get()); }
  iterator end() const { return iterator(); }

  // The labels in pre-order.
  std::vector<T> flatten() const {
    std::vector<T> out;
    for (const T& x : *this) out.push_back(x);
    return out;
  }
  std::vector<T> toList() const { return flatten(); }
  // The labels level by level, each level left to right.
  std::vector<std::vector<T>> levels() const {
    std::vector<std::vector<T>> out;
    std::vector<const Node*> cur{node_.get()}, next;
    while (!cur.empty()) {
      std::vector<T> row;
      row.reserve(cur.size());
      for (const Node* n : cur) {
        row.push_back(n->label);
        for (const Tree& c : n->forest) next.push_back(c.node_.get());
      }
      out.push_back(std::move(row));
      cur.swap(next);
      next.clear();
    }
    return out;
  }
  long long size() const {
    long long n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }
  // Number of levels (a leaf has depth 1).
  long long depth() const { return static_cast<long long>(levelsCount()); }

  template <class A, class F>
  A foldl(F f, A z) const {
    for (const T& x : *this) z = f(std::move(z), x);
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    std::vector<const T*> xs;
    for (const T& x : *this) xs.push_back(&x);
    for (auto i = xs.size(); i-- > 0;) z = f(*xs[i], std::move(z));
    return z;
  }

  friend bool operator==(const Tree& a, const Tree& b) {
    std::vector<std::pair<const Node*, const Node*>> st{{a.node_.get(), b.node_.get()}};
    while (!st.empty()) {
      auto [x, y] = st.back();
      st.pop_back();
      if (x == y) continue;
      if (!(x->label == y->label) || x->forest.size() != y->forest.size()) return false;
      for (std::size_t i = 0; i < x->forest.size(); ++i)
        st.emplace_back(x->forest[i].node_.get(), y->forest[i].node_.get());
    }
    return true;
  }
  // Label first, then the subforests lexicographically.
  friend bool operator<(const Tree& a, const Tree& b) { return compare(a, b) < 0; }
  friend bool operator>(const Tree& a, const Tree& b) { return compare(b, a) < 0; }
  friend bool operator<=(const Tree& a, const Tree& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const Tree& a, const Tree& b) { return compare(a, b) >= 0; }

  // Walks both trees in pre-order, visiting the events "label", "child
  // begins" and "forest ends"; the first difference decides, with the end of
  // a forest before a further child.
  static int compare(const Tree& a, const Tree& b) {
    struct Frame {
      const Node* x;
      const Node* y;
      std::size_t next;
    };
    std::vector<Frame> st;
    auto enter = [&](const Node* x, const Node* y) -> int {
      if (x->label < y->label) return -1;
      if (y->label < x->label) return 1;
      st.push_back({x, y, 0});
      return 0;
    };
    if (int c = enter(a.node_.get(), b.node_.get())) return c;
    while (!st.empty()) {
      Frame& f = st.back();
      bool moreX = f.next < f.x->forest.size();
      bool moreY = f.next < f.y->forest.size();
      if (!moreX || !moreY) {
        if (moreX != moreY) return moreX ? 1 : -1;
        st.pop_back();
        continue;
      }
      const Node* cx = f.x->forest[f.next].node_.get();
      const Node* cy = f.y->forest[f.next].node_.get();
      ++f.next;
      if (cx == cy) continue;
      if (int c = enter(cx, cy)) return c;
    }
    return 0;
  }

  bool sameAs(const Tree& o) const noexcept { return node_.get() == o.node_.get(); }

 private:
  std::size_t levelsCount() const {
    std::size_t d = 0;
    std::vector<const Node*> cur{node_.get()}, next;
    while (!cur.empty()) {
      ++d;
      for (const Node* n : cur)
        for (const Tree& c : n->forest) next.push_back(c.node_.get());
      cur.swap(next);
      next.clear();
    }
    return d;
  }
};

// "Node {rootLabel = 1, subForest = [Node {rootLabel = 2, subForest = []}]}",
// parenthesised above precedence 10 (inside the list at precedence 0).
template <class T>
struct Show<Tree<T>> {
  static void showsPrec(int prec, const Tree<T>& t, std::string& out) {
    if (prec > appPrec) out.push_back('(');
    struct Frame {
      const Tree<T>* t;
      std::size_t next;
    };
    std::vector<Frame> st;
    auto open = [&](const Tree<T>& x) {
      out += "Node {rootLabel = ";
      platform::showsPrec(0, x.rootLabel(), out);
      out += ", subForest = [";
      st.push_back({&x, 0});
    };
    open(t);
    while (!st.empty()) {
      Frame& f = st.back();
      const auto& kids = f.t->subForest();
      if (f.next < kids.size()) {
        if (f.next > 0) out.push_back(',');
        const Tree<T>& c = kids[f.next++];
        open(c);
        continue;
      }
      out += "]}";
      st.pop_back();
    }
    if (prec > appPrec) out.push_back(')');
  }
};

// Pre-order: each label, then the number of its subtrees.
template <class T>
struct Hash<Tree<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Tree<T>& t) {
    std::uint64_t h = salt;
    std::vector<const Tree<T>*> st{&t};
    while (!st.empty()) {
      const Tree<T>* x = st.back();
      st.pop_back();
      h = platform::hashWithSalt(h, x->rootLabel());
      h = hashMix(h, x->subForest().size());
      for (auto i = x->subForest().size(); i-- > 0;) st.push_back(&x->subForest()[i]);
    }
    return h;
  }
};

}  // namespace platform
