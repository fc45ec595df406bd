// A value built on demand, first used by several threads at once: every
// thread sees the same made nodes.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

TEST(OnDemandConcurrent, FirstUseFromManyThreads) {
  std::string doc = "[";
  for (int i = 0; i < 200; ++i) doc += std::string(i ? "," : "") + R"({"s":"text","n":1.5e3,"a":[1,"x"]})";
  doc += "]";
  const Value expected = jsonEOF_().runStrict(doc).value;
  for (int round = 0; round < 5; ++round) {
    const ParseResult r = jsonEOF().runStrict(doc);
    ASSERT_TRUE(r.ok);
    std::vector<const internal::ValueNode*> seen(4, nullptr);
    std::vector<int> equal(4, 0);  // not vector<bool>: its bits share words
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        const ValueVector* elems = r.value.asArray();
        seen[t] = (*elems)[0].node();
        equal[t] = r.value == expected ? 1 : 0;
      });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(equal[t], 1);
      EXPECT_EQ(seen[t], seen[0]);
    }
  }
}

}  // namespace
