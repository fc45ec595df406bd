/*
 * Checks the bounds-indexed arrays and the zero-based SmallArray through their public calls. The
 * tests build small arrays from lists, functions or index-value pairs, then compare sizes,
 * elements, indices and text forms with values worked out by hand. They also pin the edges: index
 * types at their extremes, bounds that hold nothing, and the exact messages of failures. Each test
 * makes its own arrays, so the tests share no state and can run in any order.
 */
#include <platform/containers/array.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using platform::Array;
using platform::UArray;

TEST(Array, IntegralIndices) {
  // The bounds are inclusive and decide the size: (0,2) holds three elements, so the fourth list
  // element, 8, is left out.
  auto a = Array<long long, std::uint8_t>::listArray({0, 2}, std::vector<std::uint8_t>{5, 6, 7, 8});
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(a.elems(), (std::vector<std::uint8_t>{5, 6, 7}));
  EXPECT_EQ(a[1], 6);
  EXPECT_EQ(a.indices(), (std::vector<long long>{0, 1, 2}));
  auto neg = Array<int, std::string>::fromFunction({-2, 1}, [](int i) { return std::to_string(i); });
  EXPECT_EQ(neg.elems(), (std::vector<std::string>{"-2", "-1", "0", "1"}));
  EXPECT_EQ(neg.at(-2), "-2");
  // lookup answers an index just past the upper bound 1 with a null pointer, where at would throw.
  EXPECT_EQ(neg.lookup(2), nullptr);
  // Extremes of the index type.
  constexpr auto mx = std::numeric_limits<std::int64_t>::max();
  constexpr auto mn = std::numeric_limits<std::int64_t>::min();
  // Listing the indices up to the largest value must stop without stepping past it, since one more
  // increment would overflow the index type.
  auto top = Array<std::int64_t, int>::listArray({mx - 1, mx}, std::vector<int>{1, 2});
  EXPECT_EQ(top.at(mx), 2);
  EXPECT_EQ(top.indices(), (std::vector<std::int64_t>{mx - 1, mx}));
  auto bottom = UArray<std::int64_t, int>::listArray({mn, mn + 1}, std::vector<int>{3, 4});
  EXPECT_EQ(bottom.at(mn), 3);
  // The upper bound is the largest uint8_t, so a loop that ran while i <= 255 in that type would
  // never end. The size is 255 - 250 + 1 = 6.
  auto u8 = UArray<std::uint8_t, int>::fromFunction({250, 255}, [](std::uint8_t i) { return int{i}; });
  EXPECT_EQ(u8.size(), 6);
  EXPECT_EQ(u8.at(255), 255);
}

TEST(Array, EmptyBoundsAndFailures) {
  // A lower bound above the upper one is legal and means no elements; the bounds are still kept as
  // given.
  auto e = Array<long long, int>::listArray({3, 1}, std::vector<int>{});
  EXPECT_TRUE(e.null());
  EXPECT_EQ(e.bounds(), (std::pair<long long, long long>{3, 1}));
  // Empty arrays are equal whatever their bounds, and so their hashes have to agree too.
  EXPECT_EQ(e, (Array<long long, int>::listArray({0, -1}, std::vector<int>{})));
  EXPECT_EQ(platform::hash(e), platform::hash(Array<long long, int>::listArray({0, -1}, std::vector<int>{})));

  auto a = Array<int, int>::listArray({0, 2}, std::vector<int>{1, 2, 3});
  struct Case {
    std::string what;
    std::function<void()> run;
    std::string message;
  };
  using P = std::pair<int, int>;
  // Each case must throw with exactly the given message. A list shorter than the bounds fails,
  // although a longer one is cut. The last two cases have element counts that do not fit in 64
  // bits: the full int64_t range has 2^64 indices, and the pair range has 2^32 * 2^63 = 2^95. They
  // must be refused before anything is allocated or the function is called.
  std::vector<Case> cases{
      {"at above", [&] { (void)a.at(3); }, "Array.!: index 3 out of range (0,2)"},
      {"at below", [&] { (void)a[-1]; }, "Array.!: index -1 out of range (0,2)"},
      {"short list", [] { (void)Array<int, int>::listArray({0, 2}, std::vector<int>{1}); },
       "Array.listArray: fewer elements than the bounds hold"},
      {"array missing", [] { (void)Array<int, int>::array({0, 1}, {{0, 1}}); }, "Array.array: undefined array element"},
      {"array outside", [] { (void)Array<int, int>::array({0, 0}, {{0, 1}, {4, 1}}); },
       "Array.!: index 4 out of range (0,0)"},
      {"update outside", [&] { (void)a.update({{7, 0}}); }, "Array.!: index 7 out of range (0,2)"},
      {"pair index", [] { (void)Array<P, int>::fromFunction({{0, 0}, {1, 1}}, [](P) { return 0; }).at({1, 2}); },
       "Array.!: index (1,2) out of range ((0,0),(1,1))"},
      {"full 64-bit range",
       [] {
         (void)Array<std::int64_t, int>::fromFunction(
             {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
             [](std::int64_t) { return 0; });
       },
       "Array: index range too large"},
      {"product overflow",
       [] {
         (void)Array<std::pair<std::uint32_t, std::uint64_t>, int>::fromFunction(
             {{0, 0}, {std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint64_t>::max() / 2}},
             [](auto) { return 0; });
       },
       "Array: index range too large"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      // Reached only when the case did not throw; the loop then goes on, so one run reports every
      // failing case.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::Error& err) {
      EXPECT_EQ(err.what(), c.message) << c.what;
    }
  }
}

TEST(Array, TupleIndicesAreRowMajor) {
  using P = std::pair<int, int>;
  // The last component varies fastest, and each value spells its index: (1,-1) gives 10 - 1 = 9
  // and (2,1) gives 21.
  auto a = Array<P, int>::fromFunction({{1, -1}, {2, 1}}, [](P p) { return p.first * 10 + p.second; });
  EXPECT_EQ(a.elems(), (std::vector<int>{9, 10, 11, 19, 20, 21}));
  EXPECT_EQ(a.indices(), (std::vector<P>{{1, -1}, {1, 0}, {1, 1}, {2, -1}, {2, 0}, {2, 1}}));
  EXPECT_EQ(a.at({2, 0}), 20);
  using T3 = std::tuple<int, std::uint8_t, long long>;
  auto t = Array<T3, int>::fromFunction({{0, 0, 0}, {1, 2, 3}}, [](T3 i) {
    return std::get<0>(i) * 100 + std::get<1>(i) * 10 + static_cast<int>(std::get<2>(i));
  });
  // The size is the product of the extents, 2 * 3 * 4 = 24. Offset 5 is 0 * 12 + 1 * 4 + 1, the
  // index (0,1,1).
  EXPECT_EQ(t.size(), 24);
  EXPECT_EQ(t.at({1, 2, 3}), 123);
  EXPECT_EQ(t.elems()[5], 11);  // (0,1,1)
  EXPECT_EQ(t.indices()[5], (T3{0, 1, 1}));
  // One empty dimension empties the whole array: the second component runs from 5 to 4, though the
  // first has four values.
  EXPECT_TRUE((Array<P, int>::listArray({{0, 5}, {3, 4}}, std::vector<int>{}).null()));
}

TEST(Array, BuildersUpdatesAndForms) {
  // Pairs with the same index are combined in turn, so index 1 holds 0 + 5 + 2 = 7, while indices
  // without a pair keep the initial 0.
  auto h = Array<int, int>::accumArray([](int acc, int x) { return acc + x; }, 0, {0, 3},
                                       std::vector<std::pair<int, int>>{{1, 5}, {3, 1}, {1, 2}});
  EXPECT_EQ(h.elems(), (std::vector<int>{0, 7, 0, 1}));
  // The pairs may come in any order, and for a repeated index the last one wins: 'c' replaces 'b'.
  auto g = Array<int, char>::array({0, 1}, {{1, 'b'}, {0, 'a'}, {1, 'c'}});
  EXPECT_EQ(g.elems(), (std::vector<char>{'a', 'c'}));
  auto u = h.update({{0, 9}});
  EXPECT_EQ(u.elems(), (std::vector<int>{9, 7, 0, 1}));
  // update returned a new array; the source still has its old element.
  EXPECT_EQ(h.at(0), 0);
  // accum starts from the elements already there: 7 * 3 = 21.
  EXPECT_EQ(h.accum([](int a, int b) { return a * b; }, std::vector<std::pair<int, int>>{{1, 3}}).at(1), 21);
  EXPECT_EQ(h.map([](int x) { return x * 2.0; }).elems(), (std::vector<double>{0, 14, 0, 2}));
  // The elements 0, 7, 0, 1 enter from the left as 0, 7, 70, 701, and from the right as 1, 10,
  // 107, 1070.
  EXPECT_EQ(h.foldl([](int a, int x) { return a * 10 + x; }, 0), 701);
  EXPECT_EQ(h.foldr([](int x, int a) { return a * 10 + x; }, 0), 1070);

  auto a = Array<long long, std::uint8_t>::listArray({0, 2}, std::vector<std::uint8_t>{5, 6, 7});
  EXPECT_EQ(platform::show(a), "array (0,2) [(0,5),(1,6),(2,7)]");
  std::string out;
  // At precedence 11, that of a function argument, the form is wrapped in parentheses.
  platform::showsPrec(11, Array<int, int>::listArray({-1, -1}, std::vector<int>{4}), out);
  EXPECT_EQ(out, "(array (-1,-1) [(-1,4)])");
  EXPECT_EQ(a, (Array<long long, std::uint8_t>::listArray({0, 2}, std::vector<std::uint8_t>{5, 6, 7})));
  EXPECT_NE(a, (Array<long long, std::uint8_t>::listArray({1, 3}, std::vector<std::uint8_t>{5, 6, 7})));
  // The order looks at index and element pairs from the front, so the smaller first index decides
  // although its element is larger.
  EXPECT_LT(a, (Array<long long, std::uint8_t>::listArray({1, 3}, std::vector<std::uint8_t>{0, 0, 0})));
  EXPECT_LT(a, (Array<long long, std::uint8_t>::listArray({0, 2}, std::vector<std::uint8_t>{5, 6, 8})));
  EXPECT_NE(platform::hash(a), platform::hash(a.update({{2, 0}})));
}

TEST(SmallArray, ZeroBasedBoxedArray) {
  using platform::SmallArray;
  const SmallArray<std::string> a = SmallArray<std::string>::fromList(std::vector<std::string>{"x", "y"});
  EXPECT_EQ(a.size(), 2);
  EXPECT_EQ(a[1], "y");
  EXPECT_EQ(a.lookup(2), nullptr);
  EXPECT_EQ(a.array().bounds(), (std::pair<long long, long long>(0, 1)));
  EXPECT_EQ(platform::show(a), "fromListN 2 [\"x\",\"y\"]");
  // Inside a list the form needs no parentheses, unlike at precedence 11 below.
  EXPECT_EQ(platform::show(std::vector<SmallArray<int>>{SmallArray<int>()}), "[fromListN 0 []]");
  std::string nested;
  platform::showsPrec(11, SmallArray<int>(std::vector<int>{5}), nested);
  EXPECT_EQ(nested, "(fromListN 1 [5])");
  EXPECT_TRUE(SmallArray<int>().null());
  EXPECT_EQ(SmallArray<int>(), SmallArray<int>(std::vector<int>{}));
  // A proper prefix orders before the longer array.
  EXPECT_LT(SmallArray<int>(std::vector<int>{1}), SmallArray<int>(std::vector<int>{1, 0}));
  try {
    (void)a.at(-1);
    FAIL() << "no error";
  } catch (const platform::Error& err) {
    // The message is the one Array gives, with the bounds (0,1) that the two elements imply.
    EXPECT_STREQ(err.what(), "Array.!: index -1 out of range (0,1)");
  }
}

}  // namespace
