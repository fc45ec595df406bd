#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace orvane;

namespace {

// Threads share one value, read it, build on it and drop their copies in
// any order; the shared empty array is first made from several threads.
TEST(ValueConcurrent, SharedValuesAcrossThreads) {
  Value shared = Null();
  for (int i = 0; i < 2000; ++i)
    shared = object({{"n", Number(platform::Decimal(i))}, {"next", Array(ValueVector{shared, Bool(i % 2 == 0)})}});
  const std::uint64_t h = platform::hash(shared);
  const std::string shown = platform::show(shared);

  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t, copy = shared] {
      int good = 0;
      for (int r = 0; r < 20; ++r) {
        Value mine = Array(ValueVector{copy, emptyArray(), Bool(r % 2 == 0)});
        const ValueVector* a = mine.asArray();
        if (a && (*a)[0] == copy && platform::hash((*a)[0]) == h && isEmptyArray((*a)[1])) ++good;
      }
      if (platform::show(copy) == shown) ++good;
      ok[static_cast<std::size_t>(t)] = good;
    });
  }
  shared = Null();  // the threads' copies keep the tree alive
  for (auto& th : threads) th.join();
  for (int g : ok) EXPECT_EQ(g, 21);
}

}  // namespace
