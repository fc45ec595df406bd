#include <platform/hashmap.hpp>
#include <platform/ordmap.hpp>
#include <platform/vector.hpp>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Threads read and derive new versions from shared versions at once; the
// shared versions stay intact and every node is freed exactly once.
TEST(Containers, ConcurrentReadersAndWritersOfSharedVersions) {
  using M = platform::OrdMap<int, int>;
  using H = platform::HashMap<int, int>;
  std::vector<std::pair<int, int>> xs;
  for (int i = 0; i < 2000; ++i) xs.push_back({i, i});
  M m = M::fromList(xs);
  H h = H::fromList(xs);
  platform::Vector<M> shared{m, m.insert(-1, -1)};
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([m, h, shared, t] {
      M local = m;
      H hl = h;
      for (int i = 0; i < 2000; ++i) {
        local = local.insert(i, t).delete_((i * 7) % 2000);
        hl = hl.insert(i, t).delete_((i * 11) % 2000);
        EXPECT_EQ(*m.lookup(i), i);
        EXPECT_EQ(*h.lookup(i), i);
      }
      M u = local.union_(shared[1]);
      EXPECT_TRUE(u.member(-1));
    });
  }
  for (auto& th : ts) th.join();
  EXPECT_EQ(m.size(), 2000);
  EXPECT_EQ(h.size(), 2000);
  EXPECT_EQ(*m.lookup(5), 5);
}
