// Test-case results and the rose trees of properties: fixed results, exception
// texts, protection from throwing, counterexamples, callbacks and time limits.
#include "Property.hpp"

#include <platform/system/watchdog.hpp>

namespace assayon {

// The callable returns a copy of the stored text at each get(), so fixed and computed lines are
// read the same way.
Line Line::ready(std::string s) {
  return Line([s = std::move(s)]() { return s; });
}

// ---- results -------------------------------------------------------------------------

const Result& succeeded() {
  // Built once on first use and handed out as a const reference; code that needs a variant copies
  // it first, as liftBool does. Fields not set here keep the defaults of Result, including abort =
  // true.
  static const Result r = [] {
    Result x;
    x.ok = true;
    return x;
  }();
  return r;
}
const Result& failed() {
  static const Result r = [] {
    Result x;
    x.ok = false;
    return x;
  }();
  return r;
}
const Result& rejected() {
  // A default Result has an empty ok, which is exactly what marks a discarded test.
  static const Result r;
  return r;
}
const Result& liftBool(bool b) {
  static const Result falsified = [] {
    Result x = failed();
    x.reason = "Falsified";
    return x;
  }();
  return b ? succeeded() : falsified;
}

// Rethrowing is how the stored exception's type is recovered. A null pointer gives an empty text,
// and anything not derived from std::exception gets a fixed one.
std::string exceptionText(const std::exception_ptr& e) {
  if (!e) return "";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown exception";
  }
}

// A one-line text is quoted after the message: "Exception" with "boom" gives "Exception: 'boom'".
// A text with line breaks goes below it, each line indented by two spaces: "a\nb" gives
// "Exception:\n  a\n  b\n".
std::string formatException(const std::string& msg, const std::exception_ptr& e) {
  const std::string s = exceptionText(e);
  std::string out = msg;
  out += ':';
  if (s.find('\n') == std::string::npos) {
    out += " '";
    out += s;
    out += '\'';
    return out;
  }
  out += '\n';
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    out += "  ";
    out.append(s, start, end - start);
    out += '\n';
    // Steps over the line break. For the last line end is s.size(), so start passes the end and
    // the loop stops; a trailing line break adds no empty line.
    start = end + 1;
  }
  return out;
}

Result exception(const std::string& msg, const std::exception_ptr& e) {
  // Tested first, so that a discard raised inside a property counts as a discarded test and not as
  // a failure.
  if (isDiscard(e)) return rejected();
  Result r = failed();
  r.reason = formatException(msg, e);
  r.theException = e;
  return r;
}

// ---- trees ----------------------------------------------------------------------------

Prop reduceRose(Prop t) {
  while (t.isIO()) t = t.run();
  // The root is resolved here, so value() and candidates() may be read; the candidates themselves
  // can still be deferred nodes.
  return t;
}


namespace {
Prop::Cands mapCands(Prop (*f)(const Prop&), const Prop::Cands& cs) {
  return Prop::Cands([f, cs]() { return platform::lazylist::map(f, cs.get()); });
}
}  // namespace

// Results are values here, so the evaluation the protection guards is done;
// the shape (a deferred node per node) is kept.
Prop protectResults(const Prop& t) {
  return onRose(
      [](const Result& x, const Prop::Cands& cs) {
        return Prop::IORose([x, cs]() {
          // Building the node without a Cands keeps none() true, so later passes can skip the
          // candidate list without making it.
          if (cs.none()) return Prop::MkRose(x);
          return Prop::MkRose(x, mapCands(&protectResults, cs));
        });
      },
      t);
}

Prop protectProp(const Prop& t) {
  return Prop::IORose([t]() { return protectRose([&t]() { return t; }); });
}


// fmap reaches the root and, as they are made, the candidates below it, so abort is cleared
// throughout while the tree stays lazy.
Prop setAbortFalse(const Prop& t) {
  return fmap(
      [](const Result& r) {
        if (!r.abort) return r;
        Result x = r;
        x.abort = false;
        return x;
      },
      t);
}

// Unlike fmap, f runs inside a deferred node and under protection. If it throws, that node's
// result becomes the failure (or the rejection, for a discard), while the node keeps its shrink
// candidates.
Prop mapResultProtected(const std::function<Result(const Result&)>& f, const Prop& t) {
  return onRose(
      [f](const Result& x, const Prop::Cands& cs) {
        return Prop::IORose([f, x, cs]() {
          Result y = protectResult([&]() { return f(x); });
          if (cs.none()) return Prop::MkRose(std::move(y));
          return Prop::MkRose(std::move(y), Prop::Cands([f, cs]() {
                                return platform::lazylist::map(
                                    [f](const Prop& c) { return mapResultProtected(f, c); }, cs.get());
                              }));
        });
      },
      t);
}

// Computing a line may run a user's printer, so an exception raised there is turned into the
// printed text instead of ending the report.
std::string showCounterexample(const Line& s) {
  auto r = tryEvaluateIO([&]() { return s.get(); });
  if (r.isLeft()) return formatException("Exception thrown while showing test case", r.left());
  return r.right();
}

void Callback::printLine(const State& st, const Line& line) {
  std::string text = showCounterexample(line);
  text += '\n';
  st.terminal.putPart(text);
}

// These four nodes are already resolved and have no candidates; seed and size play no part in
// them.
Prop Testable<Discard>::prop(const Discard& d, const AssayonGen&, long long) { return Prop::MkRose(leaf(d)); }
Prop Testable<bool>::prop(bool b, const AssayonGen&, long long) { return Prop::MkRose(leaf(b)); }
Prop Testable<Result>::prop(const Result& r, const AssayonGen&, long long) { return Prop::MkRose(r); }
Prop Testable<std::monostate>::prop(const std::monostate& u, const AssayonGen&, long long) {
  return Prop::MkRose(leaf(u));
}
// p, g and n are copied into the closure because it runs later, when the node is reduced, and p's
// generator then runs under protection.
Prop Testable<Property>::prop(const Property& p, const AssayonGen& g, long long n) {
  return protectPropLazy([p, g, n]() { return p(g, n); });
}

Result protectResult(const std::function<Result()>& m) {
  return protect([](const std::exception_ptr& e) { return exception("Exception", e); }, m);
}

namespace internal {

// The line goes on every node, since a shrink candidate may end up as the reported case.
Prop addCounterexample(const Prop& t, const Line& line) {
  return fmap([line](const Result& r) { return withLines(r, std::vector<Line>{line}); }, t);
}

namespace {
// Puts the lines, in their order, before what is already there: {a, b} on a result holding {c}
// gives {a, b, c} in both callbacks and testCase. The callbacks carry a null action, which makes
// Callback print the line instead.
void prependLines(Result& x, const std::vector<Line>& lines) {
  std::vector<Callback> cbs;
  cbs.reserve(lines.size() + x.callbacks.size());
  for (const Line& l : lines) cbs.push_back(Callback{Callback::PostFinalFailure, CallbackKind::Counterexample, nullptr, l});
  cbs.insert(cbs.end(), x.callbacks.begin(), x.callbacks.end());
  x.callbacks = std::move(cbs);
  x.testCase.insert(x.testCase.begin(), lines.begin(), lines.end());
}
}  // namespace

Result withAbortCleared(const Result& r) {
  Result x = r;
  x.abort = false;
  return x;
}

Result withCallback(const Result& r, const Callback& cb) {
  Result x = r;
  x.callbacks.insert(x.callbacks.begin(), cb);
  return x;
}

Result withLines(const Result& r, const std::vector<Line>& lines) {
  Result x = r;
  prependLines(x, lines);
  return x;
}

namespace {
using LinesPtr = std::shared_ptr<const std::vector<Line>>;

// x is taken by value so that graft can move a result in. With no lines the callback list is not
// rebuilt.
Result adjust(Result x, const std::vector<Line>& lines, bool clearAbort) {
  if (!lines.empty()) prependLines(x, lines);
  if (clearAbort) x.abort = false;
  return x;
}

Prop adjustTree(const Prop& t, const LinesPtr& lines, bool clearAbort) {
  return fmap([lines, clearAbort](const Result& r) { return adjust(r, *lines, clearAbort); }, t);
}
}  // namespace

// Differs from ioRose in clearing abort on the exception leaf, matching the nodes that graft makes
// with clearAbort set.
Prop quantifiedOf(std::function<Prop()> make) {
  return Prop::IORose([make = std::move(make)]() {
    auto r = tryEvaluateIO(make);
    if (r.isRight()) return r.right();
    Result e = exception("Exception", r.left());
    e.abort = false;
    return Prop::MkRose(std::move(e));
  });
}

// Seed and size are the same for x and for all its candidates, so between attempts just the value
// changes. The recursion is lazy: each candidate is a deferred node that calls this function again
// once it is reduced, which keeps a large or endless shrink tree from being built up front.
Prop shrinkTreeOf(QuantifiedSteps::Value x, std::shared_ptr<const QuantifiedSteps> q, const AssayonGen& s, long long n,
                  bool clearAbort) {
  Prop::Cands outer([x, q, s, n, clearAbort]() {
    return platform::lazylist::map(
        [q, s, n, clearAbort](const QuantifiedSteps::Value& y) {
          return Prop::IORose([y, q, s, n, clearAbort]() { return shrinkTreeOf(y, q, s, n, clearAbort); });
        },
        q->shrink(x));
  });
  return q->grow(x, s, n, outer, clearAbort);
}

// ---- the function property's quantification -------------------------------------------------

namespace {
// The arguments of a function property of two or more arguments, each
// boxed; a single argument is its own box.
using ArgBoxes = std::vector<Boxed>;

// With k == 1 the box holds the argument itself, so casting it to ArgBoxes would read the wrong
// type. i must be below k.
const Boxed& argAt(const Boxed& xs, std::size_t k, std::size_t i) {
  return k == 1 ? xs : (*static_cast<const ArgBoxes*>(xs.get()))[i];
}

// The candidates of argument i, then of i+1, ... with the other arguments kept.
BoxedShrinks shrinkArgsFrom(const CallTable* t, const Boxed& xs, std::size_t i) {
  if (i == t->arity) return {};
  auto mine = platform::lazylist::map(
      [xs, i](const Boxed& c) -> Boxed {
        // Copies the vector of boxes, not the boxed values, so a candidate shares its unchanged
        // arguments with xs, and xs stays as it was.
        auto y = std::make_shared<ArgBoxes>(*static_cast<const ArgBoxes*>(xs.get()));
        (*y)[i] = c;
        return y;
      },
      t->args[i].shrink(argAt(xs, t->arity, i).get()));
  // The rest is a deferred tail: later arguments are not shrunk until the candidates of this one
  // are used up. For (a, b) with candidates a1, a2 and b1 the order is (a1, b), (a2, b), (a, b1).
  return platform::lazylist::append(mine, BoxedShrinks::Tail([t, xs, i]() { return shrinkArgsFrom(t, xs, i + 1); }));
}

// The seed of argument i of k from h: a1 on L^(k-1)(h), ai (i >= 2) on
// right(L^(k-i)(h)).
AssayonGen argSeed(const AssayonGen& h, std::size_t k, std::size_t i) {
  AssayonGen s = h;
  // i counts from 0 here. For k = 3 the seeds are left(left(h)), right(left(h)) and right(h), so
  // no two arguments share a branch; for k = 1 the seed is h itself. i must be below k, or the
  // unsigned subtraction wraps.
  const std::size_t lefts = i == 0 ? k - 1 : k - 1 - i;
  for (std::size_t j = 0; j < lefts; ++j) s = left(s);
  return i == 0 ? s : right(s);
}
}  // namespace

std::shared_ptr<const QuantifiedSteps> callSteps(const CallTable& table, Boxed f) {
  // The steps keep a pointer to the table, not a copy, so the table must outlive them; those from
  // CallTableOf are static. The boxed function, in contrast, is owned by the grow closure.
  const CallTable* t = &table;
  auto q = std::make_shared<QuantifiedSteps>();
  if (t->arity == 1)
    q->shrink = [t](const QuantifiedSteps::Value& v) { return t->args[0].shrink(v.get()); };
  else
    q->shrink = [t](const QuantifiedSteps::Value& v) { return shrinkArgsFrom(t, v, 0); };
  q->grow = [t, f = std::move(f)](const QuantifiedSteps::Value& v, const AssayonGen& s, long long m,
                                  const Prop::Cands& outer, bool clear) {
    const std::size_t arity = t->arity;
    std::vector<Line> lines;
    lines.reserve(arity);
    for (std::size_t i = 0; i < arity; ++i)
      lines.emplace_back([v, arity, i, show = t->args[i].show]() { return show(argAt(v, arity, i).get()); });
    // A single box is treated as an array of one. The pointer is borrowed from v, so it is valid
    // for the duration of the call, whereas the lines above hold v themselves because they are
    // read later.
    const Boxed* args = arity == 1 ? &v : static_cast<const ArgBoxes*>(v.get())->data();
    if (t->test != nullptr) return growTest(t->test, f.get(), args, s, m, outer, std::move(lines), clear);
    return t->grow(f.get(), args, s, m, outer, std::move(lines), clear);
  };
  return q;
}

Property tableProperty(const CallTable& table, std::shared_ptr<const void> f) {
  const CallTable* t = &table;
  auto steps = callSteps(table, std::move(f));
  return Property([t, steps = std::move(steps)](const AssayonGen& g, long long n) { return quantifiedCall(*t, steps, g, n); });
}

Prop growTest(bool (*test)(const void* f, const Boxed* args), const void* f, const Boxed* args, const AssayonGen& s,
              long long m, const Prop::Cands& outer, std::vector<Line> lines, bool clearAbort) {
  // A bool has a constant leaf, so protectedTreeOf yields a Result and the overload of graft for
  // leaves is chosen: the node's candidates are just the outer ones.
  return graft(protectedTreeOf([&] { return test(f, args); }, s, m), outer, std::move(lines), clearAbort);
}

Prop quantifiedCall(const CallTable& table, std::shared_ptr<const QuantifiedSteps> steps, const AssayonGen& g,
                    long long n) {
  const CallTable* t = &table;
  return quantified([t, steps = std::move(steps), g, n]() {
    const std::size_t k = t->arity;
    // Arguments draw on left(g) and the function's own tree on left(right(g)), so neither disturbs
    // the other's random values. Since g and n are captured, reducing the node again starts from
    // the same seeds.
    const AssayonGen h = left(g);
    Boxed xs;
    if (k == 1) {
      xs = t->args[0].gen(argSeed(h, k, 0), n);
    } else {
      auto all = std::make_shared<ArgBoxes>();
      all->reserve(k);
      for (std::size_t i = 0; i < k; ++i) all->push_back(t->args[i].gen(argSeed(h, k, i), n));
      xs = std::move(all);
    }
    return shrinkTreeOf(std::move(xs), steps, left(right(g)), n, true);
  });
}

Prop graft(Result leaf, const Prop::Cands& outer, std::vector<Line> lines, bool clearAbort) {
  return Prop::MkRose(adjust(std::move(leaf), lines, clearAbort), outer);
}

Prop graft(Prop inner, const Prop::Cands& outer, std::vector<Line> lines, bool clearAbort) {
  if (inner.isIO())
    return Prop::IORose([inner, outer, lines = std::move(lines), clearAbort]() {
      // The inner tree is not known yet, so grafting waits until the node is reduced and then
      // repeats for the tree that run() yields.
      return graft(inner.run(), outer, lines, clearAbort);
    });
  Prop::Cands ts = inner.candidates();
  // takeValue may move the result out of the node, so inner is not used after this line.
  Result root = adjust(std::move(inner).takeValue(), lines, clearAbort);
  if (ts.none()) return Prop::MkRose(std::move(root), outer);
  auto shared = std::make_shared<const std::vector<Line>>(std::move(lines));
  return Prop::MkRose(std::move(root),
                      Prop::Cands([outer, ts, lines = shared, clearAbort]() {
                        // The inner tree's own candidates still lack the lines and the cleared
                        // abort, so they are adjusted here. The outer ones are left alone:
                        // shrinkTreeOf grafts each of them with its own lines, and adjusting them
                        // too would show lines twice.
                        auto own = platform::lazylist::map(
                            [lines, clearAbort](const Prop& c) { return adjustTree(c, lines, clearAbort); }, ts.get());
                        // Outer candidates come first, so the outer value is shrunk before
                        // anything quantified inside it.
                        return platform::lazylist::append(outer.get(), own);
                      }));
}


// Discards the candidates at the first resolved node; a deferred tree stays deferred until then.
Prop noShrinkingProp(const Prop& t) {
  return onRose([](const Result& x, const Prop::Cands&) { return Prop::MkRose(x); }, t);
}

Property mapSizeProperty(std::function<long long(long long)> f, Property p) {
  return Property([f = std::move(f), p = std::move(p)](const AssayonGen& g, long long n) {
    return setAbortFalse(protectPropLazy([f, p, g, n]() {
      const long long m = f(n);
      // Checked inside the protected closure, so a negative size, such as f(n) = n - 5 gives at n
      // = 3, ends as a failing leaf.
      if (m < 0) raiseNegativeSize();
      return p(left(g), m);
    }));
  });
}

namespace {
Result timeoutResult(long long us) {
  Result r = failed();
  r.reason = "Timeout of " + std::to_string(us) + " microseconds exceeded.";
  return r;
}

Prop withinNode(long long us, const Prop& rose) {
  return Prop::IORose([us, rose]() {
    return protectRose([&]() {
      // The timed action owns a copy of rose and shares out, so it refers to nothing on this stack
      // frame. out is read only when the action finished in time.
      auto out = std::make_shared<Prop>();
      const bool inTime = platform::watchdog::runWithin(us, [rose, out]() { *out = reduceRose(rose); });
      if (!inTime) return Prop::MkRose(timeoutResult(us));
      // The result is a value already: nothing is left to evaluate.
      Prop node = *out;
      if (node.hasNoCandidates()) return node;
      // The limit is per node: each candidate gets the full us again when it is reduced.
      return Prop::MkRose(node.value(), Prop::Cands([us, cs = node.candidates()]() {
                            return platform::lazylist::map([us](const Prop& c) { return withinNode(us, c); },
                                                           cs.get());
                          }));
    });
  });
}
}  // namespace

// The limit covers reducing the tree, not the call p(g, n) that yields it, so work has to sit in
// deferred nodes to be timed.
Property withinProperty(long long us, Property p) {
  return Property([us, p = std::move(p)](const AssayonGen& g, long long n) { return withinNode(us, p(g, n)); });
}

Property ioPropertyOf(std::function<Property()> m, bool shrinks) {
  return Property([m = std::move(m), shrinks](const AssayonGen& g, long long n) {
    // m runs each time the node is reduced, and an exception from it becomes a leaf. Without
    // shrinks the candidates are dropped, so m is not run again for them.
    return ioRose([m, shrinks, g, n]() {
      Prop t = m()(left(g), n);
      return shrinks ? t : noShrinkingProp(t);
    });
  });
}

Result verboseResult(const Result& r, bool onlyFailures) {
  Result x = r;
  // Taken before the insertion below, so the new callback does not find itself in the list it
  // walks.
  auto before = std::make_shared<const std::vector<Callback>>(r.callbacks);
  x.callbacks.insert(x.callbacks.begin(),
                     PostTest(CallbackKind::Counterexample, [before, onlyFailures](const State& st, const Result& res) {
                       // An empty ok differs from false as well, so discarded tests are skipped
                       // along with passed ones.
                       if (onlyFailures && res.ok != std::optional<bool>(false)) return;
                       st.terminal.putPart(!res.ok ? "Skipped (precondition false):\n"
                                           : *res.ok ? "Passed:\n"
                                                     : "Failed:\n");
                       // Runs the counterexample callbacks meant for the final failure after this
                       // test already; other callbacks are left to their usual time. The originals
                       // stay in x.callbacks, so they still run at the end.
                       for (const Callback& c : *before)
                         if (c.when == Callback::PostFinalFailure && c.kind == CallbackKind::Counterexample) c(st, res);
                       st.terminal.putPart("\n");
                     }));
  return x;
}

}  // namespace internal

bool stopRequested() noexcept { return platform::watchdog::stopRequested(); }

const Confidence& stdConfidence() {
  static const Confidence c{platform::Integer(1000000000), 0.9};
  return c;
}

}  // namespace assayon
