// The test loop, shrinking and the reports of a run.
#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include "runner_args.hpp"

#include <platform/forms/describe.hpp>
#include <platform/forms/read.hpp>

#include <array>
#include <compare>
#include <complex>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

using namespace assayon;

// Described types that print by their descriptions alone.
namespace runner_shown {
// A record prints its field names, as in Score {name = "", points = 3}.
struct Score {
  std::string name;
  long long points;
};
PLATFORM_RECORD(Score, "Runner", name, points)
enum class Level { Low, Mid, High };
PLATFORM_ENUM(Level, "Runner", Low, Mid, High)
struct Round {
  long long r;
};
PLATFORM_RECORD(Round, "Runner", r)
struct Square {
  long long side;
};
// The positional form leaves the field name out: Square 3.
PLATFORM_POSITIONAL(Square, "Runner", side)
using Figure = std::variant<Round, Square>;
// A value of the sum prints as the alternative it holds, with nothing around it.
PLATFORM_SUM(Figure, "Runner")
}  // namespace runner_shown

namespace {
using runner_args::quiet;
using runner_args::sizeGen;
// Candidates go upwards, 2 to 4 to 6, and stop there. This gives a shrink path of known length
// that cannot be confused with the usual shrinking towards 0.
platform::LazyList<long long> upBy2(const long long& x) {
  if (x >= 6) return {};
  return platform::LazyList<long long>::cons(x + 2, platform::LazyList<long long>());
}
}  // namespace

TEST(Runner, HeadlinesOfTheThreeEnds) {
  TestResult ok = assayonWithResult(quiet(), [](long long) { return true; });
  EXPECT_TRUE(isSuccess(ok));
  EXPECT_EQ(ok.output(), "+++ OK, passed 100 tests.\n");
  EXPECT_EQ(ok.numTests(), 100);

  // The limit is the discard ratio times the wanted tests: 10 * 100 = 1000.
  TestResult gaveUp = assayonWithResult(quiet(), [](long long) { return Discard{}; });
  EXPECT_TRUE(gaveUp.is<GaveUp>());
  EXPECT_EQ(gaveUp.output(), "*** Gave up! Passed only 0 tests; 1000 discarded tests.\n");

  // A bare discard ends the run at once; a bare true passes once.
  EXPECT_EQ(assayonWithResult(quiet(), Discard{}).output(), "*** Gave up! Passed only 0 tests; 1 discarded tests.\n");
  EXPECT_EQ(assayonWithResult(quiet(), true).output(), "+++ OK, passed 1 test.\n");

  // Sizes 0 and 1 pass and 2 fails as the third test. It then shrinks to 4 and to 6, both failing,
  // and 6 has no candidates.
  TestResult bad = assayonWithResult(quiet(), forAllShrink(sizeGen(), upBy2, [](long long x) { return x < 2; }));
  ASSERT_TRUE(bad.is<Failure>());
  EXPECT_EQ(bad.output(), "*** Failed! Falsified (after 3 tests and 2 shrinks):\n6\n");
  EXPECT_EQ(bad.numTests(), 3);
  EXPECT_EQ(bad.numShrinks(), 2);
  // Counts the tries made after the last successful shrink, and 6 offers nothing to try.
  EXPECT_EQ(bad.numShrinkFinal(), 0);
  // The size of the failing test, not the value it shrank to.
  EXPECT_EQ(bad.usedSize(), 2);
  EXPECT_EQ(bad.failingTestCase(), std::vector<std::string>{"6"});
  EXPECT_EQ(bad.reason(), "Falsified");
  // Reading a field that the kind of result does not have throws: a failure has no labels, a
  // success no reason.
  EXPECT_THROW((void)bad.labels(), ErrorCall);
  EXPECT_THROW((void)ok.reason(), ErrorCall);
}

TEST(Runner, GeneratedTestablesAndSilentRuns) {
  // A generator of testables: every test draws one, abort is cleared.
  Gen<bool> below50 = fmap([](long long n) { return n < 50; }, sizeGen());
  testing::internal::CaptureStdout();
  TestResult r = assayonWithResult(quiet(), below50);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // not chatty: nothing written
  ASSERT_TRUE(r.is<Failure>());
  // Size 50 is the first to give false, and it belongs to the 51st test.
  EXPECT_EQ(r.numTests(), 51);
  // The drawn bool is the testable itself, not a quantified argument, so no line for it follows
  // the headline.
  EXPECT_EQ(r.output(), "*** Failed! Falsified (after 51 tests):\n");
}

TEST(Runner, ReplayingTheUsedSeedRepeatsTheFailingTest) {
  // Fails for 3, 10, 17 and so on. A negative x leaves a remainder of 0 or below and passes.
  auto prop = [](long long x) { return x % 7 != 3; };
  // Without shrinking the reported case is the value as drawn, which is what the replay has to
  // reproduce.
  TestResult bad = assayonWithResult(quiet(), noShrinking(prop));
  ASSERT_TRUE(bad.is<Failure>());
  Args again = quiet();
  again.replay = std::pair{bad.usedSeed(), bad.usedSize()};
  TestResult re = assayonWithResult(again, noShrinking(prop));
  ASSERT_TRUE(re.is<Failure>());
  EXPECT_EQ(re.numTests(), 1);
  EXPECT_EQ(re.failingTestCase(), bad.failingTestCase());
}

TEST(Runner, SizeSchedule) {
  auto sizes = [](long long success, long long maxSize) {
    // The fields are the largest size, the number of tests wanted and an optional replay size. The
    // call takes the tests passed and the tests discarded so far.
    SizeSchedule s{maxSize, success, std::nullopt};
    std::vector<long long> out;
    for (long long n = 0; n < success; ++n) out.push_back(s(n, 0));
    return out;
  };
  // With fewer tests than sizes the tests are spread over the range: test n gets n * 100 / 10.
  EXPECT_EQ(sizes(10, 100), (std::vector<long long>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  // One full cycle 0, 1, 2 fits into five tests. The two left over are spread again: 0 * 3 / 2 = 0
  // and 1 * 3 / 2 = 1.
  EXPECT_EQ(sizes(5, 3), (std::vector<long long>{0, 1, 2, 0, 1}));
  auto s250 = sizes(250, 100);
  // Two full cycles use 200 tests, and the last 50 cover the range in steps of 2, ending at 49 * 2
  // = 98.
  EXPECT_EQ(s250[200], 0);
  EXPECT_EQ(s250[201], 2);
  EXPECT_EQ(s250[249], 98);
  auto s200 = sizes(200, 30);
  // Six cycles of 30 leave 20 tests, which advance by 30 / 20 rounded down: 0, 1, 3, 4.
  EXPECT_EQ(std::vector<long long>(s200.begin() + 180, s200.begin() + 184), (std::vector<long long>{0, 1, 3, 4}));
  SizeSchedule std{100, 100, std::nullopt};
  // Discards push the size up as well, so a run stuck on discards moves on to other sizes: 35 of
  // them add 3 to the 40.
  EXPECT_EQ(std(40, 35), 43);
  SizeSchedule replay{100, 100, 500};
  // The replay size holds for the first test alone and may lie above the largest size; the next
  // test is back on the usual schedule.
  EXPECT_EQ(replay(0, 0), 500);
  EXPECT_EQ(replay(1, 0), 1);
  // A size of 0 is refused when the run starts.
  Args zero = quiet();
  zero.maxSize = 0;
  EXPECT_THROW(assayonWithResult(zero, true), ErrorCall);
}

TEST(Runner, DiscardLimitAndCounts) {
  Args a = quiet();
  // With no discards allowed the limit is reached at the start, so not even a passing property
  // gets a test.
  a.maxDiscardRatio = 0;
  EXPECT_EQ(assayonWithResult(a, true).output(), "*** Gave up! Passed only 0 tests tests.\n");
  a = quiet();
  // No tests are wanted, so the run succeeds before it ever looks at the failing property.
  a.maxSuccess = 0;
  EXPECT_EQ(assayonWithResult(a, false).output(), "+++ OK, passed 0 tests.\n");
  // A huge ratio saturates: the run is never given up early.
  a = quiet();
  // Multiplied by 100 tests this would overflow; it has to stop at the largest value instead.
  a.maxDiscardRatio = std::numeric_limits<long long>::max();
  EXPECT_TRUE(isSuccess(assayonWithResult(a, [](long long x) { return implies(x != 0, true); })));
  a = quiet();
  a.maxSuccess = 20;
  TestResult r = assayonWithResult(a, [](long long x) { return implies(x % 2 == 0, true); });
  EXPECT_EQ(r.numTests(), 20);
  EXPECT_GT(r.numDiscarded(), 0);
  // The number of discards depends on the seed, so the expected text is built from the result.
  EXPECT_EQ(r.output(), "+++ OK, passed 20 tests; " + std::to_string(r.numDiscarded()) + " discarded.\n");
}

TEST(Runner, ShrinkCountsAndLimit) {
  // Candidates: three passing, then a failing one whose own two candidates pass.
  auto shr = [](const long long& x) {
    std::vector<long long> c;
    if (x == 100) c = {1, 2, 3, 50};
    if (x == 50) c = {4, 5};
    return platform::lazylist::fromVector(c);
  };
  auto prop = forAllShrink(sizeGen(), shr, [](long long x) { return x < 10; });
  Args a = quiet();
  a.replay = std::pair{mkAssayonGen(1), 100LL};
  TestResult r = assayonWithResult(a, prop);
  ASSERT_TRUE(r.is<Failure>());
  // From 100 the candidates 1, 2 and 3 pass, which makes three tries, and 50 fails, which makes
  // one shrink. Its own candidates 4 and 5 pass, and as no shrink follows them they are counted
  // apart as the final two.
  EXPECT_EQ(std::make_tuple(r.numShrinks(), r.numShrinkTries(), r.numShrinkFinal()), std::make_tuple(1LL, 3LL, 2LL));
  EXPECT_EQ(r.failingTestCase(), std::vector<std::string>{"50"});
  // With no shrinking allowed the drawn value is reported, and the headline does not mention
  // shrinks.
  a.maxShrinks = 0;
  r = assayonWithResult(a, prop);
  EXPECT_EQ(r.output(), "*** Failed! Falsified (after 1 test):\n100\n");
  a.maxShrinks = 2;
  r = assayonWithResult(a, prop);
  // Tries count towards the limit too. The candidates 1 and 2 use it up, so 50 is never reached.
  // With no successful shrink both tries are final ones.
  EXPECT_EQ(std::make_tuple(r.numShrinks(), r.numShrinkTries(), r.numShrinkFinal()), std::make_tuple(0LL, 0LL, 2LL));
}

TEST(Runner, FailureSummaryTexts) {
  State st(nullTerminal());
  // Two passed tests plus the failing one give the 3 in the texts.
  st.numSuccessTests = 2;
  Result res = failed();
  res.reason = "Falsified";
  // Returns both forms for the given numbers of shrinks and tries: first the one-line progress
  // text, second the lines of the final report.
  auto at = [&](long long s, long long t) {
    st.numSuccessShrinks = s;
    st.numTryShrinks = t;
    return failureSummaryAndReason(st, res);
  };
  // The progress text shows shrinks and tries as 2.1, while the final report keeps the shrinks
  // alone.
  EXPECT_EQ(at(2, 1).first, "*** Failed! Falsified (after 3 tests and 2.1 shrinks)...");
  EXPECT_EQ(at(2, 1).second, Lines{"*** Failed! Falsified (after 3 tests and 2 shrinks):"});
  EXPECT_EQ(at(0, 3).first, "*** Failed! Falsified (after 3 tests and 0.3 shrinks)...");
  // Tries without a single shrink are not mentioned in the final report.
  EXPECT_EQ(at(0, 3).second, Lines{"*** Failed! Falsified (after 3 tests):"});
  EXPECT_EQ(at(1, 0).second, Lines{"*** Failed! Falsified (after 3 tests and 1 shrink):"});
  res.reason = "";
  // The empty reason leaves its two surrounding spaces side by side.
  EXPECT_EQ(at(0, 0).first, "*** Failed!  (after 3 tests)...");
  res.reason = "a very long reason that goes on and on";
  // A long reason is cut in the middle: its beginning and its last two characters stay, with two
  // dots between them.
  EXPECT_EQ(at(0, 0).first, "*** Failed! a very long reason th..on (after 3 tests)...");
  res.reason = "two\nlines\n";
  res.expect = false;
  // A reason of several lines moves below the headline, one line each, while the progress text
  // joins the lines with spaces.
  EXPECT_EQ(at(0, 0).second, (Lines{"+++ OK, failed as expected. (after 3 tests):", "two", "lines"}));
  EXPECT_EQ(at(0, 0).first, "+++ OK, failed as expected. two lines (after 3 tests)...");
}

TEST(Runner, ExceptionsBecomeResults) {
  TestResult r = assayonWithResult(quiet(), [](long long) -> bool { throw ErrorCall("boom"); });
  ASSERT_TRUE(r.is<Failure>());
  EXPECT_EQ(r.reason(), "Exception: 'boom'");
  EXPECT_TRUE(r.theException() != nullptr);
  // The 46 characters cover the headline and its newline; the line of the drawn argument comes
  // after them.
  EXPECT_EQ(r.output().substr(0, 46), "*** Failed! Exception: 'boom' (after 1 test):\n");
  // The discard signal discards.
  TestResult d = assayonWithResult(quiet(), [](long long) -> bool { return discard<bool>(); });
  EXPECT_TRUE(d.is<GaveUp>());
  // A failing counterexample text is shown as the exception.
  TestResult c = assayonWithResult(quiet(), counterexample([]() -> std::string { throw ErrorCall("bad"); }, false));
  // The text is produced while the case is being reported, so its exception takes the place of the
  // line and does not stop the report.
  EXPECT_EQ(c.failingTestCase(), std::vector<std::string>{"Exception thrown while showing test case: 'bad'"});
  // A post-test callback that raises fails the test and keeps the description.
  auto cb = PostTest(CallbackKind::NotCounterexample, [](const State&, const Result&) { throw ErrorCall("cb"); });
  // The property itself passes; the callback alone turns the test into a failure, and the
  // counterexample line is still printed.
  TestResult e = assayonWithResult(quiet(), counterexample("line", callback(cb, true)));
  ASSERT_TRUE(e.is<Failure>());
  EXPECT_EQ(e.reason(), "Exception running callback: 'cb'");
  EXPECT_EQ(e.output(), "*** Failed! Exception running callback: 'cb' (after 1 test):\nline\n");
  // A final-failure callback that raises is reported after the case.
  auto fin = PostFinalFailure(CallbackKind::NotCounterexample, [](const State&, const Result&) { throw ErrorCall("x"); });
  TestResult f = assayonWithResult(quiet(), callback(fin, false));
  // The failure is already settled when this callback runs, so the reason stays Falsified and the
  // error is added at the end.
  EXPECT_EQ(f.output(), "*** Failed! Falsified (after 1 test):\n*** Exception running callback: \nx\n");
}

TEST(Runner, ThrowingPropertiesKeepTheirCaseAndShrink) {
  // The exception is a failing leaf under the argument's line: the shown
  // case survives and the candidates are tried, at every arity and through
  // the explicit quantifier.
  auto boom = [] { return std::runtime_error("boom"); };
  struct Case {
    TestResult r;
    std::vector<std::string> shrunk;
  };
  // All four runs take place while this array is being built. Each condition has one smallest
  // failing case, so the shrunk lines do not depend on the seed: x > 3 and y > 2 can go no lower
  // than 4 and 3.
  const Case cases[] = {
      {assayonWithResult(quiet(), [boom](long long x) -> bool {
         if (x > 3) throw boom();
         return true;
       }), {"4"}},
      {assayonWithResult(quiet(), [boom](long long x, long long y) -> bool {
         if (x > 3 && y > 2) throw boom();
         return true;
       }), {"4", "3"}},
      {assayonWithResult(quiet(), [boom](long long x, long long y, long long z) -> bool {
         if (x > 3 && y > 2 && z > 1) throw boom();
         return true;
       }), {"4", "3", "2"}},
      {assayonWithResult(quiet(), forAllShrink(sizeGen(), upBy2, [boom](long long x) -> bool {
         // Fails first at size 2 and climbs through 4 to 6, as upBy2 offers nothing further.
         if (x >= 2) throw boom();
         return true;
       })), {"6"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.r.is<Failure>()) << c.r.output();
    EXPECT_EQ(c.r.reason(), "Exception: 'boom'");
    EXPECT_TRUE(c.r.theException() != nullptr);
    EXPECT_EQ(c.r.failingTestCase(), c.shrunk) << c.r.output();
    // The numbers of tests and shrinks vary with the seed in the first three cases, so the text is
    // checked by its beginning and its end.
    std::string tail = "):\n";
    for (const std::string& line : c.shrunk) tail += line + "\n";
    EXPECT_TRUE(c.r.output().starts_with("*** Failed! Exception: 'boom' (after ")) << c.r.output();
    EXPECT_TRUE(c.r.output().ends_with(tail)) << c.r.output();
  }
  // This case draws the size itself, so its counts are fixed and the whole text can be compared.
  EXPECT_EQ(cases[3].r.output(), "*** Failed! Exception: 'boom' (after 3 tests and 2 shrinks):\n6\n");
}

TEST(Runner, FormatException) {
  auto ex = [](const char* s) { return std::make_exception_ptr(ErrorCall(s)); };
  EXPECT_EQ(formatException("Exception", ex("boom")), "Exception: 'boom'");
  EXPECT_EQ(formatException("Exception", ex("")), "Exception: ''");
  // A text with a newline in it switches from quotes to an indented block with one line for each
  // of its own.
  EXPECT_EQ(formatException("Exception", ex("first\nsecond")), "Exception:\n  first\n  second\n");
  EXPECT_EQ(formatException("Exception", ex("only\n")), "Exception:\n  only\n");
  // A lone newline counts as one empty line, which still gets its indent.
  EXPECT_EQ(formatException("m", ex("\n")), "m:\n  \n");
  // The discard message is recognised here: the result has no verdict, no reason and no stored
  // exception.
  Result r = exception("Exception", std::make_exception_ptr(ErrorCall(std::string(discardMessage))));
  EXPECT_FALSE(r.ok.has_value());
  EXPECT_EQ(r.reason, "");
  EXPECT_EQ(r.theException, nullptr);
}

TEST(Runner, ArgsPrintAndRead) {
  const std::string text =
      "Args {replay = Nothing, maxSuccess = 100, maxDiscardRatio = 10, maxSize = 100, chatty = True, maxShrinks = "
      "9223372036854775807}";
  EXPECT_EQ(platform::show(stdArgs()), text);
  Args back = platform::read<Args>(text).value();
  // The settings are compared through their printed form, before and after reading.
  EXPECT_EQ(platform::show(back), text);
  std::string packed;
  for (char c : text)
    if (c != ' ') packed += c;
  // Spaces between the tokens are optional when reading.
  EXPECT_EQ(platform::show(platform::read<Args>(packed).value()), text);
  Args a = stdArgs();
  a.replay = std::pair{mkAssayonGen(7), 57LL};
  a.maxSuccess = -1;
  const std::string shown = platform::show(std::optional<Args>(a));
  // Inside Just the record is an argument and is put in parentheses.
  EXPECT_EQ(shown.substr(0, 20), "Just (Args {replay =");
  EXPECT_NE(shown.find("maxSuccess = -1,"), std::string::npos);
  // Covers a replay pair with a nested seed and a negative number, which the default settings do
  // not contain.
  EXPECT_EQ(platform::show(platform::read<Args>(platform::show(a)).value()), platform::show(a));
  std::string swapped = text;
  // Swaps two neighbouring fields; the piece is 28 characters long before and after. Fields out of
  // order are not accepted.
  swapped.replace(swapped.find("maxSize = 100, chatty = True"), 28, "chatty = True, maxSize = 100");
  EXPECT_TRUE(platform::readsPrec<Args>(0, swapped).empty());
}

TEST(Runner, ResultPrintedForm) {
  Failure f;
  f.reason = "a\"b\n";
  f.failingClasses = {"z", "a"};
  const std::string s = platform::show(TestResult(f));
  // The quote and the newline come out escaped, so the printed form stays on one line.
  EXPECT_NE(s.find("reason = \"a\\\"b\\n\", theException = Nothing"), std::string::npos);
  // The classes print in sorted order, not in the order in which they were given.
  EXPECT_NE(s.find("failingClasses = fromList [\"a\",\"z\"]}"), std::string::npos);
  Success ok;
  ok.labels = {{{"large"}, 3}, {{"small"}, 1}};
  ok.tables = {{"T", {{"x", 2}}}};
  EXPECT_EQ(platform::show(TestResult(ok)),
            "Success {numTests = 0, numDiscarded = 0, labels = fromList [([\"large\"],3),([\"small\"],1)], classes = "
            "fromList [], tables = fromList [(\"T\",fromList [(\"x\",2)])], output = \"\"}");
}

TEST(Runner, OneTestAndOneShrinkStepWithoutTheLimitChecks) {
  // runATest runs its test before looking at the run's limits, then goes
  // on as the loop does: at maxSuccess 0 one test still runs.
  Args a = quiet(0);
  // Builds a fresh state from the settings for each call and hands it over by move, so no counts
  // carry over from one run to the next.
  auto one = [&](const Property& p) { return withState(a, [&](State st) { return runATest(std::move(st), p); }); };
  EXPECT_EQ(one(property(true)).output(), "+++ OK, passed 1 test.\n");
  // The loop checks its limits first and, with no tests wanted, runs none.
  EXPECT_EQ(withState(a, [&](State st) { return test(std::move(st), property(true)); }).output(),
            "+++ OK, passed 0 tests.\n");
  TestResult r = one(property(false));
  ASSERT_TRUE(r.is<Failure>());
  EXPECT_EQ(r.numTests(), 1);

  // localMin_ takes its first candidate before any limit check: with no
  // shrinks allowed, a failing first candidate still counts as a shrink,
  // where localMin shrinks nothing.
  Result bad = failed();
  bad.reason = "first";
  Result worse = failed();
  worse.reason = "second";
  auto cands = [&](std::vector<Result> rs) {
    Prop::List l;
    // cons puts a candidate in front, so walking backwards keeps the given order.
    for (auto it = rs.rbegin(); it != rs.rend(); ++it) l = Prop::List::cons(Prop::MkRose(*it), l);
    return l;
  };
  Args none = quiet();
  none.maxShrinks = 0;
  auto outcome = [&](const Args& args, bool evaluated, std::vector<Result> rs) {
    return withState(args, [&](State st) {
      Prop::List l = cands(std::move(rs));
      // An evaluated list goes straight to localMin_. Otherwise it is wrapped as delayed
      // candidates, which localMin can leave alone when the limit forbids shrinking.
      if (evaluated) return localMin_(std::move(st), bad, l);
      return localMin(std::move(st), bad, Prop::Cands([l] { return l; }));
    });
  };
  ShrinkOutcome o = outcome(none, true, {worse});
  EXPECT_EQ(std::make_tuple(o.numShrinks, o.numShrinkTries, o.numShrinkFinal, o.result.reason),
            std::make_tuple(1LL, 0LL, 0LL, std::string("second")));
  o = outcome(none, false, {worse});
  EXPECT_EQ(std::make_tuple(o.numShrinks, o.result.reason), std::make_tuple(0LL, std::string("first")));
  // A passing candidate, then a failing one: the search goes on into localMin.
  o = outcome(quiet(), true, {succeeded(), worse});
  // The passing candidate is one try and the failing one a shrink. The final count is 0 because
  // nothing is tried after that shrink.
  EXPECT_EQ(std::make_tuple(o.numShrinks, o.numShrinkTries, o.numShrinkFinal, o.result.reason),
            std::make_tuple(1LL, 1LL, 0LL, std::string("second")));
  o = outcome(quiet(), true, {});
  // Without candidates the original failure is returned as it was.
  EXPECT_EQ(std::make_tuple(o.numShrinks, o.numShrinkTries, o.result.reason), std::make_tuple(0LL, 0LL, std::string("first")));
}

namespace {
template <class F>
std::vector<std::string> shrunkCase(F property) {
  // 500 tests instead of 100 give the rarer failing combinations more chances to turn up.
  TestResult r = assayonWithResult(quiet(500), property);
  // EXPECT and not ASSERT: the latter returns without a value, which this function cannot do.
  EXPECT_TRUE(r.is<Failure>()) << r.output();
  return r.failingTestCase();
}
}  // namespace

// A property over each standard type assayon generates, and over described
// types, compiles and reports its shrunk counterexample in the type's
// printed form (each property has one smallest counterexample, whichever
// the seed).
TEST(Runner, CounterexamplesOfTheStandardAndDescribedTypes) {
  using namespace runner_shown;
  using Lines = std::vector<std::string>;
  auto allBelow3 = [](const auto& xs) {
    for (const auto& x : xs)
      if (x >= 3) return false;
    return true;
  };
  auto valuesBelow3 = [](const auto& m) {
    for (const auto& kv : m)
      if (kv.second >= 3) return false;
    return true;
  };
  struct Case {
    const char* what;
    Lines got;
    Lines want;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, Lines got, Lines want) { cases.push_back({what, std::move(got), std::move(want)}); };
  // The smallest failing map needs one entry. Its key plays no part and shrinks to the empty
  // string, and its value stops at 3 because 2 passes.
  add("std::map", shrunkCase([=](std::map<std::string, long long> m) { return valuesBelow3(m); }),
      {"fromList [(\"\",3)]"});
  add("std::unordered_map", shrunkCase([=](std::unordered_map<long long, long long> m) { return valuesBelow3(m); }),
      {"fromList [(0,3)]"});
  add("std::set", shrunkCase([=](std::set<long long> s) { return allBelow3(s); }), {"fromList [3]"});
  add("std::unordered_set", shrunkCase([=](std::unordered_set<long long> s) { return allBelow3(s); }),
      {"fromList [3]"});
  add("std::deque", shrunkCase([=](std::deque<long long> xs) { return allBelow3(xs); }), {"[3]"});
  add("std::list", shrunkCase([=](std::list<long long> xs) { return allBelow3(xs); }), {"[3]"});
  // The length is fixed, so elements cannot be dropped; the two that do not matter shrink to 0.
  add("std::array", shrunkCase([](std::array<long long, 3> xs) { return xs[1] < 3; }), {"[0,3,0]"});
  add("std::variant",
      shrunkCase([](std::variant<long long, std::string> v) {
        // Fails for numbers of -3 and below. -2 passes, and so does the positive 3, so shrinking
        // stops at -3.
        return std::holds_alternative<std::string>(v) || std::get<long long>(v) > -3;
      }),
      {"-3"});
  add("std::variant, the other alternative",
      shrunkCase([](std::variant<long long, std::string> v) { return std::holds_alternative<long long>(v); }),
      {"\"\""});
  add("std::complex", shrunkCase([](std::complex<double> z) { return z.real() < 1.0; }), {"1.0 :+ 0.0"});
  add("std::strong_ordering", shrunkCase([](std::strong_ordering o) { return o != std::strong_ordering::greater; }),
      {"GT"});
  // With || both arguments have to fail together, so neither can shrink to its empty form.
  add("a map and a set, two lines",
      shrunkCase([=](std::map<long long, long long> m, std::set<long long> s) { return valuesBelow3(m) || allBelow3(s); }),
      {"fromList [(0,3)]", "fromList [3]"});
  add("described record", shrunkCase([](Score s) { return s.points < 3; }), {"Score {name = \"\", points = 3}"});
  add("described enumeration", shrunkCase([](Level l) { return l != Level::High; }), {"High"});
  // The first alternative passes, so a failing value has to be a Square and cannot change into a
  // Round.
  add("described sum",
      shrunkCase([](Figure f) { return std::holds_alternative<Round>(f) || std::get<Square>(f).side < 3; }),
      {"Square 3"});
  add("described values in containers",
      shrunkCase([](std::map<std::string, Level> m, std::vector<Score> xs) {
        // Needs a High in the map and a first score above 1, which leaves one entry and 2 points.
        for (const auto& kv : m)
          if (kv.second == Level::High && !xs.empty() && xs[0].points > 1) return false;
        return true;
      }),
      {"fromList [(\"\",High)]", "[Score {name = \"\", points = 2}]"});
  // Compared after all the runs, so one mismatch does not hide the others.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
