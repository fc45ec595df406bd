#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace orvane;
namespace e = orvane::encoding;

// One encoding and one value, written by several threads at once, each
// into its own sink, give the same bytes; copies of the builders are
// dropped on every thread.
TEST(EncodingConcurrent, SharedBuildersAndValuesWrittenAtOnce) {
  std::vector<Value> elems;
  for (int i = 0; i < 200; ++i) elems.push_back(object({{std::string("k").append(std::to_string(i)), String(platform::Text("v\n"))}}));
  const Value v = Array(ValueVector(std::move(elems)));
  Series members;
  for (int i = 0; i < 50; ++i) members = members + e::pair(Key("m"), e::value(v));
  const Encoding enc = e::pairs(members);
  const std::string expected = enc.toBytes().toString();

  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) {
        const Encoding copy = enc;
        platform::Sink s(static_cast<std::size_t>(7 + t));
        copy.run(s);
        platform::Sink s2;
        builder::encodeToBuilder(s2, v);
        if (s.finishStrict().toString() == expected && s2.size() > 0) ++ok[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int n : ok) EXPECT_EQ(n, 10);
}

// One lazy output, its chunks still to be made, read by several threads at
// once: each chunk is made once and every reader sees the same bytes.
TEST(EncodingConcurrent, OneLazyOutputReadByThreadsAtOnce) {
  std::vector<Value> elems;
  for (int i = 0; i < 20000; ++i)
    elems.push_back(object({{std::string("k").append(std::to_string(i)), String(platform::Text("v\n"))},
                            {"n", Number(platform::Decimal(platform::Integer(i), 0))}}));
  const Value v = Array(ValueVector(std::move(elems)));
  const platform::Bytes expected = encodeStrict(v);
  for (int round = 0; round < 3; ++round) {
    const platform::LazyBytes lazy = round == 0 ? encode(v) : e::encodingToLazyByteString(e::value(v));
    std::vector<std::thread> threads;
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        if (lazy.toStrict() == expected) ok[static_cast<std::size_t>(t)] = 1;
      });
    }
    for (auto& th : threads) th.join();
    for (int n : ok) EXPECT_EQ(n, 1);
  }
}
