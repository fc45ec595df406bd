#pragma once
// Persistent sequence: a weight-balanced binary tree annotated with subtree
// sizes (balance parameters 3 and 2). Indexing, update of one slot, insertion
// and removal at any index, pushing at either end, concatenation and
// splitting all cost O(log n) and share every untouched node with the
// argument; length is O(1). Recursion depth is bounded by the tree height
// (O(log n)), walks use an explicit stack and destruction is iterative.
// Nodes carry atomic counts, so readers on several threads may share one
// sequence.

#include <platform/detail/refcount.hpp>
#include <platform/effect.hpp>
#include <platform/error.hpp>
#include <platform/hash.hpp>
#include <platform/show.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Seq {
  template <class U>
  friend class Seq;

  struct Node {
    std::atomic<std::size_t> rc{1};
    std::size_t size;
    detail::Ref<Node> left, right;
    T value;
    template <class X>
    Node(X&& x, detail::Ref<Node> l, detail::Ref<Node> r)
        : size((l ? l->size : 0) + (r ? r->size : 0) + 1),
          left(std::move(l)),
          right(std::move(r)),
          value(std::forward<X>(x)) {}
    template <class F>
    static void forEachChild(Node* n, F&& f) {
      f(n->left.get());
      f(n->right.get());
    }
    // Frees the node alone; its children were handed over by forEachChild.
    static void destroy(Node* n) noexcept {
      n->left.leak();
      n->right.leak();
      delete n;
    }
  };
  using NodeRef = detail::Ref<Node>;

  static constexpr std::size_t delta = 3;
  static constexpr std::size_t ratio = 2;

  static std::size_t sz(const NodeRef& t) noexcept { return t ? t->size : 0; }
  template <class X>
  static NodeRef node(X&& x, NodeRef l, NodeRef r) {
    return NodeRef::adopt(new Node(std::forward<X>(x), std::move(l), std::move(r)));
  }

  static NodeRef rotateL(const T& x, NodeRef l, const NodeRef& r) {
    if (sz(r->left) < ratio * sz(r->right)) return node(r->value, node(x, std::move(l), r->left), r->right);
    const NodeRef& rl = r->left;
    return node(rl->value, node(x, std::move(l), rl->left), node(r->value, rl->right, r->right));
  }
  static NodeRef rotateR(const T& x, const NodeRef& l, NodeRef r) {
    if (sz(l->right) < ratio * sz(l->left)) return node(l->value, l->left, node(x, l->right, std::move(r)));
    const NodeRef& lr = l->right;
    return node(lr->value, node(l->value, l->left, lr->left), node(x, lr->right, std::move(r)));
  }
  // Restores balance after one side changed by a bounded amount.
  static NodeRef balance(const T& x, NodeRef l, NodeRef r) {
    std::size_t sl = sz(l), sr = sz(r);
    if (sl + sr <= 1) return node(x, std::move(l), std::move(r));
    if (sr > delta * sl) return rotateL(x, std::move(l), r);
    if (sl > delta * sr) return rotateR(x, l, std::move(r));
    return node(x, std::move(l), std::move(r));
  }

  static NodeRef insertMin(const T& x, const NodeRef& t) {
    if (!t) return node(x, NodeRef(), NodeRef());
    return balance(t->value, insertMin(x, t->left), t->right);
  }
  static NodeRef insertMax(const T& x, const NodeRef& t) {
    if (!t) return node(x, NodeRef(), NodeRef());
    return balance(t->value, t->left, insertMax(x, t->right));
  }
  // All of l, then x, then all of r.
  static NodeRef link(const T& x, const NodeRef& l, const NodeRef& r) {
    if (!l) return insertMin(x, r);
    if (!r) return insertMax(x, l);
    if (delta * l->size < r->size) return balance(r->value, link(x, l, r->left), r->right);
    if (delta * r->size < l->size) return balance(l->value, l->left, link(x, l->right, r));
    return node(x, l, r);
  }
  static std::pair<T, NodeRef> deleteMin(const NodeRef& t) {
    if (!t->left) return {t->value, t->right};
    auto [m, l] = deleteMin(t->left);
    return {std::move(m), balance(t->value, std::move(l), t->right)};
  }
  static std::pair<T, NodeRef> deleteMax(const NodeRef& t) {
    if (!t->right) return {t->value, t->left};
    auto [m, r] = deleteMax(t->right);
    return {std::move(m), balance(t->value, t->left, std::move(r))};
  }
  // Two balanced neighbours into one tree.
  static NodeRef glue(const NodeRef& l, const NodeRef& r) {
    if (!l) return r;
    if (!r) return l;
    if (l->size > r->size) {
      auto [m, l2] = deleteMax(l);
      return balance(m, std::move(l2), r);
    }
    auto [m, r2] = deleteMin(r);
    return balance(m, l, std::move(r2));
  }
  static NodeRef merge(const NodeRef& l, const NodeRef& r) {
    if (!l) return r;
    if (!r) return l;
    if (delta * l->size < r->size) return balance(r->value, merge(l, r->left), r->right);
    if (delta * r->size < l->size) return balance(l->value, l->left, merge(l->right, r));
    return glue(l, r);
  }
  static std::pair<NodeRef, NodeRef> splitGo(std::size_t i, const NodeRef& t) {
    if (!t) return {};
    if (i == 0) return {NodeRef(), t};
    if (i >= t->size) return {t, NodeRef()};
    std::size_t sl = sz(t->left);
    if (i < sl) {
      auto [a, b] = splitGo(i, t->left);
      return {std::move(a), link(t->value, b, t->right)};
    }
    if (i == sl) return {t->left, insertMin(t->value, t->right)};
    auto [a, b] = splitGo(i - sl - 1, t->right);
    return {link(t->value, t->left, a), std::move(b)};
  }
  template <class F>
  static NodeRef modifyGo(const NodeRef& t, std::size_t i, F& f) {
    std::size_t sl = sz(t->left);
    if (i < sl) return node(t->value, modifyGo(t->left, i, f), t->right);
    if (i == sl) return node(f(t->value), t->left, t->right);
    return node(t->value, t->left, modifyGo(t->right, i - sl - 1, f));
  }
  static NodeRef insertAtGo(const NodeRef& t, std::size_t i, const T& x) {
    if (!t) return node(x, NodeRef(), NodeRef());
    std::size_t sl = sz(t->left);
    if (i <= sl) return balance(t->value, insertAtGo(t->left, i, x), t->right);
    return balance(t->value, t->left, insertAtGo(t->right, i - sl - 1, x));
  }
  static NodeRef deleteAtGo(const NodeRef& t, std::size_t i) {
    std::size_t sl = sz(t->left);
    if (i < sl) return balance(t->value, deleteAtGo(t->left, i), t->right);
    if (i == sl) return glue(t->left, t->right);
    return balance(t->value, t->left, deleteAtGo(t->right, i - sl - 1));
  }
  template <class It>
  static NodeRef build(It first, std::size_t n) {
    if (n == 0) return NodeRef();
    std::size_t h = n / 2;
    It mid = first;
    std::advance(mid, static_cast<std::ptrdiff_t>(h));
    NodeRef l = build(first, h);
    It next = mid;
    ++next;
    NodeRef r = build(next, n - h - 1);
    return node(*mid, std::move(l), std::move(r));
  }
  template <class U, class F>
  static typename Seq<U>::NodeRef mapGo(const NodeRef& t, F& f, std::size_t base) {
    // f receives the index as long long.
    using R = typename Seq<U>::NodeRef;
    if (!t) return R();
    std::size_t sl = sz(t->left);
    R l = mapGo<U>(t->left, f, base);
    U v = f(static_cast<long long>(base + sl), t->value);
    R r = mapGo<U>(t->right, f, base + sl + 1);
    return Seq<U>::node(std::move(v), std::move(l), std::move(r));
  }

  explicit Seq(NodeRef r) noexcept : root_(std::move(r)) {}
  std::size_t clamp(long long i) const noexcept {
    if (i <= 0) return 0;
    return static_cast<std::size_t>(i) < sz(root_) ? static_cast<std::size_t>(i) : sz(root_);
  }

 public:
  using value_type = T;

  Seq() noexcept = default;
  Seq(std::initializer_list<T> xs) : root_(build(xs.begin(), xs.size())) {}

  template <class Range = std::vector<T>>
  static Seq fromList(const Range& xs) {
    return Seq(build(std::begin(xs), static_cast<std::size_t>(std::distance(std::begin(xs), std::end(xs)))));
  }
  static Seq singleton(T x) { return Seq(node(std::move(x), NodeRef(), NodeRef())); }
  // n <= 0 gives the empty sequence.
  static Seq replicate(long long n, const T& x) {
    return fromList(std::vector<T>(n > 0 ? static_cast<std::size_t>(n) : 0, x));
  }

  bool null() const noexcept { return !root_; }
  bool empty() const noexcept { return !root_; }
  long long size() const noexcept { return static_cast<long long>(sz(root_)); }
  long long length() const noexcept { return size(); }

  // The element at i, or nullptr when i is out of range.
  const T* find(long long i) const noexcept {
    const Node* n = root_.get();
    if (n == nullptr || i < 0 || static_cast<std::size_t>(i) >= n->size) return nullptr;
    std::size_t k = static_cast<std::size_t>(i);
    for (;;) {
      std::size_t sl = n->left ? n->left->size : 0;
      if (k < sl) {
        n = n->left.get();
      } else if (k == sl) {
        return &n->value;
      } else {
        k -= sl + 1;
        n = n->right.get();
      }
    }
  }
  std::optional<T> lookup(long long i) const {
    const T* p = find(i);
    return p ? std::optional<T>(*p) : std::nullopt;
  }
  // The element at i; an index out of range raises platform::Error.
  const T& index(long long i) const {
    const T* p = find(i);
    if (p == nullptr)
      throw Error("Seq.index: index " + std::to_string(i) + " out of bounds for length " + std::to_string(size()));
    return *p;
  }
  const T& operator[](long long i) const { return index(i); }

  std::optional<T> front() const {
    const Node* n = root_.get();
    if (n == nullptr) return std::nullopt;
    while (n->left) n = n->left.get();
    return n->value;
  }
  std::optional<T> back() const {
    const Node* n = root_.get();
    if (n == nullptr) return std::nullopt;
    while (n->right) n = n->right.get();
    return n->value;
  }

  // Out-of-range indices give back the same sequence.
  Seq update(long long i, T x) const {
    if (find(i) == nullptr) return *this;
    auto f = [&](const T&) -> T { return std::move(x); };
    return Seq(modifyGo(root_, static_cast<std::size_t>(i), f));
  }
  template <class F>
  Seq adjust(F f, long long i) const {
    if (find(i) == nullptr) return *this;
    auto g = [&](const T& v) -> T { return f(v); };
    return Seq(modifyGo(root_, static_cast<std::size_t>(i), g));
  }
  // A negative index inserts at the front, one past the end appends.
  Seq insertAt(long long i, const T& x) const { return Seq(insertAtGo(root_, clamp(i), x)); }
  // An out-of-range index gives back the same sequence.
  Seq deleteAt(long long i) const {
    if (find(i) == nullptr) return *this;
    return Seq(deleteAtGo(root_, static_cast<std::size_t>(i)));
  }
  // The `<|` and `|>` operators.
  Seq pushFront(const T& x) const { return Seq(insertMin(x, root_)); }
  Seq pushBack(const T& x) const { return Seq(insertMax(x, root_)); }
  Seq popFront() const { return null() ? *this : Seq(deleteMin(root_).second); }
  Seq popBack() const { return null() ? *this : Seq(deleteMax(root_).second); }
  // Concatenation, the `><` operator.
  Seq append(const Seq& o) const { return Seq(merge(root_, o.root_)); }

  // The first i elements and the rest (i is clamped to 0 .. length).
  std::pair<Seq, Seq> splitAt(long long i) const {
    auto [a, b] = splitGo(clamp(i), root_);
    return {Seq(std::move(a)), Seq(std::move(b))};
  }
  Seq take(long long i) const { return splitAt(i).first; }
  Seq drop(long long i) const { return splitAt(i).second; }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using reference = const T&;
    using pointer = const T*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    const T& operator*() const { return cur_->value; }
    const T* operator->() const { return &cur_->value; }
    iterator& operator++() {
      const Node* n = cur_->right.get();
      cur_ = nullptr;
      if (n != nullptr) {
        descend(n);
      } else if (!stack_.empty()) {
        cur_ = stack_.back();
        stack_.pop_back();
      }
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cur_ == b.cur_; }

   private:
    friend class Seq;
    explicit iterator(const Node* root) {
      if (root != nullptr) descend(root);
    }
    void descend(const Node* n) {
      while (n->left) {
        stack_.push_back(n);
        n = n->left.get();
      }
      cur_ = n;
    }
    std::vector<const Node*> stack_;
    const Node* cur_ = nullptr;
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(root_.get()); }
  iterator end() const { return iterator(); }

  // Calls f on every element from the back to the front.
  template <class F>
  void forEachReverse(F f) const {
    std::vector<const Node*> st;
    const Node* n = root_.get();
    while (n != nullptr || !st.empty()) {
      while (n != nullptr) {
        st.push_back(n);
        n = n->right.get();
      }
      n = st.back();
      st.pop_back();
      f(n->value);
      n = n->left.get();
    }
  }

  template <class A, class F>
  A foldl(F f, A z) const {
    for (const T& x : *this) z = f(std::move(z), x);
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    forEachReverse([&](const T& x) { z = f(x, std::move(z)); });
    return z;
  }
  template <class A, class F>
  A foldlWithIndex(F f, A z) const {
    long long i = 0;
    for (const T& x : *this) z = f(std::move(z), i++, x);
    return z;
  }

  template <class F>
  auto mapWithIndex(F f) const {
    using U = std::decay_t<decltype(f(0LL, std::declval<const T&>()))>;
    return Seq<U>(mapGo<U>(root_, f, 0));
  }
  // Elements in order, front first.
  template <class F>
  auto map(F f) const {
    auto g = [&](long long, const T& x) { return f(x); };
    using U = std::decay_t<decltype(f(std::declval<const T&>()))>;
    return Seq<U>(mapGo<U>(root_, g, 0));
  }
  template <class P>
  Seq filter(P p) const {
    std::vector<T> kept;
    for (const T& x : *this)
      if (p(x)) kept.push_back(x);
    if (kept.size() == sz(root_)) return *this;
    return fromList(kept);
  }
  // Runs f on every element front to back, once each, in the effect E, and
  // collects the results into a sequence.
  template <class E, class F>
  auto traverseIn(F f) const {
    using U = EffectValue<std::invoke_result_t<F&, const T&>>;
    return Effect<E>::map([](std::vector<U>&& xs) { return Seq<U>::fromList(xs); },
                          traverseVectorIn<E>(toList(), f));
  }
  // The effect is that of f's result type.
  template <class F>
  auto traverse(F f) const {
    return traverseIn<EffectTag<std::invoke_result_t<F&, const T&>>>(std::move(f));
  }
  Seq reverse() const {
    std::vector<T> xs;
    xs.reserve(sz(root_));
    forEachReverse([&](const T& x) { xs.push_back(x); });
    return fromList(xs);
  }
  std::vector<T> toList() const {
    std::vector<T> out;
    out.reserve(sz(root_));
    for (const T& x : *this) out.push_back(x);
    return out;
  }

  bool sameAs(const Seq& o) const noexcept { return root_.get() == o.root_.get(); }

  friend bool operator==(const Seq& a, const Seq& b) {
    if (a.root_.get() == b.root_.get()) return true;
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (!(*i == *j)) return false;
    return true;
  }
  // Lexicographic.
  friend bool operator<(const Seq& a, const Seq& b) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
      if (*i < *j) return true;
      if (*j < *i) return false;
    }
    return i == a.end() && j != b.end();
  }
  friend bool operator>(const Seq& a, const Seq& b) { return b < a; }
  friend bool operator<=(const Seq& a, const Seq& b) { return !(b < a); }
  friend bool operator>=(const Seq& a, const Seq& b) { return !(a < b); }

  // Checks the size annotations and the balance of every node (for tests).
  bool valid() const {
    std::vector<const Node*> st;
    if (root_) st.push_back(root_.get());
    while (!st.empty()) {
      const Node* n = st.back();
      st.pop_back();
      std::size_t sl = sz(n->left), sr = sz(n->right);
      if (n->size != sl + sr + 1) return false;
      if (sl + sr > 1 && (sl > delta * sr || sr > delta * sl)) return false;
      if (n->left) st.push_back(n->left.get());
      if (n->right) st.push_back(n->right.get());
    }
    return true;
  }

 private:
  NodeRef root_;
};

// "fromList [a,b,c]", parenthesised above precedence 10.
template <class T>
struct Show<Seq<T>> {
  static void showsPrec(int prec, const Seq<T>& s, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out += "fromList [";
      bool first = true;
      for (const T& x : s) {
        if (!first) out.push_back(',');
        first = false;
        platform::showsPrec(0, x, out);
      }
      out.push_back(']');
    });
  }
};

// The elements in order, then the length (as for std::vector).
template <class T>
struct Hash<Seq<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Seq<T>& s) {
    std::uint64_t h = salt;
    for (const T& x : s) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(s.size()));
  }
};

}  // namespace platform
