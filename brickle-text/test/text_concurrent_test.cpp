#include <Data/Serialize/Text.hpp>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace brickle;
using platform::Bytes;
using platform::Text;

// A suspended read of text that is not UTF-8, resumed from several threads
// at once: each resumption ends on its own, the complete ones raising the
// decoding error when their value is taken, the cut ones failing.
TEST(TextConcurrent, SharedPartialWithPutOffError) {
  using Value = std::vector<Text>;
  const Bytes b = Bytes{0, 0, 0, 0, 0, 0, 0, 2} + encode(Text("fine")) + Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0xFF};
  const Result<Value> half = runGetPartial(Serialize<Value>::get(), b.take(14));
  ASSERT_TRUE(half.isPartial());
  std::vector<std::thread> ts;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int k = 0; k < 5; ++k) {
        const Result<Value> r = half.feed(b.drop(14));
        try {
          (void)r.value();
        } catch (const platform::DecodeException&) {
          ++ok[static_cast<std::size_t>(t)];
        }
        if (!half.feed(Bytes()).isFail()) ok[static_cast<std::size_t>(t)] = -1000;
      }
    });
  for (auto& t : ts) t.join();
  for (int n : ok) EXPECT_EQ(n, 5);
}
