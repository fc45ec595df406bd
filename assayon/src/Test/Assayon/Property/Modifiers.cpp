// Combining properties: conjunction, disjunction and choice over their result
// trees, with the refusal of expectFailure inside a conjunction or disjunction.
#include "../Property.hpp"

namespace assayon::internal {

namespace {

// Each result is built once, on first use, and shared from then on; callers copy it into a tree
// node.
const Result& misuse(bool conjunction) {
  static const Result conj = [] {
    Result r = failed();
    r.reason = "expectFailure may not occur inside a conjunction";
    return r;
  }();
  static const Result disj = [] {
    Result r = failed();
    r.reason = "expectFailure may not occur inside a disjunction";
    return r;
  }();
  return conjunction ? conj : disj;
}

// Keeps the order of from. The two vectors must be distinct, since insert may not read from the
// vector it grows.
template <class T>
void prependAll(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.begin(), from.begin(), from.end());
}

using Gather = std::function<Result(Result)>;
using Roses = std::shared_ptr<const std::vector<Prop>>;

// Walks the parts from index i, with k holding what the earlier parts add to a final success. Each
// step wraps k and prepends after it, so if A and B both pass with labels a and b, the result
// lists b before a. An empty list gives a plain success.
Prop conj(Gather k, Roses roses, std::size_t i) {
  if (i == roses->size()) return Prop::MkRose(k(succeeded()));
  // Reduction is deferred to here, so part i is reduced only once no earlier part has failed or
  // been refused.
  return Prop::IORose([k, roses, i]() -> Prop {
    Prop node = reduceRose((*roses)[i]);
    const Result& res = node.value();
    if (!res.expect) return Prop::MkRose(misuse(true));
    // A discarded part does not end the walk, because a later failure must still win. Only its
    // coverage and callbacks are kept, not its labels, classes or tables.
    if (!res.ok) {
      Gather k2 = [k, res](Result x) {
        x = k(std::move(x));
        prependAll(x.requiredCoverage, res.requiredCoverage);
        prependAll(x.callbacks, res.callbacks);
        return x;
      };
      Prop rest = reduceRose(conj(k2, roses, i + 1));
      // All the later parts passed, but one discard makes the whole conjunction discarded. A
      // failure, refusal or discard among them is returned unchanged.
      if (rest.value().ok == std::optional<bool>(true)) {
        Result r2 = rest.value();
        r2.ok.reset();
        return Prop::MkRose(std::move(r2));
      }
      return rest;
    }
    // The first failure is the verdict and bypasses k, so nothing gathered from earlier parts is
    // added to it.
    if (!*res.ok) return node;
    Gather k1 = [k, res](Result x) {
      x = k(std::move(x));
      prependAll(x.labels, res.labels);
      prependAll(x.classes, res.classes);
      prependAll(x.tables, res.tables);
      prependAll(x.requiredCoverage, res.requiredCoverage);
      prependAll(x.callbacks, res.callbacks);
      return x;
    };
    return conj(k1, roses, i + 1);
  });
}

// The parts' trees: part i on left(t_i), t_0 = left(g), t_(i+1) = right(t_i).
std::vector<Prop> generateParts(const std::vector<Property>& ps, const AssayonGen& g, long long n) {
  // Every part is applied here, at the same size n; only the reduction of its tree waits.
  // Appending a part leaves the generators of the earlier ones unchanged.
  std::vector<Prop> roses;
  roses.reserve(ps.size());
  AssayonGen t = left(g);
  for (const Property& p : ps) {
    roses.push_back(p(left(t), n));
    t = right(t);
  }
  return roses;
}

Property finish(Property p) { return again(property(std::move(p))); }

// Expects two failed results. Reasons "a" and "b" give "a, b", an empty one is skipped, and the
// first exception present wins.
Result joinFailures(const Result& r1, const Result& r2) {
  Result r;
  r.ok = false;
  r.expect = true;
  r.reason = r2.reason.empty() ? r1.reason : r1.reason.empty() ? r2.reason : r1.reason + ", " + r2.reason;
  r.theException = r1.theException ? r1.theException : r2.theException;
  r.abort = false;
  r.callbacks = r1.callbacks;
  // Sits between the two callback lists so that a line break separates their counterexample
  // output.
  r.callbacks.push_back(PostFinalFailure(CallbackKind::Counterexample,
                                         [](const State& st, const Result&) { st.terminal.putPart("\n"); }));
  r.callbacks.insert(r.callbacks.end(), r2.callbacks.begin(), r2.callbacks.end());
  r.testCase = r1.testCase;
  r.testCase.insert(r.testCase.end(), r2.testCase.begin(), r2.testCase.end());
  return r;
}

// q is consulted only when p fails; a pass or a discard of p is already the answer.
Prop disj(const Prop& p, const Prop& q) {
  return bindRose(p, [q](const Result& res1) -> Prop {
    if (!res1.expect) return Prop::MkRose(misuse(false));
    if (res1.ok != std::optional<bool>(false)) return Prop::MkRose(res1);
    return bindRose(q, [res1](const Result& res2) -> Prop {
      if (!res2.expect) return Prop::MkRose(misuse(false));
      if (!res2.ok) return Prop::MkRose(res2);
      if (*res2.ok) {
        // The passing side's result stands, but coverage demanded by the failed side must still be
        // met.
        Result r = res2;
        prependAll(r.requiredCoverage, res1.requiredCoverage);
        return Prop::MkRose(std::move(r));
      }
      return Prop::MkRose(joinFailures(res1, res2));
    });
  });
}

}  // namespace

Property conjoinProperties(std::vector<Property> ps) {
  auto parts = std::make_shared<const std::vector<Property>>(std::move(ps));
  return finish(Property([parts](const AssayonGen& g, long long n) {
    auto roses = std::make_shared<const std::vector<Prop>>(generateParts(*parts, g, n));
    return conj([](Result x) { return x; }, roses, 0);
  }));
}

Property disjoinProperties(std::vector<Property> ps) {
  auto parts = std::make_shared<const std::vector<Property>>(std::move(ps));
  return finish(Property([parts](const AssayonGen& g, long long n) {
    std::vector<Prop> roses = generateParts(*parts, g, n);
    // A failure is the neutral start: an empty disjunction fails, and parts a, b become disj(a,
    // disj(b, failed)).
    Prop acc = Prop::MkRose(failed());
    for (std::size_t i = roses.size(); i-- > 0;) acc = disj(roses[i], acc);
    return acc;
  }));
}

Property chooseProperty(Property p1, Property p2) {
  return finish(Property([p1, p2](const AssayonGen& g, long long n) {
    // The coin and the chosen property draw from separate halves of g, so the choice does not
    // reuse the property's randomness.
    const bool b = arbitrary<bool>().unGen(left(g), n);
    return counterexample(std::string(b ? "LHS" : "RHS"), b ? p1 : p2)(right(g), n);
  }));
}

void prependLabel(Result& r, const std::string& s) { r.labels.insert(r.labels.begin(), s); }
void prependClass(Result& r, const std::string& s) { r.classes.insert(r.classes.begin(), s); }
// The percentage is stored as a fraction, 40 as 0.4, and nullopt marks a requirement tied to no
// table.
void prependCoverage(Result& r, const std::string& s, double pct) {
  r.requiredCoverage.insert(r.requiredCoverage.begin(), {std::nullopt, s, pct / 100});
}
void prependTable(Result& r, const std::string& t, const std::vector<std::string>& vs) {
  // Collected first and inserted as one block, since inserting singly at the front would reverse
  // vs.
  std::vector<std::pair<std::string, std::string>> add;
  add.reserve(vs.size());
  for (const auto& v : vs) add.emplace_back(t, v);
  r.tables.insert(r.tables.begin(), add.begin(), add.end());
}
void prependCoverTable(Result& r, const std::string& t, const std::vector<std::pair<std::string, double>>& xs) {
  std::vector<std::tuple<std::optional<std::string>, std::string, double>> add;
  add.reserve(xs.size());
  for (const auto& [x, pct] : xs) add.emplace_back(t, x, pct / 100);
  r.requiredCoverage.insert(r.requiredCoverage.begin(), add.begin(), add.end());
}

}  // namespace assayon::internal
