#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

// Several threads use one deferred value first at the same moment: its
// making runs once and every thread sees the same node, or the same failure.
TEST(ValueConcurrent, DeferredFirstUseMakesOnce) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> runs{0};
    std::atomic<bool> go{false};
    const bool fails = round % 5 == 4;
    Value inner = internal::deferred([&runs] {
      runs.fetch_add(1);
      return String("inner");
    });
    Value d = internal::deferred({inner}, [&runs, fails, inner] {
      runs.fetch_add(1);
      if (fails) throw std::runtime_error("no");
      return Array(ValueVector{inner, Null()});
    });
    std::vector<const internal::ValueNode*> seen(6, nullptr);
    std::vector<int> failures(6, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        try {
          seen[t] = d.node();
        } catch (const std::runtime_error&) {
          failures[t] = 1;
        }
      });
    go.store(true);
    for (auto& th : threads) th.join();
    EXPECT_EQ(runs.load(), 2);
    for (std::size_t t = 0; t < seen.size(); ++t) {
      EXPECT_EQ(failures[t], fails ? 1 : 0);
      EXPECT_EQ(seen[t], seen[0]);
    }
    if (!fails) {
      EXPECT_EQ(d, Array(ValueVector{String("inner"), Null()}));
    }
  }
}

// Threads make different values that share deferred parts (a lattice of
// dependencies): every shared part is made once and nobody waits forever.
TEST(ValueConcurrent, SharedDependenciesAcrossThreads) {
  constexpr int width = 8, levels = 40;
  std::vector<std::atomic<int>> runs(width * levels);
  std::vector<Value> below(width, Null());
  for (int level = 0; level < levels; ++level) {
    std::vector<Value> here;
    for (int i = 0; i < width; ++i) {
      const Value a = below[static_cast<std::size_t>(i)], b = below[static_cast<std::size_t>((i + 1) % width)];
      std::atomic<int>* counter = &runs[static_cast<std::size_t>(level * width + i)];
      here.push_back(internal::deferred({a, b}, [a, b, counter] {
        counter->fetch_add(1);
        return Array(ValueVector{a, b});
      }));
    }
    below = std::move(here);
  }
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::vector<Tag> tags(width);
  for (int t = 0; t < width; ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      tags[static_cast<std::size_t>(t)] = below[static_cast<std::size_t>(t)].tag();
    });
  go.store(true);
  for (auto& th : threads) th.join();
  for (Tag t : tags) EXPECT_EQ(t, Tag::Array);
  for (auto& r : runs) EXPECT_EQ(r.load(), 1);
}

// One decoding computation run and dropped by several threads at once.
TEST(ValueConcurrent, SharedDecodingComputation) {
  using P = Parser<long long>;
  P p = mfix<long long>([](MfixValue<long long>) {
    return label(fail<long long>("left"), JSONPathElement::Key("a")) | label(P::pure(3), Index(1));
  });
  for (int i = 0; i < 200; ++i) p = bind(p, [](long long x) { return P::pure(x + 1); });
  const P failing = label(seqRight(p, fail<long long>("end")), JSONPathElement::Key("z"));
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (std::size_t t = 0; t < ok.size(); ++t)
    threads.emplace_back([&ok, t, p, failing] {
      int good = 0;
      for (int r = 0; r < 50; ++r) {
        const auto a = iparse([](const P& q) { return q; }, p);
        const auto b = parseEither([](const P& q) { return q; }, failing);
        if (a == IResult<long long>::pure(203) && b.isLeft() && b.left() == "Error in $.z: end") ++good;
      }
      ok[t] = good;
    });
  p = P();
  for (auto& th : threads) th.join();
  for (int g : ok) EXPECT_EQ(g, 50);
}

}  // namespace
