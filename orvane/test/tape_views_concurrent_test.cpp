// The views of one tape document made by many threads at once: every
// thread sees the same view of each value (made once, installed by
// compare-and-swap, no lock), and the same answers; copies and drops of its
// sub-values on all threads leave the document's count whole, and texts
// copied out of its views on all threads outlive it, whichever goes first.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Parser/Tape.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

// Runs body(i) for i below `threads` on as many threads started together
// (each waits until all are running), between() on this thread while they
// run, and joins them.
template <class Body, class Between>
void onThreadsAtOnce(std::size_t threads, Body body, Between between) {
  std::atomic<std::size_t> ready{0};
  std::vector<std::thread> ts;
  for (std::size_t i = 0; i < threads; ++i) {
    ts.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < threads) {
      }
      body(i);
    });
  }
  between();
  for (auto& t : ts) t.join();
}
template <class Body>
void onThreadsAtOnce(std::size_t threads, Body body) {
  onThreadsAtOnce(threads, body, [] {});
}

// Every view of v, in order: the addresses the accessors give (a number's
// node for numbers), and a sum of what they read; the sub-values copied out and dropped on the way.
void visit(const Value& v, std::vector<const void*>& seen, std::uint64_t& sum) {
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    if (const ValueMap* m = x->asObject()) {
      seen.push_back(m);
      for (const auto& [k, member] : *m) {
        const Value copy = member;  // counted, then dropped
        sum += k.unKey().size();
        todo.push_back(m->find(k));
      }
    } else if (const ValueVector* a = x->asArray()) {
      seen.push_back(a);
      for (const Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      seen.push_back(t);
      sum += t->size();
    } else if (const auto d = x->asNumber()) {
      // (asNumber reads a number in place; the view a reader of its node
      // gets is made once like the others.)
      seen.push_back(x->node());
      sum += static_cast<std::uint64_t>(d->base10Exponent()) + static_cast<std::uint64_t>(d->coefficient().toLongLong().value_or(7));
    }
  }
}

// Sixteen threads at once over documents of objects (twitter), of many
// short arrays of numbers (canada, whose arrays share their backings) and
// of many short objects of leaves (citm_catalog, whose views are made with
// their parents').
TEST(TapeConcurrent, SixteenThreadsMakeTheSameViews) {
  constexpr std::size_t threads = 16;
  for (const char* file : {"twitter.json", "canada.json", "citm_catalog.json"}) {
    const std::string text = suite_test::readFile(std::string(SUITE_DATA_DIR) + "/json-corpus/" + file);
    for (int round = 0; round < 3; ++round) {
      std::vector<std::vector<const void*>> seen(threads);
      std::vector<std::uint64_t> sums(threads, 0);
      std::vector<std::string> out(threads);
      {
        const ParseResult r = jsonEOF_().runStrict(text);
        ASSERT_TRUE(r.ok);
        onThreadsAtOnce(threads, [&](std::size_t i) {
          const Value mine = r.value;
          visit(mine, seen[i], sums[i]);
          platform::Sink s(64);
          builder::encodeToBuilder(s, mine);
          out[i] = s.finish().toStrict().toString();
        });
      }
      for (std::size_t i = 1; i < threads; ++i) {
        EXPECT_EQ(seen[i], seen[0]) << file;
        EXPECT_EQ(sums[i], sums[0]) << file;
        EXPECT_EQ(out[i], out[0]) << file;
      }
      EXPECT_GT(seen[0].size(), 5000u) << file;
    }
  }
}

// A document of objects whose keys do not ascend, of a few shapes (up to 15
// keys, whose order a cell's word holds, and more) and their followers
// (a key skipped), read in key order on sixteen threads at once, half
// through the views first and half through a walk (hash, encoding) first:
// whichever reads a shape first makes its key order, published once; every
// thread sees the machine's order.
TEST(TapeConcurrent, SixteenThreadsReadKeyOrdersAtOnce) {
  constexpr std::size_t threads = 16;
  std::string text = "[";
  for (int i = 0; i < 400; ++i) {
    const int n = 2 + (i % 5) * 9;  // (2 to 38 keys)
    std::string o = "{";
    for (int k = n; k-- > 0;) {
      if (i % 7 == 3 && k == n / 2) continue;  // a follower: a key skipped
      o += (o.size() > 1 ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(i);
    }
    text += (i ? "," : "") + o + "}";
  }
  text += "]";
  const Value machine = internal::runMachine(jsonEOF_(), std::span<const std::uint8_t>(
                                                             reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                            .value;
  platform::Sink ms(64);
  builder::encodeToBuilder(ms, machine);
  const std::string expected = ms.finish().toStrict().toString();
  const std::uint64_t expectedHash = platform::hash(machine);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> keys(threads), out(threads);
    std::vector<std::uint64_t> hashes(threads);
    {
      const ParseResult r = jsonEOF_().runStrict(text);
      ASSERT_TRUE(r.ok);
      onThreadsAtOnce(threads, [&](std::size_t i) {
        const Value mine = r.value;
        const auto viewKeys = [&] {
          for (const Value& e : *mine.asArray())
            for (const auto& [k, member] : *e.asObject()) keys[i].append(k.unKey().view()).append(",");
        };
        const auto walk = [&] {
          hashes[i] = platform::hash(mine);
          platform::Sink s(64);
          builder::encodeToBuilder(s, mine);
          out[i] = s.finish().toStrict().toString();
        };
        if (i % 2 == 0) {
          viewKeys();
          walk();
        } else {
          walk();
          viewKeys();
        }
      });
    }
    std::string machineKeys;
    for (const Value& e : *machine.asArray())
      for (const auto& [k, member] : *e.asObject()) machineKeys.append(k.unKey().view()).append(",");
    for (std::size_t i = 0; i < threads; ++i) {
      EXPECT_EQ(keys[i], machineKeys) << i;
      EXPECT_EQ(out[i], expected) << i;
      EXPECT_EQ(hashes[i], expectedHash) << i;
    }
  }
}

// The texts of views (keys and strings) copied out on eight threads at
// once, then dropped in every order against the document: each thread
// drops its handle to the document before its copies, after them or
// between them, and the texts left (each counting the byte store, none the
// document) read whole after the document's last drop, wherever it ran
// (ASan checks the reads and the store's free, TSan the counts).
TEST(TapeConcurrent, TextsCopiedOutOfViewsOutliveTheDocumentInEveryOrder) {
  const std::string text = suite_test::readFile(std::string(SUITE_DATA_DIR) + "/json-corpus/citm_catalog.json");
  constexpr std::size_t threads = 8;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<platform::Text>> kept(threads);
    std::vector<std::vector<std::string>> read(threads);
    {
      ParseResult r = jsonEOF_().runStrict(text);
      ASSERT_TRUE(r.ok);
      // (Each thread's handle to the document made here, before the drop
      // below: the threads only move theirs out.)
      std::vector<Value> docs(threads, r.value);
      onThreadsAtOnce(threads, [&](std::size_t i) {
        Value doc = std::move(docs[i]);
        std::vector<platform::Text> mine;
        std::vector<const Value*> todo{&doc};
        while (!todo.empty()) {
          const Value* x = todo.back();
          todo.pop_back();
          if (const ValueMap* m = x->asObject()) {
            for (const auto& [k, member] : *m) {
              mine.push_back(k.toText());
              todo.push_back(&member);
            }
          } else if (const ValueVector* a = x->asArray()) {
            for (const Value& e : *a) todo.push_back(&e);
          } else if (const platform::Text* t = x->asString()) {
            mine.push_back(*t);
          }
        }
        for (const platform::Text& t : mine) read[i].emplace_back(t.view());
        // (The order of the drops by thread: the document first, the
        // copies first, or half of them, the document, the rest.)
        const std::size_t way = (i + static_cast<std::size_t>(round)) % 3;
        if (way == 0) doc = Value();
        if (way == 2) mine.resize(mine.size() / 2);
        if (way == 2) doc = Value();
        for (std::size_t j = 0; j < mine.size(); j += 2) kept[i].push_back(mine[j]);
        mine.clear();
        doc = Value();
      }, [&] { r = ParseResult(); });  // (the document's last drop is a thread's)
    }
    for (std::size_t i = 0; i < threads; ++i) {
      ASSERT_GT(read[i].size(), 10000u);
      EXPECT_EQ(read[i], read[0]);
      for (std::size_t j = 0; j < kept[i].size(); ++j) EXPECT_EQ(kept[i][j].view(), read[i][2 * j]) << i << " " << j;
    }
  }
}

}  // namespace
