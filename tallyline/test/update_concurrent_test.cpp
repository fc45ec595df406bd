#include <System/Tallyline.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tallyline;
using P = Progress<>;

// Eight threads update one bar; every increment lands exactly once and no
// two draws interleave.
TEST(UpdateConcurrent, EightThreadsOneBar) {
  constexpr int threads = 8, perThread = 2000;
  auto out = std::make_shared<std::string>();
  auto writers = std::make_shared<int>(0);
  auto overlap = std::make_shared<bool>(false);
  // The writer itself is unsynchronised: the bar's lock must serialise it.
  Handle h(
      [out, writers, overlap](std::string_view s) {
        if (++*writers != 1) *overlap = true;
        out->append(s);
        --*writers;
      },
      [] {});
  Style<> s = defStyle();
  s.styleWidth = ConstantWidth(20);
  s.stylePostfix = exact();
  // Rate -1: every update draws, so every update writes under the lock.
  auto bar = hNewTallyline(h, s, -1, P{0, threads * perThread, {}});
  std::vector<std::thread> ts;
  for (int i = 0; i < threads; ++i)
    ts.emplace_back([bar] {
      for (int k = 0; k < perThread; ++k) {
        if (k % 2 == 0)
          incProgress(bar, 1);
        else
          updateProgress(bar, [](const P& p) {
            P q = p;
            q.progressDone += 1;
            return q;
          });
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(bar.tlStateMv->state.stProgress.progressDone, threads * perThread);
  EXPECT_FALSE(*overlap);
  // One line per update plus the first draw; only the last one completes.
  std::size_t lines = 0, newlines = 0;
  for (char c : *out) {
    lines += c == '\r' || c == '\n';
    newlines += c == '\n';
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(threads * perThread + 1));
  EXPECT_EQ(newlines, 1u);
  EXPECT_EQ(out->substr(out->size() - 21), "[======] 16000/16000\n");
}

}  // namespace
