// The test runner: its result record, the size schedule, the test loop,
// shrinking a failure to a local minimum, coverage statistics and the reports.
#include "Test.hpp"

#include <platform/forms/read.hpp>

#include <algorithm>
#include <cmath>

namespace assayon {

const Args& stdArgs() {
  static const Args a;
  return a;
}

// ---- the runner result -------------------------------------------------------------------

namespace {
[[noreturn]] void noField(const char* field) { throw ErrorCall(std::string("No match in record selector ") + field); }

const Success* sixOf(const TestResult::Alternatives& v) {
  if (auto* s = std::get_if<Success>(&v)) return s;
  if (auto* g = std::get_if<GaveUp>(&v)) return g;
  if (auto* e = std::get_if<NoExpectedFailure>(&v)) return e;
  return nullptr;
}
}  // namespace

TestResult::TestResult(Success s) : v_(std::move(s)) {}
TestResult::TestResult(GaveUp s) : v_(std::move(s)) {}
TestResult::TestResult(Failure s) : v_(std::move(s)) {}
TestResult::TestResult(NoExpectedFailure s) : v_(std::move(s)) {}
TestResult::TestResult(const TestResult&) = default;
TestResult::TestResult(TestResult&&) noexcept = default;
TestResult& TestResult::operator=(const TestResult&) = default;
TestResult& TestResult::operator=(TestResult&&) noexcept = default;
TestResult::~TestResult() = default;

const Success& TestResult::sixFields(const char* field) const {
  const Success* s = sixOf(v_);
  if (!s) noField(field);
  return *s;
}
const Failure& TestResult::failure(const char* field) const {
  const Failure* f = std::get_if<Failure>(&v_);
  if (!f) noField(field);
  return *f;
}

long long TestResult::numTests() const {
  const Success* s = sixOf(v_);
  return s ? s->numTests : std::get<Failure>(v_).numTests;
}
long long TestResult::numDiscarded() const {
  const Success* s = sixOf(v_);
  return s ? s->numDiscarded : std::get<Failure>(v_).numDiscarded;
}
const std::string& TestResult::output() const {
  const Success* s = sixOf(v_);
  return s ? s->output : std::get<Failure>(v_).output;
}
const LabelCounts& TestResult::labels() const { return sixFields("labels").labels; }
const ClassCounts& TestResult::classes() const { return sixFields("classes").classes; }
const TableCounts& TestResult::tables() const { return sixFields("tables").tables; }
long long TestResult::numShrinks() const { return failure("numShrinks").numShrinks; }
long long TestResult::numShrinkTries() const { return failure("numShrinkTries").numShrinkTries; }
long long TestResult::numShrinkFinal() const { return failure("numShrinkFinal").numShrinkFinal; }
const AssayonGen& TestResult::usedSeed() const { return failure("usedSeed").usedSeed; }
long long TestResult::usedSize() const { return failure("usedSize").usedSize; }
const std::string& TestResult::reason() const { return failure("reason").reason; }
const std::exception_ptr& TestResult::theException() const { return failure("theException").theException; }
const std::vector<std::string>& TestResult::failingTestCase() const {
  return failure("failingTestCase").failingTestCase;
}
const std::vector<std::string>& TestResult::failingLabels() const { return failure("failingLabels").failingLabels; }
const std::set<std::string>& TestResult::failingClasses() const { return failure("failingClasses").failingClasses; }

// ---- printed forms ---------------------------------------------------------------------------

namespace {

template <class T>
void showValue(const T& x, std::string& out);

template <class K, class V>
void showMap(const std::map<K, V>& m, std::string& out) {
  out += "fromList [";
  bool first = true;
  for (const auto& [k, v] : m) {
    if (!first) out += ',';
    first = false;
    out += '(';
    showValue(k, out);
    out += ',';
    showValue(v, out);
    out += ')';
  }
  out += ']';
}

template <class T>
void showValue(const T& x, std::string& out) {
  if constexpr (requires { typename T::mapped_type; })
    showMap(x, out);
  else
    platform::showsPrec(0, x, out);
}

void showException(const std::exception_ptr& e, std::string& out) {
  if (!e) {
    out += "Nothing";
    return;
  }
  out += "Just ";
  out += exceptionText(e);
}

void showSix(const char* name, int prec, const Success& s, std::string& out) {
  platform::ShowRecord(name, prec, out)
      .field("numTests", s.numTests)
      .field("numDiscarded", s.numDiscarded)
      .fieldWith("labels", [&](std::string& o) { showMap(s.labels, o); })
      .fieldWith("classes", [&](std::string& o) { showMap(s.classes, o); })
      .fieldWith("tables", [&](std::string& o) { showMap(s.tables, o); })
      .field("output", s.output)
      .done();
}

}  // namespace

void showsPrecArgs(int prec, const Args& a, std::string& out) {
  platform::ShowRecord("Args", prec, out)
      .field("replay", a.replay)
      .field("maxSuccess", a.maxSuccess)
      .field("maxDiscardRatio", a.maxDiscardRatio)
      .field("maxSize", a.maxSize)
      .field("chatty", a.chatty)
      .field("maxShrinks", a.maxShrinks)
      .done();
}

platform::Readings<Args> readsPrecArgs(int prec, std::string_view in) {
  using Replay = std::optional<std::pair<AssayonGen, long long>>;
  static constexpr std::array<std::string_view, 6> names{"replay",  "maxSuccess", "maxDiscardRatio",
                                                         "maxSize", "chatty",     "maxShrinks"};
  return platform::readRecord<Args, Replay, long long, long long, long long, bool, long long>(
      prec, in, "Args", names, [](std::tuple<Replay, long long, long long, long long, bool, long long> t) {
        return Args{std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t), std::get<4>(t), std::get<5>(t)};
      });
}

void showsPrecTestResult(int prec, const TestResult& r, std::string& out) {
  const auto& v = r.alternatives();
  if (auto* f = std::get_if<Failure>(&v)) {
    platform::ShowRecord("Failure", prec, out)
        .field("numTests", f->numTests)
        .field("numDiscarded", f->numDiscarded)
        .field("numShrinks", f->numShrinks)
        .field("numShrinkTries", f->numShrinkTries)
        .field("numShrinkFinal", f->numShrinkFinal)
        .field("usedSeed", f->usedSeed)
        .field("usedSize", f->usedSize)
        .field("reason", f->reason)
        .fieldWith("theException", [&](std::string& o) { showException(f->theException, o); })
        .field("output", f->output)
        .field("failingTestCase", f->failingTestCase)
        .field("failingLabels", f->failingLabels)
        .fieldWith("failingClasses",
                   [&](std::string& o) {
                     o += "fromList ";
                     platform::showList(f->failingClasses, o);
                   })
        .done();
    return;
  }
  const char* name = std::holds_alternative<Success>(v) ? "Success"
                     : std::holds_alternative<GaveUp>(v) ? "GaveUp"
                                                         : "NoExpectedFailure";
  showSix(name, prec, *sixOf(v), out);
}

// ---- coverage statistics ---------------------------------------------------------------------

double invnormcdf(double p) {
  static constexpr double a1 = -39.69683028665376, a2 = 220.9460984245205, a3 = -275.9285104469687,
                          a4 = 138.3577518672690, a5 = -30.66479806614716, a6 = 2.506628277459239;
  static constexpr double b1 = -54.47609879822406, b2 = 161.5858368580409, b3 = -155.6989798598866,
                          b4 = 66.80131188771972, b5 = -13.28068155288572;
  static constexpr double c1 = -0.007784894002430293, c2 = -0.3223964580411365, c3 = -2.400758277161838,
                          c4 = -2.549732539343734, c5 = 4.374664141464968, c6 = 2.938163982698783;
  static constexpr double d1 = 0.007784695709041462, d2 = 0.3224671290700398, d3 = 2.445134137142996,
                          d4 = 3.754408661907416;
  static constexpr double pLow = 0.02425, pHigh = 1 - pLow;
  if (p < 0 || p > 1) return std::nan("");
  if (p == 0) return -HUGE_VAL;
  if (p == 1) return HUGE_VAL;
  if (p < pLow) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6) / ((((d1 * q + d2) * q + d3) * q + d4) * q + 1);
  }
  if (p <= pHigh) {
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a1 * r + a2) * r + a3) * r + a4) * r + a5) * r + a6) * q /
           (((((b1 * r + b2) * r + b3) * r + b4) * r + b5) * r + 1);
  }
  const double q = std::sqrt(-2 * std::log(1 - p));
  return -((((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6) /
           ((((d1 * q + d2) * q + d3) * q + d4) * q + 1));
}

double wilson(const platform::Integer& k, const platform::Integer& n, double z) {
  const double N = n.toDouble();
  const double K = k.toDouble();
  const double q = K / N;
  const double s = std::sqrt(q * (1 - q) / N + (z * z) / ((N * 4) * N));
  return ((q + (z * z) / (N + N)) + z * s) / ((z * z) / N + 1);
}
double wilsonLow(const platform::Integer& k, const platform::Integer& n, double a) {
  return wilson(k, n, invnormcdf(a / 2));
}
double wilsonHigh(const platform::Integer& k, const platform::Integer& n, double a) {
  return wilson(k, n, invnormcdf(1 - a / 2));
}

bool sufficientlyCovered(const Confidence& c, long long n, long long k, double p) {
  const double a = 1 / c.certainty.toDouble();
  return wilsonLow(platform::Integer(k), platform::Integer(n), a) >= c.tolerance * p;
}

bool insufficientlyCovered(const std::optional<platform::Integer>& err, long long n, long long k, double p) {
  if (!err) return static_cast<double>(k) < p * static_cast<double>(n);
  const double a = 1 / err->toDouble();
  return wilsonHigh(platform::Integer(k), platform::Integer(n), a) < p;
}

void checkConfidence(const Confidence& c) {
  const double a = 1 / c.certainty.toDouble();
  if (!std::isfinite(invnormcdf(a / 2)) || !std::isfinite(invnormcdf(1 - a / 2)) || std::isnan(c.tolerance))
    throw ErrorCall("Test.Assayon.checkCoverageWith: " + platform::show(c) +
                    " makes the coverage check undefined (the certainty must be at least 1 and the tolerance a number)");
}

// ---- the size schedule and the first state -------------------------------------------------

namespace {
long long floorDiv(long long a, long long b) {
  if (b == -1) return a == std::numeric_limits<long long>::min() ? a : -a;
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
long long floorMod(long long a, long long b) { return b == -1 ? 0 : a - floorDiv(a, b) * b; }
long long satAdd(long long a, long long b) {
  long long r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<long long>::max()
                                                     : std::numeric_limits<long long>::min();
  return r;
}
long long satMul(long long a, long long b) {
  long long r;
  if (__builtin_mul_overflow(a, b, &r))
    return (a < 0) != (b < 0) ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  return r;
}
}  // namespace

State::State(Terminal t) : terminal(std::move(t)) {}
State::State(const State&) = default;
State::State(State&&) noexcept = default;
State& State::operator=(const State&) = default;
State& State::operator=(State&&) noexcept = default;
State::~State() = default;

void showsPrecConfidence(int prec, const Confidence& c, std::string& out) {
  platform::ShowRecord("Confidence", prec, out)
      .fieldWith("certainty", [&](std::string& o) { o += c.certainty.toString(); })
      .fieldWith("tolerance", [&](std::string& o) { o += platform::formatShortest(c.tolerance); })
      .done();
}

long long SizeSchedule::operator()(long long n, long long d) const {
  if (first && n == 0 && d == 0) return *first;
  const long long M = maxSize, S = maxSuccess;
  if (M == 0) throw ErrorCall("divide by zero");
  const long long extra = floorDiv(d, 10);
  if (satAdd(satMul(floorDiv(n, M), M), M) <= S || n >= S || floorMod(S, M) == 0)
    return std::min(satAdd(floorMod(n, M), extra), M);
  return std::min(satAdd(floorDiv(satMul(floorMod(n, M), M), floorMod(S, M)), extra), M);
}

State firstState(const Args& a, Terminal t) {
  if (a.maxSize == 0) throw ErrorCall("Test.Assayon: maxSize must not be 0 (the size schedule divides by it)");
  State st(std::move(t));
  st.maxSuccessTests = a.maxSuccess;
  st.maxDiscardedRatio = a.maxDiscardRatio;
  st.computeSize = SizeSchedule{a.maxSize, a.maxSuccess, std::nullopt};
  if (a.replay) st.computeSize.first = a.replay->second;
  st.numTotMaxShrinks = a.maxShrinks;
  st.randomSeed = a.replay ? a.replay->first : newAssayonGen();
  return st;
}

// ---- the test loop --------------------------------------------------------------------------

namespace internal {
// The post-test callbacks; the failure result when one raised.
std::optional<Result> runPostTest(const State& st, const Result& res);
}  // namespace internal

namespace {

bool isPowerOfTwo(long long x) { return x > 0 && (x & (x - 1)) == 0; }

// Step 7 of a counted test: the statistics of the result join the state.
void count(State& st, const Result& res) {
  if (res.maybeCheckCoverage) st.coverageConfidence = res.maybeCheckCoverage;
  if (res.maybeNumTests) st.maxSuccessTests = *res.maybeNumTests;
  ++st.labels[res.labels];
  for (std::size_t i = 0; i < res.classes.size(); ++i) {
    const std::string& c = res.classes[i];
    if (std::find(res.classes.begin(), res.classes.begin() + static_cast<std::ptrdiff_t>(i), c) ==
        res.classes.begin() + static_cast<std::ptrdiff_t>(i))
      ++st.classes[c];
  }
  for (const auto& [t, v] : res.tables) ++st.tables[t][v];
  for (const auto& [t, v, p] : res.requiredCoverage) {
    auto [it, added] = st.requiredCoverage.emplace(CoverageKey{t, v}, p);
    if (!added) it->second = std::max(it->second, p);
  }
  st.expected = res.expect;
}

TestResult failurePath(const State& st, const Result& res, const Prop::Cands& ts, long long size) {
  ShrinkOutcome o = foundFailure(st, res, ts);
  std::string out = st.terminal.terminalOutput();
  const Result& fin = o.result;
  if (!fin.expect) return Success{st.numSuccessTests + 1, st.numDiscardedTests, st.labels, st.classes, st.tables, out};
  Failure f;
  f.numTests = st.numSuccessTests + 1;
  f.numDiscarded = st.numDiscardedTests;
  f.numShrinks = o.numShrinks;
  f.numShrinkTries = o.numShrinkTries;
  f.numShrinkFinal = o.numShrinkFinal;
  f.usedSeed = st.randomSeed;
  f.usedSize = size;
  f.reason = fin.reason;
  f.theException = fin.theException;
  f.output = std::move(out);
  for (const Line& l : fin.testCase) f.failingTestCase.push_back(showCounterexample(l));
  f.failingLabels = fin.labels;
  f.failingClasses = std::set<std::string>(fin.classes.begin(), fin.classes.end());
  return f;
}

// One test and what follows from it: the run's result when the run ends
// here, nothing when the next test is due (st then holds the new state).
std::optional<TestResult> runOneTest(State& st, const Property& f) {
  const long long n = st.numSuccessTests;
  if (st.terminal.showsTemp()) {
    std::string progress = "(";
    progress += showTestCount(st);
    progress += ')';
    st.terminal.putTemp(progress);
  }
  const AssayonGen r1 = left(st.randomSeed), r2 = right(st.randomSeed);
  const long long size = st.computeSize(n, st.numRecentlyDiscardedTests);
  const long long k = satAdd(n, 1);
  const bool check = st.coverageConfidence && k % 100 == 0 && isPowerOfTwo(k / 100);
  const Property g = check ? addCoverageCheck(*st.coverageConfidence, st, f) : f;
  auto reduced = tryEvaluateIO([&]() { return reduceRose(g(r1, size)); });
  const Prop node = reduced.isRight() ? reduced.right() : Prop::MkRose(exception("Exception", reduced.left()));
  std::optional<Result> raised = internal::runPostTest(st, node.value());
  const Result& res = raised ? *raised : node.value();

  if (!res.ok) {
    ++st.numDiscardedTests;
    ++st.numRecentlyDiscardedTests;
    st.randomSeed = r2;
    if (res.abort) return giveUp(st, f);
    return std::nullopt;
  }
  count(st, res);
  if (!*res.ok) return failurePath(st, res, node.candidates(), size);
  ++st.numSuccessTests;
  st.numRecentlyDiscardedTests = 0;
  st.randomSeed = r2;
  if (res.abort) return doneTesting(st, f);
  return std::nullopt;
}

}  // namespace

TestResult test(State st, const Property& f) {
  for (;;) {
    const long long n = st.numSuccessTests;
    const long long N = st.maxSuccessTests;
    if (n >= N && !st.coverageConfidence) return doneTesting(st, f);
    if (st.numDiscardedTests >= satMul(st.maxDiscardedRatio, std::max(n, N))) return giveUp(st, f);
    if (std::optional<TestResult> r = runOneTest(st, f)) return std::move(*r);
  }
}

TestResult runATest(State st, const Property& f) {
  if (std::optional<TestResult> r = runOneTest(st, f)) return std::move(*r);
  return test(std::move(st), f);
}

Property addCoverageCheck(const Confidence& c, const State& st, const Property& f) {
  const std::vector<CoverageEntry> entries = allCoverage(st);
  const bool allCovered = std::all_of(entries.begin(), entries.end(), [&](const CoverageEntry& e) {
    return sufficientlyCovered(c, std::get<2>(e), std::get<3>(e), std::get<4>(e));
  });
  if (allCovered) return once(f);
  const std::optional<platform::Integer> err = c.certainty;
  const bool missed = std::any_of(entries.begin(), entries.end(), [&](const CoverageEntry& e) {
    return insufficientlyCovered(err, std::get<2>(e), std::get<3>(e), std::get<4>(e));
  });
  if (!missed) return f;
  auto [labelLines, tableLines] = labelsAndTables(st);
  Lines lines = paragraphs({labelLines, tableLines});
  Result r = failed();
  r.reason = "Insufficient coverage";
  Property p = property(r);
  for (std::size_t i = lines.size(); i-- > 0;) p = counterexample(lines[i], p);
  return p;
}

// ---- shrinking -------------------------------------------------------------------------------

ShrinkOutcome foundFailure(State st, const Result& res, const Prop::Cands& cs) {
  st.numTryShrinks = 0;
  return localMin(std::move(st), res, cs);
}

namespace {

// One step of the search over candidates already evaluated: the outcome
// when the search ends here, else nothing, with res and cs (and st's
// counts) moved on to where the search goes next.
std::optional<ShrinkOutcome> shrinkStep(State& st, Result& res, Prop::Cands& cs, const Prop::List& list) {
  if (list.null()) return localMinFound(st, res);
  const Prop c = list.head();
  const Prop node = protectRose([&]() { return reduceRose(c); });
  Result res2 = callbackPostTest(st, node.value());
  if (res2.ok == std::optional<bool>(false)) {
    ++st.numSuccessShrinks;
    st.numTryShrinks = 0;
    res = std::move(res2);
    cs = node.candidates();
  } else {
    ++st.numTryShrinks;
    ++st.numTotTryShrinks;
    cs = Prop::Cands([rest = list.tailLazy()]() { return rest.get(); });
  }
  return std::nullopt;
}

}  // namespace

ShrinkOutcome localMin(State st, Result res, Prop::Cands cs) {
  for (;;) {
    if (!(st.numSuccessShrinks + st.numTotTryShrinks < st.numTotMaxShrinks)) return localMinFound(st, res);
    auto status = tryEvaluateIO([&]() {
      st.terminal.putTemp(failureSummary(st, res));
      return 0;
    });
    if (status.isLeft()) {
      Result e = exception("Exception while printing status message", status.left());
      e.callbacks = res.callbacks;
      return localMinFound(st, e);
    }
    auto listed = tryEvaluate([&]() { return cs.get(); });
    if (listed.isLeft()) {
      Result e = exception("Exception while generating shrink-list", listed.left());
      e.callbacks = res.callbacks;
      return localMinFound(st, e);
    }
    if (std::optional<ShrinkOutcome> o = shrinkStep(st, res, cs, listed.right())) return std::move(*o);
  }
}

ShrinkOutcome localMin_(State st, Result res, Prop::List cs) {
  Prop::Cands next;
  if (std::optional<ShrinkOutcome> o = shrinkStep(st, res, next, cs)) return std::move(*o);
  return localMin(std::move(st), std::move(res), std::move(next));
}

ShrinkOutcome localMinFound(const State& st, const Result& res) {
  auto [summary, lines] = failureSummaryAndReason(st, res);
  for (const std::string& l : lines) st.terminal.putLine(l);
  callbackPostFinalFailure(st, res);
  return ShrinkOutcome{st.numSuccessShrinks, st.numTotTryShrinks - st.numTryShrinks, st.numTryShrinks, res};
}

namespace internal {
std::optional<Result> runPostTest(const State& st, const Result& res) {
  bool any = false;
  for (const Callback& c : res.callbacks) any = any || c.when == Callback::PostTest;
  if (!any) return std::nullopt;
  auto r = tryEvaluateIO([&]() {
    for (const Callback& c : res.callbacks)
      if (c.when == Callback::PostTest) c(st, res);
    return 0;
  });
  if (r.isRight()) return std::nullopt;
  // The other callbacks stay, so that the case is still described.
  Result e = exception("Exception running callback", r.left());
  e.callbacks = res.callbacks;
  return e;
}
}  // namespace internal

Result callbackPostTest(const State& st, const Result& res) {
  std::optional<Result> raised = internal::runPostTest(st, res);
  return raised ? *raised : res;
}

void callbackPostFinalFailure(const State& st, const Result& res) {
  auto r = tryEvaluateIO([&]() {
    for (const Callback& c : res.callbacks)
      if (c.when == Callback::PostFinalFailure) c(st, res);
    return 0;
  });
  if (r.isRight()) return;
  st.terminal.putPart("*** Exception running callback: \n");
  (void)tryEvaluateIO([&]() {
    std::string text = exceptionText(r.left());
    text += '\n';
    st.terminal.putPart(text);
    return 0;
  });
}

std::pair<std::string, Lines> failureSummaryAndReason(const State& st, const Result& res) {
  const std::string& r = res.reason;
  const long long n = st.numSuccessTests + 1;
  const long long s = st.numSuccessShrinks;
  const long long t = st.numTryShrinks;
  const std::string header = res.expect ? "*** Failed! " : "+++ OK, failed as expected. ";
  auto countText = [&](bool showTries) {
    std::string c = "(after ";
    c += number(n, "test");
    const bool tries = showTries && t > 0;
    if (s > 0 || tries) {
      c += " and ";
      c += std::to_string(s);
      if (tries) {
        c += '.';
        c += std::to_string(t);
        c += " shrinks)";
      } else {
        c += s == 1 ? " shrink)" : " shrinks)";
      }
    } else {
      c += ')';
    }
    return c;
  };
  std::string summary = header;
  std::string flat = oneLine(r);
  flat += ' ';
  summary += short_(26, flat);
  summary += countText(true);
  summary += "...";
  Lines lines;
  std::string first = header;
  const bool multi = !isOneLine(r);
  if (!multi) {
    first += r;
    first += ' ';
  }
  first += countText(false);
  first += ':';
  lines.push_back(std::move(first));
  if (multi) {
    std::size_t start = 0;
    while (start < r.size()) {
      std::size_t end = r.find('\n', start);
      if (end == std::string::npos) end = r.size();
      lines.push_back(r.substr(start, end - start));
      start = end + 1;
    }
  }
  return {std::move(summary), std::move(lines)};
}

std::string failureSummary(const State& st, const Result& res) { return failureSummaryAndReason(st, res).first; }
Lines failureReason(const State& st, const Result& res) { return failureSummaryAndReason(st, res).second; }

std::string showTestCount(const State& st) {
  std::string s = number(st.numSuccessTests, "test");
  if (st.numDiscardedTests > 0) {
    s += "; ";
    s += std::to_string(st.numDiscardedTests);
    s += " discarded";
  }
  return s;
}

// ---- the end-of-run reports ------------------------------------------------------------------

TestResult doneTesting(const State& st, const Property&) {
  std::string head = st.expected ? "+++ OK, passed " : "*** Failed! Passed ";
  head += showTestCount(st);
  if (!st.expected) head += " (expected failure)";
  st.terminal.putPart(head);
  success(st);
  Success s{st.numSuccessTests, st.numDiscardedTests, st.labels, st.classes, st.tables, st.terminal.terminalOutput()};
  if (!st.expected) return NoExpectedFailure{std::move(s)};
  return s;
}

TestResult giveUp(const State& st, const Property&) {
  std::string head = "*** Gave up! Passed only ";
  head += showTestCount(st);
  head += " tests";
  st.terminal.putPart(head);
  success(st);
  return GaveUp{
      {st.numSuccessTests, st.numDiscardedTests, st.labels, st.classes, st.tables, st.terminal.terminalOutput()}};
}

void success(const State& st) {
  auto [labelLines, tableLines] = labelsAndTables(st);
  Lines first;
  if (labelLines.empty()) {
    first.push_back(".");
  } else if (labelLines.size() == 1) {
    const std::string& l = labelLines[0];
    const std::size_t lead = l.find_first_not_of(' ');
    std::string line = " (";
    line += lead == std::string::npos ? std::string() : l.substr(lead);
    line += ").";
    first.push_back(std::move(line));
  } else {
    first.push_back(":");
    first.insert(first.end(), labelLines.begin(), labelLines.end());
  }
  for (const std::string& l : paragraphs({first, tableLines})) st.terminal.putLine(l);
}

std::pair<Lines, Lines> labelsAndTables(const State& st) {
  const long long n = st.numSuccessTests;
  std::vector<Lines> labelTables{showTable(n, std::nullopt, st.classes)};
  std::vector<std::map<std::string, long long>> positions;
  for (const auto& [key, c] : st.labels)
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (positions.size() <= i) positions.resize(i + 1);
      positions[i][key[i]] += c;
    }
  for (const auto& m : positions) labelTables.push_back(showTable(n, std::nullopt, m));
  Lines labelLines = paragraphs(labelTables);

  std::vector<Lines> tables;
  for (const auto& [name, values] : st.tables) {
    long long total = 0;
    for (const auto& [v, c] : values) total += c;
    tables.push_back(showTable(total, name, values));
  }
  Lines coverage;
  std::optional<platform::Integer> err;
  if (st.coverageConfidence) err = st.coverageConfidence->certainty;
  for (const auto& [table, value, total, cnt, required] : allCoverage(st)) {
    if (!insufficientlyCovered(err, total, cnt, required)) continue;
    std::string line = table ? "Table '" + *table + "' had only " : std::string("Only ");
    line += lpercent(cnt, total);
    line += ' ';
    line += value;
    line += ", but expected ";
    line += lpercentage(required, total);
    coverage.push_back(std::move(line));
  }
  tables.push_back(std::move(coverage));
  return {std::move(labelLines), paragraphs(tables)};
}

Lines showTable(long long k, const std::optional<std::string>& t, const std::map<std::string, long long>& m) {
  Lines out;
  if (t) out.push_back(*t + " (" + std::to_string(k) + " in total):");
  std::vector<std::pair<std::string, long long>> rows(m.begin(), m.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [key, c] : rows) {
    std::string line = rpercent(c, k);
    line += ' ';
    line += key;
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<CoverageEntry> allCoverage(const State& st) {
  std::vector<CoverageEntry> out;
  for (const auto& [key, required] : st.requiredCoverage) {
    const auto& [table, value] = key;
    long long total = 0, cnt = 0;
    if (!table) {
      total = st.numSuccessTests;
      if (auto it = st.classes.find(value); it != st.classes.end()) cnt = it->second;
    } else if (auto it = st.tables.find(*table); it != st.tables.end()) {
      for (const auto& [v, c] : it->second) total += c;
      if (auto jt = it->second.find(value); jt != it->second.end()) cnt = jt->second;
    }
    out.emplace_back(table, value, total, cnt, required);
  }
  return out;
}

}  // namespace assayon

platform::Readings<assayon::Args> platform::Read<assayon::Args>::readsPrec(int prec, std::string_view in) {
  return assayon::readsPrecArgs(prec, in);
}
