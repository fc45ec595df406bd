// Nodes of one parsed document dropped on several threads at once: each
// region slab is freed exactly once, after its last node.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

TEST(RegionConcurrent, SubValuesDroppedOnManyThreads) {
  std::string s = "[";
  for (int i = 0; i < 2000; ++i) {
    if (i) s += ',';
    s += '[';
    s += std::to_string(i);
    s += ",\"s\",{\"k\":";
    s += std::to_string(i);
    s += "}]";
  }
  s += "]";
  for (int round = 0; round < 5; ++round) {
    std::vector<std::vector<Value>> parts(4);
    {
      const ParseResult r = jsonEOF_().runStrict(s);
      ASSERT_TRUE(r.ok);
      const ValueVector& xs = *r.value.asArray();
      for (long long i = 0; i < xs.size(); ++i) parts[static_cast<std::size_t>(i) % 4].push_back(xs[static_cast<std::size_t>(i)]);
    }
    std::vector<std::thread> ts;
    for (auto& p : parts) {
      ts.emplace_back([&p] {
        long long sum = 0;
        for (const Value& v : p) sum += *v.asArray()->at(0).asNumber()->toBounded<long long>();
        EXPECT_GT(sum, 0);
        p.clear();
      });
    }
    for (auto& t : ts) t.join();
  }
}

// Objects of one document, and maps changed from them, dropped on several
// threads at once while the document itself is dropped.
TEST(RegionConcurrent, ChangedMapsDroppedOnManyThreads) {
  std::string s = "[";
  for (int i = 0; i < 1000; ++i) {
    s += i ? "," : "";
    s += "{\"a\":" + std::to_string(i) + ",\"b\":[\"t\",{\"c\":null}],\"d\":{\"e\":" + std::to_string(i) + "}}";
  }
  s += "]";
  for (int round = 0; round < 5; ++round) {
    std::vector<std::vector<ValueMap>> parts(4);
    std::vector<std::thread> ts;
    {
      const ParseResult r = jsonEOF_().runStrict(s);
      ASSERT_TRUE(r.ok);
      const ValueVector& xs = *r.value.asArray();
      for (long long i = 0; i < xs.size(); ++i) {
        const ValueMap& m = *xs[static_cast<std::size_t>(i)].asObject();
        parts[static_cast<std::size_t>(i % 4)].push_back(i % 2 ? keymap::delete_(Key("b"), m) : keymap::insert(Key("z"), xs[0], m));
      }
      for (auto& p : parts) {
        ts.emplace_back([&p] {
          long long sum = 0;
          for (const ValueMap& m : p) sum += *m.toMap().lookup(Key("a"))->asNumber()->toBounded<long long>();
          EXPECT_GT(sum, 0);
          p.clear();
        });
      }
    }
    for (auto& t : ts) t.join();
  }
}

// Keys parsed on several threads at once (names shared by every thread and
// names of one thread's own), kept after their documents are dropped and
// read on other threads: the key texts each thread's cache places are
// whole wherever they are read.
TEST(RegionConcurrent, KeysKeptAcrossThreads) {
  constexpr int threads = 4;
  const auto name = [](int t, int i) {
    std::string n = i % 2 ? "shared-" : "own-";
    if (i % 2 == 0) n.append(std::to_string(t)).append("-");
    return n.append(std::to_string(i)).append(static_cast<std::size_t>(i % 20), 'x');
  };
  std::vector<std::vector<Key>> keys(threads);
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t) {
    ts.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::string s = "{";
        for (int i = 0; i < 200; ++i) s.append(i ? ",\"" : "\"").append(name(t, round * 200 + i)).append("\":").append(std::to_string(i));
        const ParseResult r = jsonEOF_().runStrict(s + "}");
        ASSERT_TRUE(r.ok);
        for (const auto& kv : *r.value.asObject()) keys[static_cast<std::size_t>(t)].push_back(kv.first);
      }
    });
  }
  for (auto& th : ts) th.join();
  ts.clear();
  for (int t = 0; t < threads; ++t) {
    // Each thread's keys are checked on the next one.
    ts.emplace_back([&, t] {
      const int from = (t + 1) % threads;
      std::vector<std::string> want;
      for (int i = 0; i < 4000; ++i) want.push_back(name(from, i));
      std::sort(want.begin(), want.end());
      std::vector<std::string> got;
      for (const Key& k : keys[static_cast<std::size_t>(from)]) got.emplace_back(k.view());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
    });
  }
  for (auto& th : ts) th.join();
}

// Threads copy and drop the sub-values of one document (containers, which
// count the document, and leaves, which become nodes of their own) while the
// document's own handle is dropped: it is freed once, after the last.
TEST(RegionConcurrent, SubValuesCopiedWhileTheDocumentIsDropped) {
  std::string s = "[";
  for (int i = 0; i < 500; ++i) {
    s += i ? "," : "";
    s += "{\"n\":" + std::to_string(i) + ",\"s\":\"text " + std::to_string(i) + "\",\"xs\":[" + std::to_string(i) + ",[]]}";
  }
  s += "]";
  for (int round = 0; round < 20; ++round) {
    auto doc = std::make_unique<ParseResult>(jsonEOF_().runStrict(s));
    ASSERT_TRUE(doc->ok);
    std::atomic<int> started{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t) {
      // Each thread's copy of the array counts the document.
      ts.emplace_back([items = *doc->value.asArray(), &started, t] {
        started.fetch_add(1);
        long long sum = 0;
        std::vector<Value> mine;
        for (std::size_t i = static_cast<std::size_t>(t); i < 500; i += 4) {
          const ValueMap& m = *items[i].asObject();
          mine.push_back(items[i]);
          mine.push_back(*keymap::lookup(Key("s"), m));
          mine.push_back(*keymap::lookup(Key("xs"), m));
          Value n = *keymap::lookup(Key("n"), m);
          sum += *n.asNumber()->toBounded<long long>();
          if (i % 3 == 0) mine.erase(mine.begin());
        }
        EXPECT_GE(sum, 0);
      });
    }
    while (started.load() < 4) std::this_thread::yield();
    doc.reset();
    for (auto& t : ts) t.join();
  }
}

}  // namespace
