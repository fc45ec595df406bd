// A map consumed on one thread (deletes and inserts that change in place
// what it alone holds) while three other threads read copies taken from it
// along the way: the copies never change, whatever the consuming thread
// does to the nodes they share.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

template <class M>
void consumeWhileCopiesAreRead(const char* form) {
  SCOPED_TRACE(form);
  using V = typename M::mapped_type;
  const auto val = [](long long i, char tag) -> V {
    if constexpr (std::is_same_v<V, std::string>)
      return tag + std::to_string(i);
    else
      return i * 256 + tag;
  };
  constexpr int kReaders = 3;
  constexpr long long kKeys = 4000;
  M m;
  for (long long i = 0; i < kKeys; ++i) m = std::move(m).insert(i, val(i, 'v'));
  // One copy per reader, each taken after another run of consuming
  // deletes, so that each shares another part of the consumed map.
  std::vector<M> copies;
  std::vector<std::vector<std::pair<long long, V>>> expected;
  long long next = 0;
  for (int r = 0; r < kReaders; ++r) {
    for (long long j = 0; j < 300; ++j, next += 7) m = std::move(m).delete_(next % kKeys);
    copies.push_back(m);
    expected.push_back(m.toList());
  }
  std::latch start(kReaders + 1);
  std::vector<int> same(kReaders, 1);  // one element per reader
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, at = static_cast<std::size_t>(r)] {
      start.arrive_and_wait();
      for (int round = 0; round < 20; ++round) {
        if (copies[at].toList() != expected[at]) same[at] = 0;
        for (const auto& [k, v] : expected[at])
          if (copies[at].lookup(k) != v) same[at] = 0;
      }
    });
  start.arrive_and_wait();
  // The consuming thread: every key deleted, new ones entered, values
  // replaced, all on nodes the copies may share.
  for (long long i = 0; i < kKeys; ++i) {
    m = std::move(m).delete_((i * 13) % kKeys);
    if (i % 3 == 0) m = std::move(m).insert(kKeys + i, val(i, 'n'));
    if (i % 5 == 0) m = std::move(m).insert(kKeys + i - i % 3, val(i, 'r'));
  }
  for (auto& t : readers) t.join();
  for (std::size_t r = 0; r < kReaders; ++r) {
    EXPECT_TRUE(same[r]) << "reader " << r;
    EXPECT_EQ(copies[r].toList(), expected[r]);
  }
  for (long long i = 0; i < kKeys; ++i) EXPECT_FALSE(m.member(i));
}

TEST(ConsumeConcurrent, CopiesReadOnThreeThreadsWhileTheMapIsConsumed) {
  consumeWhileCopiesAreRead<braidmap::seq::BraidMap<long long, std::string>>("seq");
  consumeWhileCopiesAreRead<braidmap::intmap::BraidMap<long long, std::string>>("intmap");
  consumeWhileCopiesAreRead<braidmap::intmap::BraidMap<long long, long long>>("intmap, long long");
}

}  // namespace
