#pragma once
// Properties: the tree of one test's outcome and its shrink candidates, the
// result record, callbacks, the Testable interface, quantifiers and the
// property combinators.
//
// A `Prop` is a rose tree of results: `MkRose` (a result and its shrink
// candidates, made on demand) or `IORose` (an action that yields a tree,
// run again each time the node is reduced). A `Property` is a generator of
// `Prop`. C++ evaluates eagerly, so deferral is explicit: a nullary callable
// is a testable computed under protection when the test runs, and a
// counterexample line may be a callable that yields its text.
//
// Results are plain values. Their list fields "grow at the front": the
// outermost operation's entry comes first, and the runner runs callbacks in
// list order.

#include "Arbitrary.hpp"
#include "Exception.hpp"
#include "Gen.hpp"
#include "Random.hpp"
#include "State.hpp"

#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/forms/show.hpp>
#include <platform/values/tagged.hpp>

#include <exception>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace assayon {

struct Result;

// A counterexample line: a text, or one computed each time it is read (the
// computation may raise then).
class Line {
 public:
  ASSAYON_API static Line ready(std::string s);
  template <class F>
    requires(std::is_invocable_r_v<std::string, const F&> && !std::is_same_v<std::decay_t<F>, Line>)
  explicit Line(F f) : src_(std::make_shared<const Of<F>>(std::move(f))) {}

  std::string get() const { return src_->text(); }

 private:
  struct Source {
    virtual ~Source() = default;
    virtual std::string text() const = 0;
  };
  template <class F>
  struct Of final : Source {
    explicit Of(F g) : f(std::move(g)) {}
    std::string text() const override { return std::string(f()); }
    F f;
  };
  std::shared_ptr<const Source> src_;
};

enum class CallbackKind { Counterexample, NotCounterexample };

// An action the runner performs with its state and the test's result:
// `PostTest` after every test and shrink attempt, `PostFinalFailure` once
// after the final failure has been reported.
// A callback without an action prints its line (the callback that
// `counterexample` adds).
struct Callback {
  enum When { PostTest, PostFinalFailure };
  using Action = std::function<void(const State&, const Result&)>;
  When when = PostTest;
  CallbackKind kind = CallbackKind::NotCounterexample;
  std::shared_ptr<const Action> action;
  std::optional<Line> line;

  void operator()(const State& st, const Result& r) const {
    if (action)
      (*action)(st, r);
    else if (line)
      printLine(st, *line);
  }
  ASSAYON_API static void printLine(const State& st, const Line& line);
};

template <class F>
Callback PostTest(CallbackKind k, F f) {
  return Callback{Callback::PostTest, k, std::make_shared<const Callback::Action>(std::move(f)), std::nullopt};
}
template <class F>
Callback PostFinalFailure(CallbackKind k, F f) {
  return Callback{Callback::PostFinalFailure, k, std::make_shared<const Callback::Action>(std::move(f)), std::nullopt};
}

// The outcome of one test. `ok`: true passed, false failed, absent
// discarded. `theException` is null when absent.
struct Result {
  std::optional<bool> ok;
  bool expect = true;
  std::string reason;
  std::exception_ptr theException;
  bool abort = true;
  std::optional<long long> maybeNumTests;
  std::optional<Confidence> maybeCheckCoverage;
  std::vector<std::string> labels;
  std::vector<std::string> classes;
  std::vector<std::pair<std::string, std::string>> tables;
  std::vector<std::tuple<std::optional<std::string>, std::string, double>> requiredCoverage;
  std::vector<Callback> callbacks;
  std::vector<Line> testCase;
};

ASSAYON_API const Result& succeeded();
ASSAYON_API const Result& failed();
ASSAYON_API const Result& rejected();
// succeeded, or failed with reason "Falsified".
ASSAYON_API const Result& liftBool(bool b);

// The printed form of an exception: its message (what()).
ASSAYON_API std::string exceptionText(const std::exception_ptr& e);
ASSAYON_API std::string formatException(const std::string& msg, const std::exception_ptr& e);
// rejected for the discard error, else failed with the formatted reason.
ASSAYON_API Result exception(const std::string& msg, const std::exception_ptr& e);

// ---- rose trees ------------------------------------------------------------------

template <class A>
class Rose {
 public:
  using value_type = A;
  using List = platform::LazyList<Rose>;

  // The candidate list of a node, made when asked for (each time: making
  // it is pure). The default has no candidates.
  class Cands {
   public:
    Cands() = default;
    template <class F>
      requires(std::is_invocable_r_v<List, const F&> && !std::is_same_v<std::decay_t<F>, Cands>)
    explicit Cands(F f) : src_(std::make_shared<const Of<F>>(std::move(f))) {}
    static Cands ready(List l) {
      if (l.null()) return Cands();
      return Cands([l = std::move(l)]() { return l; });
    }
    List get() const { return src_ ? src_->make() : List(); }
    // Known to have no candidates without making the list.
    bool none() const noexcept { return !src_; }

   private:
    struct Source {
      virtual ~Source() = default;
      virtual List make() const = 0;
    };
    template <class F>
    struct Of final : Source {
      explicit Of(F g) : f(std::move(g)) {}
      List make() const override { return f(); }
      F f;
    };
    std::shared_ptr<const Source> src_;
  };

  static Rose MkRose(A x, Cands cs = Cands()) {
    Rose r;
    r.node_ = std::make_shared<Node>(Node{std::move(x), std::move(cs)});  // not const: takeValue may move
    return r;
  }
  // IORose: a node made by running the action, each time it is reduced.
  template <class F>
    requires std::is_invocable_r_v<Rose, const F&>
  static Rose IORose(F m) {
    Rose r;
    r.io_ = std::make_shared<const ActionOf<F>>(std::move(m));
    return r;
  }

  bool isIO() const noexcept { return io_ != nullptr; }
  const A& value() const { return node_->value; }
  const Cands& candidates() const { return node_->cands; }
  // Runs the deferred node's action once.
  Rose run() const { return io_->run(); }
  bool hasNoCandidates() const { return node_->cands.none(); }
  // The value, moved out when this handle is the node's only owner.
  A takeValue() && {
    if (node_.use_count() == 1) return std::move(const_cast<Node&>(*node_).value);
    return node_->value;
  }

 private:
  struct Node {
    A value;
    Cands cands;
  };
  struct Action {
    virtual ~Action() = default;
    virtual Rose run() const = 0;
  };
  template <class F>
  struct ActionOf final : Action {
    explicit ActionOf(F g) : f(std::move(g)) {}
    Rose run() const override { return f(); }
    F f;
  };
  std::shared_ptr<const Node> node_;
  std::shared_ptr<const Action> io_;
};

using Prop = Rose<Result>;

template <class F, class A>
auto fmap(F f, const Rose<A>& t) -> Rose<std::decay_t<std::invoke_result_t<const F&, const A&>>> {
  using B = std::decay_t<std::invoke_result_t<const F&, const A&>>;
  using R = Rose<B>;
  if (t.isIO()) return R::IORose([f, t]() { return fmap(f, t.run()); });
  B y = f(t.value());
  if (t.hasNoCandidates()) return R::MkRose(std::move(y));
  return R::MkRose(std::move(y), typename R::Cands([f, cs = t.candidates()]() {
                     return platform::lazylist::map([f](const Rose<A>& c) { return fmap(f, c); }, cs.get());
                   }));
}

template <class A>
Rose<A> pureRose(A x) {
  return Rose<A>::MkRose(std::move(x));
}

// Flattens a tree of trees: the outer node's candidates first, then the
// inner node's.
template <class A>
Rose<A> joinRose(const Rose<Rose<A>>& t) {
  using R = Rose<A>;
  if (t.isIO()) return R::IORose([t]() { return joinRose(t.run()); });
  const R& inner = t.value();
  auto tts = t.candidates();
  if (inner.isIO()) {
    return R::IORose([inner, tts]() { return joinRose(Rose<R>::MkRose(inner.run(), tts)); });
  }
  return R::MkRose(inner.value(), typename R::Cands([tts, ts = inner.candidates()]() {
                     auto outer = platform::lazylist::map([](const Rose<R>& c) { return joinRose(c); }, tts.get());
                     return platform::lazylist::append(outer, typename R::List::Tail([ts]() { return ts.get(); }));
                   }));
}

template <class A, class K>
auto bindRose(const Rose<A>& m, K k) {
  return joinRose(fmap(std::move(k), m));
}

// f(value, candidates) at the first resolved node.
template <class F>
Prop onRose(F f, const Prop& t) {
  if (t.isIO()) return Prop::IORose([f, t]() { return onRose(f, t.run()); });
  return f(t.value(), t.candidates());
}

// Runs deferred nodes until the tree is resolved; catches nothing.
ASSAYON_API Prop reduceRose(Prop t);
// The action's tree, or a leaf of the exception result for a caught
// exception (asynchronous exceptions pass).
template <class M>
Prop protectRose(const M& m) {
  auto r = tryEvaluateIO(m);
  if (r.isLeft()) return Prop::MkRose(exception("Exception", r.left()));
  return r.right();
}
template <class M>
Prop ioRose(M m) {
  return Prop::IORose([m = std::move(m)]() { return protectRose(m); });
}
ASSAYON_API Prop protectResults(const Prop& t);
ASSAYON_API Prop protectProp(const Prop& t);
// A deferred node that computes its tree under protection.
template <class M>
Prop protectPropLazy(M make) {
  return ioRose(std::move(make));
}

// The action's value, or f(e) for a caught exception.
template <class F, class M>
auto protect(F f, M m) {
  auto r = tryEvaluateIO(std::move(m));
  if (r.isLeft()) return f(r.left());
  return r.right();
}
ASSAYON_API Result protectResult(const std::function<Result()>& m);

// ---- properties --------------------------------------------------------------------

class Property {
 public:
  explicit Property(Gen<Prop> g) : gen_(std::move(g)) {}
  template <class F>
    requires(std::is_invocable_r_v<Prop, const F&, const AssayonGen&, long long> && !IsGen<F>)
  explicit Property(F f) : gen_(std::move(f)) {}

  const Gen<Prop>& unProperty() const { return gen_; }
  Prop operator()(const AssayonGen& r, long long n) const { return gen_.unGen(r, n); }

 private:
  Gen<Prop> gen_;
};

// A discarded test.
struct Discard {};

template <class P, class = void>
struct Testable;

template <class P>
concept IsTestable = requires(const P& p, const AssayonGen& g, long long n) {
  { Testable<std::remove_cvref_t<P>>::prop(p, g, n) } -> std::same_as<Prop>;
};

// The tree that testable p yields for seed g and size n.
template <class P>
Prop runTestable(const P& p, const AssayonGen& g, long long n) {
  return Testable<std::remove_cvref_t<P>>::prop(p, g, n);
}

namespace internal {
struct QuantifiedSteps;
struct CallTable;
ASSAYON_API std::shared_ptr<const QuantifiedSteps> callSteps(const CallTable& t, std::shared_ptr<const void> f);
ASSAYON_API Prop quantifiedCall(const CallTable& t, std::shared_ptr<const QuantifiedSteps> steps, const AssayonGen& g,
                                long long n);
// The property of f (boxed) over the table's arguments, its steps made once
// for every test: quantifiedCall on callSteps.
ASSAYON_API Property tableProperty(const CallTable& t, std::shared_ptr<const void> f);
}  // namespace internal

template <IsTestable P>
Property property(P p) {
  if constexpr (std::is_same_v<std::remove_cvref_t<P>, Property>) {
    return Property([p = std::move(p)](const AssayonGen& g, long long n) {
      return protectPropLazy([p, g, n]() { return p(g, n); });
    });
  } else if constexpr (requires { Testable<std::remove_cvref_t<P>>::table; }) {
    // A function of arguments: its steps made once for every test.
    using T = Testable<std::remove_cvref_t<P>>;
    return internal::tableProperty(T::table, internal::boxMove(std::move(p)));
  } else {
    return Property([p = std::move(p)](const AssayonGen& g, long long n) { return runTestable(p, g, n); });
  }
}

// The trees of the constant testables, built once per value (their trees
// are made in the library, Property.cpp).
template <>
struct Testable<Discard> {
  static const Result& leaf(const Discard&) { return rejected(); }
  ASSAYON_API static Prop prop(const Discard& d, const AssayonGen&, long long);
};
template <>
struct Testable<bool> {
  static const Result& leaf(bool b) { return liftBool(b); }
  ASSAYON_API static Prop prop(bool b, const AssayonGen&, long long);
};
template <>
struct Testable<Result> {
  static const Result& leaf(const Result& r) { return r; }
  ASSAYON_API static Prop prop(const Result& r, const AssayonGen&, long long);
};
template <>
struct Testable<std::monostate> {
  static const Result& leaf(const std::monostate&) { return succeeded(); }
  ASSAYON_API static Prop prop(const std::monostate& u, const AssayonGen&, long long);
};

namespace internal {
// The tree of a testable, or its single result where it has a constant one.
template <class P>
decltype(auto) treeOrLeaf(const P& p, const AssayonGen& g, long long n) {
  using T = Testable<std::remove_cvref_t<P>>;
  if constexpr (requires { T::leaf(p); })
    return Result(T::leaf(p));
  else
    return T::prop(p, g, n);
}
// The tree (or single result) of the testable that call() yields, with
// call() and the tree's making under protection: an exception becomes a
// failing leaf, so that the quantifier around it keeps its lines and its
// shrink candidates.
template <class C>
auto protectedTreeOf(const C& call, const AssayonGen& g, long long n) {
  using Out = std::remove_cvref_t<decltype(treeOrLeaf(call(), g, n))>;
  auto r = tryEvaluateIO([&]() -> Out { return treeOrLeaf(call(), g, n); });
  if (r.isRight()) return r.right();
  if constexpr (std::is_same_v<Out, Result>)
    return exception("Exception", r.left());
  else
    return Prop::MkRose(exception("Exception", r.left()));
}
}  // namespace internal
template <>
struct Testable<Prop> {
  static Prop prop(const Prop& p, const AssayonGen&, long long) { return protectProp(p); }
};
template <>
struct Testable<Property> {
  ASSAYON_API static Prop prop(const Property& p, const AssayonGen& g, long long n);
};
template <class Q>
struct Testable<std::optional<Q>, std::enable_if_t<IsTestable<Q>>> {
  static Prop prop(const std::optional<Q>& q, const AssayonGen& g, long long n) {
    if (!q) return Prop::MkRose(rejected());
    return protectPropLazy([q, g, n]() { return runTestable(*q, g, n); });
  }
};

ASSAYON_API Prop setAbortFalse(const Prop& t);


// A generator of testables: the value from left(g), its tree on right(g),
// abort cleared at every node.
template <class Q>
struct Testable<Gen<Q>, std::enable_if_t<IsTestable<Q>>> {
  static Prop prop(const Gen<Q>& gq, const AssayonGen& g, long long n) {
    return setAbortFalse(protectPropLazy([gq, g, n]() { return runTestable(gq.unGen(left(g), n), right(g), n); }));
  }
};

namespace internal {

template <class F, class = void>
struct FnTraits {};
template <class R, class... As>
struct FnSig {
  using Ret = R;
  using Args = std::tuple<std::remove_cvref_t<As>...>;
  static constexpr std::size_t arity = sizeof...(As);
};
template <class R, class... As>
struct FnTraits<R (*)(As...)> : FnSig<R, As...> {};
template <class R, class... As>
struct FnTraits<R (*)(As...) noexcept> : FnSig<R, As...> {};
template <class M>
struct MemFn {};
template <class C, class R, class... As>
struct MemFn<R (C::*)(As...) const> : FnSig<R, As...> {};
template <class C, class R, class... As>
struct MemFn<R (C::*)(As...) const noexcept> : FnSig<R, As...> {};
template <class C, class R, class... As>
struct MemFn<R (C::*)(As...)> : FnSig<R, As...> {};
template <class C, class R, class... As>
struct MemFn<R (C::*)(As...) noexcept> : FnSig<R, As...> {};
template <class F>
struct FnTraits<F, std::void_t<decltype(&F::operator())>> : MemFn<decltype(&F::operator())> {};

template <class F>
concept Callable = requires { FnTraits<F>::arity; };
// A callable that is not itself a generator or a property.
template <class F>
concept PlainCallable = Callable<F> && !assayon::IsGen<F> && !std::is_same_v<F, Property>;

template <class T>
concept Showable = requires(const T& x, std::string& out) { platform::Show<T>::showsPrec(0, x, out); };

// The printed form of a quantified value, its counterexample line; a type
// without one fails here with a hint rather than deep in the printer.
template <class A>
std::string showQuantified(const A& x) {
  static_assert(Showable<A>,
                "assayon: a quantified value prints as its counterexample, and its type has no printed form "
                "(the standard types have theirs with assayon's headers, a described type by its description "
                "when its fields have one): give the type a platform::Show instance, or quantify with forAllShow "
                "or forAllBlind");
  return platform::show(x);
}

// Adds the line (and the callback that prints it on the final failure) at
// the front of every node's result.
ASSAYON_API Prop addCounterexample(const Prop& t, const Line& line);
ASSAYON_API Result withLines(const Result& r, const std::vector<Line>& lines);

// The node of a quantified value: the inner property's tree with the
// outer candidates in front of its own, abort cleared and the lines put in
// front of every node's result.
ASSAYON_API Prop graft(Prop inner, const Prop::Cands& outer, std::vector<Line> lines, bool clearAbort);
ASSAYON_API Prop graft(Result leaf, const Prop::Cands& outer, std::vector<Line> lines, bool clearAbort);
// A deferred node that makes a quantified tree under protection; an
// exception becomes a leaf with abort cleared.
ASSAYON_API Prop quantifiedOf(std::function<Prop()> make);
template <class M>
Prop quantified(M make) {
  return quantifiedOf(std::function<Prop()>(std::move(make)));
}

// A quantified value's steps, untyped in the value (held behind a
// shared_ptr<const void>): its shrink candidates, and its node grafted on
// the outer candidates. Made once per quantifier by its typed end, so that
// the walk over the candidates (shrinkTreeOf) is compiled once.
struct QuantifiedSteps {
  using Value = std::shared_ptr<const void>;
  std::function<platform::LazyList<Value>(const Value&)> shrink;
  std::function<Prop(const Value&, const AssayonGen&, long long, const Prop::Cands&, bool)> grow;
};
ASSAYON_API Prop shrinkTreeOf(QuantifiedSteps::Value x, std::shared_ptr<const QuantifiedSteps> q, const AssayonGen& s,
                              long long n, bool clearAbort);

template <class A>
using ShareCandidate = BoxCandidate<A>;

// pf(x, seed, size) -> (inner tree, lines of x).
template <class A, class S, class PF>
Prop shrinkTree(std::shared_ptr<const A> x, const S& shr, const PF& pf, const AssayonGen& s, long long n,
                bool clearAbort = true) {
  auto q = std::make_shared<QuantifiedSteps>();
  q->shrink = [shr](const QuantifiedSteps::Value& v) {
    return platform::lazylist::map(ShareCandidate<A>{}, shr(*static_cast<const A*>(v.get())));
  };
  q->grow = [pf](const QuantifiedSteps::Value& v, const AssayonGen& g, long long m, const Prop::Cands& outer,
                 bool clear) {
    auto [inner, lines] = pf(std::static_pointer_cast<const A>(v), g, m);
    return graft(std::move(inner), outer, std::move(lines), clear);
  };
  return shrinkTreeOf(std::move(x), std::move(q), s, n, clearAbort);
}

using NoLines = std::vector<Line>;

// forAllShrinkBlind with pf as a function of (value, seed, size) to a tree
// and the value's lines.
template <class A, class S, class PF>
Property quantify(Gen<A> gen, S shr, PF pf) {
  return Property([gen = std::move(gen), shr = std::move(shr), pf = std::move(pf)](const AssayonGen& g, long long n) {
    return quantified([gen, shr, pf, g, n]() {
      std::shared_ptr<const A> x = std::make_shared<A>(gen.unGen(left(g), n));
      return shrinkTree<A>(std::move(x), shr, pf, left(right(g)), n);
    });
  });
}

template <class A>
struct NoShrink {
  platform::LazyList<A> operator()(const A&) const { return {}; }
};

template <class A>
Line showLine(std::shared_ptr<const A> x) {
  return Line([x]() { return showQuantified(*x); });
}

}  // namespace internal

// ---- counterexample lines, callbacks, result mappers ------------------------------------

template <class F>
Prop mapResultTree(F f, const Prop& t) {
  return fmap(std::move(f), t);
}

template <class F, IsTestable P>
Property mapTotalResult(F f, P p) {
  Property q = property(std::move(p));
  return Property([f = std::move(f), q](const AssayonGen& g, long long n) { return fmap(f, q(g, n)); });
}

ASSAYON_API Prop mapResultProtected(const std::function<Result(const Result&)>& f, const Prop& t);

// As mapTotalResult, f's result evaluated under protection at each node.
template <class F, IsTestable P>
Property mapResult(F f, P p) {
  Property q = property(std::move(p));
  std::function<Result(const Result&)> ff = std::move(f);
  return Property([ff, q](const AssayonGen& g, long long n) { return mapResultProtected(ff, q(g, n)); });
}

template <class F, IsTestable P>
Property mapProp(F f, P p) {
  Property q = property(std::move(p));
  return Property([f = std::move(f), q](const AssayonGen& g, long long n) -> Prop { return f(q(g, n)); });
}
template <class F, IsTestable P>
Property mapRoseResult(F f, P p) {
  return mapProp(std::move(f), std::move(p));
}

// The line text, or the formatted exception raised while computing it.
ASSAYON_API std::string showCounterexample(const Line& s);

namespace internal {
// r with abort cleared.
ASSAYON_API Result withAbortCleared(const Result& r);
}  // namespace internal

template <IsTestable P>
Property again(P p) {
  return mapTotalResult([](const Result& r) { return internal::withAbortCleared(r); }, std::move(p));
}

namespace internal {
// r with cb at the front of its callbacks.
ASSAYON_API Result withCallback(const Result& r, const Callback& cb);
}  // namespace internal

template <IsTestable P>
Property callback(Callback cb, P p) {
  return mapTotalResult([cb](const Result& r) { return internal::withCallback(r, cb); }, std::move(p));
}

// The line s (a text, or a callable that yields it) on the failing case.
template <class S, IsTestable P>
Property counterexample(S s, P p) {
  Line line = [&] {
    if constexpr (std::is_invocable_v<const S&>)
      return Line([s = std::move(s)]() { return std::string(s()); });
    else
      return Line::ready(std::string(std::move(s)));
  }();
  Property q = property(std::move(p));
  return Property(
      [line, q](const AssayonGen& g, long long n) { return internal::addCounterexample(q(g, n), line); });
}
template <class S, IsTestable P>
Property printTestCase(S s, P p) {
  return counterexample(std::move(s), std::move(p));
}

// ---- quantifiers -------------------------------------------------------------------------

template <class A, class S, class PF>
Property forAllShrinkBlind(Gen<A> gen, S shr, PF pf) {
  return internal::quantify(std::move(gen), std::move(shr),
                            [pf = std::move(pf)](const std::shared_ptr<const A>& x, const AssayonGen& s, long long n) {
                              return std::pair{internal::protectedTreeOf([&] { return pf(*x); }, s, n),
                                               internal::NoLines()};
                            });
}
template <class A, class PF>
Property forAllBlind(Gen<A> gen, PF pf) {
  return forAllShrinkBlind(std::move(gen), internal::NoShrink<A>{}, std::move(pf));
}
template <class A, class S, class W, class PF>
Property forAllShrinkShow(Gen<A> gen, S shr, W shw, PF pf) {
  return internal::quantify(std::move(gen), std::move(shr),
                            [shw = std::move(shw), pf = std::move(pf)](const std::shared_ptr<const A>& x,
                                                                        const AssayonGen& s, long long n) {
                              internal::NoLines lines{Line([shw, x]() { return std::string(shw(*x)); })};
                              return std::pair{internal::protectedTreeOf([&] { return pf(*x); }, s, n),
                                               std::move(lines)};
                            });
}
template <class A, class W, class PF>
Property forAllShow(Gen<A> gen, W shw, PF pf) {
  return forAllShrinkShow(std::move(gen), internal::NoShrink<A>{}, std::move(shw), std::move(pf));
}
template <class A, class S, class PF>
Property forAllShrink(Gen<A> gen, S shr, PF pf) {
  return forAllShrinkShow(std::move(gen), std::move(shr),
                          [](const A& x) { return internal::showQuantified(x); }, std::move(pf));
}
template <class A, class PF>
Property forAll(Gen<A> gen, PF pf) {
  return forAllShrinkShow(std::move(gen), internal::NoShrink<A>{},
                          [](const A& x) { return internal::showQuantified(x); }, std::move(pf));
}

// The tree of x0 and its shrink candidates, each a complete re-run of pf.
template <class A, class S, class PF>
Property shrinking(S shr, A x0, PF pf) {
  std::shared_ptr<const A> x = std::make_shared<A>(std::move(x0));
  return Property([x, shr = std::move(shr), pf = std::move(pf)](const AssayonGen& g, long long n) {
    auto run = [pf](const std::shared_ptr<const A>& y, const AssayonGen& s, long long m) {
      return std::pair{internal::protectedTreeOf([&] { return pf(*y); }, s, m), internal::NoLines()};
    };
    return internal::shrinkTree<A>(x, shr, run, left(g), n, false);
  });
}

// The default quantification of Testable's second operation: shw's texts as lines, the first
// outermost.
template <class A, class S, class W, class F>
Property propertyForAllShrinkShow(Gen<A> gen, S shr, W shw, F f) {
  return internal::quantify(std::move(gen), std::move(shr),
                            [shw = std::move(shw), f = std::move(f)](const std::shared_ptr<const A>& x,
                                                                     const AssayonGen& s, long long n) {
                              std::vector<Line> lines;
                              for (std::string& t : shw(*x)) lines.push_back(Line::ready(std::move(t)));
                              return std::pair{internal::protectedTreeOf([&] { return f(*x); }, s, n),
                                               std::move(lines)};
                            });
}

// A deferred testable: a nullary callable computed under protection when
// the test runs.
template <class F>
struct Testable<F, std::enable_if_t<internal::PlainCallable<F> && internal::FnTraits<F>::arity == 0 &&
                                    IsTestable<typename internal::FnTraits<F>::Ret>>> {
  static Prop prop(const F& f, const AssayonGen& g, long long n) {
    return protectPropLazy([f, g, n]() { return runTestable(f(), g, n); });
  }
};

namespace internal {

// ---- the function property's table ---------------------------------------------------------
//
// The quantification of a function's arguments (their seeds, the shrink
// candidates argument by argument, a line each) is compiled once, in the
// library (Property.cpp); per argument TYPE it reads three steps, and per
// function type one call of the function on the boxed arguments.

struct ArgSteps {
  // A value generated at seed r and size n, boxed.
  Boxed (*gen)(const AssayonGen& r, long long n);
  // The candidates of a boxed value, each boxed.
  BoxedShrinks (*shrink)(const void* x);
  // The counterexample line of a boxed value.
  std::string (*show)(const void* x);
};
struct CallTable {
  std::size_t arity;
  const ArgSteps* args;
  // The tree of f on the boxed arguments at (s, m), under protection, grafted
  // on the outer candidates with the argument lines.
  Prop (*grow)(const void* f, const Boxed* args, const AssayonGen& s, long long m, const Prop::Cands& outer,
               std::vector<Line> lines, bool clearAbort);
  // For a function whose result is a bool, in place of `grow`: only the
  // call of f on the boxed arguments; the protection, the leaf and the
  // graft are the library's (growTest).
  bool (*test)(const void* f, const Boxed* args) = nullptr;
};
// What `grow` does for a function of a bool result, by its `test`.
ASSAYON_API Prop growTest(bool (*test)(const void* f, const Boxed* args), const void* f, const Boxed* args,
                          const AssayonGen& s, long long m, const Prop::Cands& outer, std::vector<Line> lines,
                          bool clearAbort);
// The steps of f (boxed) over the table's arguments: candidates of argument
// 1 first, the others kept; f's tree on the arguments, with a line each.
ASSAYON_API std::shared_ptr<const QuantifiedSteps> callSteps(const CallTable& t, Boxed f);
// The property of those steps: argument 1 of k on L^(k-1)(left(g)),
// argument i >= 2 on right(L^(k-i)(left(g))), the tree on left(right(g)).
ASSAYON_API Prop quantifiedCall(const CallTable& t, std::shared_ptr<const QuantifiedSteps> steps, const AssayonGen& g,
                                long long n);

template <class A>
Boxed generateArg(const AssayonGen& r, long long n) {
  if constexpr (generatedIntoPlace<A>()) {
    std::shared_ptr<void> x = boxValue<A>();
    generateFieldInto<A>(x.get(), r, n);
    return x;
  } else {
    static const Gen<A> g = arbitrary<A>();
    return boxMove(g.unGen(r, n));
  }
}
template <class A>
std::string showArgBoxed(const void* x) {
  return showQuantified(*static_cast<const A*>(x));
}
template <class A>
struct ArgStepsOf {
  static constexpr ArgSteps value{&generateArg<A>, &boxedShrinksOf<A>, &showArgBoxed<A>};
};
template <class F, class Args, std::size_t... I>
Prop growCall(const void* f, const Boxed* a, const AssayonGen& s, long long m, const Prop::Cands& outer,
              std::vector<Line> lines, bool clearAbort) {
  const F& fn = *static_cast<const F*>(f);
  return graft(protectedTreeOf([&] { return fn(*static_cast<const std::tuple_element_t<I, Args>*>(a[I].get())...); }, s, m),
               outer, std::move(lines), clearAbort);
}
template <class F, class Args, std::size_t... I>
bool testCall(const void* f, const Boxed* a) {
  const F& fn = *static_cast<const F*>(f);
  return fn(*static_cast<const std::tuple_element_t<I, Args>*>(a[I].get())...);
}
template <class F, class Args, class Seq = std::make_index_sequence<std::tuple_size_v<Args>>>
struct CallTableOf;
template <class F, class Args, std::size_t... I>
struct CallTableOf<F, Args, std::index_sequence<I...>> {
  static constexpr ArgSteps args[] = {ArgStepsOf<std::tuple_element_t<I, Args>>::value...};
  static constexpr CallTable value = [] {
    if constexpr (std::is_same_v<std::invoke_result_t<const F&, const std::tuple_element_t<I, Args>&...>, bool>)
      return CallTable{sizeof...(I), args, nullptr, &testCall<F, Args, I...>};
    else
      return CallTable{sizeof...(I), args, &growCall<F, Args, I...>, nullptr};
  }();
};

// Argument i of k: a1 on L^(k-1)(h), ai (i >= 2) on right(L^(k-i)(h)).
template <class Args, std::size_t... I>
auto argGens(std::index_sequence<I...>) {
  return std::tuple<Gen<std::tuple_element_t<I, Args>>...>{arbitrary<std::tuple_element_t<I, Args>>()...};
}

template <class Args, class Gens, std::size_t... I>
Args genArgs(const Gens& gens, const AssayonGen& h, long long n, std::index_sequence<I...>) {
  constexpr std::size_t k = sizeof...(I);
  auto seedOf = [&](std::size_t i) {
    AssayonGen s = h;
    const std::size_t lefts = i == 0 ? k - 1 : k - 1 - i;
    for (std::size_t j = 0; j < lefts; ++j) s = left(s);
    return i == 0 ? s : right(s);
  };
  return Args{std::get<I>(gens).unGen(seedOf(I), n)...};
}

// Candidates of argument i, then of i+1, ... with the other arguments kept.
template <std::size_t I, class Args>
platform::LazyList<Args> shrinkArgsFrom(std::shared_ptr<const Args> xs) {
  if constexpr (I == std::tuple_size_v<Args>) {
    return {};
  } else {
    auto mine = platform::lazylist::map(
        [xs](const std::tuple_element_t<I, Args>& c) {
          Args y = *xs;
          std::get<I>(y) = c;
          return y;
        },
        shrink(std::get<I>(*xs)));
    return platform::lazylist::append(
        mine, typename platform::LazyList<Args>::Tail([xs]() { return shrinkArgsFrom<I + 1, Args>(xs); }));
  }
}

template <class Args, std::size_t... I>
std::string showArg(const Args& xs, std::size_t i, std::index_sequence<I...>) {
  std::string out;
  ((I == i ? (void)(out = showQuantified(std::get<I>(xs))) : (void)0), ...);
  return out;
}

}  // namespace internal

// A function property: arguments generated, shrunk first argument first, and
// shown one line each in argument order.
template <class F>
struct Testable<F, std::enable_if_t<internal::PlainCallable<F> && (internal::FnTraits<F>::arity >= 1) &&
                                    IsTestable<typename internal::FnTraits<F>::Ret>>> {
  using Args = typename internal::FnTraits<F>::Args;
  static constexpr std::size_t k = std::tuple_size_v<Args>;

  static constexpr const internal::CallTable& table = internal::CallTableOf<F, Args>::value;

  static Prop prop(const F& f, const AssayonGen& g, long long n) {
    return internal::quantifiedCall(table, internal::callSteps(table, internal::boxCopy(f)), g, n);
  }
};

// `==>`: a false precondition discards; p is not looked at.
template <IsTestable P>
Property implies(bool b, P p) {
  if (!b) return property(Discard{});
  return property(std::move(p));
}

// Passes once the thunk's value has been made completely; an exception
// raised meanwhile fails (or discards) the test.
template <class F>
Property total(F f) {
  return property([f]() {
    (void)f();
    return true;
  });
}

}  // namespace assayon

#include "Property/Modifiers.hpp"
