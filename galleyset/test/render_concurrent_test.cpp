#include "Galleyset/Internal/Pretty.hpp"
#include "Galleyset/Render/Text.hpp"
#include "Galleyset/Render/Util/SimpleDocTree.hpp"
#include "Galleyset/Symbols/Ascii.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace galleyset;

// One laid-out stream read by several threads at once, and one lazy text
// whose chunks they force together: each gets the whole text; constants are
// created once under contention. (The racing production of the stream
// itself is the layout's own concern; here it is laid out first.)
TEST(RenderConcurrent, ThreadsShareOneStreamAndTheConstants) {
  std::vector<Doc<>> items;
  for (int i = 0; i < 30; ++i) items.push_back(pretty(std::vector<int>{i, i + 1}));
  const Doc<> d = sep(items);
  const SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, d);
  const std::string expected = renderStrict(s).str();
  const platform::LazyText lazy = renderLazy(s);
  std::vector<std::string> strict(4), fromLazy(4), symbols(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([&, t] {
      strict[t] = renderStrict(s).str();
      fromLazy[t] = lazy.toStrict().str();
      symbols[t] = renderStrict(layoutPretty(defaultLayoutOptions, parens(pretty(true) + comma()))).str();
    });
  }
  for (auto& th : ts) th.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(strict[t], expected);
    EXPECT_EQ(fromLazy[t], expected);
    EXPECT_EQ(symbols[t], "(True,)");
  }
}

TEST(RenderConcurrent, TreesAreSharedAcrossThreads) {
  using T = SimpleDocTree<int>;
  std::vector<T> kids;
  for (int i = 0; i < 1000; ++i) kids.push_back(T::STAnn(i, T::STChar('x')));
  const T tree = T::STConcat(kids);
  std::vector<long long> lengths(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([&, t] {
      T copy = tree;
      lengths[t] = length(reAnnotateST([](int a) { return a * 2; }, copy));
    });
  }
  for (auto& th : ts) th.join();
  for (long long n : lengths) EXPECT_EQ(n, 1000);
}

}  // namespace
