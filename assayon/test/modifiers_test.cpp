/*
 * Checks the wrapper types that change how a value is generated, shrunk or printed, such as
 * Positive, OrderedList, Blind and Smart. A wrapper's promise is upheld by its generator and its
 * shrinker; building, reading, mapping or enumerating one does not check it, and several tests fix
 * that behaviour. Seeds are fixed, so some tests can compare a wrapper with the plain generator
 * run on the matching half of the seed. The final test covers infinite lists, whose candidates are
 * finite prefixes that discard the test case when read past their end.
 */
#include <Test/Assayon/Modifiers.hpp>

#include <gtest/gtest.h>

using namespace assayon;

namespace {
const AssayonGen r0 = mkAssayonGen(21);
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return platform::lazylist::toVector(xs);
}
template <class T>
std::string prec(int d, const T& x) {
  std::string out;
  platform::showsPrec(d, x, out);
  return out;
}
}  // namespace

// A state that counts the steps taken.
struct Steps {
  int n;
};
template <>
struct assayon::ShrinkState<Steps, int> {
  static Steps shrinkInit(const int&) { return {0}; }
  // Offers half of x, then x - 1, both with the step count raised by one: 8 with 4 steps gives 4
  // and 7 with 5 steps. Without the stop at 0, x - 1 would offer candidates forever.
  static Shrinks<std::pair<int, Steps>> shrinkState(const int& x, const Steps& s) {
    if (x <= 0) return {};
    return platform::lazylist::fromVector(std::vector<std::pair<int, Steps>>{{x / 2, {s.n + 1}}, {x - 1, {s.n + 1}}});
  }
};

TEST(Modifiers, PrintedAndReadForms) {
  EXPECT_EQ(prec(0, Positive<long long>{3}), "Positive {getPositive = 3}");
  EXPECT_EQ(prec(10, Positive<long long>{3}), "Positive {getPositive = 3}");
  // Parentheses start at precedence 11. Reading is more lenient: at 11 it also accepts the bare
  // form, and at 12 it insists on parentheses.
  EXPECT_EQ(prec(11, Positive<long long>{3}), "(Positive {getPositive = 3})");
  EXPECT_EQ(prec(0, Negative<long long>{-5}), "Negative {getNegative = -5}");
  EXPECT_EQ(platform::show(std::vector<Small<long long>>{{1}, {2}}), "[Small {getSmall = 1},Small {getSmall = 2}]");
  EXPECT_EQ(platform::show(std::vector<Large<long long>>{}), "[]");
  // The printed constructor is Ordered, not the type name, and reading back expects the same word.
  EXPECT_EQ(platform::show(OrderedList<char32_t>{{U'a', U'b'}}), "Ordered {getOrdered = \"ab\"}");
  EXPECT_EQ(platform::show(ASCIIString{U"a\"b"}), "ASCIIString {getASCIIString = \"a\\\"b\"}");
  EXPECT_EQ(prec(11, Blind<int>{4}), "(*)");
  EXPECT_EQ(platform::show(std::vector<Blind<int>>{{1}, {2}}), "[(*),(*)]");
  // Only the value is printed; the index 3 stays hidden.
  EXPECT_EQ(prec(11, Smart<long long>{3, -2}), "(-2)");
  // Reading back, with white space and parentheses; precedence 11 reads bare.
  auto rs = platform::readsPrec<Positive<long long>>(11, "  ( ( Positive { getPositive = 3 } ) )");
  ASSERT_EQ(rs.size(), 1U);
  EXPECT_EQ(rs[0].first.getPositive, 3);
  EXPECT_EQ(platform::readsPrec<Positive<long long>>(11, "Positive {getPositive = 3}").size(), 1U);
  EXPECT_TRUE(platform::readsPrec<Positive<long long>>(12, "Positive {getPositive = 3}").empty());
  // A wrong constructor or field name gives an empty list of parses and not an exception.
  EXPECT_TRUE(platform::readsPrec<OrderedList<int>>(0, "OrderedList {getOrdered = [1]}").empty());
  EXPECT_TRUE(platform::readsPrec<OrderedList<int>>(0, "Ordered {getSorted = [1]}").empty());
  EXPECT_EQ(platform::readsPrec<OrderedList<int>>(0, "Ordered {getOrdered = [1,2]}")[0].first.getOrdered, (std::vector<int>{1, 2}));
  EXPECT_EQ(platform::read<Positive<long long>>("Positive {getPositive = 0}")->getPositive, 0);  // invariant not checked
  EXPECT_EQ(platform::readsPrec<ASCIIString>(0, "ASCIIString {getASCIIString = \"q\"}")[0].first.getASCIIString, U"q");
}

TEST(Modifiers, Capabilities) {
  EXPECT_TRUE(Blind<int>{1} < Blind<int>{2});
  EXPECT_EQ(Blind<int>{1}, Blind<int>{1});
  // Lists compare element by element, so a proper prefix is the smaller one.
  EXPECT_TRUE((SortedList<int>{{1}} < SortedList<int>{{1, 0}}));
  // The sum is 200, which wraps in eight bits to 200 - 256 = -56.
  EXPECT_EQ((Large<std::int8_t>{100} + Large<std::int8_t>{100}).getLarge, static_cast<std::int8_t>(-56));
  EXPECT_EQ((Small<int>{7} / Small<int>{2}).getSmall, 3);
  EXPECT_EQ((-Fixed<int>{7}).getFixed, -7);
  auto r = enumFromTo(Positive<int>{1}, Positive<int>{3});
  ASSERT_EQ(r.size(), 3U);
  EXPECT_EQ(r[2].getPositive, 3);
  // Conversion from a number does not enforce positivity, so 0 gets through.
  EXPECT_EQ(Enumerable<Positive<int>>::toEnum(0).getPositive, 0);
  EXPECT_EQ(fmap([](int x) { return x * 2; }, Positive<int>{3}).getPositive, 6);
  auto dec = fmap([](int x) { return -x; }, OrderedList<int>{{1, 2, 3}});
  // Mapping does not sort again: negating 1, 2, 3 leaves a descending list inside the wrapper.
  EXPECT_EQ(dec.getOrdered, (std::vector<int>{-1, -2, -3}));
  // Replacing the value keeps the index, and with it the place where shrinking resumes.
  EXPECT_EQ(replace(9, Smart<int>{4, 1}).index, 4);
  EXPECT_EQ(replace(9, Smart<int>{4, 1}).value, 9);
}

TEST(Modifiers, Generators) {
  for (int i = 0; i < 60; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    for (long long n : {0LL, 3LL, 40LL}) {
      EXPECT_GT(arbitrary<Positive<int>>().unGen(r, n).getPositive, 0);
      EXPECT_LT(arbitrary<Negative<int>>().unGen(r, n).getNegative, 0);
      // The narrow type matters: -128 has no positive counterpart in eight bits, yet the result
      // must not be negative.
      EXPECT_GE(arbitrary<NonNegative<std::int8_t>>().unGen(r, n).getNonNegative, 0);
      EXPECT_LE(arbitrary<NonPositive<double>>().unGen(r, n).getNonPositive, 0.0);
      EXPECT_NE(arbitrary<NonZero<long long>>().unGen(r, n).getNonZero, 0);
      EXPECT_FALSE(arbitrary<NonEmptyList<int>>().unGen(r, n).getNonEmpty.empty());
      auto o = arbitrary<OrderedList<int>>().unGen(r, n).getOrdered;
      EXPECT_TRUE(std::is_sorted(o.begin(), o.end()));
      for (char32_t c : arbitrary<ASCIIString>().unGen(r, n).getASCIIString) EXPECT_LT(c, 128U);
      for (char32_t c : arbitrary<PrintableString>().unGen(r, n).getPrintableString) {
        EXPECT_TRUE(platform::unicode::isPrint(c));
      }
      const long long s = arbitrary<Small<long long>>().unGen(r, n).getSmall;
      EXPECT_TRUE(s >= -n && s <= n);
    }
    EXPECT_TRUE(arbitrary<UnicodeString>().unGen(r, 0).getUnicodeString.empty());
  }
  // The wrapped value is drawn from the left half of the seed, and a new Smart starts at index 0.
  EXPECT_EQ(arbitrary<Smart<AssayonGen>>().unGen(r0, 3).value, left(r0));
  EXPECT_EQ(arbitrary<Smart<AssayonGen>>().unGen(r0, 3).index, 0);
  // Blind adds no split of its own, so the same seed gives the same value as the plain type.
  EXPECT_EQ(arbitrary<Blind<int>>().unGen(r0, 30).getBlind, arbitrary<int>().unGen(r0, 30));
  auto sh = arbitrary<Shrinking<Steps, int>>().unGen(r0, 30);
  EXPECT_EQ(sh.state.n, 0);
  EXPECT_EQ(sh.value, arbitrary<int>().unGen(left(r0), 30));
}

TEST(Modifiers, Shrinkers) {
  EXPECT_TRUE(all(shrink(Fixed<int>{100})).empty());
  for (const auto& p : all(shrink(Positive<int>{100}))) EXPECT_GT(p.getPositive, 0);
  EXPECT_TRUE(all(shrink(Positive<int>{1})).empty());
  for (const auto& p : all(shrink(Negative<int>{-100}))) EXPECT_LT(p.getNegative, 0);
  // Removing the sole element would leave an empty list, which is not allowed, and 0 has nothing
  // smaller, so no candidate remains.
  EXPECT_EQ(all(shrink(NonEmptyList<int>{{0}})).size(), 0U);
  auto ol = all(shrink(OrderedList<int>{{1, 2}}));
  // Shrinking one element can break the order, for example 1, 2 into 1, 0, so the candidates must
  // be put back in order or dropped.
  for (const auto& c : ol) EXPECT_TRUE(std::is_sorted(c.getOrdered.begin(), c.getOrdered.end()));
  auto sl = all(shrink(SortedList<int>{{0, 2}}));
  for (const auto& c : sl) EXPECT_TRUE(std::is_sorted(c.getSorted.begin(), c.getSorted.end()));
  // The four candidates of 10 are 0, 5, 8 and 9.
  EXPECT_EQ(all(shrink(Large<int>{10})).size(), 4U);
  // Shrink2: a, b, then a's candidates, then b's.
  auto s2 = all(shrink(Shrink2<long long>{3}));
  EXPECT_EQ(s2.size(), 4U);  // 0, 2, then (none of 0), 0, 1
  EXPECT_EQ(s2[2].getShrink2, 0);
  // Smart with index 5 over ten candidates.
  std::vector<long long> idx;
  for (const auto& c : all(shrink(Smart<long long>{5, 1000}))) idx.push_back(c.index);
  // The candidates are split at 5 - 2 = 3 and the two parts alternate: 0, 1, 2 against 3, 4, 5 and
  // so on. Shrinking thus returns early to the neighbourhood of the last success while still
  // trying the smallest values.
  EXPECT_EQ(idx, (std::vector<long long>{0, 3, 1, 4, 2, 5, 6, 7, 8, 9}));
  idx.clear();
  for (const auto& c : all(shrink(Smart<long long>{10, 2}))) idx.push_back(c.index);
  // The value 2 has just two candidates, so the split at 8 lies past the end and the plain order
  // remains.
  EXPECT_EQ(idx, (std::vector<long long>{0, 1}));
  auto st = all(shrink(Shrinking<Steps, int>{{4}, 8}));
  ASSERT_EQ(st.size(), 2U);
  EXPECT_EQ(st[0].value, 4);
  // The state moves along with the candidate: it was 4 before this step and is 5 after it.
  EXPECT_EQ(st[0].state.n, 5);
  for (const auto& c : all(shrink(ASCIIString{U"~Z"})))
    for (char32_t ch : c.getASCIIString) EXPECT_LT(ch, 128U);
}

TEST(Modifiers, InfiniteLists) {
  auto il = arbitrary<InfiniteList<int>>().unGen(r0, 10);
  EXPECT_EQ(prec(11, il), "<infinite list>");
  auto cands = shrink(il);
  auto first3 = platform::lazylist::toVector(cands, 3);
  ASSERT_EQ(first3.size(), 3U);
  const auto whole = platform::lazylist::toVector(il.getInfiniteList.get(), 4);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& p = std::get<1>(first3[k].infiniteListInternalData.data).xs;
    // Prefix lengths double, giving 1, 2 and 4 elements from the front of the original list.
    EXPECT_EQ(p.size(), std::size_t{1} << k);
    EXPECT_EQ(p, std::vector<int>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(p.size())));
  }
  auto fp = infiniteListFromData(InfiniteListInternalData<int>::finitePrefix({1, 2}));
  EXPECT_EQ(prec(0, fp), "[1,2] ++ ...");
  EXPECT_EQ(prec(11, fp), "([1,2] ++ ...)");
  auto xs = fp.getInfiniteList.get();
  EXPECT_EQ(xs.head(), 1);
  EXPECT_EQ(xs.tail().head(), 2);
  // Stepping past the two known elements raises the discard signal, so a property that needs more
  // of the list is discarded and not counted as failing.
  auto third = tryEvaluate([&] { return xs.tail().tail(); });
  ASSERT_TRUE(third.isLeft());
  EXPECT_TRUE(isDiscard(third.left()));
  auto empty = infiniteListFromData(InfiniteListInternalData<int>::finitePrefix({}));
  // With an empty prefix even the first cell is missing, so getting the list already discards.
  auto e = tryEvaluate([&] { return empty.getInfiniteList.get(); });
  EXPECT_TRUE(isDiscard(e.left()));
  // The infinite candidates stop at 2^62 elements.
  auto d = InfiniteListInternalData<int>::infinite(platform::lazylist::repeat(0));
  std::size_t count = 0;
  // Stops after a few steps on purpose: the prefixes double in length, and walking all of them
  // would exhaust memory.
  for (auto it = shrink(d).begin(); count < 5; ++it) ++count;
  EXPECT_EQ(count, 5U);
}
