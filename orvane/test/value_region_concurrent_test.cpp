// Nodes of one parsed document dropped on several threads at once: each
// region chunk is freed exactly once, after its last node.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

TEST(RegionConcurrent, SubValuesDroppedOnManyThreads) {
  std::string s = "[";
  for (int i = 0; i < 2000; ++i) {
    if (i) s += ',';
    s += '[';
    s += std::to_string(i);
    s += ",\"s\",{\"k\":";
    s += std::to_string(i);
    s += "}]";
  }
  s += "]";
  for (int round = 0; round < 5; ++round) {
    std::vector<std::vector<Value>> parts(4);
    {
      const ParseResult r = jsonEOF_().runStrict(s);
      ASSERT_TRUE(r.ok);
      const ValueVector& xs = *r.value.asArray();
      for (long long i = 0; i < xs.size(); ++i) parts[static_cast<std::size_t>(i) % 4].push_back(xs[static_cast<std::size_t>(i)]);
    }
    std::vector<std::thread> ts;
    for (auto& p : parts) {
      ts.emplace_back([&p] {
        long long sum = 0;
        for (const Value& v : p) sum += *v.asArray()->at(0).asNumber()->toBounded<long long>();
        EXPECT_GT(sum, 0);
        p.clear();
      });
    }
    for (auto& t : ts) t.join();
  }
}

}  // namespace
