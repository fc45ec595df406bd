/*
 * Exercises two vector class templates, UVector and SVector, and PrimArray, a typed array that can
 * be built from raw bytes. Slices look into the buffer of their source and keep it alive, while
 * updates, pushes and maps return a new vector and leave the source as it was. The cases cover
 * clamped ranges, the exact error messages, and the agreement of equality, ordering and hashing.
 */
#include <platform/containers/uvector.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using platform::SVector;
using platform::UVector;

static_assert(!std::is_same_v<UVector<int>, SVector<int>>);

TEST(UVector, SlicesShareTheBuffer) {
  UVector<std::int64_t> v = UVector<std::int64_t>::generate(10, [](long long i) { return i * i; });
  EXPECT_EQ(v.size(), 10);
  UVector<std::int64_t> s = v.slice(2, 3);
  EXPECT_EQ(s.toList(), (std::vector<std::int64_t>{4, 9, 16}));
  EXPECT_EQ(s.data(), v.data() + 2);
  EXPECT_EQ(s.span().size(), 3u);
  // Clamping at both ends, including extreme arguments.
  struct Case {
    long long i, n;
    std::vector<std::int64_t> expect;
  };
  // A slice covers the positions from i up to, but not including, i + n, cut to the ten elements.
  // With i = -2 and n = 4 that is -2 to 1, leaving positions 0 and 1, so the part before the start
  // uses up length. The smallest i plus the largest n ends at -1, hence empty.
  std::vector<Case> cases{{-2, 4, {0, 1}},
                          {8, 5, {64, 81}},
                          {11, 1, {}},
                          {3, -1, {}},
                          {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), {}},
                          {0, std::numeric_limits<long long>::max(), v.toList()}};
  for (const auto& c : cases) EXPECT_EQ(v.slice(c.i, c.n).toList(), c.expect) << c.i << "," << c.n;
  EXPECT_EQ(v.take(2).toList(), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(v.drop(8).toList(), (std::vector<std::int64_t>{64, 81}));
  EXPECT_TRUE(v.drop(20).null());
  // The source outlives nothing: a slice keeps the buffer alive.
  UVector<std::int64_t> kept = UVector<std::int64_t>{1, 2, 3}.drop(1);
  EXPECT_EQ(kept.toList(), (std::vector<std::int64_t>{2, 3}));
}

TEST(UVector, FilledInPlace) {
  const auto v = UVector<std::int64_t>::filled(5, [](std::int64_t* at) {
    for (std::int64_t i = 0; i < 5; ++i) at[i] = 10 * i;
  });
  EXPECT_EQ(v.toList(), (std::vector<std::int64_t>{0, 10, 20, 30, 40}));
  bool called = false;
  // With no elements to write, for a zero or negative count, the callback is not run at all.
  EXPECT_TRUE(UVector<double>::filled(0, [&](double*) { called = true; }).null());
  EXPECT_TRUE(UVector<double>::filled(-3, [&](double*) { called = true; }).null());
  EXPECT_FALSE(called);
  // A write that throws frees the backing (the sanitizer build checks the leak).
  EXPECT_THROW((void)UVector<int>::filled(4, [](int* at) {
                 at[0] = 1;
                 throw std::runtime_error("stop");
               }),
               std::runtime_error);
}

TEST(UVector, CheckedAccessAndUpdates) {
  UVector<int> v{10, 20, 30};
  EXPECT_EQ(v.at(2), 30);
  EXPECT_EQ(v.lookup(3), nullptr);
  EXPECT_EQ(v.lookup(-1), nullptr);
  try {
    (void)v.at(3);
    // Reached only when at() does not throw; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "UVector.at: index 3 out of range for length 3");
  }
  // front() on an empty vector reports itself as at() with index 0.
  try {
    (void)SVector<int>().front();
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "SVector.at: index 0 out of range for length 0");
  }
  UVector<int> u = v.update(1, 99);
  EXPECT_EQ(u.toList(), (std::vector<int>{10, 99, 30}));
  EXPECT_EQ(v.toList(), (std::vector<int>{10, 20, 30}));
  EXPECT_THROW((void)v.update(-1, 0), platform::Error);
  EXPECT_EQ(v.pushFront(0).pushBack(40).toList(), (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(v.append(v.take(1)).toList(), (std::vector<int>{10, 20, 30, 10}));
  EXPECT_TRUE(v.append(UVector<int>()).sameAs(v));
}

TEST(UVector, FoldsMapsEqualityAndForms) {
  UVector<int> v{1, -2, 3};
  UVector<double> d = v.map([](int x) { return x * 0.5; });
  EXPECT_EQ(d.toList(), (std::vector<double>{0.5, -1.0, 1.5}));
  EXPECT_EQ(v.filter([](int x) { return x > 0; }).toList(), (std::vector<int>{1, 3}));
  // The text grows in visiting order: "1", "1-2", "1-23" from the left, and "3", "3-2", "3-21"
  // from the right.
  EXPECT_EQ(v.foldl([](std::string a, int x) { return a + std::to_string(x); }, std::string()), "1-23");
  EXPECT_EQ(v.foldr([](int x, std::string a) { return a + std::to_string(x); }, std::string()), "3-21");
  EXPECT_EQ(platform::show(v), "[1,-2,3]");
  EXPECT_EQ(platform::show(UVector<int>()), "[]");
  // The right side is a slice starting at offset 1, so equality has to look at elements, not at
  // where they lie.
  EXPECT_EQ(v, (UVector<int>{0, 1, -2, 3}.drop(1)));
  // Decided at the second element, -2 < -1; the greater length of v does not count.
  EXPECT_LT(v, (UVector<int>{1, -1}));
  EXPECT_EQ(platform::hash(v), platform::hash(std::vector<int>{1, -2, 3}));
  // Elements compare as values: NaN is unequal to itself, 0.0 equals -0.0.
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE((UVector<double>{nan}), (UVector<double>{nan}));
  EXPECT_EQ((UVector<double>{0.0}), (UVector<double>{-0.0}));
  // Equal values must hash alike, and 0.0 and -0.0 differ in their sign bit, so hashing the raw
  // bytes would fail here.
  EXPECT_EQ(platform::hash(UVector<double>{0.0}), platform::hash(UVector<double>{-0.0}));
  SVector<std::uint8_t> bytes = SVector<std::uint8_t>::replicate(3, 0xFF);
  EXPECT_EQ(bytes.toList(), (std::vector<std::uint8_t>{255, 255, 255}));
  EXPECT_TRUE(SVector<int>::replicate(-5, 1).null());
}

TEST(PrimArray, WholeElementsOfTheBytes) {
  using platform::PrimArray;
  const std::uint16_t raw[3] = {1, 2, 0xffff};
  // Five bytes hold two whole 16-bit elements; the odd byte is left out.
  const PrimArray<std::uint16_t> a = PrimArray<std::uint16_t>::fromBytes(raw, 5);
  EXPECT_EQ(a.toList(), (std::vector<std::uint16_t>{1, 2}));
  EXPECT_EQ(a.sizeInBytes(), 4u);
  // Three bytes are fewer than one 32-bit element, so nothing is left.
  EXPECT_TRUE(PrimArray<std::uint32_t>::fromBytes(raw, 3).null());
  EXPECT_EQ(PrimArray<std::uint16_t>::fromBytes(raw, 6)[2], 0xffff);
  const PrimArray<std::int32_t> d = PrimArray<std::int32_t>::fromList(std::vector<std::int32_t>{5, -1});
  EXPECT_EQ(platform::show(d), "fromListN 2 [5,-1]");
  // vector() exposes the same storage, not a copy.
  EXPECT_EQ(d.vector().data(), d.data());
  EXPECT_EQ(platform::hash(d), platform::hash(PrimArray<std::int32_t>(std::vector<std::int32_t>{5, -1})));
  EXPECT_THROW((void)d.at(2), platform::Error);
}

}  // namespace
