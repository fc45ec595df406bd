#pragma once
// The parsing engine: argument words and option matching, the step and run
// loop, and the walks that show a parser as an option tree. Written once
// against the parse-context interface; runs in both contexts.

#include "Internal.hpp"
#include "Types.hpp"

#include <platform/core/export.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace flagwise {

struct OptWord {
  OptName name;
  std::optional<std::string> value;
};

FLAGWISE_API std::optional<OptWord> classifyWord(const std::string& w);
FLAGWISE_API std::string showOption(const OptName& n);
FLAGWISE_API std::vector<OptName> optionNames(const OptReader& r);
FLAGWISE_API bool nameMatches(bool disambiguate, const OptName& word, const std::vector<OptName>& names);
FLAGWISE_API bool isPositional(const OptReader& r);
template <class A>
Parser<A> liftOpt(Option o) { return Parser<A>(optP(std::move(o))); }

// The value of a parser when no words are left.
FLAGWISE_API std::optional<Val> evalParser(const NodeP& p);

// One step: the rebuilt parser, or nothing when no candidate (or two, under
// disambiguation) took the word; m.words are the remaining words after it.
// Returns false when the step failed in the context. p is left as it is.
FLAGWISE_API bool runParserStep(internal::MonadP& m, ArgPolicy policy, const NodeP& p, const std::string& word,
                                std::optional<NodeP>& out);
// The word loop: the value and the unconsumed words (next one last).
FLAGWISE_API std::optional<Val> runParser(internal::MonadP& m, ArgPolicy policy, IsCmdStart start, NodeP p,
                                          std::vector<std::string> words, std::vector<std::string>& rest);
FLAGWISE_API std::optional<Val> runParserFully(internal::MonadP& m, ArgPolicy policy, const NodeP& p,
                                               std::vector<std::string> words);
FLAGWISE_API std::optional<Val> runParserInfo(internal::MonadP& m, const InfoBase& info,
                                              const std::vector<std::string>& words);

// ---- tree walks -----------------------------------------------------------------

FLAGWISE_API bool containsPositional(const NodeP& p);

template <class T>
OptTree<T> simplify(const OptTree<T>& t) {
  using Tree = OptTree<T>;
  switch (t.kind) {
    case Tree::Leaf: return t;
    case Tree::MultNode: {
      std::vector<Tree> xs;
      for (auto& c : t.children) {
        Tree s = simplify(c);
        if (s.kind == Tree::MultNode) xs.insert(xs.end(), s.children.begin(), s.children.end());
        else xs.push_back(std::move(s));
      }
      if (xs.size() == 1) return xs[0];
      return Tree::mkMult(std::move(xs));
    }
    case Tree::AltNode: {
      std::vector<Tree> xs;
      for (auto& c : t.children) {
        Tree s = simplify(c);
        if (s.kind == Tree::AltNode) xs.insert(xs.end(), s.children.begin(), s.children.end());
        else if (s.kind == Tree::MultNode && s.children.empty()) continue;
        else xs.push_back(std::move(s));
      }
      return Tree::mkAlt(t.altType, std::move(xs));
    }
    case Tree::BindNode: return Tree::mkBind(simplify(t.children[0]));
  }
  return t;
}

namespace internal {
// The value of a BindP node's first parser, as the engine and walks see it.
FLAGWISE_API std::optional<Val> bindFirstValue(const Node& n);

template <class T, class F>
OptTree<T> walkTree(const F& f, const NodeP& p, bool r) {
  using Tree = OptTree<T>;
  switch (p->kind) {
    case Node::NilP: return Tree::mkMult({});
    case Node::OptP:
      if (p->option().optVisibility() > OptVisibility::Internal)
        return Tree::mkLeaf(f(ArgumentReachability{r}, p->option()));
      return Tree::mkMult({});
    case Node::MultP:
      return Tree::mkMult({walkTree<T>(f, p->a, r), walkTree<T>(f, p->b, r || containsPositional(p->a))});
    case Node::AltP: {
      bool def = evalParser(p->a).has_value() || evalParser(p->b).has_value();
      return Tree::mkAlt(def ? AltNodeType::MarkDefault : AltNodeType::NoDefault,
                         {walkTree<T>(f, p->a, r), walkTree<T>(f, p->b, r)});
    }
    case Node::BindP: {
      auto x = bindFirstValue(*p);
      if (!x) return Tree::mkBind(walkTree<T>(f, p->a, r));
      return Tree::mkBind(Tree::mkMult({walkTree<T>(f, p->a, r), walkTree<T>(f, p->next(*x), r)}));
    }
  }
  return Tree::mkMult({});
}
template <class T>
void leaves(const OptTree<T>& t, std::vector<T>& out) {
  if (t.kind == OptTree<T>::Leaf) out.push_back(*t.leaf);
  for (auto& c : t.children) leaves(c, out);
}
}  // namespace internal

// f (reachability, option) at every option above Internal, as a simplified tree.
template <class F>
auto treeMapParser(const F& f, const NodeP& p)
    -> OptTree<std::decay_t<std::invoke_result_t<F, ArgumentReachability, const Option&>>> {
  using T = std::decay_t<std::invoke_result_t<F, ArgumentReachability, const Option&>>;
  return simplify(internal::walkTree<T>(f, p, false));
}
template <class F>
auto mapParser(const F& f, const NodeP& p)
    -> std::vector<std::decay_t<std::invoke_result_t<F, ArgumentReachability, const Option&>>> {
  using T = std::decay_t<std::invoke_result_t<F, ArgumentReachability, const Option&>>;
  std::vector<T> out;
  internal::leaves(treeMapParser(f, p), out);
  return out;
}

}  // namespace flagwise
