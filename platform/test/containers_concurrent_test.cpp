#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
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

// Consuming updates on versions that other threads hold: each thread's
// in-place changes stay in nodes it alone owns (for integer maps, leaves and
// branches alike).
namespace {
template <class M>
void consumingUpdatesOfSharedMaps() {
  M base;
  for (int i = 0; i < 5000; ++i) base = std::move(base).insert(i, i);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([base, t] {
      M mine = base;  // shared with the other threads until changed
      for (int i = 0; i < 5000; ++i) {
        mine = std::move(mine).insert(i, -t);
        if (i % 3 == 0) mine = std::move(mine).delete_(i);
        EXPECT_EQ(*base.find(i), i);
      }
      EXPECT_EQ(mine.size(), 5000 - 1667);
      EXPECT_EQ(*mine.find(1), -t);
    });
  }
  for (auto& th : ts) th.join();
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(*base.find(i), i);
}
}  // namespace

TEST(Containers, ConsumingUpdatesOfSharedHashMaps) { consumingUpdatesOfSharedMaps<platform::HashMap<int, int>>(); }
TEST(Containers, ConsumingUpdatesOfSharedIntMaps) { consumingUpdatesOfSharedMaps<platform::IntMap<int>>(); }

// Hash maps built on one thread are read and dropped on others while one
// thread consumes a copy: the nodes a thread frees join that thread's node
// cache, the nodes it takes from its cache are its own, and no version
// another thread holds changes.
namespace {
template <class K>
K keyOf(int i) {
  if constexpr (std::is_same_v<K, std::string>) {
    std::string s = "k";
    s += std::to_string(i);
    return s;
  } else if constexpr (std::is_same_v<K, std::pair<std::string, std::string>>) {
    return {"site-" + std::to_string(i % 50), "code-" + std::to_string(i)};
  } else {
    return static_cast<K>(i);
  }
}
template <class K>
void hashMapsAcrossThreads() {
  using H = platform::HashMap<K, int>;
  static constexpr int n = 3000;
  for (int round = 0; round < 3; ++round) {
    H built;
    for (int i = 0; i < n; ++i) built = std::move(built).insert(keyOf<K>(i), i);
    H kept = built.insert(keyOf<K>(-1), -1);
    std::vector<std::thread> ts;
    for (int t = 0; t < 3; ++t) {
      ts.emplace_back([h = built, t] {
        for (int i = 0; i < n; ++i) EXPECT_EQ(*h.find(keyOf<K>(i)), i);
        H derived = h.delete_(keyOf<K>(t)).insert(keyOf<K>(n + t), t);
        EXPECT_EQ(derived.size(), n);
      });  // h and derived are dropped on this thread
    }
    ts.emplace_back([mine = built] {
      H m = mine;  // shared with the readers until changed
      for (int i = 0; i < n; ++i) {
        m = std::move(m).insert(keyOf<K>(i), -i);
        if (i % 2 == 0) m = std::move(m).delete_(keyOf<K>(i));
      }
      EXPECT_EQ(m.size(), n / 2);
      EXPECT_EQ(*m.find(keyOf<K>(1)), -1);
    });
    built = H();  // the readers hold the last references now
    for (auto& th : ts) th.join();
    EXPECT_EQ(kept.size(), n + 1);
    for (int i = 0; i < n; ++i) ASSERT_EQ(*kept.find(keyOf<K>(i)), i);
  }
}
}  // namespace

TEST(Containers, HashMapsBuiltOnOneThreadReadDroppedAndConsumedOnOthers) {
  hashMapsAcrossThreads<long long>();
  hashMapsAcrossThreads<std::string>();
  hashMapsAcrossThreads<std::pair<std::string, std::string>>();
}

// Consuming pushes on copies of one sequence in several threads: each
// thread's buffers are its own once it has pushed.
TEST(Containers, ConsumingPushesOfSharedSequences) {
  using S = platform::Seq<int>;
  S base;
  for (int i = 0; i < 1000; ++i) base = std::move(base).pushBack(i).pushFront(-i);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([base, t] {
      S mine = base;
      std::deque<int> ref(base.begin(), base.end());
      for (int i = 0; i < 3000; ++i) {
        mine = std::move(mine).pushBack(t).pushFront(t).update(i % 2000, t);
        ref.push_back(t);
        ref.push_front(t);
        ref[static_cast<std::size_t>(i % 2000)] = t;
      }
      EXPECT_EQ(mine.toList(), std::vector<int>(ref.begin(), ref.end()));  // no place was taken by another thread
      EXPECT_EQ(mine.size(), 2000 + 6000);
      EXPECT_EQ(*mine.back(), t);
      EXPECT_EQ(base.size(), 2000);
      EXPECT_EQ(*base.back(), 999);
      EXPECT_EQ(*base.front(), -999);
    });
  }
  for (auto& th : ts) th.join();
  EXPECT_EQ(base.index(1000), 0);
}

namespace {
struct Counted {
  static inline std::atomic<int> live{0};
  int v;
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& o) : v(o.v) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
}  // namespace

// Persistent pushes onto one version in several threads (its chunks are
// another thread's), the versions dropped on the main thread in another
// order than they were made: each keeps its elements, and once all are gone
// so are the elements.
TEST(Containers, PersistentPushesAcrossThreadsFreeEverything) {
  using S = platform::Seq<Counted>;
  {
    S base;
    for (int i = 0; i < 300; ++i) base = base.pushBack(Counted(i));
    std::vector<std::vector<S>> made(4);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t) {
      ts.emplace_back([&base, &made, t] {
        S s = base;
        for (int i = 0; i < 2000; ++i) {
          s = i % 3 ? s.pushBack(Counted(t * 10000 + i)) : s.pushFront(Counted(-t * 10000 - i));
          if (i % 100 == 0) made[static_cast<std::size_t>(t)].push_back(s);
        }
      });
    }
    for (auto& th : ts) th.join();
    ASSERT_TRUE(base.valid());
    ASSERT_EQ(base.size(), 300);
    for (int i = 0; i < 300; i += 7) ASSERT_EQ(base.index(i).v, i);
    for (int t = 0; t < 4; ++t) {
      auto& vs = made[static_cast<std::size_t>(t)];
      ASSERT_EQ(vs.size(), 20u);
      for (std::size_t k = 0; k < vs.size(); ++k) {
        const S& v = vs[k];
        int i = static_cast<int>(k) * 100;
        ASSERT_TRUE(v.valid());
        ASSERT_EQ(v.size(), 301 + i);
        ASSERT_EQ(v.front()->v, -t * 10000 - (i - i % 3));  // the last front push
        ASSERT_EQ(v.back()->v, i % 3 ? t * 10000 + i : i == 0 ? 299 : t * 10000 + i - 1);
        ASSERT_EQ(v.index(i / 3 + 1).v, 0);  // base's first, behind the front pushes
      }
    }
    for (std::size_t k = 0; k < 20; ++k)
      for (auto& vs : made) vs[(k * 7) % 20] = S();
    base = S();
  }
  EXPECT_EQ(Counted::live.load(), 0);
}

// Persistent pushes onto versions whose chunks another thread keeps growing
// in place: the other threads copy the shared buffers, so no place is taken
// twice and every version keeps its elements.
TEST(Containers, PushesBesideTheChunksOwnThread) {
  using S = platform::Seq<int>;
  S base;
  for (int i = 0; i < 100; ++i) base = base.pushBack(i).pushFront(-i);
  std::atomic<bool> go{false};
  std::vector<std::thread> ts;
  std::vector<S> ends(4);
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      S s = base;
      std::deque<int> ref(base.begin(), base.end());
      for (int i = 0; i < 3000; ++i) {
        s = i % 4 ? s.pushBack(t * 10000 + i) : s.pushFront(t * 10000 + i);
        i % 4 ? ref.push_back(t * 10000 + i) : ref.push_front(t * 10000 + i);
      }
      EXPECT_TRUE(s.valid());
      EXPECT_EQ(s.toList(), std::vector<int>(ref.begin(), ref.end()));
      ends[static_cast<std::size_t>(t)] = s;
    });
  }
  // This thread made base's chunks: its pushes grow them in place meanwhile.
  go.store(true);
  S mine = base;
  for (int i = 0; i < 3000; ++i) mine = i % 2 ? mine.pushBack(-7) : mine.pushFront(-7);
  for (auto& th : ts) th.join();
  EXPECT_EQ(mine.size(), 200 + 3000);
  for (int x : mine.take(1500)) ASSERT_EQ(x, -7);
  EXPECT_EQ(mine.index(1500), -99);
  EXPECT_EQ(base.size(), 200);
  EXPECT_EQ(*base.back(), 99);
  EXPECT_EQ(*base.front(), -99);
  for (const S& e : ends) EXPECT_EQ(e.size(), 200 + 3000);

  // Rounds of pushes started together onto one fresh version, on this
  // thread and others: each gets its own last element.
  std::atomic<int> round{-1}, done{0};
  std::atomic<int> bad{0};
  S shared;
  std::vector<std::thread> rs;
  for (int t = 1; t <= 3; ++t) {
    rs.emplace_back([&, t] {
      for (int r = 0; r < 300; ++r) {
        while (round.load() < r) std::this_thread::yield();
        S v = shared.pushBack(t);
        if (*v.back() != t || v.size() != shared.size() + 1) ++bad;
        done.fetch_add(1);
      }
    });
  }
  for (int r = 0; r < 300; ++r) {
    shared = S().pushBack(r).pushBack(r);
    done.store(0);
    round.store(r);
    S v = shared.pushBack(0);
    if (*v.back() != 0 || v.size() != 3) ++bad;
    while (done.load() < 3) std::this_thread::yield();
  }
  for (auto& th : rs) th.join();
  EXPECT_EQ(bad.load(), 0);
}
