#pragma once
// The test runner: settings (`Args`), the runner result (`TestResult`, the
// outcome of a run), the test loop with its entry points, shrinking of a
// failing case, the coverage statistics and the end-of-run reports.
//
// The runner's result type is `TestResult` (the property result of one test
// is `Result`). Its constructors are the records Success, GaveUp, Failure
// and NoExpectedFailure; reading a field a constructor lacks raises
// ErrorCall "No match in record selector <field>".
//
// Mended against the letter of the design: the discard limit
// maxDiscardRatio x max(passed, maxSuccess) saturates instead of
// overflowing; a maxSize of 0 is refused when the run starts instead of
// failing every test with a division by zero; a coverage confidence whose
// normal quantiles are not finite numbers (certainty below 1, a tolerance
// that is not a number) is refused by checkCoverageWith instead of making a
// run that never ends; an exception in a post-test callback keeps the
// result's other callbacks, so the failing case is still described.

#include "Property.hpp"
#include "State.hpp"
#include "Text.hpp"

#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace assayon {

struct Args {
  std::optional<std::pair<AssayonGen, long long>> replay;
  long long maxSuccess = 100;
  long long maxDiscardRatio = 10;
  long long maxSize = 100;
  bool chatty = true;
  long long maxShrinks = std::numeric_limits<long long>::max();
};
ASSAYON_API const Args& stdArgs();

struct Success {
  long long numTests = 0;
  long long numDiscarded = 0;
  LabelCounts labels;
  ClassCounts classes;
  TableCounts tables;
  std::string output;
};
struct GaveUp : Success {};
struct NoExpectedFailure : Success {};
struct Failure {
  long long numTests = 0;
  long long numDiscarded = 0;
  long long numShrinks = 0;
  long long numShrinkTries = 0;
  long long numShrinkFinal = 0;
  AssayonGen usedSeed;
  long long usedSize = 0;
  std::string reason;
  std::exception_ptr theException;
  std::string output;
  std::vector<std::string> failingTestCase;
  std::vector<std::string> failingLabels;
  std::set<std::string> failingClasses;
};

class ASSAYON_API TestResult {
 public:
  using Alternatives = std::variant<Success, GaveUp, Failure, NoExpectedFailure>;
  TestResult(Success s);
  TestResult(GaveUp s);
  TestResult(Failure s);
  TestResult(NoExpectedFailure s);
  // Defined in the library, so that a unit that passes a result along does
  // not instantiate the alternatives' copies and destructors.
  TestResult(const TestResult&);
  TestResult(TestResult&&) noexcept;
  TestResult& operator=(const TestResult&);
  TestResult& operator=(TestResult&&) noexcept;
  ~TestResult();

  const Alternatives& alternatives() const noexcept { return v_; }
  std::size_t index() const noexcept { return v_.index(); }
  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(v_);
  }

  long long numTests() const;
  long long numDiscarded() const;
  const std::string& output() const;
  const LabelCounts& labels() const;
  const ClassCounts& classes() const;
  const TableCounts& tables() const;
  long long numShrinks() const;
  long long numShrinkTries() const;
  long long numShrinkFinal() const;
  const AssayonGen& usedSeed() const;
  long long usedSize() const;
  const std::string& reason() const;
  const std::exception_ptr& theException() const;
  const std::vector<std::string>& failingTestCase() const;
  const std::vector<std::string>& failingLabels() const;
  const std::set<std::string>& failingClasses() const;

 private:
  const Success& sixFields(const char* field) const;
  const Failure& failure(const char* field) const;
  Alternatives v_;
};

inline bool isSuccess(const TestResult& r) { return r.is<Success>(); }

ASSAYON_API void showsPrecArgs(int prec, const Args& a, std::string& out);
ASSAYON_API platform::Readings<Args> readsPrecArgs(int prec, std::string_view in);
ASSAYON_API void showsPrecTestResult(int prec, const TestResult& r, std::string& out);

// ---- coverage statistics ---------------------------------------------------------------

ASSAYON_API double invnormcdf(double p);
ASSAYON_API double wilson(const platform::Integer& k, const platform::Integer& n, double z);
ASSAYON_API double wilsonLow(const platform::Integer& k, const platform::Integer& n, double a);
ASSAYON_API double wilsonHigh(const platform::Integer& k, const platform::Integer& n, double a);
ASSAYON_API bool sufficientlyCovered(const Confidence& c, long long n, long long k, double p);
ASSAYON_API bool insufficientlyCovered(const std::optional<platform::Integer>& err, long long n, long long k, double p);

// ---- the run -------------------------------------------------------------------------

// The first state of a run from the settings, on the given terminal.
ASSAYON_API State firstState(const Args& a, Terminal t);

// Runs k on the first state of a run (on the terminal that `chatty` asks for).
template <class K>
decltype(auto) withState(const Args& a, K&& k) {
  if (a.chatty) return withStdioTerminal([&](Terminal& t) -> decltype(auto) { return k(firstState(a, t)); });
  return withNullTerminal([&](Terminal& t) -> decltype(auto) { return k(firstState(a, t)); });
}

ASSAYON_API TestResult test(State st, const Property& f);
// One test (no check of the run's limits first), then the run goes on as
// `test` goes.
ASSAYON_API TestResult runATest(State st, const Property& f);
ASSAYON_API TestResult doneTesting(const State& st, const Property& f);
ASSAYON_API TestResult giveUp(const State& st, const Property& f);
ASSAYON_API Property addCoverageCheck(const Confidence& c, const State& st, const Property& f);

// ---- shrinking and the failure report ----------------------------------------------------

struct ShrinkOutcome {
  long long numShrinks = 0;
  long long numShrinkTries = 0;
  long long numShrinkFinal = 0;
  Result result;
};
ASSAYON_API ShrinkOutcome foundFailure(State st, const Result& res, const Prop::Cands& cs);
ASSAYON_API ShrinkOutcome localMin(State st, Result res, Prop::Cands cs);
// The same from the candidates already evaluated to their first cell (no
// limit check, no status line for this step).
ASSAYON_API ShrinkOutcome localMin_(State st, Result res, Prop::List cs);
ASSAYON_API ShrinkOutcome localMinFound(const State& st, const Result& res);
ASSAYON_API Result callbackPostTest(const State& st, const Result& res);
ASSAYON_API void callbackPostFinalFailure(const State& st, const Result& res);
ASSAYON_API std::pair<std::string, Lines> failureSummaryAndReason(const State& st, const Result& res);
ASSAYON_API std::string failureSummary(const State& st, const Result& res);
ASSAYON_API Lines failureReason(const State& st, const Result& res);
ASSAYON_API std::string showTestCount(const State& st);

// ---- the end-of-run reports --------------------------------------------------------------

using CoverageEntry = std::tuple<std::optional<std::string>, std::string, long long, long long, double>;
ASSAYON_API void success(const State& st);
ASSAYON_API std::pair<Lines, Lines> labelsAndTables(const State& st);
ASSAYON_API Lines showTable(long long k, const std::optional<std::string>& t, const std::map<std::string, long long>& m);
ASSAYON_API std::vector<CoverageEntry> allCoverage(const State& st);

// ---- entry points ----------------------------------------------------------------------

template <IsTestable P>
TestResult assayonWithResult(const Args& a, P p) {
  Property f = property(std::move(p));
  return withState(a, [&](State st) { return test(std::move(st), f); });
}
template <IsTestable P>
TestResult assayonResult(P p) {
  return assayonWithResult(stdArgs(), std::move(p));
}
template <IsTestable P>
void assayonWith(const Args& a, P p) {
  (void)assayonWithResult(a, std::move(p));
}
template <IsTestable P>
void assayon(P p) {
  (void)assayonWithResult(stdArgs(), std::move(p));
}
template <IsTestable P>
TestResult verboseCheckWithResult(const Args& a, P p) {
  return assayonWithResult(a, verbose(std::move(p)));
}
template <IsTestable P>
TestResult verboseCheckResult(P p) {
  return verboseCheckWithResult(stdArgs(), std::move(p));
}
template <IsTestable P>
void verboseCheckWith(const Args& a, P p) {
  (void)verboseCheckWithResult(a, std::move(p));
}
template <IsTestable P>
void verboseCheck(P p) {
  (void)verboseCheckWithResult(stdArgs(), std::move(p));
}

}  // namespace assayon

template <>
struct platform::Show<assayon::Args> {
  static void showsPrec(int prec, const assayon::Args& a, std::string& out) { assayon::showsPrecArgs(prec, a, out); }
};
template <>
struct platform::Read<assayon::Args> {
  ASSAYON_API static platform::Readings<assayon::Args> readsPrec(int prec, std::string_view in);
};
template <>
struct platform::Show<assayon::TestResult> {
  static void showsPrec(int prec, const assayon::TestResult& r, std::string& out) {
    assayon::showsPrecTestResult(prec, r, out);
  }
};
