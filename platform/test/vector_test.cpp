/*
 * Checks building, sharing, slicing, comparing and printing of Vector. Copies and slices refer to
 * the same elements, which stay alive as long as one of them does. Slice bounds out of range are
 * cut to the vector, while at() throws.
 */
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using platform::Vector;

TEST(Vector, BuildShareAndSlice) {
  Vector<int> e;
  EXPECT_TRUE(e.null());
  EXPECT_EQ(e.begin(), e.end());
  EXPECT_EQ(platform::show(e), "[]");
  Vector<int> v{1, 2, 3, 4, 5};
  Vector<int> w = v;
  EXPECT_TRUE(identical(v, w));
  EXPECT_EQ(v.size(), 5);
  EXPECT_EQ(v.at(4), 5);
  EXPECT_THROW((void)v.at(5), platform::Error);
  EXPECT_THROW((void)v.at(-1), platform::Error);
  EXPECT_EQ(v.lookup(5), nullptr);
  Vector<int> s = v.slice(1, 3);
  EXPECT_EQ(s.toList(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(s.data(), v.data() + 1);  // a view, no copy
  // The bound is the slice's own end: 5 follows in the shared buffer but is not part of s.
  EXPECT_EQ(s.slice(1, 10).toList(), (std::vector<int>{3, 4}));
  EXPECT_EQ(v.slice(-2, 4).toList(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(v.slice(LLONG_MIN, LLONG_MAX).null());
  EXPECT_EQ(v.slice(0, LLONG_MAX).size(), 5);
  // Adding these two would overflow, so the range has to be cut without relying on the plain sum.
  EXPECT_TRUE(v.slice(LLONG_MAX, LLONG_MAX).null());
  EXPECT_TRUE(v.slice(2, LLONG_MIN).null());
  EXPECT_EQ(v.take(2).toList(), (std::vector<int>{1, 2}));
  EXPECT_EQ(v.drop(3).toList(), (std::vector<int>{4, 5}));
  EXPECT_EQ(v.drop(-3).size(), 5);
  EXPECT_EQ(v.slice(1, 2), Vector<int>({2, 3}));
  EXPECT_TRUE(Vector<int>({1, 2}) < Vector<int>({1, 3}));
  // A proper prefix sorts first.
  EXPECT_TRUE(Vector<int>({1}) < Vector<int>({1, 0}));
  EXPECT_EQ(platform::show(v.map([](int x) { return x * 2; })), "[2,4,6,8,10]");
  EXPECT_EQ(platform::hash(v.slice(1, 2)), platform::hash(std::vector<int>{2, 3}));
  EXPECT_EQ(Vector<int>::generate(3, [](long long i) { return static_cast<int>(i * i); }).toList(),
            (std::vector<int>{0, 1, 4}));
}

TEST(Vector, SliceOutlivesOriginal) {
  Vector<std::string> tail;
  {
    Vector<std::string> v{"a", "b", "c"};
    tail = v.drop(1);
  }
  EXPECT_EQ(tail.toList(), (std::vector<std::string>{"b", "c"}));
}
