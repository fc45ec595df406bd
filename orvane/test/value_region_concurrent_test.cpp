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

// Objects of one document, and maps changed from them, dropped on several
// threads at once while the document itself is dropped.
TEST(RegionConcurrent, ChangedMapsDroppedOnManyThreads) {
  std::string s = "[";
  for (int i = 0; i < 1000; ++i) {
    s += i ? "," : "";
    s += "{\"a\":" + std::to_string(i) + ",\"b\":[\"t\",{\"c\":null}],\"d\":{\"e\":" + std::to_string(i) + "}}";
  }
  s += "]";
  for (int round = 0; round < 5; ++round) {
    std::vector<std::vector<ValueMap>> parts(4);
    std::vector<std::thread> ts;
    {
      const ParseResult r = jsonEOF_().runStrict(s);
      ASSERT_TRUE(r.ok);
      const ValueVector& xs = *r.value.asArray();
      for (long long i = 0; i < xs.size(); ++i) {
        const ValueMap& m = *xs[static_cast<std::size_t>(i)].asObject();
        parts[static_cast<std::size_t>(i % 4)].push_back(i % 2 ? keymap::delete_(Key("b"), m) : keymap::insert(Key("z"), xs[0], m));
      }
      for (auto& p : parts) {
        ts.emplace_back([&p] {
          long long sum = 0;
          for (const ValueMap& m : p) sum += *m.toMap().lookup(Key("a"))->asNumber()->toBounded<long long>();
          EXPECT_GT(sum, 0);
          p.clear();
        });
      }
    }
    for (auto& t : ts) t.join();
  }
}

}  // namespace
