// Function tables of Key and KeyMap.
#include <Data/Orvane/Arbitrary.hpp>

#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

using namespace orvane;

namespace {

TEST(KeyTestData, FunctionTables) {
  const auto keyTable = assayon::functionOf<Key>([](const Key& k) { return k.toString().size(); });
  EXPECT_EQ(keyTable.lookup(Key("abc")), std::optional<std::size_t>(3));
  const auto mapTable = assayon::functionOf<KeyMap<int>>([](const KeyMap<int>& m) { return m.size(); });
  // The lookup key is a second map built with the same two entries, so the table has to find its
  // row by the map's contents; two distinct keys make the result 2.
  EXPECT_EQ(mapTable.lookup(keymap::fromList<int>({{"a", 1}, {"b", 2}})), std::optional<long long>(2));
}

}  // namespace
