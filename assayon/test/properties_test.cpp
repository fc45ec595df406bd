// Modifiers, labels and coverage, combinators and the statistics behind the
// coverage check, observed through the runner's reports.
#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include "runner_args.hpp"

#include <chrono>
#include <cmath>
#include <thread>

using namespace assayon;

namespace {
using runner_args::quiet;
using runner_args::sizeGen;
// The argument is the test's size itself, so the first 100 tests under the standard settings see x
// = 0, 1, ..., 99 and the shares in the expected texts are exact, whatever the seed. The blind
// quantifier adds no line for x to a failing case.
template <class F>
Property bySize(F f) {
  return forAllBlind(sizeGen(), f);
}
// A failed result with a chosen reason, so that the combinator tests can tell whose reason
// survives and how several are joined.
Result failing(std::string reason) {
  Result r = failed();
  r.reason = std::move(reason);
  return r;
}
}  // namespace

TEST(Reports, LabelsClassesTablesAndCoverage) {
  struct Case {
    const char* name;
    Property p;
    std::string out;
  };
  // With 100 tests a count is its own percentage: x < 60 holds for 0 to 59, hence 60% a. A lone
  // label goes into the headline's parentheses, several go on lines below it, larger shares first.
  const std::vector<Case> cases{
      {"all labelled", bySize([](long long) { return label("a", true); }), "+++ OK, passed 100 tests (100% a).\n"},
      {"two labels", bySize([](long long x) { return label(x < 60 ? "a" : "b", true); }),
       "+++ OK, passed 100 tests:\n60% a\n40% b\n"},
      {"small share aligned", bySize([](long long x) { return label(x < 95 ? "a" : "b", true); }),
       "+++ OK, passed 100 tests:\n95% a\n 5% b\n"},
      {"single line loses its space", bySize([](long long x) { return classify(x < 5, "b", true); }),
       "+++ OK, passed 100 tests (5% b).\n"},
      {"equal counts by key", bySize([](long long x) { return label(x < 50 ? "y" : "x", true); }),
       "+++ OK, passed 100 tests:\n50% x\n50% y\n"},
      {"table", bySize([](long long x) {
         // The first 50 tests add four entries and the other 50 add one, 250 in total. Red gets 50
         // * 2 + 50 = 150 of them (60.0%) and blue 50 * 2 = 100 (40.0%), so a value repeated
         // within one test counts each time.
         return tabulate("Colours", x < 50 ? std::vector<std::string>{"red", "red", "blue", "blue"}
                                           : std::vector<std::string>{"red"},
                         true);
       }),
       "+++ OK, passed 100 tests.\n\nColours (250 in total):\n60.0% red\n40.0% blue\n"},
      {"class coverage missed", bySize([](long long x) { return cover(50, x < 12, "small", true); }),
       "+++ OK, passed 100 tests (12% small).\n\nOnly 12% small, but expected 50%\n"},
      {"class never seen", bySize([](long long) { return cover(20, false, "c", true); }),
       "+++ OK, passed 100 tests.\n\nOnly 0% c, but expected 20%\n"},
      {"table coverage missed", bySize([](long long x) {
         // Three entries a test make 300. Red has 8 (2.7%), green 50 (16.7%) and blue 92 + 100 +
         // 50 = 242 (80.7%). The share is taken of the table's entries, not of the tests, and
         // missing the 10% leaves the run passed with a warning.
         return coverTable("Colours", {{"red", 10}},
                           tabulate("Colours", {x < 8 ? "red" : "blue", "blue", x < 50 ? "blue" : "green"}, true));
       }),
       "+++ OK, passed 100 tests.\n\nColours (300 in total):\n80.7% blue\n16.7% green\n 2.7% red\n\nTable 'Colours' had "
       "only 2.7% red, but expected 10.0%\n"},
  };
  // The whole text is compared, so spacing and blank lines count too. The case's name tells which
  // row failed.
  for (const Case& c : cases) EXPECT_EQ(assayonWithResult(quiet(), c.p).output(), c.out) << c.name;

  // Label positions are tabulated one after the other.
  TestResult r = assayonWithResult(quiet(3), bySize([](long long x) {
                                     // Three tests over sizes up to 100 run at 0, 33 and 66. The
                                     // first two are below 50 and carry both labels, the third has
                                     // a alone: 3 of 3 in the first position, 2 of 3 (67%) in the
                                     // second.
                                     return x < 50 ? label("a", label("b", true)) : label("a", true);
                                   }));
  EXPECT_EQ(r.output(), "+++ OK, passed 3 tests:\n100% a\n\n67% b\n");
  // labels() counts whole combinations of labels, whereas the printed text counts each position by
  // itself.
  EXPECT_EQ(r.labels(), (LabelCounts{{{"a"}, 1}, {{"a", "b"}, 2}}));
}

TEST(Coverage, Statistics) {
  EXPECT_EQ(invnormcdf(0.5), 0.0);
  // The exact comparisons pin the value to the last bit; EXPECT_DOUBLE_EQ below allows a few units
  // in the last place.
  EXPECT_EQ(invnormcdf(0.975), 1.959963986120195);
  EXPECT_DOUBLE_EQ(invnormcdf(0.025), -1.959963986120195);
  // This argument and the next add up to 1, so their results must be opposite in sign and equal in
  // size.
  EXPECT_DOUBLE_EQ(invnormcdf(0.02425), -1.9729610490848712);
  EXPECT_DOUBLE_EQ(invnormcdf(0.97575), 1.9729610490848712);
  EXPECT_DOUBLE_EQ(invnormcdf(0.8), 0.8416212327266186);
  // Outside 0..1 there is no quantile, and the answer is NaN rather than an exception. The end
  // points themselves give the two infinities.
  EXPECT_TRUE(std::isnan(invnormcdf(-0.1)));
  EXPECT_TRUE(std::isnan(invnormcdf(1.5)));
  EXPECT_TRUE(std::isnan(invnormcdf(std::nan(""))));
  EXPECT_EQ(invnormcdf(0), -HUGE_VAL);
  EXPECT_EQ(invnormcdf(1), HUGE_VAL);
  const Confidence& c = stdConfidence();
  const std::optional<platform::Integer> err = c.certainty;
  // The arguments are the number of tests, the number of hits and the required share: 550 of 1000
  // against 50%.
  EXPECT_TRUE(sufficientlyCovered(c, 1000, 550, 0.5));
  EXPECT_TRUE(insufficientlyCovered(err, 1000, 400, 0.5));
  // Both pairs are undecided. 410 of 1000 is under 50%, but not by enough to be certain, and 50 of
  // 100 is on the mark with too few tests to confirm it. A checked run has to go on in this state.
  for (auto [n, k] : {std::pair{1000LL, 410LL}, std::pair{100LL, 50LL}}) {
    EXPECT_FALSE(sufficientlyCovered(c, n, k, 0.5));
    EXPECT_FALSE(insufficientlyCovered(err, n, k, 0.5));
  }
  // No hit in 100 tests rules out a share of 50% but not yet one of 10%.
  EXPECT_TRUE(insufficientlyCovered(err, 100, 0, 0.5));
  EXPECT_FALSE(insufficientlyCovered(err, 100, 0, 0.1));
  // Without a certainty the check is a plain comparison of shares: 49 of 100 misses 50%, and 50 of
  // 100 does not.
  EXPECT_TRUE(insufficientlyCovered(std::nullopt, 100, 49, 0.5));
  EXPECT_FALSE(insufficientlyCovered(std::nullopt, 100, 50, 0.5));
  // With no tests at all nothing is decided either way, with or without a certainty.
  EXPECT_FALSE(insufficientlyCovered(err, 0, 0, 0.5));
  EXPECT_FALSE(sufficientlyCovered(c, 0, 0, 0.5));
  EXPECT_FALSE(insufficientlyCovered(std::nullopt, 0, 0, 0.5));
  // When all n tests hit, the Wilson lower bound comes down to n / (n + z * z). With 1e-9 split
  // over both tails z is about 6.11, so the bound is 100 / 137.3 = 0.728.
  EXPECT_NEAR(wilsonLow(platform::Integer(100), platform::Integer(100), 1e-9), 0.7282, 1e-4);
  // A confidence that makes the check undefined is refused.
  EXPECT_THROW(checkCoverageWith(Confidence{platform::Integer(0), 0.9}, true), ErrorCall);
  // These throws come from building the property. No run is started, so the runner has no chance
  // to turn them into a failed result.
  EXPECT_THROW(checkCoverageWith(Confidence{platform::Integer(-5), 0.9}, true), ErrorCall);
  EXPECT_THROW(checkCoverageWith(Confidence{platform::Integer(10), std::nan("")}, true), ErrorCall);
}

TEST(Coverage, CheckedRuns) {
  // With no coverage asked for there is nothing to wait for, so the run ends at its usual 100
  // tests.
  TestResult plain = assayonWithResult(quiet(), checkCoverage(bySize([](long long) { return true; })));
  EXPECT_TRUE(isSuccess(plain));
  EXPECT_EQ(plain.numTests(), 100);

  // 5% against 50% is far enough off to be decided at the first check, so the run fails at 100
  // tests. Without checkCoverage the same kind of miss is just a warning.
  TestResult missed = assayonWithResult(quiet(), checkCoverage(bySize([](long long x) { return cover(50, x < 5, "small", true); })));
  ASSERT_TRUE(missed.is<Failure>());
  EXPECT_EQ(missed.reason(), "Insufficient coverage");
  EXPECT_EQ(missed.numTests(), 100);
  // The padding space before 5% stays here, while the one-line headline drops it.
  EXPECT_EQ(missed.failingTestCase(), (std::vector<std::string>{" 5% small", "", "Only 5% small, but expected 50%"}));

  // Neither met nor missed at 100: checked again at 200, 400, ... until met.
  TestResult later = assayonWithResult(quiet(), checkCoverage(bySize([](long long x) { return cover(50, x % 2 == 0, "even", true); })));
  EXPECT_TRUE(isSuccess(later));
  // Half of the tests are even at each check, so it is the growing count that settles it: 100
  // doubled six times is 6400.
  EXPECT_EQ(later.numTests(), 6400);
}

TEST(Modifiers, CountsAndExpectations) {
  // The outer count wins over the inner one.
  EXPECT_EQ(assayonWithResult(quiet(), withMaxSuccess(10, withMaxSuccess(20, bySize([](long long) { return true; }))))
                .numTests(),
            10);
  EXPECT_EQ(assayonWithResult(quiet(), once(bySize([](long long) { return true; }))).numTests(), 1);
  // mapSize clears abort, so a `once` inside it has no effect.
  EXPECT_EQ(assayonWithResult(quiet(), mapSize([](long long n) { return n; }, once(true))).numTests(), 100);
  // Sizes 0 to 6 pass and 7 fails, which is the eighth test.
  TestResult exp = assayonWithResult(quiet(), expectFailure(bySize([](long long x) { return x < 7; })));
  EXPECT_TRUE(isSuccess(exp));
  EXPECT_EQ(exp.numTests(), 8);
  // The 44 characters stop right after "(after", before the counts.
  EXPECT_EQ(exp.output().substr(0, 44), "+++ OK, failed as expected. Falsified (after");
  // A property expected to fail that never does is a result of its own kind, not a success.
  TestResult never = assayonWithResult(quiet(), expectFailure(bySize([](long long) { return true; })));
  EXPECT_TRUE(never.is<NoExpectedFailure>());
  EXPECT_EQ(never.output(), "*** Failed! Passed 100 tests (expected failure).\n");
  // The error raised for the negative size is caught by the runner and becomes the reason of a
  // failed test.
  TestResult neg = assayonWithResult(quiet(), mapSize([](long long) { return -1LL; }, true));
  EXPECT_EQ(neg.reason(), "Exception: 'Test.Assayon.resize: negative size'");
}

TEST(Modifiers, CallbacksAndVerbose) {
  int each = 0, once_ = 0;
  // One candidate, x - 1, and none for 0.
  auto down = [](const long long& x) { return x > 0 ? platform::LazyList<long long>::cons(x - 1, {}) : platform::LazyList<long long>(); };
  auto prop = forAllShrink(sizeGen(), down, [](long long x) { return x < 3; });
  TestResult r = assayonWithResult(quiet(), whenFail([&] { ++once_; }, whenFail_([&] { ++each; }, prop)));
  EXPECT_EQ(r.numShrinks(), 0);  // 3 is the smallest failing value already
  // Size 3 is the first to fail and its one candidate, 2, passes. There is a single failing
  // evaluation, so both callbacks run once.
  EXPECT_EQ(each, 1);
  EXPECT_EQ(once_, 1);

  Args one = quiet(1);
  // A constant generator keeps the shown case the same whatever the seed.
  TestResult v = verboseCheckWithResult(one, forAll(pure(5LL), [](long long) { return true; }));
  EXPECT_EQ(v.output(), "Passed:\n5\n\n+++ OK, passed 1 test.\n");
  // The test is skipped again and again until the run gives up, so just the first block of the
  // output is compared.
  TestResult d = verboseCheckWithResult(one, forAll(pure(5LL), [](long long) { return implies(false, true); }));
  EXPECT_EQ(d.output().substr(0, 33), "Skipped (precondition false):\n5\n\n");
  // verboseShrinking shows the failing test and each failing candidate only.
  auto shr = [](const long long& x) {
    // 10 has the candidates 1 and 8, and other values have none. 1 passes and leaves no text; 8
    // fails and becomes the final case.
    return platform::lazylist::fromVector(x == 10 ? std::vector<long long>{1, 8} : std::vector<long long>{});
  };
  Args at10 = quiet();
  // The replay size makes the very first test draw 10. The seed has no influence, because sizeGen
  // ignores it.
  at10.replay = std::pair{mkAssayonGen(3), 10LL};
  TestResult vs = assayonWithResult(at10, verboseShrinking(forAllShrink(sizeGen(), shr, [](long long x) { return x < 5; })));
  EXPECT_EQ(vs.output(), "Failed:\n10\n\nFailed:\n8\n\n*** Failed! Falsified (after 1 test and 1 shrink):\n8\n");
  // noShrinking: the failure is reported as found.
  EXPECT_EQ(assayonWithResult(at10, noShrinking(forAllShrink(sizeGen(), shr, [](long long x) { return x < 5; })))
                .numShrinks(),
            0);
}

TEST(Modifiers, WithinAndIO) {
  Args one = quiet(1);
  // The sleep is a hundred times the limit, so a slow machine cannot turn this into a pass.
  TestResult slow = assayonWithResult(one, within(1000, [] {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                        return true;
                                      }));
  ASSERT_TRUE(slow.is<Failure>());
  EXPECT_EQ(slow.reason(), "Timeout of 1000 microseconds exceeded.");
  // A test that stops when asked to.
  TestResult polite = assayonWithResult(one, within(2000, [] {
                                          while (!stopRequested()) std::this_thread::yield();
                                          // The body does return true in the end, but after the
                                          // limit, and the timeout is still what gets reported.
                                          return true;
                                        }));
  EXPECT_EQ(polite.reason(), "Timeout of 2000 microseconds exceeded.");
  // One that never stops is abandoned: the run goes on, and the process
  // still exits when the tests end.
  TestResult stuck = assayonWithResult(one, within(1000, [] {
                                         for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         // Never reached, but it gives the lambda its bool return
                                         // type; without it the lambda would return void.
                                         return true;
                                       }));
  EXPECT_EQ(stuck.reason(), "Timeout of 1000 microseconds exceeded.");
  EXPECT_TRUE(isSuccess(assayonWithResult(one, within(1000000, true))));
  // An exception thrown under a time limit reaches the report as it would without one.
  TestResult boom = assayonWithResult(one, within(1000000, []() -> bool { throw ErrorCall("late"); }));
  EXPECT_EQ(boom.reason(), "Exception: 'late'");

  int runs = 0;
  TestResult io = assayonWithResult(quiet(5), ioProperty([&] {
                                      ++runs;
                                      return true;
                                    }));
  EXPECT_EQ(io.numTests(), 1);  // the action's value is a bare result: abort
  EXPECT_EQ(runs, 1);
  // An error carrying the discard message counts as a discard, so the run gives up instead of
  // failing.
  TestResult ioFail = assayonWithResult(quiet(), ioProperty([]() -> bool { throw ErrorCall(std::string(discardMessage)); }));
  EXPECT_TRUE(ioFail.is<GaveUp>());
}

TEST(Combinators, ConjunctionAndDisjunction) {
  Args one = quiet(1);
  auto lab = [](const char* l, bool b) { return once(label(l, b)); };
  TestResult both = assayonWithResult(one, conjoin(std::vector<Property>{lab("a", true), lab("b", true)}));
  // The labels of the later part come first.
  EXPECT_EQ(both.labels(), (LabelCounts{{{"b", "a"}, 1}}));
  // The counter stays at 0 because the conjunction stops at its first failure and never evaluates
  // the third part.
  int third = 0;
  TestResult first = assayonWithResult(one, conjoin(std::vector<Property>{
                                                property(true), property(failing("one")),
                                                property([&] { ++third; return failing("two"); })}));
  EXPECT_EQ(first.reason(), "one");
  EXPECT_EQ(third, 0);
  // A discarded part discards the whole test even though the other part passes.
  TestResult skipped = assayonWithResult(quiet(), conjoin(std::vector<Property>{property(Discard{}), property(true)}));
  EXPECT_TRUE(skipped.is<GaveUp>());
  // A failure outweighs a discard that stands before it.
  EXPECT_EQ(assayonWithResult(one, propAnd(Discard{}, failing("x"))).reason(), "x");
  EXPECT_EQ(assayonWithResult(one, propAnd(expectFailure(true), true)).reason(),
            "expectFailure may not occur inside a conjunction");

  EXPECT_TRUE(isSuccess(assayonWithResult(one, propOr(true, failing("no")))));
  // An empty reason is left out of the joined text, so there is no trailing comma.
  EXPECT_EQ(assayonWithResult(one, propOr(failing("x"), failing(""))).reason(), "x");
  TestResult two = assayonWithResult(one, propOr(counterexample("l1", failing("x")), counterexample("l2", failing("y"))));
  EXPECT_EQ(two.reason(), "x, y");
  // The fold ends in a failed part of its own, whose empty line follows.
  EXPECT_EQ(two.output(), "*** Failed! x, y (after 1 test):\nl1\n\nl2\n\n");
  // In a disjunction a discard outweighs a failure, the reverse of the conjunction above.
  EXPECT_TRUE(assayonWithResult(quiet(), propOr(failing("x"), Discard{})).is<GaveUp>());
  EXPECT_EQ(assayonWithResult(one, propOr(expectFailure(failing("x")), true)).reason(),
            "expectFailure may not occur inside a disjunction");
  // With no parts a disjunction fails and a conjunction passes, the neutral values of or and and.
  EXPECT_FALSE(isSuccess(assayonWithResult(one, disjoin(std::vector<bool>{}))));
  EXPECT_TRUE(isSuccess(assayonWithResult(one, conjoin(std::vector<bool>{}))));
}

TEST(Combinators, EqualityAndChoice) {
  // The line shows the relation that really holds between the values, not the one the property
  // asked for.
  EXPECT_EQ(assayonWithResult(quiet(), propEq(1LL, 2LL)).failingTestCase(), std::vector<std::string>{"1 /= 2"});
  EXPECT_EQ(assayonWithResult(quiet(), propNe(1LL, 1LL)).failingTestCase(), std::vector<std::string>{"1 == 1"});
  EXPECT_TRUE(isSuccess(assayonWithResult(quiet(), propEq(1LL, 1LL))));
  // A test fails only when the left side is drawn, so this relies on that happening at least once
  // in the run. The line names the side taken.
  TestResult lhs = assayonWithResult(quiet(), propChoose(false, true));
  ASSERT_TRUE(lhs.is<Failure>());
  EXPECT_EQ(lhs.failingTestCase(), std::vector<std::string>{"LHS"});
  Args a = quiet();
  // The seed fixes the side as well, so the replay fails on its first test.
  a.replay = std::pair{lhs.usedSeed(), lhs.usedSize()};
  EXPECT_EQ(assayonWithResult(a, propChoose(false, true)).numTests(), 1);
}

TEST(Quantifiers, CandidateOrderAndLines) {
  // Two arguments: candidates shrink the first argument, then the second.
  std::vector<std::pair<long long, long long>> tried;
  auto prop = [&](long long a, long long b) {
    tried.emplace_back(a, b);
    // Only the first call of a run can fail. Later calls find more than one entry in tried and
    // pass, so no candidate is adopted and the whole first round of candidates gets recorded.
    return a + b < 3 || tried.size() > 1;
  };
  Args a = quiet();
  a.replay = std::pair{mkAssayonGen(5), 30LL};
  TestResult r = Success{};
  do {
    tried.clear();
    r = assayonWithResult(a, prop);
    // If the first test happened to pass, the run is of no use, so another seed is derived from
    // this one and the loop starts over with an empty record.
    a.replay->first = right(a.replay->first);
  } while (!r.is<Failure>() || tried.size() < 2);
  const auto [x, y] = tried[0];
  // No candidate failed, so the case reported is the one first drawn.
  EXPECT_EQ(r.failingTestCase(), (std::vector<std::string>{std::to_string(x), std::to_string(y)}));
  auto xs = platform::lazylist::toVector(shrink(x));
  auto ys = platform::lazylist::toVector(shrink(y));
  // One call for the original values plus one for each candidate; none is skipped or tried twice.
  ASSERT_EQ(tried.size(), 1 + xs.size() + ys.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(tried[1 + i], std::pair(xs[i], y));
  for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(tried[1 + xs.size() + i], std::pair(x, ys[i]));
  // Nested quantifiers shrink the outer value first; the lines read outer first.
  TestResult nested = assayonWithResult(
      quiet(), forAllShrink(sizeGen(), [](const long long& v) { return shrink(v); }, [](long long v) {
        return forAllShrink(sizeGen(), [](const long long& w) { return shrink(w); },
                            [v](long long) { return v < 3; });
      }));
  // Size 3 gives both quantifiers 3. The outer value cannot go lower without passing, while the
  // inner one plays no part in the failure and shrinks to 0.
  EXPECT_EQ(nested.failingTestCase(), (std::vector<std::string>{"3", "0"}));
  EXPECT_EQ(assayonWithResult(quiet(), counterexample("a", counterexample("b", false))).output(),
            "*** Failed! Falsified (after 1 test):\na\nb\n");
  // An optional: absent discards, present behaves as its content.
  EXPECT_TRUE(assayonWithResult(quiet(), std::optional<bool>()).is<GaveUp>());
  EXPECT_TRUE(assayonWithResult(quiet(), std::optional<bool>(false)).is<Failure>());
  // A false precondition never looks at its property.
  EXPECT_TRUE(assayonWithResult(quiet(), implies(false, [] { return discard<bool>(); })).is<GaveUp>());
  EXPECT_TRUE(assayonWithResult(quiet(), total([] { return std::vector<int>{1}; })).numTests() == 1);
}
