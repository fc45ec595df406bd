// The sequence form of the map against std::unordered_map over values of
// every size from 8 to 256 bytes: its key table is a hash trie and its
// slots a sequence, whose nodes and chunks take their sizes from the
// values'. Contents come in insertion order.
#include <Data/BraidMap/Seq.hpp>

#include <map_differential.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace md = map_differential;

template <std::size_t N>
using PairKeyed = md::MapForm<braidmap::seq::BraidMap<md::PairKeys::Key, md::Payload<N>>, md::PairKeys, md::Payload<N>, true>;
template <std::size_t N>
using StringKeyed = md::MapForm<braidmap::seq::BraidMap<std::string, md::Payload<N>>, md::StringKeys, md::Payload<N>, true>;
template <std::size_t N>
using IntKeyed = md::MapForm<braidmap::seq::BraidMap<std::int64_t, md::Payload<N>>, md::IntKeys, md::Payload<N>, true>;

TEST(BraidMapSeqValueSizes, PairKeysEverySize) {
  md::runSizes<PairKeyed>(100, 31, md::EverySize{});
  md::runSizes<PairKeyed>(1000, 32, md::EverySize{});
}

TEST(BraidMapSeqValueSizes, StringAndIntegerKeys) {
  md::run<StringKeyed<48>>(1000, 33);
  md::run<IntKeyed<24>>(1000, 34);
}

// Keys of the kind whose map crashed at 732 (24-byte values), past the
// 20,000 from which the key table's second level fills.
TEST(BraidMapSeqValueSizes, ManyKeys) { md::run<PairKeyed<24>>(40000, 35); }

}  // namespace
