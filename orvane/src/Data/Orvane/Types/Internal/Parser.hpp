#pragma once
// The decoding computation Parser<T>, in direct style: running a computation
// at a context (the current path, innermost first, as frames on the stack of
// the runs that entered them) gives an IResult<T>. A failure's path is built
// outermost first when the failure is made, and only where it can be seen: a
// failure that a choice or a runner drops is made without its path.
//
// Stack use: `bind`, `seqRight` and choice hand their last computation back
// to a loop (a chain p1 >>= k1 ... or p1 *> p2 *> ... of any length, nested
// to either side for seqRight, runs in bounded stack); sequenceN, traverse,
// mconcat and sconcat loop over their elements. The other combinators run
// their operand as a call, so their own nesting depth is what the stack pays.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/Internal/CallError.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>
#include <Data/Orvane/Types/Internal/Result.hpp>

#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// One element of the current path, owned by the run that entered it.
struct PathFrame {
  const PathFrame* up;
  const JSONPathElement* elem;
};

// The most path elements a run enters through `label`: a decoder of a
// recursive type nests one native call chain per level, so a deeper
// document fails with decodingDepthMessage instead of exhausting the stack.
inline constexpr int maxDecodingDepth = 1000;
inline constexpr const char* decodingDepthMessage = "nesting deeper than 1000 levels";

// Where a computation runs: the current path (with its length) and whether
// the path of a failure will be looked at.
class ParseContext {
 public:
  // The top of a document, failure paths wanted.
  ParseContext() = default;
  ParseContext(const PathFrame* top, bool wantsPath, int depth = 0, bool wantsMessage = true) noexcept
      : top_(top), wantsPath_(wantsPath), wantsMessage_(wantsMessage || wantsPath), depth_(depth) {}

  const PathFrame* top() const noexcept { return top_; }
  bool wantsPath() const noexcept { return wantsPath_; }
  // Whether a failure's message will be read (decoders whose messages cost
  // work to make may leave them empty otherwise). Wanting the path implies
  // wanting the message.
  bool wantsMessage() const noexcept { return wantsMessage_; }
  // The nesting depth: the elements on the current path, plus the levels
  // entered without one (`nested`).
  int depth() const noexcept { return depth_; }
  // This context with f in front of the path (f must outlive the run).
  ParseContext entered(const PathFrame& f) const noexcept { return {&f, wantsPath_, depth_ + 1, wantsMessage_}; }
  ParseContext withPath(bool want) const noexcept { return {top_, want, depth_, wantsMessage_}; }
  // One level deeper with the path unchanged: a decoder that nests without
  // a path element of its own still counts towards the depth limit.
  ParseContext nested() const noexcept { return {top_, wantsPath_, depth_ + 1, wantsMessage_}; }
  // A failure here is dropped unseen: neither its path nor its message.
  ParseContext dropped() const noexcept { return {top_, false, depth_, false}; }

  // The current path, outermost first.
  ORVANE_API JSONPath path() const;
  // A failure here with the message (the path only when wanted). Defined in
  // the library: building the failure instantiates the path's vector and
  // element copies, which no unit needs for itself.
  ORVANE_API IError failure(std::string message) const;

 private:
  const PathFrame* top_ = nullptr;
  bool wantsPath_ = true;
  bool wantsMessage_ = true;
  int depth_ = 0;
};

template <class T>
class Parser;

namespace internal {

// c.failure(message), held for an outcome: the path is built and the
// failure made in the library, not in each outcome type's failAt.
[[gnu::returns_nonnull]] ORVANE_API const IError* holdFailureAt(const ParseContext& c, std::string message);
// The same with `rest` after the path (when the path is wanted).
[[gnu::returns_nonnull]] ORVANE_API const IError* holdFailureAt(const ParseContext& c, std::string message,
                                                               const JSONPath& rest);
// e's path with another message, held.
[[gnu::returns_nonnull]] ORVANE_API const IError* holdFailureRetold(const IError& e, std::string message);

// The type-independent face of every computation node.
struct ORVANE_API DiscardNode {
  virtual ~DiscardNode() = default;
  // Runs the computation, keeping only a failure: a held one (see
  // internal::holdFailure) that the caller adopts, or null on a success.
  virtual const IError* runDiscard(const ParseContext& c) const = 0;
  // For a seqRight node, its two sides (walked with an explicit stack);
  // both null for another node.
  struct Sides {
    const DiscardNode* left = nullptr;
    const DiscardNode* right = nullptr;
  };
  virtual Sides sequenced() const noexcept { return {}; }
};

// Runs n for its failure only, seqRight nodes unfolded by a loop: the
// failure held for the caller to adopt, or null.
ORVANE_API const IError* runDiscardTree(const DiscardNode* n, const ParseContext& c);

// Drops one reference to a node; nodes that die meanwhile (children of a
// node being freed, at any depth) are freed by the outermost call's loop, so
// freeing a long chain of computations never recurses.
ORVANE_API void dropNode(std::shared_ptr<const DiscardNode>&& n) noexcept;

template <class T>
struct ParserNode;

// A shared computation node, freed through dropNode.
template <class T>
class NodeP {
 public:
  NodeP() noexcept = default;
  template <class N>
    requires std::is_convertible_v<N*, const ParserNode<T>*>
  NodeP(std::shared_ptr<N> p) noexcept : p_(std::move(p)) {}
  NodeP(const NodeP&) noexcept = default;
  NodeP(NodeP&&) noexcept = default;
  NodeP& operator=(const NodeP& o) noexcept {
    NodeP(o).swap(*this);
    return *this;
  }
  NodeP& operator=(NodeP&& o) noexcept {
    NodeP(std::move(o)).swap(*this);
    return *this;
  }
  ~NodeP() {
    if (p_) dropNode(DependentOn<T, std::shared_ptr<const DiscardNode>>(std::move(p_)));
  }
  void swap(NodeP& o) noexcept { p_.swap(o.p_); }
  const ParserNode<T>* get() const noexcept { return p_.get(); }
  const ParserNode<T>* operator->() const noexcept { return p_.get(); }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  std::shared_ptr<const ParserNode<T>> p_;
};

// One step of a run: the outcome, or a computation to run next at the same
// context (the loop in runNode takes it, so tail positions never nest).
template <class T>
struct Step {
  std::optional<IResult<T>> done;
  NodeP<T> next;
  Step(IResult<T> r) : done(std::move(r)) {}
  Step(NodeP<T> n) : next(std::move(n)) {}
};

template <class T>
IResult<T> runNode(const ParserNode<T>* n, const ParseContext& c);

template <class T>
struct ParserNode : DiscardNode {
  virtual Step<T> step(const ParseContext& c) const = 0;
  const IError* runDiscard(const ParseContext& c) const override {
    IResult<T> r = runNode(this, c);
    if (const IError* e = r.failure()) return shareFailure(e);
    return nullptr;
  }
};

// True when the running thread's native stack has less than a safety
// margin left. A computation nested on its left (a long chain of fmap,
// liftA2, bind, `<*` or choice built from the front) runs one native call
// per level; past this point the run fails with nestingTooDeepMessage
// instead of exhausting the stack.
ORVANE_API bool stackNearlyExhausted() noexcept;
inline constexpr const char* nestingTooDeepMessage = "computation nested too deeply for the native stack";
// (Within the library.) That lowest frame address of the running thread:
// a recursion that checks its depth at every level (the encoders' member
// plans) compares a frame's address with it. Looked up once a thread, and
// read without a call (the initial-exec model, as the library is loaded
// with its program): zero until looked up, one when the stack's extent is
// unknown.
[[gnu::visibility("hidden"), gnu::tls_model("initial-exec")]] extern constinit thread_local std::uintptr_t stackFloor;
[[gnu::cold]] std::uintptr_t lookUpStackFloor() noexcept;
inline std::uintptr_t nativeStackFloor() noexcept {
  const std::uintptr_t floor = stackFloor;
  return floor != 0 ? floor : lookUpStackFloor();
}

template <class T>
IResult<T> runNode(const ParserNode<T>* n, const ParseContext& c) {
  if (stackNearlyExhausted()) return IResult<T>(HeldFailure<IError>{holdFailureAt(c, nestingTooDeepMessage)});
  Step<T> s = n->step(c);
  NodeP<T> hold;
  while (!s.done) {
    hold = std::move(s.next);
    s = hold->step(c);
  }
  return std::move(*s.done);
}

// A failure here with the message, built and held in the library.
template <class T>
IResult<T> failHere(const ParseContext& c, std::string message) {
  return IResult<T>(HeldFailure<IError>{holdFailureAt(c, std::move(message))});
}
// Another outcome of the held failure e (shared, not copied).
template <class T>
IResult<T> failShared(const IError* e) noexcept {
  return IResult<T>(HeldFailure<IError>{shareFailure(e)});
}

template <class T>
struct PureNode final : ParserNode<T> {
  explicit PureNode(T v) : x(std::move(v)) {}
  T x;
  Step<T> step(const ParseContext&) const override { return IResult<T>::pure(x); }
};

template <class T>
struct FailNode final : ParserNode<T> {
  explicit FailNode(std::string m) : msg(std::move(m)) {}
  std::string msg;
  Step<T> step(const ParseContext& c) const override { return failHere<T>(c, msg); }
};

template <class T>
struct ThrowNode final : ParserNode<T> {
  ThrowNode(JSONPath p, std::string m) : rest(std::move(p)), msg(std::move(m)) {}
  JSONPath rest;
  std::string msg;
  Step<T> step(const ParseContext& c) const override {
    return IResult<T>(HeldFailure<IError>{holdFailureAt(c, msg, rest)});
  }
};

template <class T, class F>
struct FnNode final : ParserNode<T> {
  explicit FnNode(F g) : f(std::move(g)) {}
  F f;
  Step<T> step(const ParseContext& c) const override { return IResult<T>(f(c)); }
};

template <class A, class T, class F>
struct MapNode final : ParserNode<T> {
  MapNode(NodeP<A> q, F g) : p(std::move(q)), f(std::move(g)) {}
  NodeP<A> p;
  F f;
  Step<T> step(const ParseContext& c) const override {
    IResult<A> r = runNode(p.get(), c);
    if (const IError* e = r.failure()) return failShared<T>(e);
    return IResult<T>::pure(std::invoke(f, std::move(r).value()));
  }
};

template <class A, class B, class T, class F>
struct LiftA2Node final : ParserNode<T> {
  LiftA2Node(NodeP<A> a, NodeP<B> b, F g) : pa(std::move(a)), pb(std::move(b)), f(std::move(g)) {}
  NodeP<A> pa;
  NodeP<B> pb;
  F f;
  Step<T> step(const ParseContext& c) const override {
    IResult<A> ra = runNode(pa.get(), c);
    if (const IError* e = ra.failure()) return failShared<T>(e);
    IResult<B> rb = runNode(pb.get(), c);
    if (const IError* e = rb.failure()) return failShared<T>(e);
    return IResult<T>::pure(std::invoke(f, std::move(ra).value(), std::move(rb).value()));
  }
};

template <class A, class T>
struct SeqRightNode final : ParserNode<T> {
  SeqRightNode(NodeP<A> a, NodeP<T> b) : pa(std::move(a)), pb(std::move(b)) {}
  NodeP<A> pa;
  NodeP<T> pb;
  DiscardNode::Sides sequenced() const noexcept override { return {pa.get(), pb.get()}; }
  Step<T> step(const ParseContext& c) const override {
    if (const IError* e = runDiscardTree(pa.get(), c)) return IResult<T>(HeldFailure<IError>{e});
    return pb;
  }
};

template <class T, class B>
struct SeqLeftNode final : ParserNode<T> {
  SeqLeftNode(NodeP<T> a, NodeP<B> b) : pa(std::move(a)), pb(std::move(b)) {}
  NodeP<T> pa;
  NodeP<B> pb;
  Step<T> step(const ParseContext& c) const override {
    IResult<T> ra = runNode(pa.get(), c);
    if (ra.isFailure()) return ra;
    if (const IError* e = runDiscardTree(pb.get(), c)) return IResult<T>(HeldFailure<IError>{e});
    return ra;
  }
};

template <class A, class T, class K>
struct BindNode final : ParserNode<T> {
  BindNode(NodeP<A> a, K g) : pa(std::move(a)), k(std::move(g)) {}
  NodeP<A> pa;
  K k;
  Step<T> step(const ParseContext& c) const override {
    IResult<A> ra = runNode(pa.get(), c);
    if (const IError* e = ra.failure()) return failShared<T>(e);
    Parser<T> next = std::invoke(k, std::move(ra).value());
    return next.node();
  }
};

// Alternatives tried in order; a failure of all but the last is dropped
// unseen. The last is run in tail position, or, with memptyAtEnd, every one
// is dropped and the "mempty" failure is made at the current path.
template <class T>
struct ChoiceNode final : ParserNode<T> {
  ChoiceNode(std::vector<NodeP<T>> as, bool m) : alts(std::move(as)), memptyAtEnd(m) {}
  std::vector<NodeP<T>> alts;
  bool memptyAtEnd;
  Step<T> step(const ParseContext& c) const override {
    const std::size_t tried = memptyAtEnd ? alts.size() : alts.size() - 1;
    const ParseContext quiet = c.dropped();
    for (std::size_t i = 0; i < tried; ++i) {
      IResult<T> r = runNode(alts[i].get(), quiet);
      if (r.isSuccess()) return r;
    }
    if (memptyAtEnd) return failHere<T>(c, "mempty");
    return alts.back();
  }
};

template <class T>
struct LabelNode final : ParserNode<T> {
  LabelNode(NodeP<T> q, JSONPathElement el) : p(std::move(q)), e(std::move(el)) {}
  NodeP<T> p;
  JSONPathElement e;
  Step<T> step(const ParseContext& c) const override {
    if (c.depth() >= maxDecodingDepth) return failHere<T>(c, decodingDepthMessage);
    const PathFrame f{c.top(), &e};
    return runNode(p.get(), c.entered(f));
  }
};

template <class T, class F>
struct ModifyNode final : ParserNode<T> {
  ModifyNode(NodeP<T> q, F g) : p(std::move(q)), f(std::move(g)) {}
  NodeP<T> p;
  F f;
  Step<T> step(const ParseContext& c) const override {
    IResult<T> r = runNode(p.get(), c);
    if (const IError* e = r.failure()) return IResult<T>(HeldFailure<IError>{holdFailureRetold(*e, std::invoke(f, e->message))});
    return r;
  }
};

template <class T, class H>
struct CatchNode final : ParserNode<T> {
  CatchNode(NodeP<T> q, H g) : p(std::move(q)), h(std::move(g)) {}
  NodeP<T> p;
  H h;
  Step<T> step(const ParseContext& c) const override {
    IResult<T> r = runNode(p.get(), c.withPath(true));
    if (const IError* e = r.failure()) {
      Parser<T> next = std::invoke(h, e->path, e->message);
      return next.node();
    }
    return r;
  }
};

// many (atLeastOne false) and some (true).
template <class A>
struct RepeatNode final : ParserNode<std::vector<A>> {
  RepeatNode(NodeP<A> q, bool one) : p(std::move(q)), atLeastOne(one) {}
  NodeP<A> p;
  bool atLeastOne;
  Step<std::vector<A>> step(const ParseContext& c) const override {
    IResult<A> r = runNode(p.get(), atLeastOne ? c : c.withPath(false));
    if (const IError* e = r.failure()) {
      if (atLeastOne) return failShared<std::vector<A>>(e);
      return IResult<std::vector<A>>::pure({});
    }
    // The same computation at the same place succeeds every time.
    throw CallError(atLeastOne ? "some: a computation that succeeds repeats without end"
                               : "many: a computation that succeeds repeats without end");
  }
};

// The computations in order, stopping at the first failure.
template <class A>
struct SequenceNode final : ParserNode<std::vector<A>> {
  explicit SequenceNode(std::vector<NodeP<A>> ps) : steps(std::move(ps)) {}
  std::vector<NodeP<A>> steps;
  Step<std::vector<A>> step(const ParseContext& c) const override {
    std::vector<A> out;
    out.reserve(steps.size());
    for (const NodeP<A>& s : steps) {
      IResult<A> r = runNode(s.get(), c);
      if (const IError* e = r.failure()) return failShared<std::vector<A>>(e);
      out.push_back(std::move(r).value());
    }
    return IResult<std::vector<A>>::pure(std::move(out));
  }
};

ORVANE_API std::string mfixFailureText(const JSONPath& path, const std::string& message);

}  // namespace internal

template <class T, class F>
struct MfixNode;

// The argument of mfix's function: the fixed point's value, to be looked at
// only once the computation has succeeded.
template <class T>
class MfixValue {
 public:
  // The value; throws CallError when the computation failed ("mfix
  // @Orvane.Parser: $" with the path and message) or has not finished.
  const T& get() const {
    if (cell_->value) return *cell_->value;
    if (cell_->failure) throw CallError(*cell_->failure);
    throw CallError("mfix @Orvane.Parser: the value is demanded before it is made");
  }

 private:
  template <class U, class F>
  friend struct MfixNode;
  struct Cell {
    std::optional<T> value;
    internal::DependentOn<T, std::optional<std::string>> failure;
  };
  explicit MfixValue(std::shared_ptr<Cell> c) : cell_(std::move(c)) {}
  std::shared_ptr<Cell> cell_;
};

template <class T, class F>
struct MfixNode final : internal::ParserNode<T> {
  explicit MfixNode(F g) : f(std::move(g)) {}
  F f;
  internal::Step<T> step(const ParseContext& c) const override {
    auto cell = std::make_shared<typename MfixValue<T>::Cell>();
    Parser<T> p = std::invoke(f, MfixValue<T>(cell));
    IResult<T> r = internal::runNode(p.node().get(), c.withPath(true));
    if (const IError* e = r.failure())
      cell->failure = internal::mfixFailureText(e->path, e->message);
    else
      cell->value = *r.success();
    return r;
  }
};

template <class T>
class Parser {
 public:
  using value_type = T;

  // The computation that fails with "empty".
  Parser() : n_(std::make_shared<internal::FailNode<T>>("empty")) {}
  explicit Parser(internal::NodeP<T> n) noexcept : n_(std::move(n)) {}

  // A computation from its function: f(const ParseContext&) gives an
  // IResult<T>. Sub-computations run with q.run(c), or under a member or
  // element with q.run(c.entered(PathFrame{c.top(), &element})).
  template <class F>
  static Parser make(F f) {
    return Parser(std::make_shared<internal::FnNode<T, F>>(std::move(f)));
  }
  static Parser pure(T x) { return Parser(std::make_shared<internal::PureNode<T>>(std::move(x))); }
  static Parser fail(std::string m) { return Parser(std::make_shared<internal::FailNode<T>>(std::move(m))); }
  static Parser empty() { return fail("empty"); }
  static Parser mzero() { return fail("mzero"); }
  static Parser mempty() { return fail("mempty"); }

  IResult<T> run(const ParseContext& c) const { return internal::runNode(n_.get(), c); }
  const internal::NodeP<T>& node() const noexcept { return n_; }

 private:
  internal::NodeP<T> n_;
};

template <class P>
concept IsParser = requires { typename P::value_type; } && std::same_as<P, Parser<typename P::value_type>>;

// ---- building -------------------------------------------------------------------

template <class T>
Parser<std::decay_t<T>> pureParser(T&& x) {
  return Parser<std::decay_t<T>>::pure(std::forward<T>(x));
}
// parseFail and fail: fail with the message at the current path.
template <class T>
Parser<T> parseFail(std::string m) {
  return Parser<T>::fail(std::move(m));
}
template <class T>
Parser<T> fail(std::string m) {
  return Parser<T>::fail(std::move(m));
}

template <class A, class F>
auto fmap(F f, const Parser<A>& p) {
  using T = std::decay_t<std::invoke_result_t<F&, A&&>>;
  return Parser<T>(std::make_shared<internal::MapNode<A, T, F>>(p.node(), std::move(f)));
}

// `<$`
template <class A, class U>
auto replace(U&& x, const Parser<A>& p) {
  using T = std::decay_t<U>;
  return fmap([v = T(std::forward<U>(x))](A&&) { return v; }, p);
}

template <class A, class B, class F>
auto liftA2(F f, const Parser<A>& pa, const Parser<B>& pb) {
  using T = std::decay_t<std::invoke_result_t<F&, A&&, B&&>>;
  return Parser<T>(std::make_shared<internal::LiftA2Node<A, B, T, F>>(pa.node(), pb.node(), std::move(f)));
}

// `<*>`
template <class G, class A>
auto ap(const Parser<G>& pf, const Parser<A>& px) {
  return liftA2([](G&& g, A&& x) { return std::invoke(g, std::move(x)); }, pf, px);
}

// `*>` and `>>`
template <class A, class T>
Parser<T> seqRight(const Parser<A>& pa, const Parser<T>& pb) {
  return Parser<T>(std::make_shared<internal::SeqRightNode<A, T>>(pa.node(), pb.node()));
}
// `<*`
template <class T, class B>
Parser<T> seqLeft(const Parser<T>& pa, const Parser<B>& pb) {
  return Parser<T>(std::make_shared<internal::SeqLeftNode<T, B>>(pa.node(), pb.node()));
}

// `>>=`: k gives the computation to run next.
template <class A, class K>
auto bind(const Parser<A>& p, K k) {
  using Out = std::decay_t<std::invoke_result_t<K&, A&&>>;
  static_assert(IsParser<Out>, "bind: the function must give a Parser");
  using T = typename Out::value_type;
  return Parser<T>(std::make_shared<internal::BindNode<A, T, K>>(p.node(), std::move(k)));
}

// `<|>`, mplus, `<>`, mappend: a, and b (at the same path) when a fails.
template <class T>
Parser<T> operator|(const Parser<T>& a, const Parser<T>& b) {
  return Parser<T>(std::make_shared<internal::ChoiceNode<T>>(std::vector<internal::NodeP<T>>{a.node(), b.node()}, false));
}
template <class T>
Parser<T> mplus(const Parser<T>& a, const Parser<T>& b) {
  return a | b;
}
template <class T>
Parser<T> mappend(const Parser<T>& a, const Parser<T>& b) {
  return a | b;
}
// The choice of them all in order; throws CallError for none.
template <class T>
Parser<T> sconcat(const std::vector<Parser<T>>& ps) {
  if (ps.empty()) throw CallError("sconcat: empty sequence");
  if (ps.size() == 1) return ps.front();
  std::vector<internal::NodeP<T>> ns;
  for (const auto& p : ps) ns.push_back(p.node());
  return Parser<T>(std::make_shared<internal::ChoiceNode<T>>(std::move(ns), false));
}
// The choice of them all, then mempty; mempty for none.
template <class T>
Parser<T> mconcat(const std::vector<Parser<T>>& ps) {
  if (ps.empty()) return Parser<T>::mempty();
  std::vector<internal::NodeP<T>> ns;
  for (const auto& p : ps) ns.push_back(p.node());
  return Parser<T>(std::make_shared<internal::ChoiceNode<T>>(std::move(ns), true));
}
// p chosen n times over has p's outcome; throws CallError for n < 1.
template <class T>
Parser<T> stimes(long long n, const Parser<T>& p) {
  if (n < 1) throw CallError("stimes: positive multiplier expected");
  return p;
}

// many: a failing p gives the empty list (fail is never used); some: p's
// failure. A p that succeeds would repeat without end: running raises
// CallError.
template <class A>
Parser<std::vector<A>> many(const Parser<A>& p) {
  return Parser<std::vector<A>>(std::make_shared<internal::RepeatNode<A>>(p.node(), false));
}
template <class A>
Parser<std::vector<A>> some(const Parser<A>& p) {
  return Parser<std::vector<A>>(std::make_shared<internal::RepeatNode<A>>(p.node(), true));
}

// The computations in order, their values collected; the first failure
// stops the run. Loops, whatever the length.
template <class A>
Parser<std::vector<A>> sequence(const std::vector<Parser<A>>& ps) {
  std::vector<internal::NodeP<A>> ns;
  ns.reserve(ps.size());
  for (const auto& p : ps) ns.push_back(p.node());
  return Parser<std::vector<A>>(std::make_shared<internal::SequenceNode<A>>(std::move(ns)));
}

// `<?>`: p run with e in front of the current path; at maxDecodingDepth
// elements already, a failure with decodingDepthMessage instead.
template <class T>
Parser<T> label(const Parser<T>& p, JSONPathElement e) {
  return Parser<T>(std::make_shared<internal::LabelNode<T>>(p.node(), std::move(e)));
}

// f rewrites the message of a failure; its path is kept.
template <class T, class F>
Parser<T> modifyFailure(F f, const Parser<T>& p) {
  return Parser<T>(std::make_shared<internal::ModifyNode<T, F>>(p.node(), std::move(f)));
}
template <class T>
Parser<T> prependFailure(std::string prefix, const Parser<T>& p) {
  return modifyFailure([s = std::move(prefix)](const std::string& m) { return s + m; }, p);
}
// Fails at the current path followed by r (outermost first).
template <class T>
Parser<T> parserThrowError(JSONPath r, std::string m) {
  return Parser<T>(std::make_shared<internal::ThrowNode<T>>(std::move(r), std::move(m)));
}
// On a failure (path outermost first, message), runs h(path, message) at the
// current path.
template <class T, class H>
Parser<T> parserCatchError(const Parser<T>& p, H h) {
  return Parser<T>(std::make_shared<internal::CatchNode<T, H>>(p.node(), std::move(h)));
}

// f gets the fixed point's value (see MfixValue) and gives a computation of
// it; the computation must not need the value to decide its outcome.
template <class T, class F>
Parser<T> mfix(F f) {
  return Parser<T>(std::make_shared<MfixNode<T, F>>(std::move(f)));
}

// The function of a computation.
template <class T>
std::function<IResult<T>(const ParseContext&)> runParser(const Parser<T>& p) {
  return [n = p.node()](const ParseContext& c) { return internal::runNode(n.get(), c); };
}

// ---- runners: f(x) run from the top of the document ----------------------------

template <class F, class X>
auto iparse(F&& f, const X& x) {
  auto p = std::invoke(f, x);
  return p.run(ParseContext());
}
template <class F, class X>
auto parse(F&& f, const X& x) {
  auto p = std::invoke(f, x);
  using T = typename decltype(p)::value_type;
  IResult<T> r = p.run(ParseContext(nullptr, false));
  if (const IError* e = r.failure()) return Result<T>(Error{e->message});
  return Result<T>::pure(std::move(r).value());
}
template <class F, class X>
auto parseMaybe(F&& f, const X& x) {
  auto p = std::invoke(f, x);
  using T = typename decltype(p)::value_type;
  IResult<T> r = p.run(ParseContext(nullptr, false, 0, false));
  if (r.isFailure()) return std::optional<T>();
  return std::optional<T>(std::move(r).value());
}
// Left: formatError of the path and message.
template <class F, class X>
auto parseEither(F&& f, const X& x) {
  auto p = std::invoke(f, x);
  using T = typename decltype(p)::value_type;
  using Out = platform::Either<std::string, T>;
  IResult<T> r = p.run(ParseContext());
  if (const IError* e = r.failure()) return Out::makeLeft(formatError(e->path, e->message));
  return Out::makeRight(std::move(r).value());
}
// Left: the path and the message.
template <class F, class X>
auto iparseEither(F&& f, const X& x) {
  auto p = std::invoke(f, x);
  using T = typename decltype(p)::value_type;
  using Out = platform::Either<std::pair<JSONPath, std::string>, T>;
  IResult<T> r = p.run(ParseContext());
  if (const IError* e = r.failure()) return Out::makeLeft({e->path, e->message});
  return Out::makeRight(std::move(r).value());
}

// ---- the effect -------------------------------------------------------------------

struct ParserEffect {};

}  // namespace orvane

template <>
struct platform::Effect<orvane::ParserEffect> {
  template <class X>
  using M = orvane::Parser<X>;
  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>::pure(std::forward<X>(x));
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) {
    return orvane::fmap(std::forward<F>(f), m);
  }
  // rest() is called once, when the computation is built.
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest) {
    return orvane::liftA2(std::forward<F>(f), a, std::forward<Rest>(rest)());
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) {
    return orvane::bind(m, std::forward<K>(k));
  }
  // step(i) for i = 0..n-1 when built; run in a loop.
  template <class B, class StepF>
  static M<std::vector<B>> sequenceN(std::size_t n, StepF& step) {
    std::vector<M<B>> ps;
    ps.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ps.push_back(step(i));
    return orvane::sequence(ps);
  }
};
template <class X>
struct platform::EffectTagOf<orvane::Parser<X>> {
  using type = orvane::ParserEffect;
  using value = X;
};
