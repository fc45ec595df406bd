// Documents and streams shared between threads: deferred parts and stream
// cells are made once, whichever thread gets there first.

#include "Galleyset/Internal.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace galleyset;

namespace {

using D = Doc<>;

// Many short lines, each with a few choices, so that a thread making one
// element waits on only a few cells at a time.
D sample() {
  std::vector<D> rows;
  for (int k = 0; k < 200; ++k) {
    std::vector<D> items;
    for (int j = 0; j < 4; ++j) items.push_back(D(std::string(1, 'i').append(std::to_string(k * 4 + j))));
    Doc<int> row = annotate(k, D("row = ") + align(list(items)));
    rows.push_back(unAnnotate(fuse(FusionDepth::Deep, row)) + group(line() + D("end")));
  }
  return vsep(rows);
}

TEST(LayoutConcurrent, SharedDocumentAndStream) {
  const D doc = sample();
  const std::string want = renderShowS(layoutPretty(defaultLayoutOptions, sample()));
  const SimpleDocStream<> shared = layoutPretty(LayoutOptions{PageWidth(AvailablePerLine{60, 0.8})}, doc);
  const std::string wantShared = renderShowS(layoutPretty(LayoutOptions{PageWidth(AvailablePerLine{60, 0.8})}, sample()));
  std::vector<std::string> got(8), gotShared(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      got[t] = renderShowS(layoutPretty(defaultLayoutOptions, doc));
      gotShared[t] = renderShowS(shared);
      (void)renderShowS(layoutSmart(defaultLayoutOptions, doc));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(got[t], want);
    EXPECT_EQ(gotShared[t], wantShared);
  }
}

}  // namespace
