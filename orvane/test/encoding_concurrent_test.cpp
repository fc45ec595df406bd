#include <Data/Orvane.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace orvane;
namespace e = orvane::encoding;

namespace {
struct Line {
  std::string sku;
  long long qty;
  double price;
};
struct Bill {
  long long id;
  std::string customer;
  double total;
  bool paid;
  std::vector<Line> lines;
  std::map<std::string, double> extra;
};
PLATFORM_RECORD(Line, "Concurrent", sku, qty, price)
PLATFORM_RECORD(Bill, "Concurrent", id, customer, total, paid, lines, extra)
}  // namespace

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

// The typed entries called from 16 threads at once on documents of sizes
// from a few bytes to past the first room and across many chunks: each
// output of one type also teaches the size that every thread's next output
// of that type starts from, so the threads read and replace the learnt
// sizes while the others write. Every output is the bytes a lone call gives.
TEST(EncodingConcurrent, TypedEntriesOnDocumentsOfDifferingSizesAtOnce) {
  constexpr int kThreads = 16;
  const auto billsOf = [](std::size_t n, int seed) {
    std::vector<Bill> v;
    for (std::size_t i = 0; i < n; ++i) {
      Bill b{static_cast<long long>(i) * seed, "customer \u00e9 " + std::to_string(i), 0.1 * static_cast<double>(i) + seed,
             i % 2 == 0, {}, {}};
      for (std::size_t k = 0; k < i % 4 + 1; ++k)
        b.lines.push_back({"SKU-" + std::to_string(k * 7 + i), static_cast<long long>(k + 1), static_cast<double>(i % 977) / 100.0});
      if (i % 3 == 0) b.extra.emplace("x" + std::to_string(i), 1.0 / static_cast<double>(i + 1));
      b.total = b.lines.front().price * 3;
      v.push_back(std::move(b));
    }
    return v;
  };
  // Sizes by thread: 0 documents (an empty list), 1 (well within the
  // room), then each larger than the last up to some thousand records
  // (hundreds of kilobytes).
  std::vector<std::vector<Bill>> docs;
  std::vector<std::string> lazyExpected, strictExpected, oneExpected;
  for (int t = 0; t < kThreads; ++t) {
    const std::size_t n = t == 0 ? 0 : static_cast<std::size_t>(1) << (t % 12);
    docs.push_back(billsOf(n, t + 1));
    lazyExpected.push_back(encode(docs.back()).toStrict().toString());
    strictExpected.push_back(encodeStrict(docs.back()).toString());
    oneExpected.push_back(docs.back().empty() ? std::string() : encodeStrict(docs.back().back()).toString());
  }
  for (int t = 0; t < kThreads; ++t) ASSERT_EQ(lazyExpected[static_cast<std::size_t>(t)], strictExpected[static_cast<std::size_t>(t)]);

  std::vector<int> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto u = static_cast<std::size_t>(t);
      for (int round = 0; round < 6; ++round) {
        // Each round another thread's document, so that the sizes learnt
        // for the type swing from one call to the next.
        const std::size_t j = (u + static_cast<std::size_t>(round) * 5) % kThreads;
        bool same = encode(docs[j]).toStrict().toString() == lazyExpected[j];
        same = same && encodeStrict(docs[j]).toString() == strictExpected[j];
        if (!docs[j].empty()) same = same && encodeStrict(docs[j].back()).toString() == oneExpected[j];
        if (same) ++ok[u];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int n : ok) EXPECT_EQ(n, 6);
}
