// The views of one tape document made by eight threads at once: every
// thread sees the same view of each value (made once, installed by
// compare-and-swap, no lock), and the same answers; copies and drops of its
// sub-values on all threads leave the document's count whole.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

// Every view of v, in order: the addresses the accessors give (a number's
// node for numbers), and a sum of what they read; the sub-values copied out and dropped on the way.
void visit(const Value& v, std::vector<const void*>& seen, std::uint64_t& sum) {
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    if (const ValueMap* m = x->asObject()) {
      seen.push_back(m);
      for (const auto& [k, member] : *m) {
        const Value copy = member;  // counted, then dropped
        sum += k.unKey().size();
        todo.push_back(m->find(k));
      }
    } else if (const ValueVector* a = x->asArray()) {
      seen.push_back(a);
      for (const Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      seen.push_back(t);
      sum += t->size();
    } else if (const auto d = x->asNumber()) {
      // (asNumber reads a number in place; the view a reader of its node
      // gets is made once like the others.)
      seen.push_back(x->node());
      sum += static_cast<std::uint64_t>(d->base10Exponent()) + static_cast<std::uint64_t>(d->coefficient().toLongLong().value_or(7));
    }
  }
}

TEST(TapeConcurrent, EightThreadsMakeTheSameViews) {
  const std::string text = suite_test::readFile(std::string(SUITE_DATA_DIR) + "/json-corpus/twitter.json");
  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<const void*>> seen(8);
    std::vector<std::uint64_t> sums(8, 0);
    std::vector<std::string> out(8);
    {
      const ParseResult r = jsonEOF_().runStrict(text);
      ASSERT_TRUE(r.ok);
      std::atomic<int> ready{0};
      std::vector<std::thread> ts;
      for (std::size_t i = 0; i < 8; ++i) {
        ts.emplace_back([&, i] {
          const Value mine = r.value;
          ready.fetch_add(1);
          while (ready.load() < 8) {
          }
          visit(mine, seen[i], sums[i]);
          platform::Sink s(64);
          builder::encodeToBuilder(s, mine);
          out[i] = s.finish().toStrict().toString();
        });
      }
      for (auto& t : ts) t.join();
    }
    for (std::size_t i = 1; i < 8; ++i) {
      EXPECT_EQ(seen[i], seen[0]);
      EXPECT_EQ(sums[i], sums[0]);
      EXPECT_EQ(out[i], out[0]);
    }
    EXPECT_GT(seen[0].size(), 5000u);
  }
}

}  // namespace
