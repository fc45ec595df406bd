#pragma once
// Parse contexts: the interface the parsing engine is written against, the
// context of a normal parse (`P`) and the completion context.
//
// A computation reports failure by returning nothing and leaving its reason
// in the context (`stop()`): a parse error, or (in the completion context)
// the end of the run with a completion answer. Nothing is restored on
// failure: the context stack and the remaining words stay as they were left.

#include "Types.hpp"

#include <platform/core/export.hpp>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace flagwise::internal {

// Where a completion run ended.
struct ComplEnd {
  bool atOption = false;   // ComplOption: an option still needs its value
  Completer completer;     // ComplOption
  SomeParser parser;       // ComplParser
  ArgPolicy policy = ArgPolicy::Intersperse;
};

using Stop = std::variant<ParseError, ComplEnd>;

class FLAGWISE_API MonadP {
 public:
  explicit MonadP(ParserPrefs prefs) : prefs_(std::move(prefs)) {}
  virtual ~MonadP() = default;

  virtual void enterContext(const std::string& name, const InfoP& info) = 0;
  virtual void exitContext() = 0;
  const ParserPrefs& getPrefs() const { return prefs_; }
  // Both end the computation: they always return false.
  virtual bool missingArgP(const ParseError& e, const Completer& c) = 0;
  bool errorP(ParseError e);
  virtual std::optional<Val> exitP(IsCmdStart s, ArgPolicy a, const NodeP& p, std::optional<Val> r) = 0;

  bool failed() const { return stop_.has_value(); }
  const std::optional<Stop>& stop() const { return stop_; }
  // The error a failed computation left, when it is a parse error.
  const ParseError* error() const { return stop_ ? std::get_if<ParseError>(&*stop_) : nullptr; }
  void clear() { stop_.reset(); }
  void end(ComplEnd e);

  // x or else y: y runs when x fails with a parse error; the later error
  // wins unless it is UnknownError. A completion end passes through.
  template <class X, class Y>
  auto choice(X&& x, Y&& y) -> decltype(x()) {
    auto r = x();
    if (r || !error()) return r;
    ParseError e1 = *error();
    clear();
    auto s = y();
    if (s || !error()) return s;
    errorP(combine(e1, *error()));
    return s;
  }

  // The remaining argument words, the next one last.
  std::vector<std::string> words;
  // The cut flag of the current search.
  bool cut = false;
  // Whether a step may update the nodes of its own tree in place (only one
  // candidate is wanted).
  bool inPlace = false;
  // A subtree that no search need enter: nothing in it can take the words
  // it would meet (null: none).
  const Node* skip = nullptr;

 private:
  ParserPrefs prefs_;
  std::optional<Stop> stop_;
};

class FLAGWISE_API P final : public MonadP {
 public:
  using MonadP::MonadP;
  void enterContext(const std::string& name, const InfoP& info) override;
  void exitContext() override;
  bool missingArgP(const ParseError& e, const Completer& c) override;
  std::optional<Val> exitP(IsCmdStart s, ArgPolicy a, const NodeP& p, std::optional<Val> r) override;
  // Innermost first.
  std::vector<Context> contexts;
};

class FLAGWISE_API Completion final : public MonadP {
 public:
  using MonadP::MonadP;
  void enterContext(const std::string&, const InfoP&) override {}
  void exitContext() override {}
  bool missingArgP(const ParseError& e, const Completer& c) override;
  std::optional<Val> exitP(IsCmdStart s, ArgPolicy a, const NodeP& p, std::optional<Val> r) override;
};

// The outcome of a normal run: the error or the value, and the context
// stack at the end, innermost first.
template <class A>
struct RunP {
  platform::Either<ParseError, A> result;
  std::vector<Context> contexts;
};

// A computation of a parse context is a callable taking the context
// (`MonadP&`) and giving a std::optional of its value: nothing when it
// failed, the reason then left in the context.

// Runs p in a normal context with an empty context stack under prefs.
template <class F>
auto runP(F&& p, ParserPrefs prefs) {
  using A = typename std::invoke_result_t<F&, P&>::value_type;
  P m(std::move(prefs));
  std::optional<A> r = std::forward<F>(p)(m);
  using R = platform::Either<ParseError, A>;
  if (r) return RunP<A>{R::makeRight(std::move(*r)), std::move(m.contexts)};
  const ParseError* e = m.error();
  return RunP<A>{R::makeLeft(e ? *e : UnknownError()), std::move(m.contexts)};
}

// Where a completion run ended: at the end of the words (the parser left
// and its policy), or inside an option that still needs its value (that
// value's completer).
using CompletionEnd = std::variant<std::pair<SomeParser, ArgPolicy>, Completer>;

// The end a completion context was left at; nothing when its computation
// yielded a value or failed with an error.
FLAGWISE_API std::optional<CompletionEnd> completionEnd(const MonadP& m);

// Runs c in a completion context under prefs.
template <class F>
std::optional<CompletionEnd> runCompletion(F&& c, ParserPrefs prefs) {
  Completion m(std::move(prefs));
  (void)std::forward<F>(c)(m);
  return completionEnd(m);
}

// The value, or the context's empty computation (a failure with
// UnknownError) when there is none.
template <class A>
std::optional<A> hoistMaybe(MonadP& m, std::optional<A> v) {
  if (!v) m.errorP(UnknownError());
  return v;
}

// The value, or errorP of the error.
template <class A>
std::optional<A> hoistEither(MonadP& m, const platform::Either<ParseError, A>& r) {
  if (r.isLeft()) {
    m.errorP(r.left());
    return std::nullopt;
  }
  return r.right();
}

// The names of the contexts, outermost first.
FLAGWISE_API std::vector<std::string> contextNames(const std::vector<Context>& cs);

// The reader's value, or its error through errorP.
FLAGWISE_API std::optional<Val> runReadM(MonadP& m, const ReadM<Val>& r, const std::string& w);

// A reader whose ErrorMsg failures have f applied to their message.
template <class A, class F>
ReadM<A> withReadM(F f, const ReadM<A>& r) {
  return {[f, r](const std::string& w) -> typename ReadM<A>::Result {
    auto x = r(w);
    if (x.isLeft() && x.left().kind == ParseErrorKind::ErrorMsg)
      return ReadM<A>::Result::makeLeft(ErrorMsg(f(x.left().text)));
    return x;
  }};
}

}  // namespace flagwise::internal
