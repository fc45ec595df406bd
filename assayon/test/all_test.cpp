// Running the registered properties of a file, with their banners.
#include <Test/Assayon/All.hpp>

#include <gtest/gtest.h>

using namespace assayon;

namespace {
bool prop_positive(long long x) { return x * x >= 0; }
ASSAYON_PROPERTY(prop_positive)
const Discard prop_discards{};
ASSAYON_PROPERTY(prop_discards)
}  // namespace

TEST(All, RunsEveryRegisteredPropertyWithBanners) {
  const LabelledProperties ps = allProperties();
  ASSERT_EQ(ps.size(), 2U);
  EXPECT_EQ(ps[0].first, std::string("prop_positive from ") + __FILE__ + ":10");
  EXPECT_EQ(ps[1].first, std::string("prop_discards from ") + __FILE__ + ":12");
  testing::internal::CaptureStdout();
  const bool all = assayonAll();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(all);  // the second gives up
  EXPECT_EQ(out, "=== " + ps[0].first + " ===\n+++ OK, passed 100 tests.\n\n=== " + ps[1].first +
                     " ===\n*** Gave up! Passed only 0 tests; 1 discarded tests.\n\n");
  // Another file's registry is empty: nothing runs and all passed.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(assayonAll("elsewhere.cpp"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(runAssayonAll({}, [](const Property& p) { return assayonResult(p); }));
}
