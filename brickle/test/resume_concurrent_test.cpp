/*
 * Feeds one suspended Get result from four threads at once and checks that no feed disturbs
 * another.
 */
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include <thread>

using namespace brickle;
using platform::Bytes;

// One suspended list read, resumed from several threads at once: every
// resumption continues independently from the same shared point.
TEST(ResumeConcurrent, SharedPartial) {
  using Value = std::vector<std::pair<std::string, std::int64_t>>;
  Value v;
  for (int i = 0; i < 300; ++i) v.emplace_back("item" + std::to_string(i), i * 3);
  const Bytes b = encode(v);
  const Result<Value> half = runGetPartial(Serialize<Value>::get(), b.take(b.size() / 2));
  ASSERT_TRUE(half.isPartial());
  std::vector<std::thread> ts;
  // Each thread touches only its own slot, so the counters need no lock.
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int k = 0; k < 5; ++k) {
        Result<Value> r = half.feed(b.drop(b.size() / 2));
        if (r.isDone() && r.value() == v) ++ok[static_cast<std::size_t>(t)];
        Result<Value> cut = half.feed(Bytes());
        // Feeding empty Bytes must end in failure. Otherwise the slot drops to -1000, and the
        // remaining rounds cannot bring it back to 5.
        if (!cut.isFail()) ok[static_cast<std::size_t>(t)] = -1000;
      }
    });
  for (auto& t : ts) t.join();
  for (int n : ok) EXPECT_EQ(n, 5);
}
