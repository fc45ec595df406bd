/*
 * Builds sequences as binary trees: elements sit in leaves, and joining two lists makes one new
 * node pointing at both operands' trees, so existing lists keep their contents and may share
 * structure. Elements are laid out in sequence only when forEach walks the tree; toList, equality,
 * mapping and printing go through that walk. The non-empty variant stores its first element apart
 * and leaves the rest to the same list. The tag and interface structs at the end of each half
 * connect the types to the generic mapping, folding and traversing operations.
 */
#pragma once
// DList<T>: a list with constant-time append at either end (difference
// list), read back in order. Appends share both operands; reading and
// destroying walk with an explicit stack, so a million single appends
// neither read nor free recursively. Printed "fromList [..]".
//
// DNonEmpty<T>: a difference list with at least one element, its first
// element and a DList of the rest. Printed "fromNonEmpty (1 :| [2,3])".

#include <platform/functional/functor.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/forms/show.hpp>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class DList {
  // Either a leaf, with items filled and both pointers null, or an append, with both pointers set
  // and items empty. DList builds no other kind, and forEach tells them apart by the pointers
  // alone.
  struct Node {
    std::vector<T> items;  // a leaf's elements
    std::shared_ptr<const Node> left, right;  // an append's operands
    Node() = default;
    explicit Node(std::vector<T> xs) : items(std::move(xs)) {}
    Node(std::shared_ptr<const Node> l, std::shared_ptr<const Node> r) : left(std::move(l)), right(std::move(r)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Default destruction would nest one call per level of a deep tree. Here the children move
    // into a heap vector, and a node about to die gives up its own children first, so its
    // destructor finds two null pointers and has nothing left to descend into.
    ~Node() {
      std::vector<std::shared_ptr<const Node>> pending;
      detach(*this, pending);
      while (!pending.empty()) {
        std::shared_ptr<const Node> n = std::move(pending.back());
        pending.pop_back();
        // A count above 1 means another owner still needs n's children, so just this handle is
        // dropped. After x.append(x) with x gone, the same node is pending twice: the first pop
        // sees 2 and leaves it whole, the second sees 1 and takes it apart.
        if (n.use_count() == 1) detach(const_cast<Node&>(*n), pending);
      }
    }
    static void detach(Node& n, std::vector<std::shared_ptr<const Node>>& out) {
      if (n.left) out.push_back(std::move(n.left));
      if (n.right) out.push_back(std::move(n.right));
    }
  };
  using Ref = std::shared_ptr<const Node>;

 public:
  using value_type = T;

  DList() = default;
  DList(std::initializer_list<T> xs) : DList(std::vector<T>(xs)) {}
  // The size is read in the initialiser, before the body moves xs away. An empty vector makes no
  // node, which leaves root_ null.
  explicit DList(std::vector<T> xs) : size_(xs.size()) {
    if (!xs.empty()) root_ = std::make_shared<const Node>(std::move(xs));
  }
  template <class Range>
  static DList fromList(const Range& xs) {
    return DList(std::vector<T>(std::begin(xs), std::end(xs)));
  }
  // The braces select the vector's element-list constructor: singleton(5) on ints holds the one
  // element 5, not five zeros.
  static DList singleton(T x) { return DList(std::vector<T>{std::move(x)}); }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  DList append(const DList& o) const {
    // An empty operand adds no node: the other list comes back sharing its tree, so appending
    // empty lists over and over does not deepen it.
    if (o.empty()) return *this;
    if (empty()) return o;
    return DList(std::make_shared<const Node>(root_, o.root_), size_ + o.size_);
  }
  DList cons(T x) const { return singleton(std::move(x)).append(*this); }
  DList snoc(T x) const { return append(singleton(std::move(x))); }

  // Visits the elements in order.
  template <class G>
  void forEach(G&& g) const {
    std::vector<const Node*> stack;
    if (root_) stack.push_back(root_.get());
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      if (!n->left && !n->right) {
        for (const T& x : n->items) g(x);
        continue;
      }
      // The right child goes on first so that the left one is popped first. For [1] appended with
      // [2], the leaf of 1 is visited before the leaf of 2.
      if (n->right) stack.push_back(n->right.get());
      if (n->left) stack.push_back(n->left.get());
    }
  }
  std::vector<T> toList() const {
    std::vector<T> out;
    out.reserve(size_);
    forEach([&](const T& x) { out.push_back(x); });
    return out;
  }

  // Comparing sizes first avoids flattening lists that cannot match. Flattening makes the tree's
  // shape irrelevant: ([1]+[2])+[3] equals [1]+([2]+[3]).
  friend bool operator==(const DList& a, const DList& b) { return a.size_ == b.size_ && a.toList() == b.toList(); }

 private:
  // Takes n on trust: it must be the number of elements reachable from r, since size() and the
  // reserve in toList rely on it.
  DList(Ref r, std::size_t n) : root_(std::move(r)), size_(n) {}
  Ref root_;
  std::size_t size_ = 0;
};

struct DListTag {
  template <class A>
  using apply = DList<A>;
};
template <class A>
struct TagOf<DList<A>> {
  using type = DListTag;
  using arg = A;
};

template <class T>
struct Monoid<DList<T>> {
  static DList<T> empty() { return {}; }
  static DList<T> combine(DList<T> a, const DList<T>& b) { return a.append(b); }
};

struct DListInterfaces {
  using Index = long long;
  template <class X>
  static long long length(const X& x) {
    return static_cast<long long>(x.size());
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    x.forEach(g);
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    long long i = 0;
    x.forEach([&](const auto& a) { g(i++, a); });
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const TagArg<X>&>>;
    // The results are gathered in one vector, so the mapped list is a single leaf whatever the
    // shape of x.
    std::vector<B> out;
    out.reserve(x.size());
    x.forEach([&](const auto& a) { out.push_back(g(a)); });
    return DList<B>(std::move(out));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    using A = TagArg<X>;
    using B = EffectValue<std::invoke_result_t<G&, const A&>>;
    auto ps = detail::pointers<DListTag>(x);
    auto m = sequenceStepsIn<E, B>(ps.size(), [&](std::size_t i) { return g(*ps[i]); });
    return Effect<E>::map([](std::vector<B>&& v) { return DList<B>(std::move(v)); }, std::move(m));
  }
};
PLATFORM_INTERFACES((), DListTag, DListInterfaces, Functor, Foldable, Traversable, FoldableWithIndex)

template <class T>
struct Show<DList<T>> {
  static void showsPrec(int prec, const DList<T>& x, std::string& out) {
    // The argument is given even for an empty list, which therefore prints as fromList [] and, at
    // precedence 11, as (fromList []).
    ShowCon("fromList", prec, out).arg(x.toList()).done();
  }
};

// ---- DNonEmpty ------------------------------------------------------------------------

template <class T>
struct DNonEmpty {
  using value_type = T;

  T head;
  DList<T> tail;

  static DNonEmpty singleton(T x) { return {std::move(x), {}}; }
  static DNonEmpty fromNonEmpty(const NonEmpty<T>& xs) { return {xs.head, DList<T>(xs.tail)}; }
  NonEmpty<T> toNonEmpty() const { return {head, tail.toList()}; }

  std::size_t size() const noexcept { return tail.size() + 1; }

  // The other list's head has to become an ordinary element between the two tails: 1 :| [2] with 3
  // :| [4] conses 3 onto [4], then appends, giving 1 :| [2,3,4].
  DNonEmpty append(const DNonEmpty& o) const { return {head, tail.append(o.tail.cons(o.head))}; }
  // The old head moves to the front of the tail: cons of 0 onto 1 :| [2] gives 0 :| [1,2].
  DNonEmpty cons(T x) const { return {std::move(x), tail.cons(head)}; }
  DNonEmpty snoc(T x) const { return {head, tail.snoc(std::move(x))}; }

  // Visits the elements in order.
  template <class G>
  void forEach(G&& g) const {
    g(head);
    tail.forEach(g);
  }
  std::vector<T> toList() const {
    std::vector<T> out;
    out.reserve(size());
    forEach([&](const T& x) { out.push_back(x); });
    return out;
  }

  friend bool operator==(const DNonEmpty& a, const DNonEmpty& b) { return a.head == b.head && a.tail == b.tail; }
};

struct DNonEmptyTag {
  template <class A>
  using apply = DNonEmpty<A>;
};
template <class A>
struct TagOf<DNonEmpty<A>> {
  using type = DNonEmptyTag;
  using arg = A;
};

template <class T>
struct Semigroup<DNonEmpty<T>> {
  static DNonEmpty<T> combine(DNonEmpty<T> a, const DNonEmpty<T>& b) { return a.append(b); }
};

// Length and the two visiting functions are inherited, as they need just size() and forEach, which
// DNonEmpty also has; the head gets index 0. fmap and traverseIn are redefined because their
// result must be a DNonEmpty.
struct DNonEmptyInterfaces : DListInterfaces {
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const TagArg<X>&>>;
    B h = g(x.head);
    // The qualified name reaches the base version for the tail, which is a DList; unqualified, it
    // would find this function again.
    return DNonEmpty<B>{std::move(h), DListInterfaces::fmap(g, x.tail)};
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    using A = TagArg<X>;
    using B = EffectValue<std::invoke_result_t<G&, const A&>>;
    // The tree has no access by index, so these pointers, in visiting order, let step i find its
    // element. They point into x, which must stay alive while the steps run.
    std::vector<const A*> ps;
    ps.reserve(x.size());
    x.forEach([&](const A& a) { ps.push_back(&a); });
    auto m = sequenceStepsIn<E, B>(ps.size(), [&](std::size_t i) { return g(*ps[i]); });
    return Effect<E>::map(
        [](std::vector<B>&& v) {
          // front() needs at least one result, which the head's step accounts for. The head is
          // moved out before erase shifts the others down: [10,20,30] becomes 10 :| [20,30].
          B h = std::move(v.front());
          v.erase(v.begin());
          return DNonEmpty<B>{std::move(h), DList<B>(std::move(v))};
        },
        std::move(m));
  }
};
PLATFORM_INTERFACES((), DNonEmptyTag, DNonEmptyInterfaces, Functor, Foldable, Traversable, FoldableWithIndex)

template <class T>
struct Show<DNonEmpty<T>> {
  static void showsPrec(int prec, const DNonEmpty<T>& x, std::string& out) {
    ShowCon("fromNonEmpty", prec, out)
        .argWith([&](std::string& o) {
          // argWith expects text fit for precedence 11, so the infix form brings its own
          // parentheses. At precedence 6 a negative integer head stays bare: fromNonEmpty (-1 :|
          // [2]).
          o.push_back('(');
          platform::showsPrec(6, x.head, o);
          o.append(" :| ");
          platform::showsPrec(6, x.tail.toList(), o);
          o.push_back(')');
        })
        .done();
  }
};

}  // namespace platform
