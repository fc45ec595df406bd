/*
 * Keeps a help screen as eight separate chunks and the outcome of a parse as one of three
 * alternatives: a value, a failure, or a completion request. A failure holds a function that
 * builds its help from a program name, so no help exists until that function is run. map, then and
 * liftA2 act on a value and carry the other two outcomes over to the new result type; overFailure
 * acts on a failure alone. The Show specialisations print help at a fixed 80 columns.
 */
#pragma once
// The help document: eight optional pieces stacked in a fixed order.

#include "../Types.hpp"
#include "Chunk.hpp"

#include <platform/core/export.hpp>

#include <string>
#include <variant>
#include <vector>

namespace flagwise {

struct ParserHelp {
  DocChunk helpError;
  DocChunk helpSuggestions;
  DocChunk helpHeader;
  DocChunk helpUsage;
  DocChunk helpDescription;
  DocChunk helpBody;
  DocChunk helpGlobals;
  DocChunk helpFooter;
};

inline ParserHelp operator+(const ParserHelp& a, const ParserHelp& b) {
  return {a.helpError + b.helpError,           a.helpSuggestions + b.helpSuggestions,
          a.helpHeader + b.helpHeader,         a.helpUsage + b.helpUsage,
          a.helpDescription + b.helpDescription, a.helpBody + b.helpBody,
          a.helpGlobals + b.helpGlobals,       a.helpFooter + b.helpFooter};
}
// Folds from the right, so {a, b} becomes a + (b + empty) and each piece keeps the order of the
// list. An empty list gives eight empty chunks.
inline ParserHelp concatHelp(const std::vector<ParserHelp>& hs) {
  ParserHelp out;
  for (auto it = hs.rbegin(); it != hs.rend(); ++it) out = *it + out;
  return out;
}

FLAGWISE_API Doc helpText(const ParserHelp& h);
FLAGWISE_API std::string renderHelp(int cols, const ParserHelp& h);

// ---- parse outcomes ------------------------------------------------------------

template <class A>
struct ParserResult {
  // Outcomes are told apart by index, not by type, so A may even be the same type as one of the
  // other two alternatives.
  std::variant<A, ParserFailure<ParserHelp>, CompletionResult> v;

  static ParserResult Success(A x) { return {std::variant<A, ParserFailure<ParserHelp>, CompletionResult>(std::in_place_index<0>, std::move(x))}; }
  static ParserResult Failure(ParserFailure<ParserHelp> f) {
    return {std::variant<A, ParserFailure<ParserHelp>, CompletionResult>(std::in_place_index<1>, std::move(f))};
  }
  static ParserResult CompletionInvoked(CompletionResult c) {
    return {std::variant<A, ParserFailure<ParserHelp>, CompletionResult>(std::in_place_index<2>, std::move(c))};
  }

  bool isSuccess() const { return v.index() == 0; }
  bool isFailure() const { return v.index() == 1; }
  bool isCompletion() const { return v.index() == 2; }
  explicit operator bool() const { return isSuccess(); }
  const A* success() const { return std::get_if<0>(&v); }
  const ParserFailure<ParserHelp>* failure() const { return std::get_if<1>(&v); }
  const CompletionResult* completion() const { return std::get_if<2>(&v); }

  // The result type of f is decayed, so an f that returns a reference still yields a result that
  // owns its value.
  template <class F>
  auto map(F f) const -> ParserResult<std::decay_t<std::invoke_result_t<F, const A&>>> {
    using R = ParserResult<std::decay_t<std::invoke_result_t<F, const A&>>>;
    if (auto* x = success()) return R::Success(f(*x));
    if (auto* e = failure()) return R::Failure(*e);
    return R::CompletionInvoked(*completion());
  }
  // Chaining: a Success passes its value to k; the others stay.
  template <class K>
  auto then(K k) const -> std::invoke_result_t<K, const A&> {
    using R = std::invoke_result_t<K, const A&>;
    if (auto* x = success()) return k(*x);
    if (auto* e = failure()) return R::Failure(*e);
    return R::CompletionInvoked(*completion());
  }
};

// The left outcome is examined first; the first that is not Success wins.
template <class A, class B, class F>
auto liftA2(F f, const ParserResult<A>& a, const ParserResult<B>& b)
    -> ParserResult<std::decay_t<std::invoke_result_t<F, const A&, const B&>>> {
  // Both outcomes already exist here, so order only decides which is reported: a Failure on the
  // left hides a CompletionInvoked on the right.
  return a.then([&](const A& x) { return b.map([&](const B& y) { return f(x, y); }); });
}

template <class A>
ParserResult<A> overFailure(std::function<ParserHelp(const ParserHelp&)> f, const ParserResult<A>& r) {
  // Nothing is rendered here: e->map wraps the failure's function, and f runs each time that
  // function is called.
  if (auto* e = r.failure()) return ParserResult<A>::Failure(e->map(f));
  return r;
}

}  // namespace flagwise

template <>
struct platform::Show<flagwise::ParserHelp> {
  static void showsPrec(int, const flagwise::ParserHelp& h, std::string& out) { out += flagwise::renderHelp(80, h); }
};
template <class A>
struct platform::Show<flagwise::ParserResult<A>> {
  static void showsPrec(int p, const flagwise::ParserResult<A>& r, std::string& out) {
    platform::showParen(p >= 11, out, [&] {
      if (auto* x = r.success()) {
        out += "Success ";
        platform::showsPrec(11, *x, out);
      } else if (auto* f = r.failure()) {
        out += "Failure ";
        platform::showsPrec(11, *f, out);
      } else {
        out += "CompletionInvoked (CompletionResult _)";
      }
    });
  }
};
