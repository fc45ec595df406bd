// A dropped document's memory is reused by the next parse: once a document
// like it has been parsed and dropped on the thread, a parse takes no new
// block of region size (512 bytes and up) from the allocator.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> largeNews{0};
}  // namespace

// Counts the program's allocations of at least 512 bytes while `counting`.
void* operator new(std::size_t n) {
  if (n >= 512 && counting.load(std::memory_order_relaxed)) largeNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orvane;

std::string corpus(const char* name) {
  std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Objects with repeated keys (a bounded set, as in most documents: the
// parser's key cache keeps texts of its own, which a stream of fresh keys
// renews), short texts, numbers, and a large array (its backing placed
// alone).
std::string mixed() {
  std::string s = "{\"rows\":[";
  for (int i = 0; i < 3000; ++i) {
    const std::string k = std::to_string(i);
    s.append(i ? "," : "").append("{\"id\":").append(k).append(",\"k").append(std::to_string(i % 40)).append("\":\"t").append(k);
    s.append("\",\"xs\":[1.25,-3e5,true,null]}");
  }
  s.append("],\"n\":{\"deep\":[[[\"a\"]]]}}");
  return s;
}

// Reads every container of v through the accessors, so that a parsed
// document makes the views its region holds (the walks of ==, compare and
// the hash read a tape where it lies and make none).
void readContainers(const Value& v) {
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    if (const ValueMap* m = x->asObject()) {
      for (const auto& kv : *m) todo.push_back(&kv.second);
    } else if (const ValueVector* a = x->asArray()) {
      for (const Value& e : *a) todo.push_back(&e);
    }
  }
}

TEST(RegionCache, ParseAfterDropTakesNoNewBlocks) {
  const std::string docs[] = {corpus("canada.json"), mixed()};
  for (const std::string& text : docs) {
    platform::releaseRegionCache();
    std::uint64_t hash;
    {
      const ParseResult first = jsonEOF_().runStrict(text);
      ASSERT_TRUE(first.ok) << first.failureText();
      hash = hashValue(7, first.value);
      readContainers(first.value);
      EXPECT_EQ(platform::regionCacheHeld(), 0u);
    }
    const std::size_t held = platform::regionCacheHeld();
    EXPECT_GT(held, text.size() / 2);
    for (int round = 0; round < 2; ++round) {
      largeNews = 0;
      counting = true;
      ParseResult r = jsonEOF_().runStrict(text);
      counting = false;
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(largeNews.load(), 0) << "round " << round;
      EXPECT_EQ(hashValue(7, r.value), hash);
      readContainers(r.value);
      r = ParseResult();
      EXPECT_EQ(platform::regionCacheHeld(), held);
    }
  }
}

}  // namespace
