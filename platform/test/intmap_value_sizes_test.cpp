// IntMap against std::unordered_map over values of every size from 8 to
// 256 bytes: a leaf holds the values of up to 32 neighbouring keys after
// its header, so its size is a multiple of the value's, and dense keys
// inserted in a shuffled order make leaves of every count.
#include <platform/containers/intmap.hpp>

#include <map_differential.hpp>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace md = map_differential;

template <std::size_t N>
using IntMapForm = md::MapForm<platform::IntMap<md::Payload<N>>, md::IntKeys, md::Payload<N>>;

TEST(IntMapValueSizes, EverySize) {
  md::runSizes<IntMapForm>(100, 21, md::EverySize{});
  md::runSizes<IntMapForm>(1000, 22, md::EverySize{});
}

// A leaf has room for a power of two of values: 16 values of 125 bytes or
// 8 of 250 (alignment 1) make leaves of 2048 bytes, just past the largest
// node the cache serves.
template <std::size_t N>
using ByteValued = md::MapForm<platform::IntMap<md::BytePayload<N>>, md::IntKeys, md::BytePayload<N>>;

TEST(IntMapValueSizes, ByteValues) {
  md::runSizes<ByteValued>(1000, 25, std::index_sequence<125, 250>{});
}

TEST(IntMapValueSizes, ManyKeys) {
  md::run<IntMapForm<64>>(30000, 23);
  md::run<ByteValued<125>>(10000, 24);
}

}  // namespace
