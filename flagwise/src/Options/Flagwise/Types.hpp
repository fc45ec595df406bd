#pragma once
// The parser model: option names and properties, readers, completers, parse
// errors, the parser tree, program descriptions, preferences, parse
// outcomes and option trees.
//
// The tree itself is untyped (values are shared, type-erased `Val`s), so the
// engine, the help walks and completion work on one node type; `Parser<A>`
// and `ParserInfo<A>` are the typed handles programs hold.

#include "Help/Chunk.hpp"

#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace flagwise {

// ---- values -----------------------------------------------------------------

using Val = std::shared_ptr<const void>;

namespace internal {
// A boxed value's block is allocated, with its count, by code compiled once
// in the library: a program instantiates per boxed type only `makeFrom`
// (the value moved into the block) and `dropAs` (its destructor).
using MakeFn = void (*)(void* at, void* from);
using DropFn = void (*)(const void* at) noexcept;
FLAGWISE_API Val boxInto(std::size_t size, std::size_t align, MakeFn make, DropFn drop, void* from);
template <class T>
void makeFrom(void* at, void* from) {
  ::new (at) T(std::move(*static_cast<T*>(from)));
}
template <class T>
void dropAs(const void* at) noexcept {
  static_cast<const T*>(at)->~T();
}
}  // namespace internal

namespace internal {
// The types the library itself boxes most, on every parse: the common
// value types below, the list a repetition or a sequence gathers and the
// empty tuple a failure's parser holds. Their boxes are made in place with
// their count (those of the common types instantiated in the library alone).
template <class T>
inline constexpr bool boxedByLibrary =
    std::is_same_v<T, std::string> || std::is_same_v<T, int> || std::is_same_v<T, long> ||
    std::is_same_v<T, long long> || std::is_same_v<T, unsigned long> || std::is_same_v<T, double> ||
    std::is_same_v<T, bool> || std::is_same_v<T, std::vector<std::string>> ||
    std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::vector<Val>> ||
    std::is_same_v<T, std::tuple<>>;
}  // namespace internal

template <class T>
Val box(T x) {
  if constexpr (internal::boxedByLibrary<T>)
    return std::make_shared<const T>(std::move(x));
  else
    return internal::boxInto(sizeof(T), alignof(T), &internal::makeFrom<T>, &internal::dropAs<T>, &x);
}

// The value types most options take, whose readers, boxes and defaults the
// library compiles once (explicit instantiations in Types.cpp and
// Builder.cpp): a program that uses them instantiates none of that code.
#define FLAGWISE_INTERNAL_VALUE_TYPES(X) X(std::string) X(int) X(long) X(long long) X(unsigned long) X(double)
#define FLAGWISE_INTERNAL_EXTERN_BOX(T) extern template FLAGWISE_API Val box<T>(T);
FLAGWISE_INTERNAL_VALUE_TYPES(FLAGWISE_INTERNAL_EXTERN_BOX)
extern template FLAGWISE_API Val box<bool>(bool);
extern template FLAGWISE_API Val box<std::vector<std::string>>(std::vector<std::string>);
extern template FLAGWISE_API Val box<std::optional<std::string>>(std::optional<std::string>);
extern template FLAGWISE_API Val box<std::vector<Val>>(std::vector<Val>);
template <class T>
const T& unbox(const Val& v) { return *static_cast<const T*>(v.get()); }

using Fn = std::function<Val(const Val&)>;

// ---- option model -----------------------------------------------------------

struct OptName {
  enum Kind { OptShort, OptLong } kind = OptShort;
  char32_t shortName = 0;
  std::string longName;

  static OptName short_(char32_t c) { return OptName{OptShort, c, {}}; }
  static OptName long_(std::string s) { return OptName{OptLong, 0, std::move(s)}; }

  friend bool operator==(const OptName&, const OptName&) = default;
  friend bool operator<(const OptName& a, const OptName& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == OptShort) return a.shortName < b.shortName;
    return a.longName < b.longName;  // UTF-8 byte order is code point order
  }
};
inline bool isShortName(const OptName& n) { return n.kind == OptName::OptShort; }
inline bool isLongName(const OptName& n) { return n.kind == OptName::OptLong; }

enum class OptVisibility { Internal, Hidden, Visible };
enum class ArgPolicy { Intersperse, NoIntersperse, AllPositionals, ForwardOptions };
enum class Backtracking { Backtrack, NoBacktrack, SubparserInline };
enum class IsCmdStart { CmdStart, CmdCont };

struct OptProperties {
  OptVisibility propVisibility = OptVisibility::Visible;
  DocChunk propHelp;
  std::string propMetaVar;
  std::optional<std::string> propShowDefault;
  bool propShowGlobal = true;
  std::function<Doc(const Doc&)> propDescMod;  // empty: unchanged
};

struct Node;
using NodeP = std::shared_ptr<const Node>;
struct InfoBase;
using InfoP = std::shared_ptr<const InfoBase>;

// A parser whose result type is hidden.
struct SomeParser {
  NodeP parser;
};

enum class ParseErrorKind {
  ErrorMsg, InfoMsg, ShowHelpText, UnknownError, MissingError, ExpectsArgError, UnexpectedError
};

struct ParseError {
  ParseErrorKind kind = ParseErrorKind::UnknownError;
  std::string text;                 // message, option name or word
  std::optional<std::string> word;  // ShowHelpText
  IsCmdStart start = IsCmdStart::CmdStart;
  SomeParser parser;                // MissingError, UnexpectedError
};

inline ParseError ErrorMsg(std::string m) { return {ParseErrorKind::ErrorMsg, std::move(m), {}, {}, {}}; }
inline ParseError InfoMsg(std::string m) { return {ParseErrorKind::InfoMsg, std::move(m), {}, {}, {}}; }
inline ParseError ShowHelpText(std::optional<std::string> w) {
  return {ParseErrorKind::ShowHelpText, {}, std::move(w), {}, {}};
}
inline ParseError UnknownError() { return {}; }
inline ParseError MissingError(IsCmdStart s, SomeParser p) {
  return {ParseErrorKind::MissingError, {}, {}, s, std::move(p)};
}
inline ParseError ExpectsArgError(std::string name) {
  return {ParseErrorKind::ExpectsArgError, std::move(name), {}, {}, {}};
}
inline ParseError UnexpectedError(std::string w, SomeParser p) {
  return {ParseErrorKind::UnexpectedError, std::move(w), {}, {}, std::move(p)};
}

// The right-hand error wins unless it is UnknownError.
inline ParseError combine(const ParseError& a, const ParseError& b) {
  return b.kind == ParseErrorKind::UnknownError ? a : b;
}
inline ParseError combineAll(const std::vector<ParseError>& es) {
  ParseError out;
  for (auto it = es.rbegin(); it != es.rend(); ++it) out = combine(*it, out);
  return out;
}

// A value reader: the argument word to a value or a parse error.
template <class A>
struct ReadM {
  using Result = platform::Either<ParseError, A>;
  std::function<Result(const std::string&)> unReadM;

  Result operator()(const std::string& w) const { return unReadM(w); }
};

template <class A>
ReadM<A> pureReader(A x) {
  return {[x](const std::string&) { return ReadM<A>::Result::makeRight(x); }};
}
inline ReadM<std::string> readerAsk() {
  return {[](const std::string& w) { return ReadM<std::string>::Result::makeRight(w); }};
}
template <class A>
ReadM<A> readerAbort(ParseError e) {
  return {[e](const std::string&) { return ReadM<A>::Result::makeLeft(e); }};
}
template <class A>
ReadM<A> readerError(std::string m) { return readerAbort<A>(ErrorMsg(std::move(m))); }
template <class A>
ReadM<A> emptyReader() { return readerAbort<A>(UnknownError()); }

template <class A, class F>
auto fmap(F f, const ReadM<A>& r) -> ReadM<std::decay_t<std::invoke_result_t<F, const A&>>> {
  using B = std::decay_t<std::invoke_result_t<F, const A&>>;
  return {[f, r](const std::string& w) -> typename ReadM<B>::Result {
    auto x = r(w);
    if (x.isLeft()) return ReadM<B>::Result::makeLeft(x.left());
    return ReadM<B>::Result::makeRight(f(x.right()));
  }};
}
template <class A, class K>
auto bind(const ReadM<A>& r, K k) -> std::invoke_result_t<K, const A&> {
  using RB = std::invoke_result_t<K, const A&>;
  return RB{[r, k](const std::string& w) -> typename RB::Result {
    auto x = r(w);
    if (x.isLeft()) return RB::Result::makeLeft(x.left());
    return k(x.right())(w);
  }};
}
template <class A>
ReadM<A> operator|(const ReadM<A>& a, const ReadM<A>& b) {
  return {[a, b](const std::string& w) -> typename ReadM<A>::Result {
    auto x = a(w);
    if (x.isRight()) return x;
    auto y = b(w);
    if (y.isRight()) return y;
    return ReadM<A>::Result::makeLeft(combine(x.left(), y.left()));
  }};
}

// A source of completion candidates for the word being completed.
struct Completer {
  std::function<std::vector<std::string>(const std::string&)> run;  // empty: no candidates

  std::vector<std::string> operator()(const std::string& w) const {
    return run ? run(w) : std::vector<std::string>{};
  }
};
inline Completer mkCompleter(std::function<std::vector<std::string>(const std::string&)> f) {
  return {std::move(f)};
}
inline std::vector<std::string> runCompleter(const Completer& c, const std::string& w) { return c(w); }
inline Completer operator+(const Completer& a, const Completer& b) {
  if (!a.run) return b;
  if (!b.run) return a;
  return {[a, b](const std::string& w) {
    auto xs = a(w);
    auto ys = b(w);
    xs.insert(xs.end(), ys.begin(), ys.end());
    return xs;
  }};
}

struct CReader {
  Completer crCompleter;
  ReadM<Val> crReader;
};

struct OptReader {
  enum Kind { OptReader_, FlagReader, ArgReader, CmdReader } kind = OptReader_;
  std::vector<OptName> names;                               // OptReader_, FlagReader
  CReader reader;                                           // OptReader_, ArgReader
  std::function<ParseError(const std::string&)> noArgError;  // OptReader_
  Val flagValue;                                            // FlagReader
  NodeP flagNode;  // FlagReader: a value node of flagValue, made once (null: made at each match)
  std::optional<std::string> group;                         // CmdReader
  std::vector<std::string> commands;                        // CmdReader, last declared first
  std::function<InfoP(const std::string&)> lookup;          // CmdReader; null: no such command
};

struct Option {
  OptReader optMain;
  OptProperties optProps;

  OptVisibility optVisibility() const { return optProps.propVisibility; }
  const DocChunk& optHelp() const { return optProps.propHelp; }
  const std::string& optMetaVar() const { return optProps.propMetaVar; }
  const std::optional<std::string>& optShowDefault() const { return optProps.propShowDefault; }
  const std::function<Doc(const Doc&)>& optDescMod() const { return optProps.propDescMod; }
};

// ---- parser tree ------------------------------------------------------------

using Apply = std::function<Val(const Val&, const Val&)>;

// A BindP's continuation: the first parser's value to the rest of the parse.
// `state` is the node's own datum (`Node::kState`), so one continuation,
// made once, serves every step of a chain whose steps differ only in that
// datum: a step makes no function of its own.
struct FLAGWISE_API Cont {
  virtual ~Cont() = default;
  virtual NodeP operator()(const Val& state, const Val& x) const = 0;
  // The value of the rest of the parse when no words are left: the value of
  // (*this)(state, x), which a continuation may give without the tree.
  virtual std::optional<Val> valueWithout(const Val& state, const Val& x) const;
  // A repetition's absent element, the first value of a step that has taken
  // no word (null for other continuations).
  virtual const Val& absent() const;
};
using ContP = std::shared_ptr<const Cont>;

struct Node {
  const Option& option() const { return *opt; }
  Val applyTo(const Val& f, const Val& x) const { return (*apply)(f, x); }
  NodeP next(const Val& x) const { return (*k)(kState, x); }

  enum Kind { NilP, OptP, MultP, AltP, BindP } kind = NilP;
  std::optional<Val> value;  // NilP
  std::shared_ptr<const Option> opt;  // OptP
  NodeP a, b;                // MultP (functions, arguments), AltP, BindP (a)
  std::shared_ptr<const Apply> apply;  // MultP: a's value applied to b's
  ContP k;                             // BindP
  Val kState;                          // BindP: the continuation's datum
  // A repetition step that has taken no word yet: its first parser's value
  // is taken to be its continuation's `absent()` (the absent element), so
  // that a repeated parser that has a value without words ends the chain.
  bool fresh = false;
};

FLAGWISE_API NodeP nilP(std::optional<Val> v);
FLAGWISE_API NodeP optP(Option o);
FLAGWISE_API NodeP multP(NodeP f, NodeP x, std::shared_ptr<const Apply> apply);
inline NodeP multP(NodeP f, NodeP x, Apply apply) {
  return multP(std::move(f), std::move(x), std::make_shared<const Apply>(std::move(apply)));
}
FLAGWISE_API NodeP altP(NodeP a, NodeP b);
FLAGWISE_API NodeP bindP(NodeP p, ContP k, Val state = nullptr);
namespace internal {
struct FnCont final : Cont {
  std::function<NodeP(const Val&)> f;
  explicit FnCont(std::function<NodeP(const Val&)> g) : f(std::move(g)) {}
  NodeP operator()(const Val&, const Val& x) const override { return f(x); }
};
}  // namespace internal
inline NodeP bindP(NodeP p, std::function<NodeP(const Val&)> k) {
  return bindP(std::move(p), std::make_shared<const internal::FnCont>(std::move(k)));
}

// Mapping keeps the shape of the tree.
FLAGWISE_API NodeP mapNode(const NodeP& p, Fn f);
FLAGWISE_API Option mapOption(const Option& o, Fn f);
FLAGWISE_API InfoP mapInfo(const InfoP& i, Fn f);

template <class A>
class Parser {
 public:
  using value_type = A;
  Parser() : n_(nilP(std::nullopt)) {}
  explicit Parser(NodeP n) : n_(std::move(n)) {}
  const NodeP& node() const { return n_; }

 private:
  NodeP n_;
};

template <class A>
Parser<A> pure(A x) { return Parser<A>(nilP(box(std::move(x)))); }
template <class A>
Parser<A> empty() { return Parser<A>(nilP(std::nullopt)); }
template <class A>
Parser<A> operator|(const Parser<A>& p, const Parser<A>& q) { return Parser<A>(altP(p.node(), q.node())); }

template <class F, class A>
auto fmap(F f, const Parser<A>& p) -> Parser<std::decay_t<std::invoke_result_t<F, const A&>>> {
  using B = std::decay_t<std::invoke_result_t<F, const A&>>;
  return Parser<B>(mapNode(p.node(), [f](const Val& v) { return box<B>(f(unbox<A>(v))); }));
}
template <class B, class A>
Parser<B> replace(B x, const Parser<A>& p) {
  return fmap([x](const A&) { return x; }, p);
}

// Sequential application of a parser of functions to a parser of arguments.
template <class B, class A>
Parser<B> ap(const Parser<std::function<B(A)>>& pf, const Parser<A>& px) {
  return Parser<B>(multP(pf.node(), px.node(), [](const Val& f, const Val& x) {
    return box<B>(unbox<std::function<B(A)>>(f)(unbox<A>(x)));
  }));
}
template <class F, class A, class B>
auto liftA2(F f, const Parser<A>& p, const Parser<B>& q)
    -> Parser<std::decay_t<std::invoke_result_t<F, const A&, const B&>>> {
  using C = std::decay_t<std::invoke_result_t<F, const A&, const B&>>;
  using G = std::function<C(B)>;
  return ap(fmap([f](const A& a) { return G([f, a](B b) { return f(a, b); }); }, p), q);
}
template <class A, class B>
Parser<B> keepRight(const Parser<A>& p, const Parser<B>& q) {
  return liftA2([](const A&, const B& b) { return b; }, p, q);
}
template <class A, class B>
Parser<A> keepLeft(const Parser<A>& p, const Parser<B>& q) {
  return liftA2([](const A& a, const B&) { return a; }, p, q);
}

namespace internal {
// f applied to the values of a sequence, given as pointers in order.
using ApplyAll = std::function<Val(const Val* const* values)>;
// `combine`'s tree, built by the library: a balanced sequence of the nodes
// (searches stay shallow) whose value is f of their values in order.
FLAGWISE_API NodeP combineNodes(const NodeP* nodes, std::size_t n, ApplyAll f);
// The same with f boxed and called through `call`, a plain function: a
// program instantiates per `combine` only `call` and f's box, and no
// function wrapper.
using CallAll = Val (*)(const void* f, const Val* const* values);
FLAGWISE_API NodeP combineNodes(const NodeP* nodes, std::size_t n, Val f, CallAll call);
template <class R, class F, class... As, std::size_t... I>
Val applyVals(const F& f, const Val* const* vs, std::index_sequence<I...>) {
  return box<R>(f(unbox<As>(*vs[I])...));
}
template <class R, class F, class... As>
Val callAll(const void* f, const Val* const* vs) {
  return applyVals<R, F, As...>(*static_cast<const F*>(f), vs, std::index_sequence_for<As...>{});
}
}  // namespace internal

// f applied to the values of the parsers, which stand in sequence in this order.
template <class F, class... As>
auto combine(F f, const Parser<As>&... ps) -> Parser<std::decay_t<std::invoke_result_t<F, const As&...>>> {
  using R = std::decay_t<std::invoke_result_t<F, const As&...>>;
  static_assert(sizeof...(As) >= 1);
  if constexpr (sizeof...(As) == 1) {
    return fmap(f, ps...);
  } else {
    const NodeP nodes[] = {ps.node()...};
    return Parser<R>(internal::combineNodes(nodes, sizeof...(As), box<F>(std::move(f)), &internal::callAll<R, F, As...>));
  }
}

template <class A>
Parser<std::optional<A>> optional_(const Parser<A>& p) {
  return fmap([](const A& x) { return std::optional<A>(x); }, p) | pure(std::optional<A>());
}

namespace internal {
// A persistent list of the values taken so far by a repetition, newest first.
template <class A>
struct Acc {
  A head;
  mutable std::shared_ptr<const Acc> tail;
  ~Acc() {  // unlinks iteratively: long repetitions do not recurse
    auto t = std::move(tail);
    while (t && t.use_count() == 1) {
      auto next = std::move(t->tail);
      t = std::move(next);
    }
  }
};
template <class A>
std::vector<A> toVector(const Acc<A>* xs) {
  if constexpr (std::is_default_constructible_v<A> && std::is_copy_assignable_v<A>) {
    std::size_t n = 0;
    for (auto p = xs; p; p = p->tail.get()) ++n;
    std::vector<A> out(n);  // one allocation, filled from the back
    for (auto p = xs; p; p = p->tail.get()) out[--n] = p->head;
    return out;
  } else {
    std::vector<A> out;
    for (auto p = xs; p; p = p->tail.get()) out.push_back(p->head);
    return {out.rbegin(), out.rend()};
  }
}
// One repetition of `manyM p`: each step is BindP (optional p) (o -> absent:
// the value k(list); x: the next step), with the list taken so far as the
// step's datum. `optional p`, the absent element and this continuation are
// made once for the whole repetition. The end is always a value node, so a
// search need not look past a step that has taken no word.
template <class A, class K>
struct ManyChain final : Cont, std::enable_shared_from_this<ManyChain<A, K>> {
  NodeP opt;
  Val none;
  K k;
  ManyChain(NodeP o, Val a, K f) : opt(std::move(o)), none(std::move(a)), k(std::move(f)) {}
  const Val& absent() const override { return none; }

  NodeP step(Val acc) const {
    auto node = std::make_shared<Node>();
    node->kind = Node::BindP;
    node->a = opt;
    node->fresh = true;
    node->k = this->shared_from_this();
    node->kState = std::move(acc);
    return node;
  }
  NodeP operator()(const Val& state, const Val& v) const override {
    const auto& o = unbox<std::optional<A>>(v);
    if (!o) return nilP(k(toVector(static_cast<const Acc<A>*>(state.get()))));
    return step(std::make_shared<const Acc<A>>(Acc<A>{*o, std::static_pointer_cast<const Acc<A>>(state)}));
  }
  // Without words the next step takes nothing: the list as it stands, with
  // the element just taken.
  std::optional<Val> valueWithout(const Val& state, const Val& v) const override {
    const auto& o = unbox<std::optional<A>>(v);
    const auto* acc = static_cast<const Acc<A>*>(state.get());
    if (!o) return k(toVector(acc));
    Acc<A> top{*o, nullptr};
    top.tail = std::static_pointer_cast<const Acc<A>>(state);
    return k(toVector(&top));
  }
};
template <class A, class K>
std::shared_ptr<const ManyChain<A, K>> manyChain(NodeP p, K k) {
  return std::make_shared<ManyChain<A, K>>(optional_(Parser<A>(std::move(p))).node(),
                                           box(std::optional<A>()), std::move(k));
}
template <class A, class K>
NodeP manyStep(NodeP p, std::shared_ptr<const Acc<A>> acc, K k) {
  return manyChain<A>(std::move(p), std::move(k))->step(std::move(acc));
}
template <class A>
Val boxList(std::vector<A> xs) { return box(std::move(xs)); }
}  // namespace internal

// Zero or more of p, in command-line order.
template <class A>
Parser<std::vector<A>> many(const Parser<A>& p) {
  return Parser<std::vector<A>>(internal::manyStep<A>(p.node(), nullptr, &internal::boxList<A>));
}
// One or more of p.
template <class A>
Parser<std::vector<A>> some(const Parser<A>& p) {
  auto chain = internal::manyChain<A>(p.node(), &internal::boxList<A>);
  return Parser<std::vector<A>>(bindP(p.node(), [chain](const Val& x) {
    return chain->step(std::make_shared<const internal::Acc<A>>(internal::Acc<A>{unbox<A>(x), nullptr}));
  }));
}

extern template FLAGWISE_API Parser<std::optional<std::string>> optional_<std::string>(const Parser<std::string>&);
extern template FLAGWISE_API Parser<std::vector<std::string>> many<std::string>(const Parser<std::string>&);
extern template FLAGWISE_API Parser<std::vector<std::string>> some<std::string>(const Parser<std::string>&);

// ---- program descriptions and preferences -----------------------------------

// A description with its result type hidden.
struct InfoBase {
  NodeP infoParser;
  bool infoFullDesc = true;
  DocChunk infoProgDesc;
  DocChunk infoHeader;
  DocChunk infoFooter;
  int infoFailureCode = 1;
  ArgPolicy infoPolicy = ArgPolicy::Intersperse;
};

template <class A>
struct ParserInfo {
  Parser<A> infoParser;
  bool infoFullDesc = true;
  DocChunk infoProgDesc;
  DocChunk infoHeader;
  DocChunk infoFooter;
  int infoFailureCode = 1;
  ArgPolicy infoPolicy = ArgPolicy::Intersperse;

  InfoP erase() const {
    return std::make_shared<const InfoBase>(InfoBase{infoParser.node(), infoFullDesc, infoProgDesc, infoHeader,
                                                     infoFooter, infoFailureCode, infoPolicy});
  }
};

template <class F, class A>
auto fmap(F f, const ParserInfo<A>& i) -> ParserInfo<std::decay_t<std::invoke_result_t<F, const A&>>> {
  return {fmap(f, i.infoParser), i.infoFullDesc, i.infoProgDesc, i.infoHeader, i.infoFooter, i.infoFailureCode,
          i.infoPolicy};
}

struct ParserPrefs {
  std::string prefMultiSuffix;
  bool prefDisambiguate = false;
  bool prefShowHelpOnError = false;
  bool prefShowHelpOnEmpty = false;
  Backtracking prefBacktrack = Backtracking::Backtrack;
  int prefColumns = 80;
  bool prefHelpLongEquals = false;
  bool prefHelpShowGlobal = false;
  int prefTabulateFill = 24;

  friend bool operator==(const ParserPrefs&, const ParserPrefs&) = default;
};

struct Context {
  std::string name;
  InfoP info;
};

// ---- option trees ---------------------------------------------------------------

enum class AltNodeType { MarkDefault, NoDefault };

struct ArgumentReachability {
  bool argumentIsUnreachable = false;
  friend bool operator==(const ArgumentReachability&, const ArgumentReachability&) = default;
};

template <class T>
struct OptTree {
  enum Kind { Leaf, MultNode, AltNode, BindNode } kind = MultNode;
  std::optional<T> leaf;
  AltNodeType altType = AltNodeType::NoDefault;
  std::vector<OptTree> children;  // MultNode, AltNode; BindNode has one

  static OptTree mkLeaf(T x) { return {Leaf, std::move(x), {}, {}}; }
  static OptTree mkMult(std::vector<OptTree> xs) { return {MultNode, std::nullopt, {}, std::move(xs)}; }
  static OptTree mkAlt(AltNodeType t, std::vector<OptTree> xs) { return {AltNode, std::nullopt, t, std::move(xs)}; }
  static OptTree mkBind(OptTree t) { return {BindNode, std::nullopt, {}, {std::move(t)}}; }
};

// Keeps only what must be given: defaulted choices lose their branches.
template <class T>
OptTree<T> filterOptional(const OptTree<T>& t) {
  switch (t.kind) {
    case OptTree<T>::Leaf: return t;
    case OptTree<T>::AltNode:
      if (t.altType == AltNodeType::MarkDefault) return OptTree<T>::mkAlt(AltNodeType::MarkDefault, {});
      [[fallthrough]];
    default: {
      OptTree<T> out = t;
      for (auto& c : out.children) c = filterOptional(c);
      return out;
    }
  }
}

// ---- parse outcomes -----------------------------------------------------------------

struct ExitCode {
  bool success = true;
  int code = 0;
  static ExitCode ExitSuccess() { return {}; }
  static ExitCode ExitFailure(int n) { return {false, n}; }
  friend bool operator==(const ExitCode&, const ExitCode&) = default;
};

struct ParserHelp;

template <class H>
struct ParserFailure {
  std::function<std::tuple<H, ExitCode, int>(const std::string&)> execFailure;

  template <class F>
  auto map(F f) const -> ParserFailure<std::decay_t<std::invoke_result_t<F, const H&>>> {
    using H2 = std::decay_t<std::invoke_result_t<F, const H&>>;
    auto g = execFailure;
    return {[g, f](const std::string& n) {
      auto t = g(n);
      return std::tuple<H2, ExitCode, int>(f(std::get<0>(t)), std::get<1>(t), std::get<2>(t));
    }};
  }
};

struct CompletionResult {
  std::function<std::function<std::string()>(const std::string&)> execCompletion;
};

template <class A>
struct ParserResult;  // defined in Help/Types.hpp, which needs ParserHelp

}  // namespace flagwise

// ---- printed forms --------------------------------------------------------------

namespace flagwise::internal {
FLAGWISE_API void showOptName(int prec, const OptName& n, std::string& out);
FLAGWISE_API void showOptProperties(int prec, const OptProperties& p, std::string& out);
FLAGWISE_API void showPrefs(int prec, const ParserPrefs& p, std::string& out);
FLAGWISE_API const char* enumName(OptVisibility v);
FLAGWISE_API const char* enumName(ArgPolicy v);
FLAGWISE_API const char* enumName(Backtracking v);
FLAGWISE_API const char* enumName(IsCmdStart v);
FLAGWISE_API const char* enumName(AltNodeType v);
template <class E>
concept NamedEnum = requires(E e) { flagwise::internal::enumName(e); };
}  // namespace flagwise::internal

template <>
struct platform::Show<flagwise::OptName> {
  static void showsPrec(int p, const flagwise::OptName& n, std::string& out) { flagwise::internal::showOptName(p, n, out); }
};
template <>
struct platform::Show<flagwise::OptProperties> {
  static void showsPrec(int p, const flagwise::OptProperties& x, std::string& out) {
    flagwise::internal::showOptProperties(p, x, out);
  }
};
template <>
struct platform::Show<flagwise::Option> {
  static void showsPrec(int, const flagwise::Option& o, std::string& out) {
    out += "Option {optProps = ";
    flagwise::internal::showOptProperties(0, o.optProps, out);
    out += "}";
  }
};
template <>
struct platform::Show<flagwise::ParserPrefs> {
  static void showsPrec(int p, const flagwise::ParserPrefs& x, std::string& out) {
    flagwise::internal::showPrefs(p, x, out);
  }
};
template <class E>
  requires flagwise::internal::NamedEnum<E>
struct platform::Show<E> {
  static void showsPrec(int, E e, std::string& out) { out += flagwise::internal::enumName(e); }
};
template <>
struct platform::Show<flagwise::ArgumentReachability> {
  static void showsPrec(int p, const flagwise::ArgumentReachability& r, std::string& out) {
    platform::showParen(p >= 11, out, [&] {
      out += "ArgumentReachability {argumentIsUnreachable = ";
      out += r.argumentIsUnreachable ? "True}" : "False}";
    });
  }
};
template <class T>
struct platform::Show<flagwise::OptTree<T>> {
  static void showsPrec(int p, const flagwise::OptTree<T>& t, std::string& out) {
    using Tree = flagwise::OptTree<T>;
    platform::showParen(p >= 11, out, [&] {
      switch (t.kind) {
        case Tree::Leaf: out += "Leaf "; platform::showsPrec(11, *t.leaf, out); break;
        case Tree::MultNode: out += "MultNode "; platform::showList(t.children, out); break;
        case Tree::AltNode:
          out += "AltNode ";
          out += flagwise::internal::enumName(t.altType);
          out += " ";
          platform::showList(t.children, out);
          break;
        case Tree::BindNode: out += "BindNode "; platform::showsPrec(11, t.children[0], out); break;
      }
    });
  }
};
template <>
struct platform::Show<flagwise::ExitCode> {
  static void showsPrec(int p, const flagwise::ExitCode& e, std::string& out) {
    if (e.success) {
      out += "ExitSuccess";
      return;
    }
    platform::showParen(p >= 11, out, [&] {
      out += "ExitFailure ";
      platform::showsPrec(11, static_cast<long long>(e.code), out);
    });
  }
};
template <>
struct platform::Show<flagwise::CompletionResult> {
  static void showsPrec(int p, const flagwise::CompletionResult&, std::string& out) {
    platform::showParen(p >= 11, out, [&] { out += "CompletionResult _"; });
  }
};
template <class H>
struct platform::Show<flagwise::ParserFailure<H>> {
  static void showsPrec(int p, const flagwise::ParserFailure<H>& f, std::string& out) {
    auto t = f.execFailure("<program>");
    const auto& h = std::get<0>(t);
    const auto& e = std::get<1>(t);
    const auto& w = std::get<2>(t);
    platform::showParen(p >= 11, out, [&] {
      out += "ParserFailure(";
      platform::showsPrec(0, h, out);
      out += ",";
      platform::showsPrec(0, e, out);
      out += ",";
      platform::showsPrec(0, static_cast<long long>(w), out);
      out += ")";
    });
  }
};
