// A container of the user's own takes part in the interfaces through a tag,
// TagOf and three specialisations (the example of the design notes).

#include <platform/functional/functor.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

template <class A>
struct Bag {
  std::vector<A> items;
};

// A tag stands for the template itself: apply<B> builds the bag at another element type, and TagOf
// below goes the other way, from Bag<A> to the tag and A.
struct BagTag {
  template <class A>
  using apply = Bag<A>;
};
template <class A>
struct platform::TagOf<Bag<A>> {
  using type = BagTag;
  using arg = A;
};

template <>
struct platform::Functor<BagTag> {
  // g is applied in item order into a bag that starts empty, so an empty bag stays empty. The
  // front() call is inside decltype and is never evaluated.
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<decltype(g(x.items.front()))>;
    Bag<B> out;
    for (const auto& a : x.items) out.items.push_back(g(a));
    return out;
  }
};
template <>
struct platform::Foldable<BagTag> {
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    for (const auto& a : x.items) g(a);
  }
};
template <>
struct platform::Traversable<BagTag> {
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    using B = platform::EffectValue<std::invoke_result_t<G&, const platform::TagArg<X>&>>;
    // Step i applies g to item i. The lambda captures g and x by reference, so both must be alive
    // whenever a step runs.
    auto m = platform::sequenceStepsIn<E, B>(x.items.size(), [&](std::size_t i) { return g(x.items[i]); });
    return platform::Effect<E>::map([](std::vector<B>&& v) { return Bag<B>{std::move(v)}; }, std::move(m));
  }
};

TEST(UserContainer, TakesPartThroughItsTag) {
  const Bag<int> b{{1, 2, 3}};
  EXPECT_EQ(platform::fmap([](int x) { return x * 2; }, b).items, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(platform::toList(b), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(platform::foldr([](int x, platform::Deferred<std::string> r) { return std::to_string(x) + r(); },
                            std::string(), b),
            "123");
  EXPECT_EQ(platform::foldl([](platform::Deferred<int> acc, int x) { return acc() * 10 + x; }, 0, b), 123);
  // Runs from the last item: 3, then 32, then 321.
  EXPECT_EQ(platform::foldr_([](int x, int acc) { return acc * 10 + x; }, 0, b), 321);
  EXPECT_EQ(platform::length(b), 3);
  int calls = 0;
  // The step ignores its deferred rest, so the fold stops at item 1 and the counter stays at 1.
  EXPECT_EQ(platform::foldr([&](int x, platform::Deferred<int>) { ++calls; return x; }, 0, b), 1);
  EXPECT_EQ(calls, 1);
  const auto t = platform::traverse([](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }, b);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->items, b.items);
}
