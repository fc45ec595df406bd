// HashMap against std::unordered_map over values of every size from 8 to
// 256 bytes: the trie's nodes take their sizes from the items', and each
// size meets its own node-cache classes (nodecache.hpp). An item is its
// key's hash (kept for string and pair keys), key and value, so the string
// keys' sweep covers the items of 48 to 296 bytes; integer keys add the
// smaller items, pair keys another key layout.
#include <platform/containers/hashmap.hpp>

#include <map_differential.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace md = map_differential;

template <std::size_t N>
using StringKeyed = md::MapForm<platform::HashMap<std::string, md::Payload<N>>, md::StringKeys, md::Payload<N>>;
template <std::size_t N>
using PairKeyed = md::MapForm<platform::HashMap<md::PairKeys::Key, md::Payload<N>>, md::PairKeys, md::Payload<N>>;
template <std::size_t N>
using IntKeyed = md::MapForm<platform::HashMap<std::int64_t, md::Payload<N>>, md::IntKeys, md::Payload<N>>;

TEST(HashMapValueSizes, StringKeysEverySize) {
  md::runSizes<StringKeyed>(100, 1, md::EverySize{});
  md::runSizes<StringKeyed>(1000, 2, md::EverySize{});
}

// The smaller items, and pair keys at the size of a new user's map.
TEST(HashMapValueSizes, IntegerAndPairKeys) {
  using Small = std::index_sequence<8, 16, 24, 32>;
  md::runSizes<IntKeyed>(100, 3, Small{});
  md::runSizes<IntKeyed>(1000, 4, Small{});
  md::runSizes<PairKeyed>(1000, 5, std::index_sequence<24, 136>{});
}

// 10^5 keys: the trie's second level fills from about 20,000 (a map of
// 64-byte values crashed at 28,000 keys).
TEST(HashMapValueSizes, ManyKeys) { md::run<StringKeyed<64>>(100000, 6); }

}  // namespace
