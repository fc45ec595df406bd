// Walks of deep values (equality, comparison, hashing, printing) take little
// transient memory per nesting level: the heap in use while a walk runs is
// measured through the replaced global allocation functions.

#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <heap_in_use.hpp>

#include <cstddef>
#include <string>

namespace {

using heap_in_use::transient;
using namespace orvane;

Value deepArray(int depth) {
  Value v = Null();
  for (int i = 0; i < depth; ++i) v = Array(ValueVector{v});
  return v;
}
Value deepObject(int depth) {
  Value v = Null();
  for (int i = 0; i < depth; ++i) v = object({{"k", v}});
  return v;
}

TEST(ValueWalks, AtMost64BytesPerLevel) {
  constexpr int depth = 200'000;
  for (bool objects : {false, true}) {
    const Value a = objects ? deepObject(depth) : deepArray(depth);
    const Value b = objects ? deepObject(depth) : deepArray(depth);
    const long long limit = 64LL * depth;
    EXPECT_LE(transient([&] { EXPECT_TRUE(a == b); }), limit) << objects;
    EXPECT_LE(transient([&] { EXPECT_EQ(compare(a, b), 0); }), limit) << objects;
    EXPECT_LE(transient([&] { EXPECT_EQ(platform::hash(a), platform::hash(b)); }), limit) << objects;
    std::string out;
    out.reserve(40u * depth);
    EXPECT_LE(transient([&] { showsPrecValue(0, a, out); }), limit) << objects;
  }
}

}  // namespace
