// What the parser's per-thread caches keep once the documents they saw are
// dropped: the key-order cache remembers the orders of objects whose keys
// do not ascend, and must keep neither the documents' keys nor their text
// blocks, whatever the keys' lengths, and no more memory than its bound.

#include <Data/Orvane.hpp>

#include <platform/detail/regioncache.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CACHES_TEST_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CACHES_TEST_SANITIZER_HEAP 1
#endif
#endif
#ifdef CACHES_TEST_SANITIZER_HEAP
// (The sanitizers' allocator count, declared here: GCC ships no header of it.)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
// (The C library's own figures count the small blocks it keeps for reuse
// as in use: the count of the replaced allocation functions is exact.)
#include <heap_in_use.hpp>
#endif

namespace {

using orvane::Value;

// The bytes the program has allocated and not freed: the sanitizer's own
// count where one has taken the allocator over, else that of this
// program's allocation functions (every allocation of the parser's goes
// through them). The region memory the thread keeps for its next parse is
// given back first: it is bounded on its own, and not what these tests are
// about.
long long heapInUse() {
  platform::releaseRegionCache();
#ifdef CACHES_TEST_SANITIZER_HEAP
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return heap_in_use::inUse.load();
#endif
}

// A key of n bytes: its first byte `lead`, then the decimal form of `tag`
// (so that no two keys of a run are alike), then filling.
std::string keyOf(char lead, std::size_t tag, std::size_t n) {
  std::string k(1, lead);
  k += std::to_string(tag);
  k.resize(n, static_cast<char>('a' + tag % 26));
  return k;
}

using Decode = bool (*)(const std::string&);
bool strictValue(const std::string& s) { return orvane::eitherDecodeStrict<Value>(s).isRight(); }
bool strictValueDirect(const std::string& s) { return orvane::eitherDecodeStrict_<Value>(s).isRight(); }
bool lazyValue(const std::string& s) { return orvane::eitherDecode<Value>(s).isRight(); }

struct EntryPoint {
  const char* name;
  Decode decode;
};
constexpr EntryPoint entryPoints[] = {
    {"eitherDecodeStrict", strictValue},
    {"eitherDecodeStrict_", strictValueDirect},
    {"eitherDecode", lazyValue},
};

// Runs f on a thread of its own, whose caches are made by a first parse
// before f starts and freed when it ends: each measurement starts from
// empty caches, whatever ran before it.
template <class F>
void onFreshThread(F f) {
  std::thread([&f] {
    for (const EntryPoint& e : entryPoints) ASSERT_TRUE(e.decode(R"({"b":1,"a":2,"c":{"y":[],"x":null}})"));
    f();
  }).join();
}

// 32 documents, each an object of two keys of 1 MiB in descending order,
// parsed and dropped: what stays on the heap after them is far below one
// key, in either order of the keys, through each entry point.
TEST(ParserCachesMemory, DroppedDocumentsWithLongKeysKeepNothing) {
  constexpr std::size_t keyBytes = std::size_t{1} << 20;
  for (const EntryPoint& e : entryPoints) {
    for (const bool descending : {true, false}) onFreshThread([&] {
      const long long before = heapInUse();
      for (std::size_t i = 0; i < 32; ++i) {
        const std::string hi = keyOf('z', i, keyBytes), lo = keyOf('a', i, keyBytes);
        std::string doc = "{\"";
        doc.append(descending ? hi : lo).append("\":1,\"").append(descending ? lo : hi).append("\":2}");
        ASSERT_TRUE(e.decode(doc)) << e.name;
      }
      const long long held = heapInUse() - before;
      EXPECT_LT(held, 64 * 1024) << e.name << (descending ? " descending" : " ascending") << ": " << held
                                 << " bytes held after the documents were dropped";
    });
  }
}

// A long run of documents whose keys are all new, out of order, and of many
// lengths (from just past the key cache's 48 bytes to several KiB, escaped
// or not, in objects of 2 to 9 members, some nested): the heap stays within
// the order cache's own bound (64 entries of at most 1 KiB of key bytes
// and 64 key views and positions each) however many documents pass and
// however long their keys grow.
TEST(ParserCachesMemory, FreshLongKeysOutOfOrderLeaveTheHeapFlat) {
  constexpr long long bound = 256 * 1024;
  for (const EntryPoint& e : entryPoints) onFreshThread([&] {
    const long long before = heapInUse();
    long long most = 0;
    std::size_t tag = 0;
    for (std::size_t doc = 0; doc < 1200; ++doc) {
      const std::size_t members = 2 + doc % 8;
      // Lengths grow along the run, and each document mixes short and long.
      const std::size_t longest = 49 + doc * 8;
      std::string text = "{";
      for (std::size_t m = 0; m < members; ++m) {
        const std::size_t n = m % 3 == 0 ? 49 + (doc * 7 + m * 13) % 64 : longest - m;
        // Descending first bytes: the keys never ascend in text order.
        std::string key = keyOf(static_cast<char>('y' - m), ++tag, n);
        if ((doc + m) % 5 == 0) key.insert(1, "\\u00e9");
        text.append(m ? ",\"" : "\"").append(key).append("\":");
        text.append(m == 1 ? "{\"q" + key + "\":0,\"p" + key + "\":1}" : std::to_string(m));
      }
      text.append("}");
      ASSERT_TRUE(e.decode(text)) << e.name << " " << doc;
      text = std::string();
      if (doc % 100 == 99) {
        const long long held = heapInUse() - before;
        if (held > most) most = held;
      }
    }
    EXPECT_LT(most, bound) << e.name << ": up to " << most << " bytes held between documents";
  });
}

// Once the process's key store is full (more than 1 MiB of distinct keys
// of up to 48 bytes), the key cache keeps its buckets' keys itself: after a
// long run of fresh short keys, what the thread's caches hold (freed when
// the thread ends) is their own structures and the buckets' keys (1,024 of
// up to 48 bytes), not a shared block of texts kept alive per bucket.
TEST(ParserCachesMemory, FreshShortKeysPastTheKeyStoreKeepOnlyTheBucketsKeys) {
  std::size_t tag = 0;
  // 100 documents of 400 keys of 40 bytes: 1.6 MB of keys, past the store.
  const auto run = [&tag] {
    for (std::size_t doc = 0; doc < 100; ++doc) {
      std::string text = "{";
      for (std::size_t m = 0; m < 400; ++m)
        text.append(m ? ",\"" : "\"").append(keyOf('k', ++tag, 40)).append("\":").append(std::to_string(m));
      text.append("}");
      ASSERT_TRUE(strictValue(text)) << doc;
    }
  };
  (void)heapInUse();  // (this thread's cached region memory given back)
  long long held = 0;
  std::thread([&] {
    run();
    run();
    held = heapInUse();
  }).join();
  const long long cachesHeld = held - heapInUse();
  // The caches' own structures (some 70 KiB, counted where a sanitizer
  // counts their aligned allocation) and the buckets' 1,024 keys, each in an
  // allocation of its own: about 120 KiB in all (with a 16 KiB block of
  // texts kept per bucket instead, some 330 KiB after this run, and up to
  // 16 MiB).
  EXPECT_LT(cachesHeld, 256 * 1024) << cachesHeld << " bytes held by a thread's caches";
}

}  // namespace

namespace {

// Every value of v read through the accessors, with a stack of its own:
// each member found again by its key, each string's and number's parts.
std::size_t readWhole(const Value& v) {
  std::size_t seen = 0;
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    ++seen;
    if (const orvane::ValueMap* m = x->asObject()) {
      for (const auto& [k, member] : *m) {
        (void)member;
        todo.push_back(m->find(k));
      }
    } else if (const orvane::ValueVector* a = x->asArray()) {
      for (const Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      seen += t->size() != 0;
    } else if (const auto d = x->asNumber()) {
      seen += d->signum() != 0;
    }
  }
  return seen;
}

// Hostile documents (deep arrays, 10^6 members, huge keys and strings,
// 10^6 objects of distinct shapes whose keys do not ascend, and objects of
// distinct shapes of 40 such keys) read whole through the accessors and
// walked (a hash: each shape's key order made once): what the parsed
// document holds then is in proportion to its text, and its drop gives it
// all back.
TEST(ParserCachesMemory, HostileDocumentsReadWholeHoldInProportion) {
  std::string deep(200000, '[');
  deep.append(200000, ']');
  std::string many = "{";
  for (int i = 0; i < 1000000; ++i) many.append(i ? ",\"" : "\"").append(std::to_string(i)).append("\":[0]");
  many += "}";
  std::string hugeKeys = "{\"" + std::string(3'000'000, 'k') + "\":1,\"" + std::string(2'000'000, 'j') + "\":\"" +
                               std::string(1'000'000, 's') + "\"}";
  std::string shapes = "[";
  for (int i = 0; i < 1000000; ++i) shapes.append(i ? ",{\"b" : "{\"b").append(std::to_string(i)).append("\":0,\"a\":0}");
  shapes += "]";
  std::string wideShapes = "[";
  for (int i = 0; i < 20000; ++i) {
    wideShapes += i ? ",{" : "{";
    for (int k = 40; k-- > 0;) wideShapes.append(k != 39 ? ",\"" : "\"").append(std::to_string(k * 100000 + i)).append("\":0");
    wideShapes += "}";
  }
  wideShapes += "]";
  for (const std::string* t : {&deep, &many, &hugeKeys, &shapes, &wideShapes}) {
    // (The parser's per-thread scratch, made by a first parse, stays for
    // the next: not counted.)
    ASSERT_TRUE(orvane::jsonEOF_().runStrict(*t).ok);
    const long long before = heapInUse();
    {
      const orvane::ParseResult r = orvane::jsonEOF_().runStrict(*t);
      ASSERT_TRUE(r.ok);
      EXPECT_GT(readWhole(r.value), 2u);
      EXPECT_NE(platform::hash(r.value), 0u);
      const long long held = heapInUse() - before;
      EXPECT_LE(held, 64LL * static_cast<long long>(t->size())) << t->size();
    }
    EXPECT_LE(heapInUse() - before, 1 << 20) << t->size();
  }
}

// Reading one member of a large document makes the views on its path only
// (a container's view is made from its own slots, its child containers'
// left pending), and a string kept out of a view takes its own bytes, not
// the document's byte store.
TEST(ParserCachesMemory, ReadingOneMemberMakesOnlyItsPath) {
  std::string text = "{\"list\":[";
  for (int i = 0; i < 100000; ++i) text.append(i ? ",\"" : "\"").append(std::to_string(i)).append("\"");
  text += "],\"one\":{\"name\":\"a string of its own\",\"more\":[[1,2],[3,4]]}}";
  ASSERT_TRUE(orvane::jsonEOF_().runStrict(text).ok);
  const long long before = heapInUse();
  orvane::Value kept;
  {
    const orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    ASSERT_TRUE(r.ok);
    const long long parsed = heapInUse() - before;
    const orvane::Value& one = *r.value.asObject()->find(orvane::Key("one"));
    kept = *one.asObject()->find(orvane::Key("name"));
    // (The views of the root and of "one", against 800 KB for a table by
    // slot, or 4.8 MB for the views of the list's strings.)
    EXPECT_LE(heapInUse() - before - parsed, 16 * 1024);
  }
  EXPECT_EQ(kept.asString()->view(), "a string of its own");
  EXPECT_LE(heapInUse() - before, 4 * 1024);
}

}  // namespace
