// A region made for a document: each block placed in it carries the
// document's mark, so a copy or a drop of any of them counts the document,
// no block is ever sole owner of itself (a change copies), and the
// document's last drop frees it, with every slab, exactly once.

#include <platform/containers/vector.hpp>
#include <platform/detail/region.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using platform::detail::Order;
using platform::detail::Region;
using platform::detail::RegionDoc;
using Longs = platform::Vector<long long>;

struct Doc : RegionDoc {
  int* freed = nullptr;
  static void free(RegionDoc* p) noexcept {
    auto* d = static_cast<Doc*>(p);
    ++*d->freed;
    d->freeSlabs();
    delete d;
  }
};

TEST(RegionDocument, OneCountForEveryBlock) {
  std::vector<long long> xs(5000);
  std::iota(xs.begin(), xs.end(), 0);
  int freed = 0;
  auto* d = new Doc();
  d->freed = &freed;
  d->freeDoc = &Doc::free;
  std::vector<Longs> kept;
  {
    Region r(d);
    // Small blocks placed together over several slabs, and one above
    // Region::maxPlaced placed alone: the document holds its slab too.
    for (int i = 0; i < 300; ++i) kept.push_back(Longs::fromRangeIn(r, xs.begin() + i, 16));
    kept.push_back(Longs::fromRangeIn(r, xs.begin(), xs.size()));
    r.close();
  }
  // The builder hands its handles out, each counted by the document.
  d->rc.store(kept.size(), Order::relaxed);
  {
    const std::vector<Longs> copies = kept;
    EXPECT_EQ(d->rc.load(Order::relaxed), 2 * kept.size());
    const Longs changed = kept[5].pushBack(-1);  // a new backing; the placed one is unchanged
    EXPECT_EQ(kept[5].size(), 16);
    EXPECT_EQ(kept[5][15], 20);
    EXPECT_EQ(changed.size(), 17);
    EXPECT_EQ(changed[16], -1);
  }
  EXPECT_EQ(d->rc.load(Order::relaxed), kept.size());
  Longs last = std::move(kept.back());
  kept.clear();
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(d->rc.load(Order::relaxed), 1u);
  EXPECT_EQ(last[4999], 4999);
  last = Longs();
  EXPECT_EQ(freed, 1);
}

}  // namespace
