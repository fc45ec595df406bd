// The integer-map form of the map against std::unordered_map over values
// of every size from 8 to 256 bytes: its key table is a hash trie and its
// position table an integer map, whose nodes take their sizes from the
// values'. Contents come in insertion order.
#include <Data/BraidMap/IntMap.hpp>

#include <map_differential.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace md = map_differential;

template <std::size_t N>
using StringKeyed = md::MapForm<braidmap::intmap::BraidMap<std::string, md::Payload<N>>, md::StringKeys, md::Payload<N>, true>;
template <std::size_t N>
using PairKeyed = md::MapForm<braidmap::intmap::BraidMap<md::PairKeys::Key, md::Payload<N>>, md::PairKeys, md::Payload<N>, true>;
template <std::size_t N>
using IntKeyed = md::MapForm<braidmap::intmap::BraidMap<std::int64_t, md::Payload<N>>, md::IntKeys, md::Payload<N>, true>;

TEST(BraidMapIntMapValueSizes, StringKeysEverySize) {
  md::runSizes<StringKeyed>(100, 41, md::EverySize{});
  md::runSizes<StringKeyed>(1000, 42, md::EverySize{});
}

TEST(BraidMapIntMapValueSizes, PairAndIntegerKeys) {
  md::run<PairKeyed<24>>(1000, 43);
  md::run<IntKeyed<64>>(1000, 44);
}

TEST(BraidMapIntMapValueSizes, ManyKeys) { md::run<StringKeyed<64>>(30000, 45); }

}  // namespace
