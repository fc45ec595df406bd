#pragma once
// The tree form of a laid-out stream: `treeForm`, the small backtracking
// parser type `UniqueParser`, and (from SimpleDocTreeType.hpp) the tree and
// token types with their renderers, transforms and standard operations.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "Galleyset/Render/Util/SimpleDocTreeType.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace galleyset {

// ---- UniqueParser ----------------------------------------------------------------

// A parser from an input state S to at most one result A and the rest of the
// input. A failing parser leaves its caller's input as it was.
template <class S, class A>
struct UniqueParser {
  using Input = S;
  using Result = A;
  std::function<std::optional<std::pair<A, S>>(S)> runParser;
};

template <class S, class A>
UniqueParser<S, std::decay_t<A>> purePar(A&& x) {
  using V = std::decay_t<A>;
  return {[x = V(std::forward<A>(x))](S s) -> std::optional<std::pair<V, S>> { return std::pair<V, S>(x, std::move(s)); }};
}
// `empty`, and `fail` whose message is dropped.
template <class S, class A>
UniqueParser<S, A> emptyPar() {
  return {[](S) -> std::optional<std::pair<A, S>> { return std::nullopt; }};
}
template <class S, class A>
UniqueParser<S, A> failPar(std::string_view) {
  return emptyPar<S, A>();
}

template <class F, class S, class A>
auto fmap(F g, const UniqueParser<S, A>& p) {
  using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
  return UniqueParser<S, B>{[g = std::move(g), p](S s) -> std::optional<std::pair<B, S>> {
    auto r = p.runParser(std::move(s));
    if (!r) return std::nullopt;
    return std::pair<B, S>(g(std::move(r->first)), std::move(r->second));
  }};
}
template <class X, class S, class A>
auto replaceResult(X&& x, const UniqueParser<S, A>& p) {
  return fmap([x = std::decay_t<X>(std::forward<X>(x))](A&&) { return x; }, p);
}
template <class H, class S, class A, class B>
auto liftA2(H h, const UniqueParser<S, A>& p, const UniqueParser<S, B>& q) {
  using C = std::decay_t<std::invoke_result_t<H&, A&&, B&&>>;
  return UniqueParser<S, C>{[h = std::move(h), p, q](S s) -> std::optional<std::pair<C, S>> {
    auto a = p.runParser(std::move(s));
    if (!a) return std::nullopt;
    auto b = q.runParser(std::move(a->second));
    if (!b) return std::nullopt;
    return std::pair<C, S>(h(std::move(a->first), std::move(b->first)), std::move(b->second));
  }};
}
template <class S, class F, class A>
auto ap(const UniqueParser<S, F>& pf, const UniqueParser<S, A>& pa) {
  return liftA2([](F&& f, A&& a) { return f(std::move(a)); }, pf, pa);
}
template <class S, class A, class B>
UniqueParser<S, B> seqRight(const UniqueParser<S, A>& p, const UniqueParser<S, B>& q) {
  return liftA2([](A&&, B&& b) { return std::move(b); }, p, q);
}
template <class S, class A, class B>
UniqueParser<S, A> seqLeft(const UniqueParser<S, A>& p, const UniqueParser<S, B>& q) {
  return liftA2([](A&& a, B&&) { return std::move(a); }, p, q);
}
template <class S, class A, class K>
auto operator>>=(const UniqueParser<S, A>& p, K k) {
  using P2 = std::decay_t<std::invoke_result_t<K&, A&&>>;
  using B = typename P2::Result;
  return UniqueParser<S, B>{[p, k = std::move(k)](S s) -> std::optional<std::pair<B, S>> {
    auto a = p.runParser(std::move(s));
    if (!a) return std::nullopt;
    return k(std::move(a->first)).runParser(std::move(a->second));
  }};
}
// Choice: p's outcome when it succeeds, else q on the same input.
template <class S, class A>
UniqueParser<S, A> operator|(const UniqueParser<S, A>& p, const UniqueParser<S, A>& q) {
  return {[p, q](S s) -> std::optional<std::pair<A, S>> {
    auto a = p.runParser(s);
    if (a) return a;
    return q.runParser(std::move(s));
  }};
}
// Zero or more results, in reading order; ends when p fails (a p that
// succeeds without consuming input never ends, as with any repetition).
template <class S, class A>
UniqueParser<S, std::vector<A>> many(const UniqueParser<S, A>& p) {
  return {[p](S s) -> std::optional<std::pair<std::vector<A>, S>> {
    std::vector<A> out;
    for (;;) {
      auto r = p.runParser(s);
      if (!r) return std::pair<std::vector<A>, S>(std::move(out), std::move(s));
      out.push_back(std::move(r->first));
      s = std::move(r->second);
    }
  }};
}
// One or more results; fails when p fails at once.
template <class S, class A>
UniqueParser<S, std::vector<A>> some(const UniqueParser<S, A>& p) {
  auto m = many(p);
  return {[m](S s) -> std::optional<std::pair<std::vector<A>, S>> {
    auto r = m.runParser(std::move(s));
    if (!r || r->first.empty()) return std::nullopt;
    return r;
  }};
}

// ---- tokens and the conversion ------------------------------------------------------------

// The element at the front of a stream as a token with the rest; no token at
// SEmpty; SFail raises panicUncaughtFail.
template <class A>
std::optional<std::pair<SimpleDocTok<A>, SimpleDocStream<A>>> takeToken(const SimpleDocStream<A>& s) {
  using Tok = SimpleDocTok<A>;
  switch (s.kind()) {
    case StreamKind::SFail: panicUncaughtFail();
    case StreamKind::SEmpty: return std::nullopt;
    case StreamKind::SChar: return std::pair{Tok::TokChar(s.character()), s.rest()};
    case StreamKind::SText: return std::pair{Tok::TokText(s.textLength(), s.text()), s.rest()};
    case StreamKind::SLine: return std::pair{Tok::TokLine(s.indentation()), s.rest()};
    case StreamKind::SAnnPush: return std::pair{Tok::TokAnnPush(s.annotation()), s.rest()};
    case StreamKind::SAnnPop: return std::pair{Tok::TokAnnPop(), s.rest()};
  }
  return std::nullopt;
}

// Converts a stream into its tree: every annotated region becomes one STAnn
// node; one piece stands alone, several form an STConcat. An unmatched end
// marker or a region left open raises panicInputNotFullyConsumed, SFail
// (when reached first) panicUncaughtFail. Written as a loop with an explicit
// stack of open regions.
template <class A>
SimpleDocTree<A> treeForm(const SimpleDocStream<A>& stream) {
  using Tree = SimpleDocTree<A>;
  struct Level {
    internal::raw::AnnBox ann;  // null at the top level
    std::vector<Tree> pieces;
  };
  auto join = [](std::vector<Tree>&& pieces) {
    if (pieces.empty()) return Tree::STEmpty();
    if (pieces.size() == 1) return std::move(pieces.front());
    return Tree::STConcat(std::move(pieces));
  };
  std::vector<Level> levels(1);
  internal::raw::StreamRef cur = stream.raw();
  for (;;) {
    switch (cur->kind) {
      case StreamKind::SFail: panicUncaughtFail();
      case StreamKind::SEmpty:
        if (levels.size() != 1) panicInputNotFullyConsumed();
        return join(std::move(levels.front().pieces));
      case StreamKind::SChar: levels.back().pieces.push_back(Tree::STChar(cur->c)); break;
      case StreamKind::SText: levels.back().pieces.push_back(Tree::STText(cur->n, cur->t)); break;
      case StreamKind::SLine: levels.back().pieces.push_back(Tree::STLine(cur->n)); break;
      case StreamKind::SAnnPush: levels.push_back(Level{cur->a, {}}); break;
      case StreamKind::SAnnPop: {
        if (levels.size() == 1) panicInputNotFullyConsumed();
        Level done = std::move(levels.back());
        levels.pop_back();
        levels.back().pieces.push_back(
            Tree::STAnn(*static_cast<const A*>(done.ann.get()), join(std::move(done.pieces))));
        break;
      }
    }
    cur = internal::raw::restOf(cur);
  }
}

}  // namespace galleyset
