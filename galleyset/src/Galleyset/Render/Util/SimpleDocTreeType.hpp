#pragma once
// The tree form of a laid-out stream and the token type of its conversion:
// the types, their walks, printing, equality, ordering and folds over the
// annotations. Every walk uses an explicit stack, so trees of any depth and
// width are processed (and destroyed) in bounded native stack.

#include "Galleyset/Render/Util/Output.hpp"
#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/forms/show.hpp>
#include <platform/forms/showtree.hpp>
#include <platform/text/text.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace galleyset {

enum class SimpleDocTreeKind : std::uint8_t { STEmpty, STChar, STText, STLine, STAnn, STConcat };
enum class SimpleDocTokKind : std::uint8_t { TokEmpty, TokChar, TokText, TokLine, TokAnnPush, TokAnnPop };

template <class A>
class SimpleDocTree;

namespace internal {

template <class A>
struct TreeNode {
  SimpleDocTreeKind kind = SimpleDocTreeKind::STEmpty;
  char32_t ch = 0;
  long long number = 0;  // STText length, STLine indentation
  platform::Text text;
  std::optional<A> ann;
  std::vector<SimpleDocTree<A>> children;  // STAnn: the subtree; STConcat: the list
};

// a < b, a > b or equal by the annotation type's `<`.
template <class T>
std::weak_ordering compareBy(const T& a, const T& b) {
  if (a < b) return std::weak_ordering::less;
  if (b < a) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

inline std::weak_ordering compareInts(long long a, long long b) {
  return a < b ? std::weak_ordering::less
               : (a > b ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

inline platform::Text spaces(long long n) {
  if (n <= 0) return platform::Text();
  return platform::Text(std::string(static_cast<std::size_t>(n), ' '));
}

inline const platform::Text& lineFeedText() {
  static const platform::Text lf("\n");
  return lf;
}

}  // namespace internal

// An immutable tree; copies share nodes. The default value is STEmpty.
template <class A>
class SimpleDocTree {
  using Node = internal::TreeNode<A>;

 public:
  using Annotation = A;

  SimpleDocTree() = default;
  SimpleDocTree(const SimpleDocTree&) = default;
  SimpleDocTree(SimpleDocTree&&) noexcept = default;
  SimpleDocTree& operator=(const SimpleDocTree& o) {
    SimpleDocTree copy(o);
    swap(copy);
    return *this;
  }
  SimpleDocTree& operator=(SimpleDocTree&& o) noexcept {
    SimpleDocTree moved(std::move(o));
    swap(moved);
    return *this;
  }
  ~SimpleDocTree() { release(std::move(node_)); }
  void swap(SimpleDocTree& o) noexcept { node_.swap(o.node_); }

  static SimpleDocTree STEmpty() { return SimpleDocTree(); }
  static SimpleDocTree STChar(char32_t c) {
    auto n = std::make_shared<Node>();
    n->kind = SimpleDocTreeKind::STChar;
    n->ch = c;
    return SimpleDocTree(std::move(n));
  }
  static SimpleDocTree STText(long long length, platform::Text t) {
    auto n = std::make_shared<Node>();
    n->kind = SimpleDocTreeKind::STText;
    n->number = length;
    n->text = std::move(t);
    return SimpleDocTree(std::move(n));
  }
  static SimpleDocTree STLine(long long indentation) {
    auto n = std::make_shared<Node>();
    n->kind = SimpleDocTreeKind::STLine;
    n->number = indentation;
    return SimpleDocTree(std::move(n));
  }
  static SimpleDocTree STAnn(A a, SimpleDocTree sub) {
    auto n = std::make_shared<Node>();
    n->kind = SimpleDocTreeKind::STAnn;
    n->ann.emplace(std::move(a));
    n->children.push_back(std::move(sub));
    return SimpleDocTree(std::move(n));
  }
  static SimpleDocTree STConcat(std::vector<SimpleDocTree> xs) {
    auto n = std::make_shared<Node>();
    n->kind = SimpleDocTreeKind::STConcat;
    n->children = std::move(xs);
    return SimpleDocTree(std::move(n));
  }

  SimpleDocTreeKind kind() const noexcept { return node_ ? node_->kind : SimpleDocTreeKind::STEmpty; }
  bool isEmpty() const noexcept { return kind() == SimpleDocTreeKind::STEmpty; }
  // Fields; each is meaningful for its constructor only.
  char32_t character() const noexcept { return node_ ? node_->ch : 0; }
  long long length() const noexcept { return node_ ? node_->number : 0; }
  long long indentation() const noexcept { return node_ ? node_->number : 0; }
  const platform::Text& text() const noexcept { return node_ ? node_->text : emptyText(); }
  const A& annotation() const { return *node_->ann; }
  const SimpleDocTree& subtree() const { return node_->children.front(); }
  const std::vector<SimpleDocTree>& children() const noexcept {
    return node_ ? node_->children : emptyChildren();
  }

 private:
  explicit SimpleDocTree(std::shared_ptr<Node> n) : node_(std::move(n)) {}

  static const platform::Text& emptyText() {
    static const platform::Text t;
    return t;
  }
  static const std::vector<SimpleDocTree>& emptyChildren() {
    static const std::vector<SimpleDocTree> v;
    return v;
  }

  // Frees a chain of uniquely owned nodes in a loop: the children of a node
  // that is about to go are moved onto a work list first.
  static void release(std::shared_ptr<Node>&& start) noexcept {
    if (!start || start.use_count() != 1 || start->children.empty()) return;
    std::vector<std::shared_ptr<Node>> work;
    work.push_back(std::move(start));
    while (!work.empty()) {
      std::shared_ptr<Node> n = std::move(work.back());
      work.pop_back();
      if (n.use_count() == 1) {
        for (auto& c : n->children) {
          if (c.node_) work.push_back(std::move(c.node_));
        }
      }
    }
  }

  std::shared_ptr<Node> node_;
};

// One stream element without its rest.
template <class A>
class SimpleDocTok {
 public:
  SimpleDocTok() = default;
  static SimpleDocTok TokEmpty() { return SimpleDocTok(); }
  static SimpleDocTok TokChar(char32_t c) {
    SimpleDocTok t(SimpleDocTokKind::TokChar);
    t.ch_ = c;
    return t;
  }
  static SimpleDocTok TokText(long long n, platform::Text s) {
    SimpleDocTok t(SimpleDocTokKind::TokText);
    t.number_ = n;
    t.text_ = std::move(s);
    return t;
  }
  static SimpleDocTok TokLine(long long i) {
    SimpleDocTok t(SimpleDocTokKind::TokLine);
    t.number_ = i;
    return t;
  }
  static SimpleDocTok TokAnnPush(A a) {
    SimpleDocTok t(SimpleDocTokKind::TokAnnPush);
    t.ann_.emplace(std::move(a));
    return t;
  }
  static SimpleDocTok TokAnnPop() { return SimpleDocTok(SimpleDocTokKind::TokAnnPop); }

  SimpleDocTokKind kind() const noexcept { return kind_; }
  char32_t character() const noexcept { return ch_; }
  long long length() const noexcept { return number_; }
  long long indentation() const noexcept { return number_; }
  const platform::Text& text() const noexcept { return text_; }
  const A& annotation() const { return *ann_; }

  friend bool operator==(const SimpleDocTok& a, const SimpleDocTok& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case SimpleDocTokKind::TokChar: return a.ch_ == b.ch_;
      case SimpleDocTokKind::TokText: return a.number_ == b.number_ && a.text_ == b.text_;
      case SimpleDocTokKind::TokLine: return a.number_ == b.number_;
      case SimpleDocTokKind::TokAnnPush: return *a.ann_ == *b.ann_;
      default: return true;
    }
  }
  friend std::weak_ordering operator<=>(const SimpleDocTok& a, const SimpleDocTok& b) {
    if (a.kind_ != b.kind_) return internal::compareInts(static_cast<int>(a.kind_), static_cast<int>(b.kind_));
    switch (a.kind_) {
      case SimpleDocTokKind::TokChar: return internal::compareInts(a.ch_, b.ch_);
      case SimpleDocTokKind::TokText: {
        auto c = internal::compareInts(a.number_, b.number_);
        return c != 0 ? c : internal::compareBy(a.text_, b.text_);
      }
      case SimpleDocTokKind::TokLine: return internal::compareInts(a.number_, b.number_);
      case SimpleDocTokKind::TokAnnPush: return internal::compareBy(*a.ann_, *b.ann_);
      default: return std::weak_ordering::equivalent;
    }
  }

 private:
  explicit SimpleDocTok(SimpleDocTokKind k) : kind_(k) {}
  SimpleDocTokKind kind_ = SimpleDocTokKind::TokEmpty;
  char32_t ch_ = 0;
  long long number_ = 0;
  platform::Text text_;
  std::optional<A> ann_;
};

namespace internal {

// Bottom-up walk with an explicit stack. `leaf(t)` gives the result of a
// node without children (STEmpty, STChar, STText, STLine); `enter(t)` runs
// when an STAnn node is first reached, before its subtree, and its value is
// handed to `annExit(t, entered, subResult)`; `concatExit(t, results)` gets
// the children's results in order.
template <class R, class A, class Leaf, class Enter, class AnnExit, class ConcatExit>
R foldTreeUp(const SimpleDocTree<A>& root, Leaf&& leaf, Enter&& enter, AnnExit&& annExit,
             ConcatExit&& concatExit) {
  using Tree = SimpleDocTree<A>;
  using P = std::decay_t<decltype(enter(root))>;
  struct Frame {
    const Tree* node;
    std::size_t next;
    std::vector<R> results;
    std::optional<P> entered;
  };
  std::vector<Frame> stack;
  auto visit = [&](const Tree& t) -> std::optional<R> {
    switch (t.kind()) {
      case SimpleDocTreeKind::STAnn: {
        Frame f{&t, 0, {}, std::nullopt};
        f.entered.emplace(enter(t));
        stack.push_back(std::move(f));
        return std::nullopt;
      }
      case SimpleDocTreeKind::STConcat:
        stack.push_back(Frame{&t, 0, {}, std::nullopt});
        stack.back().results.reserve(t.children().size());
        return std::nullopt;
      default: return std::optional<R>(leaf(t));
    }
  };
  if (auto r = visit(root)) return std::move(*r);
  for (;;) {
    Frame& f = stack.back();
    const auto& kids = f.node->children();
    if (f.next < kids.size()) {
      const Tree& child = kids[f.next++];
      if (auto r = visit(child)) stack.back().results.push_back(std::move(*r));
      continue;
    }
    std::optional<R> out;
    if (f.node->kind() == SimpleDocTreeKind::STAnn) {
      out.emplace(annExit(*f.node, std::move(*f.entered), std::move(f.results.front())));
    } else {
      out.emplace(concatExit(*f.node, std::move(f.results)));
    }
    stack.pop_back();
    if (stack.empty()) return std::move(*out);
    stack.back().results.push_back(std::move(*out));
  }
}

struct NoEntry {};

// Calls f(annotation) for each annotation in pre-order until f returns false.
template <class A, class F>
void forEachAnnotation(const SimpleDocTree<A>& root, F&& f) {
  std::vector<const SimpleDocTree<A>*> stack{&root};
  while (!stack.empty()) {
    const SimpleDocTree<A>* t = stack.back();
    stack.pop_back();
    if (t->kind() == SimpleDocTreeKind::STAnn) {
      if (!f(t->annotation())) return;
      stack.push_back(&t->subtree());
    } else if (t->kind() == SimpleDocTreeKind::STConcat) {
      const auto& kids = t->children();
      for (std::size_t i = kids.size(); i-- > 0;) stack.push_back(&kids[i]);
    }
  }
}

}  // namespace internal

// ---- renderers ----------------------------------------------------------------

// Renders a tree: `text` turns a text into output, `decorate(a, inner)`
// wraps the output of an annotated region.
template <class TextFn, class Decorate, class A>
auto renderSimplyDecorated(TextFn&& text, Decorate&& decorate, const SimpleDocTree<A>& tree) {
  using O = std::decay_t<std::invoke_result_t<TextFn&, const platform::Text&>>;
  using Ops = OutputOps<O>;
  std::optional<O> empty;
  std::optional<O> lineFeed;
  auto leaf = [&](const SimpleDocTree<A>& t) -> O {
    switch (t.kind()) {
      case SimpleDocTreeKind::STChar: return text(platform::Text::singleton(t.character()));
      case SimpleDocTreeKind::STText: return text(t.text());
      case SimpleDocTreeKind::STLine: {
        if (!lineFeed) lineFeed.emplace(text(internal::lineFeedText()));
        O out = *lineFeed;
        Ops::append(out, text(internal::spaces(t.indentation())));
        return out;
      }
      default:
        if (!empty) empty.emplace(Ops::empty());
        return *empty;
    }
  };
  return internal::foldTreeUp<O>(
      tree, leaf, [](const SimpleDocTree<A>&) { return internal::NoEntry{}; },
      [&](const SimpleDocTree<A>& t, internal::NoEntry, O&& inner) -> O {
        return decorate(t.annotation(), std::move(inner));
      },
      [&](const SimpleDocTree<A>&, std::vector<O>&& xs) -> O { return Ops::concat(xs); });
}

// The effectful form: `text` and `decorate` return computations of output
// (an effect of <platform/functional/effect.hpp>); children run first to last.
template <class TextFn, class Decorate, class A>
auto renderSimplyDecoratedA(TextFn&& text, Decorate&& decorate, const SimpleDocTree<A>& tree) {
  using MO = std::decay_t<std::invoke_result_t<TextFn&, const platform::Text&>>;
  using E = platform::EffectTag<MO>;
  using O = platform::EffectValue<MO>;
  using Eff = platform::Effect<E>;
  using Ops = OutputOps<O>;
  std::optional<MO> pureEmpty;
  auto getPureEmpty = [&]() -> MO {
    if (!pureEmpty) pureEmpty.emplace(Eff::pure(Ops::empty()));
    return *pureEmpty;
  };
  auto leaf = [&](const SimpleDocTree<A>& t) -> MO {
    switch (t.kind()) {
      case SimpleDocTreeKind::STChar: return text(platform::Text::singleton(t.character()));
      case SimpleDocTreeKind::STText: return text(t.text());
      case SimpleDocTreeKind::STLine:
        return text(internal::lineFeedText() + internal::spaces(t.indentation()));
      default: return getPureEmpty();
    }
  };
  return internal::foldTreeUp<MO>(
      tree, leaf, [](const SimpleDocTree<A>&) { return internal::NoEntry{}; },
      [&](const SimpleDocTree<A>& t, internal::NoEntry, MO&& inner) -> MO {
        return decorate(t.annotation(), std::move(inner));
      },
      [&](const SimpleDocTree<A>&, std::vector<MO>&& xs) -> MO {
        MO acc = getPureEmpty();
        for (auto& x : xs) {
          acc = Eff::liftA2([](O&& a, O&& b) { return internal::appendOutputs(std::move(a), b); },
                            std::move(acc), [&]() -> MO { return std::move(x); });
        }
        return acc;
      });
}

// ---- annotation transforms ---------------------------------------------------------

// Each annotation a becomes the nested annotations f(a), first outermost; an
// empty list removes the node and leaves its rewritten subtree in its place.
template <class F, class A>
auto alterAnnotationsST(F&& f, const SimpleDocTree<A>& tree) {
  using List = std::decay_t<std::invoke_result_t<F&, const A&>>;
  using B = typename List::value_type;
  using TB = SimpleDocTree<B>;
  return internal::foldTreeUp<TB>(
      tree,
      [](const SimpleDocTree<A>& t) -> TB {
        switch (t.kind()) {
          case SimpleDocTreeKind::STChar: return TB::STChar(t.character());
          case SimpleDocTreeKind::STText: return TB::STText(t.length(), t.text());
          case SimpleDocTreeKind::STLine: return TB::STLine(t.indentation());
          default: return TB::STEmpty();
        }
      },
      [](const SimpleDocTree<A>&) { return internal::NoEntry{}; },
      [&](const SimpleDocTree<A>& t, internal::NoEntry, TB&& sub) -> TB {
        List bs = f(t.annotation());
        TB out = std::move(sub);
        for (std::size_t i = bs.size(); i-- > 0;) out = TB::STAnn(std::move(bs[i]), std::move(out));
        return out;
      },
      [](const SimpleDocTree<A>&, std::vector<TB>&& xs) -> TB { return TB::STConcat(std::move(xs)); });
}

// Every annotation replaced one for one; the shape is kept.
template <class F, class A>
auto reAnnotateST(F&& g, const SimpleDocTree<A>& tree) {
  using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
  return alterAnnotationsST([&](const A& a) { return std::vector<B>{g(a)}; }, tree);
}

// Every annotation removed; B is the new (unused) annotation type.
template <class B, class A>
SimpleDocTree<B> unAnnotateST(const SimpleDocTree<A>& tree) {
  return alterAnnotationsST([](const A&) { return std::vector<B>{}; }, tree);
}

// The mapping over annotations, and the replacement of every annotation by x.
template <class F, class A>
auto fmap(F&& g, const SimpleDocTree<A>& tree) {
  return reAnnotateST(std::forward<F>(g), tree);
}
template <class B, class A>
SimpleDocTree<B> replaceAnnotations(const B& x, const SimpleDocTree<A>& tree) {
  return alterAnnotationsST([&](const A&) { return std::vector<B>{x}; }, tree);
}

// Effectful rewriting of every annotation, in pre-order: g(a) runs before
// anything in the region of a.
template <class G, class A>
auto traverse(G&& g, const SimpleDocTree<A>& tree) {
  using MB = std::decay_t<std::invoke_result_t<G&, const A&>>;
  using E = platform::EffectTag<MB>;
  using B = platform::EffectValue<MB>;
  using Eff = platform::Effect<E>;
  using TB = SimpleDocTree<B>;
  using MT = typename Eff::template M<TB>;
  return internal::foldTreeUp<MT>(
      tree,
      [](const SimpleDocTree<A>& t) -> MT {
        switch (t.kind()) {
          case SimpleDocTreeKind::STChar: return Eff::pure(TB::STChar(t.character()));
          case SimpleDocTreeKind::STText: return Eff::pure(TB::STText(t.length(), t.text()));
          case SimpleDocTreeKind::STLine: return Eff::pure(TB::STLine(t.indentation()));
          default: return Eff::pure(TB::STEmpty());
        }
      },
      [&](const SimpleDocTree<A>& t) -> MB { return g(t.annotation()); },
      [](const SimpleDocTree<A>&, MB&& gb, MT&& sub) -> MT {
        return Eff::liftA2([](B&& b, TB&& s) { return TB::STAnn(std::move(b), std::move(s)); },
                           std::move(gb), [&]() -> MT { return std::move(sub); });
      },
      [](const SimpleDocTree<A>&, std::vector<MT>&& xs) -> MT {
        using ML = typename Eff::template M<std::vector<TB>>;
        ML acc = Eff::pure(std::vector<TB>{});
        for (auto& x : xs) {
          acc = Eff::liftA2(
              [](std::vector<TB>&& v, TB&& c) {
                v.push_back(std::move(c));
                return std::move(v);
              },
              std::move(acc), [&]() -> MT { return std::move(x); });
        }
        return Eff::map([](std::vector<TB>&& v) { return TB::STConcat(std::move(v)); }, std::move(acc));
      });
}

// A tree whose annotations are computations, run in pre-order.
template <class MA>
auto sequenceA(const SimpleDocTree<MA>& tree) {
  return traverse([](const MA& m) { return m; }, tree);
}

// The monadic forms of the traversals.
template <class G, class A>
auto mapM(G&& g, const SimpleDocTree<A>& tree) {
  return traverse(std::forward<G>(g), tree);
}
template <class MA>
auto sequence(const SimpleDocTree<MA>& tree) {
  return sequenceA(tree);
}

// ---- generic structure description -------------------------------------------------------

// The tree as a nested two-way choice over its six constructors in
// declaration order, split in halves ({STEmpty, STChar, STText} against
// {STLine, STAnn, STConcat}, then the first against the other two), each
// alternative holding its constructor's fields in order.
template <class A>
struct SimpleDocTreeGeneric {
  using Tree = SimpleDocTree<A>;
  template <class L, class R>
  using E = platform::Either<L, R>;
  using Left = E<std::tuple<>, E<std::tuple<char32_t>, std::tuple<long long, platform::Text>>>;
  using Right = E<std::tuple<long long>, E<std::tuple<A, Tree>, std::tuple<std::vector<Tree>>>>;
  using Rep = E<Left, Right>;

  static constexpr const char* typeName = "SimpleDocTree";
  static constexpr const char* moduleName = "Galleyset.Render.Util.SimpleDocTree";
  static constexpr const char* constructorNames[6] = {"STEmpty", "STChar", "STText", "STLine", "STAnn", "STConcat"};

  static Rep from(const Tree& t) {
    using L2 = E<std::tuple<char32_t>, std::tuple<long long, platform::Text>>;
    using R2 = E<std::tuple<A, Tree>, std::tuple<std::vector<Tree>>>;
    switch (t.kind()) {
      case SimpleDocTreeKind::STEmpty: return Rep::makeLeft(Left::makeLeft({}));
      case SimpleDocTreeKind::STChar: return Rep::makeLeft(Left::makeRight(L2::makeLeft({t.character()})));
      case SimpleDocTreeKind::STText:
        return Rep::makeLeft(Left::makeRight(L2::makeRight({t.length(), t.text()})));
      case SimpleDocTreeKind::STLine: return Rep::makeRight(Right::makeLeft({t.indentation()}));
      case SimpleDocTreeKind::STAnn:
        return Rep::makeRight(Right::makeRight(R2::makeLeft({t.annotation(), t.subtree()})));
      case SimpleDocTreeKind::STConcat: return Rep::makeRight(Right::makeRight(R2::makeRight({t.children()})));
    }
    return Rep::makeLeft(Left::makeLeft({}));
  }

  static Tree to(const Rep& r) {
    if (r.isLeft()) {
      const Left& l = r.left();
      if (l.isLeft()) return Tree::STEmpty();
      const auto& l2 = l.right();
      if (l2.isLeft()) return Tree::STChar(std::get<0>(l2.left()));
      return Tree::STText(std::get<0>(l2.right()), std::get<1>(l2.right()));
    }
    const Right& rr = r.right();
    if (rr.isLeft()) return Tree::STLine(std::get<0>(rr.left()));
    const auto& r2 = rr.right();
    if (r2.isLeft()) return Tree::STAnn(std::get<0>(r2.left()), std::get<1>(r2.left()));
    return Tree::STConcat(std::get<0>(r2.right()));
  }
};

template <class A>
typename SimpleDocTreeGeneric<A>::Rep from(const SimpleDocTree<A>& t) {
  return SimpleDocTreeGeneric<A>::from(t);
}

// ---- equality and ordering -------------------------------------------------------------

template <class A>
std::weak_ordering operator<=>(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  // Pairs are compared in pre-order; a null `a` marks a pending comparison of
  // two child-list lengths (after their common prefix compared equal).
  struct Item {
    const SimpleDocTree<A>* a;
    const SimpleDocTree<A>* b;
    std::size_t na, nb;
  };
  std::vector<Item> stack{{&x, &y, 0, 0}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (!it.a) {
      if (auto c = internal::compareInts(static_cast<long long>(it.na), static_cast<long long>(it.nb)); c != 0)
        return c;
      continue;
    }
    const auto& a = *it.a;
    const auto& b = *it.b;
    if (a.kind() != b.kind())
      return internal::compareInts(static_cast<int>(a.kind()), static_cast<int>(b.kind()));
    switch (a.kind()) {
      case SimpleDocTreeKind::STChar:
        if (auto c = internal::compareInts(a.character(), b.character()); c != 0) return c;
        break;
      case SimpleDocTreeKind::STText:
        if (auto c = internal::compareInts(a.length(), b.length()); c != 0) return c;
        if (auto c = internal::compareBy(a.text(), b.text()); c != 0) return c;
        break;
      case SimpleDocTreeKind::STLine:
        if (auto c = internal::compareInts(a.indentation(), b.indentation()); c != 0) return c;
        break;
      case SimpleDocTreeKind::STAnn:
        if (auto c = internal::compareBy(a.annotation(), b.annotation()); c != 0) return c;
        stack.push_back({&a.subtree(), &b.subtree(), 0, 0});
        break;
      case SimpleDocTreeKind::STConcat: {
        const auto& xs = a.children();
        const auto& ys = b.children();
        stack.push_back({nullptr, nullptr, xs.size(), ys.size()});
        for (std::size_t i = std::min(xs.size(), ys.size()); i-- > 0;) stack.push_back({&xs[i], &ys[i], 0, 0});
        break;
      }
      default: break;
    }
  }
  return std::weak_ordering::equivalent;
}

template <class A>
bool operator==(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  std::vector<std::pair<const SimpleDocTree<A>*, const SimpleDocTree<A>*>> stack{{&x, &y}};
  while (!stack.empty()) {
    auto [pa, pb] = stack.back();
    stack.pop_back();
    const auto& a = *pa;
    const auto& b = *pb;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
      case SimpleDocTreeKind::STChar:
        if (a.character() != b.character()) return false;
        break;
      case SimpleDocTreeKind::STText:
        if (a.length() != b.length() || !(a.text() == b.text())) return false;
        break;
      case SimpleDocTreeKind::STLine:
        if (a.indentation() != b.indentation()) return false;
        break;
      case SimpleDocTreeKind::STAnn:
        if (!(a.annotation() == b.annotation())) return false;
        stack.emplace_back(&a.subtree(), &b.subtree());
        break;
      case SimpleDocTreeKind::STConcat: {
        const auto& xs = a.children();
        const auto& ys = b.children();
        if (xs.size() != ys.size()) return false;
        for (std::size_t i = xs.size(); i-- > 0;) stack.emplace_back(&xs[i], &ys[i]);
        break;
      }
      default: break;
    }
  }
  return true;
}

// max returns the second of two equal values, min the first.
template <class A>
const SimpleDocTree<A>& max(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  return (x <=> y) > 0 ? x : y;
}
template <class A>
const SimpleDocTree<A>& min(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  return (x <=> y) > 0 ? y : x;
}

// ---- folds over the annotations, in pre-order ------------------------------------------

template <class A>
std::vector<A> toList(const SimpleDocTree<A>& t) {
  std::vector<A> out;
  internal::forEachAnnotation(t, [&](const A& a) {
    out.push_back(a);
    return true;
  });
  return out;
}

template <class A>
bool null(const SimpleDocTree<A>& t) {
  bool none = true;
  internal::forEachAnnotation(t, [&](const A&) { return none = false; });
  return none;
}

template <class A>
long long length(const SimpleDocTree<A>& t) {
  long long n = 0;
  internal::forEachAnnotation(t, [&](const A&) {
    ++n;
    return true;
  });
  return n;
}

template <class A>
bool elem(const A& x, const SimpleDocTree<A>& t) {
  bool found = false;
  internal::forEachAnnotation(t, [&](const A& e) { return !(found = (x == e)); });
  return found;
}

template <class F, class A>
auto foldMap(F&& f, const SimpleDocTree<A>& t) {
  using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
  M acc = platform::Monoid<M>::empty();
  internal::forEachAnnotation(t, [&](const A& a) {
    acc = platform::Monoid<M>::combine(std::move(acc), f(a));
    return true;
  });
  return acc;
}
template <class F, class A>
auto foldMap_(F&& f, const SimpleDocTree<A>& t) {
  return foldMap(std::forward<F>(f), t);
}
template <class A>
A fold(const SimpleDocTree<A>& t) {
  return foldMap([](const A& a) { return a; }, t);
}

// f e1 (f e2 (... (f en z))).
template <class F, class Z, class A>
Z foldr(F&& f, Z z, const SimpleDocTree<A>& t) {
  std::vector<A> xs = toList(t);
  for (std::size_t i = xs.size(); i-- > 0;) z = f(xs[i], std::move(z));
  return z;
}
template <class F, class Z, class A>
Z foldr_(F&& f, Z z, const SimpleDocTree<A>& t) {
  return foldr(std::forward<F>(f), std::move(z), t);
}
// f (... (f (f z e1) e2) ...) en.
template <class F, class Z, class A>
Z foldl(F&& f, Z z, const SimpleDocTree<A>& t) {
  internal::forEachAnnotation(t, [&](const A& a) {
    z = f(std::move(z), a);
    return true;
  });
  return z;
}
template <class F, class Z, class A>
Z foldl_(F&& f, Z z, const SimpleDocTree<A>& t) {
  return foldl(std::forward<F>(f), std::move(z), t);
}

template <class F, class A>
A foldr1(F&& f, const SimpleDocTree<A>& t) {
  std::vector<A> xs = toList(t);
  if (xs.empty()) throw FatalError("foldr1: empty structure");
  A acc = xs.back();
  for (std::size_t i = xs.size() - 1; i-- > 0;) acc = f(xs[i], std::move(acc));
  return acc;
}
template <class F, class A>
A foldl1(F&& f, const SimpleDocTree<A>& t) {
  std::optional<A> acc;
  internal::forEachAnnotation(t, [&](const A& a) {
    if (acc) {
      acc = f(std::move(*acc), a);
    } else {
      acc.emplace(a);
    }
    return true;
  });
  if (!acc) throw FatalError("foldl1: empty structure");
  return std::move(*acc);
}

// The first of several equal greatest (least) elements wins.
template <class A>
A maximum(const SimpleDocTree<A>& t) {
  std::optional<A> best;
  internal::forEachAnnotation(t, [&](const A& a) {
    if (!best || !(*best >= a)) best = a;
    return true;
  });
  if (!best) throw FatalError("maximum: empty structure");
  return std::move(*best);
}
template <class A>
A minimum(const SimpleDocTree<A>& t) {
  std::optional<A> best;
  internal::forEachAnnotation(t, [&](const A& a) {
    if (!best || !(*best <= a)) best = a;
    return true;
  });
  if (!best) throw FatalError("minimum: empty structure");
  return std::move(*best);
}
template <class A>
A sum(const SimpleDocTree<A>& t) {
  return foldl([](A acc, const A& a) { return acc + a; }, A(0), t);
}
template <class A>
A product(const SimpleDocTree<A>& t) {
  return foldl([](A acc, const A& a) { return acc * a; }, A(1), t);
}

}  // namespace galleyset

// ---- printed forms ------------------------------------------------------------------------

template <class A>
struct platform::Show<galleyset::SimpleDocTree<A>> {
  using Tree = galleyset::SimpleDocTree<A>;
  static void showsPrec(int prec, const Tree& root, std::string& out) {
    platform::showTree(prec, root, out, [](const Tree& t, int p, platform::ShowTreeParts<Tree>& parts) {
      using K = galleyset::SimpleDocTreeKind;
      if (t.kind() == K::STEmpty) {
        parts.lit("STEmpty");
        return;
      }
      parts.parenIf(p >= platform::appPrec1);
      switch (t.kind()) {
        case K::STChar:
          parts.lit("STChar ");
          platform::showsPrec(platform::appPrec1, t.character(), parts.text());
          break;
        case K::STText: {
          parts.lit("STText ");
          std::string& o = parts.text();
          platform::showsPrec(platform::appPrec1, t.length(), o);
          o += ' ';
          platform::showsPrec(platform::appPrec1, std::string_view(t.text().view()), o);
          break;
        }
        case K::STLine:
          parts.lit("STLine ");
          platform::showsPrec(platform::appPrec1, t.indentation(), parts.text());
          break;
        case K::STAnn:
          parts.lit("STAnn ");
          platform::showsPrec(platform::appPrec1, t.annotation(), parts.text());
          parts.lit(" ");
          parts.sub(t.subtree(), platform::appPrec1);
          break;
        case K::STConcat: {
          parts.lit("STConcat [");
          const auto& kids = t.children();
          for (std::size_t i = 0; i < kids.size(); ++i) {
            if (i > 0) parts.lit(",");
            parts.sub(kids[i], 0);
          }
          parts.lit("]");
          break;
        }
        default: break;
      }
    });
  }
};

template <class A>
struct platform::Show<galleyset::SimpleDocTok<A>> {
  static void showsPrec(int prec, const galleyset::SimpleDocTok<A>& t, std::string& out) {
    using K = galleyset::SimpleDocTokKind;
    switch (t.kind()) {
      case K::TokEmpty: out += "TokEmpty"; return;
      case K::TokAnnPop: out += "TokAnnPop"; return;
      case K::TokChar: platform::ShowCon("TokChar", prec, out).arg(t.character()).done(); return;
      case K::TokText:
        platform::ShowCon("TokText", prec, out).arg(t.length()).arg(std::string_view(t.text().view())).done();
        return;
      case K::TokLine: platform::ShowCon("TokLine", prec, out).arg(t.indentation()).done(); return;
      case K::TokAnnPush: platform::ShowCon("TokAnnPush", prec, out).arg(t.annotation()).done(); return;
    }
  }
};
