// Properties written as sequences of steps, and the feature search.
#include <Test/Assayon/Features.hpp>
#include <Test/Assayon/Monadic.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include "runner_args.hpp"

using namespace assayon;

namespace {
using runner_args::quiet;
using runner_args::sizeGen;
}  // namespace

TEST(Monadic, StepsPicksAndStops) {
  EXPECT_TRUE(isSuccess(assayonWithResult(quiet(), monadicIO([](PropertyM&) { return true; }))));
  // Counts the runs that get past the assertion. The sizes 0 to 4 pass it, and the run with 5
  // stops there, so the count is 5 and the later pick is not reached.
  int later = 0;
  TestResult r = assayonWithResult(quiet(), monadicIO([&](PropertyM& m) {
                                     long long a = m.pick(sizeGen());
                                     m.monitor([](Property p) { return counterexample("x", p); });
                                     long long b = m.pick(pure(a + 100));
                                     m.assert_(a < 5);
                                     ++later;
                                     m.pick(pure(0LL));
                                     return b > 0;
                                   }));
  ASSERT_TRUE(r.is<Failure>());
  EXPECT_EQ(r.reason(), "Assertion failed");
  // Picked values and the monitor's text appear in the order of the steps.
  EXPECT_EQ(r.failingTestCase(), (std::vector<std::string>{"5", "x", "105"}));
  // Picked values are not shrunk. The second one, 105, could be lowered with the first still at 5
  // and the assertion still failing, yet no shrink is counted.
  EXPECT_EQ(r.numShrinks(), 0);
  EXPECT_EQ(later, 5);
  // A false precondition discards; fail ends with its reason.
  EXPECT_TRUE(assayonWithResult(quiet(), monadicIO([](PropertyM& m) {
                // The precondition is false in every case, so the run gives up without ever
                // failing.
                m.pre(false);
                return true;
              })).is<GaveUp>());
  EXPECT_EQ(assayonWithResult(quiet(), monadicST([](PropertyM& m) -> bool { m.fail("nope"); })).reason(), "nope");
  // Host actions: an exception fails the test, the discard signal discards it.
  TestResult boom = assayonWithResult(quiet(), monadicIO([](PropertyM& m) {
                                        return m.run([]() -> bool { throw ErrorCall("io"); });
                                      }));
  EXPECT_EQ(boom.reason(), "Exception: 'io'");
  EXPECT_TRUE(assayonWithResult(quiet(), monadicIO([](PropertyM& m) {
                return m.run([]() -> bool { return discard<bool>(); });
              })).is<GaveUp>());
  // Local-state sequences see the same steps.
  TestResult st = assayonWithResult(quiet(), monadicST([](PropertyM& m) {
                                      long long v = m.pick(sizeGen());
                                      long long w = m.run([&] { return v * 2; });
                                      return w < 20;
                                    }));
  // Doubling first reaches the limit of 20 at 10, and that picked value is the one reported, not
  // the result of run.
  EXPECT_EQ(st.failingTestCase(), std::vector<std::string>{"10"});
}

TEST(Features, OneExamplePerFeature) {
  Args a = quiet();
  // A fixed replay seed makes the search find the same examples on every run.
  a.replay = std::pair{mkAssayonGen(2), 0LL};
  testing::internal::CaptureStdout();
  TestResult plain = labelledExamplesWithResult(a, forAllBlind(sizeGen(), [](long long) { return true; }));
  // This property carries no labels, so there are no examples to show and only the summary is
  // printed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "+++ OK, passed 100 tests.\n");
  EXPECT_TRUE(isSuccess(plain));

  // A value can carry two features at once: 95 is both large and huge, and 60 is just large.
  auto sized = [](long long x) { return label(x < 50 ? "small" : "large", classify(x > 90, "huge", true)); };
  a.chatty = true;
  testing::internal::CaptureStdout();
  TestResult r = labelledExamplesWithResult(a, forAllShrink(sizeGen(), [](const long long& x) { return shrink(x); }, sized));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(isSuccess(r));
  // Examples are shrunk as far as their feature allows: 0 is the least small value, 50 the first
  // that is large and 91 the first above 90.
  EXPECT_EQ(out.substr(0, 30), "*** Found example of small\n0\n\n");
  EXPECT_NE(out.find("*** Found example of large\n50\n\n"), std::string::npos);
  EXPECT_NE(out.find("*** Found example of huge\n91\n\n"), std::string::npos);
  EXPECT_NE(out.find("+++ OK, passed 100 tests:\n"), std::string::npos);
  // A failure of its own ends the search with that failure.
  a.chatty = false;
  testing::internal::CaptureStdout();
  TestResult f = labelledExamplesWithResult(a, false);
  // The failure report reaches standard output although chatty is off.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** Failed! Falsified (after 1 test):\n");
  EXPECT_TRUE(f.is<Failure>());
  // Labels and classes merge into one set, so b, present in both, appears once.
  EXPECT_EQ(features({"a", "b"}, {"b", "c"}), (FeatureSet{"a", "b", "c"}));
}
