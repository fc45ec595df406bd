/*
 * Checks lazy cells, and the lazy lists built on them, from a single thread. Counters in the
 * makers show when work happens and that it happens once, while repeated reads show that a value
 * or an exception is kept. Other tests build cells that depend on themselves, which must end in an
 * error, and chains up to a million links long, which must be forced and freed without native
 * recursion.
 */
#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using platform::Lazy;
using platform::LazyList;
namespace ll = platform::lazylist;

namespace {

TEST(Lazy, MadeOnceAndShared) {
  int calls = 0;
  Lazy<std::string> a([&] {
    ++calls;
    return std::string("made");
  });
  EXPECT_FALSE(a.isMade());
  Lazy<std::string> b = a;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b.get(), "made");
  EXPECT_EQ(a.get(), "made");
  // Two separate cells could hold equal text; the same address shows that the copy b shares a's
  // storage.
  EXPECT_EQ(&a.get(), &b.get());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(a.isMade());
  EXPECT_TRUE(sameCell(a, b));
}

TEST(Lazy, FailingMakerRethrowsTheSameException) {
  int calls = 0;
  Lazy<int> a([&]() -> int {
    ++calls;
    throw std::runtime_error("boom");
  });
  const std::exception* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    try {
      (void)a.get();
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "boom");
      // Later rounds compare against this address: rethrowing the kept exception matches it,
      // making a new one would not.
      if (first == nullptr) first = &e;
      EXPECT_EQ(first, &e);
    }
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(a.isMade());
}

TEST(Lazy, FailurePropagatesThroughDependents) {
  Lazy<int> bad([]() -> int { throw std::runtime_error("inner"); });
  auto dep = Lazy<int>::after(bad, [](int x) { return x + 1; });
  EXPECT_THROW((void)dep.get(), std::runtime_error);
  EXPECT_THROW((void)dep.get(), std::runtime_error);
}

TEST(Lazy, SelfDependencyFails) {
  // A resumable cell that waits on itself.
  std::shared_ptr<std::optional<Lazy<int>>> self = std::make_shared<std::optional<Lazy<int>>>();
  *self = Lazy<int>::resumable([self]() -> platform::LazyStep<int> { return platform::LazyWait(**self); });
  // l keeps the cell reachable once self is emptied. The cycle runs from the cell to its maker, to
  // the maker's copy of self, and back to the cell.
  Lazy<int> l = **self;
  EXPECT_THROW((void)l.get(), platform::Error);
  self->reset();  // break the ownership cycle
}

TEST(Lazy, PlainMakerReadingItsOwnCellFails) {
  std::shared_ptr<std::optional<Lazy<int>>> self = std::make_shared<std::optional<Lazy<int>>>();
  *self = Lazy<int>([self] { return (**self).get() + 1; });
  Lazy<int> l = **self;
  EXPECT_THROW((void)l.get(), platform::Error);
  // A failed cell counts as made too, so isMade() tells that the outcome is settled, not that a
  // value exists.
  EXPECT_TRUE(l.isMade());
  self->reset();
}

TEST(Lazy, LongDependencyChainUsesNoNativeRecursion) {
  constexpr int n = 200000;
  Lazy<long long> l = Lazy<long long>::ready(0);
  for (int i = 0; i < n; ++i) l = Lazy<long long>::after(l, [](long long x) { return x + 1; });
  // Forcing the last cell has to work back through 200000 dependencies to the ready 0, then add
  // one for each link.
  EXPECT_EQ(l.get(), n);
}

TEST(Lazy, LongUnforcedChainDestroysIteratively) {
  constexpr int n = 1000000;
  Lazy<long long> l = Lazy<long long>::ready(0);
  for (int i = 0; i < n; ++i) l = Lazy<long long>::after(l, [](long long x) { return x + 1; });
  // dropped unforced at scope end
}

TEST(LazyList, InfiniteIterateIsLazy) {
  int calls = 0;
  auto nats = ll::iterate(
      [&](long long x) {
        ++calls;
        return x + 1;
      },
      0LL);
  EXPECT_EQ(calls, 0);
  std::vector<long long> ten = ll::toVector(ll::take(10, nats));
  EXPECT_EQ(ten, (std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Ten elements from the given 0 need nine steps; a tenth call would mean that take had forced a
  // cell past its end.
  EXPECT_EQ(calls, 9);
  // Memoised: walking again makes nothing new.
  EXPECT_EQ(ll::toVector(nats, 10), ten);
  EXPECT_EQ(calls, 9);
  EXPECT_EQ(ll::drop(3, nats).head(), 3);
  EXPECT_EQ(calls, 9);
}

TEST(LazyList, Operations) {
  auto xs = ll::fromVector(std::vector<int>{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(ll::toVector(ll::map([](int x) { return x * 10; }, xs)), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(ll::toVector(ll::filter([](int x) { return x % 2 == 0; }, xs)), (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(ll::filter([](int x) { return x > 9; }, xs).null());
  EXPECT_EQ(ll::toVector(ll::append(xs, ll::fromVector(std::vector<int>{7}))),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ll::toVector(ll::append(ll::nil<int>(), xs)).size(), 6u);
  EXPECT_EQ(ll::toVector(ll::take(3, ll::repeat(std::string("a")))), (std::vector<std::string>{"a", "a", "a"}));
  EXPECT_TRUE(ll::drop(10, xs).null());
  EXPECT_EQ(ll::toVector(xs, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(ll::toVector(xs, 0), std::vector<int>{});
  std::vector<int> walked;
  for (int x : xs) walked.push_back(x);
  EXPECT_EQ(walked.size(), 6u);
  EXPECT_THROW((void)ll::nil<int>().head(), platform::Error);
  EXPECT_THROW((void)ll::nil<int>().tail(), platform::Error);
}

TEST(LazyList, FilterOfInfiniteAndLazyAppend) {
  auto nats = ll::iterate([](long long x) { return x + 1; }, 0LL);
  // Matches lie 1000 elements apart, so the filter has to pass 999 rejected elements before each
  // one.
  auto odd = ll::filter([](long long x) { return x % 1000 == 999; }, nats);
  EXPECT_EQ(ll::toVector(odd, 3), (std::vector<long long>{999, 1999, 2999}));
  bool madeSecond = false;
  // append takes its second list as an unmade cell here, and madeSecond turns true only once the
  // walk passes -1.
  LazyList<long long>::Tail second([&] {
    madeSecond = true;
    return nats;
  });
  auto joined = ll::append(ll::fromVector(std::vector<long long>{-2, -1}), second);
  EXPECT_EQ(joined.tail().head(), -1);
  EXPECT_FALSE(madeSecond);
  EXPECT_EQ(ll::toVector(joined, 4), (std::vector<long long>{-2, -1, 0, 1}));
  EXPECT_TRUE(madeSecond);
}

TEST(LazyList, DeepMapAndAppendChainsForceIteratively) {
  constexpr int depth = 100000;
  auto nats = ll::iterate([](long long x) { return x + 1; }, 0LL);
  LazyList<long long> m = nats;
  // Each layer adds 1, so the head becomes 0 + 100000 and the second element 1 + 100000.
  for (int i = 0; i < depth; ++i) m = ll::map([](long long x) { return x + 1; }, m);
  EXPECT_EQ(m.head(), depth);
  EXPECT_EQ(m.tail().head(), depth + 1);

  LazyList<int> a = ll::fromVector(std::vector<int>{0, 1});
  // The first list ends up under 100000 nested appends. After its own 0 and 1 comes the first
  // appended element, i = 0.
  for (int i = 0; i < depth; ++i) a = ll::append(a, ll::fromVector(std::vector<int>{i}));
  EXPECT_EQ(a.tail().head(), 1);
  EXPECT_EQ(a.tail().tail().head(), 0);
}

TEST(LazyList, DestroyingAMillionForcedCells) {
  auto nats = ll::iterate([](long long x) { return x + 1; }, 0LL);
  // nats still holds the first cell, so the whole run that drop forces stays alive until the
  // assignment below.
  EXPECT_EQ(ll::drop(1000000, nats).head(), 1000000);
  nats = LazyList<long long>();  // the forced million cells go here
  auto big = ll::fromVector(std::vector<int>(1000000, 7));
  EXPECT_EQ(big.head(), 7);
}

}  // namespace
