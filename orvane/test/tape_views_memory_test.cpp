// Hostile documents read whole hold memory in proportion to their text: the
// views of an object of 10^6 members, of arrays nested 10^6 deep, of an
// array of 10^6 short objects of leaves and of 10^6 short arrays of
// numbers, made by a read of every value, hold a bounded number of bytes
// per value. The heap in use is measured through the replaced global
// allocation functions (the views' region slabs come from them once the
// slab cache keeps none).

#include <Data/Orvane/Parser.hpp>
#include <platform/detail/regioncache.hpp>

#include <gtest/gtest.h>

#include <heap_in_use.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace orvane;

// Every value of v read, with a stack of its own; the values read.
std::size_t readWhole(const Value& v) {
  std::size_t values = 0;
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    ++values;
    if (const ValueMap* m = x->asObject()) {
      for (const auto& [k, member] : *m) {
        if (m->find(k) != &member) ADD_FAILURE() << "a member not found by its key";
        todo.push_back(&member);
      }
    } else if (const ValueVector* a = x->asArray()) {
      for (const Value& e : *a) todo.push_back(&e);
    } else if (const auto d = x->asNumber()) {
      if (d->toDouble() < 0) ADD_FAILURE() << "a number read wrong";
    }
  }
  return values;
}

struct Hostile {
  const char* name;
  std::string text;
  std::size_t values;   // the values in it
  long long perValue;   // the most bytes its views may hold per value
};

std::string many(const std::string& open, const std::string& item, const std::string& close, int n) {
  std::string t = open;
  t.reserve(n * (item.size() + 1) + 2);
  for (int i = 0; i < n; ++i) {
    if (i) t += ',';
    t += item;
  }
  return t + close;
}

TEST(TapeViewsMemory, HostileDocumentsReadWholeHoldMemoryInProportion) {
  constexpr int n = 1'000'000;
  const std::size_t bound = platform::regionCacheBound();
  platform::setRegionCacheBound(0);
  std::string members = "{";
  for (int i = 0; i < n; ++i) members.append(i ? ",\"" : "\"").append(std::to_string(i)).append("\":0");
  members += "}";
  std::vector<Hostile> cases;
  // A member: its entry in the object's leaf (a key and a handle, 32 bytes).
  cases.push_back({"members", members, 1 + std::size_t{n}, 40});
  // A level: its view (40 bytes) and a backing of one handle (24).
  cases.push_back({"deep", std::string(n, '[') + std::string(n, ']'), std::size_t{n}, 80});
  // An object: its view (24), its leaf (32 and 32 a member); a member's
  // value is a slot (no view of its own).
  cases.push_back({"objects", many("[", "{\"a\":1,\"b\":null}", "]", n), 1 + 3 * std::size_t{n}, 48});
  // A point: its handle (8), its view (40), its two elements (16).
  cases.push_back({"points", many("[", "[1.5,2]", "]", n), 1 + 3 * std::size_t{n}, 32});
  for (const Hostile& h : cases) {
    const ParseResult r = jsonEOF_().runStrict(h.text);
    ASSERT_TRUE(r.ok) << h.name;
    const long long before = heap_in_use::inUse.load();
    EXPECT_EQ(readWhole(r.value), h.values) << h.name;
    const long long held = heap_in_use::inUse.load() - before;
    EXPECT_LE(held, h.perValue * static_cast<long long>(h.values)) << h.name << ": " << held << " bytes";
    // (A second read makes nothing.)
    const long long made = heap_in_use::inUse.load();
    EXPECT_EQ(readWhole(r.value), h.values) << h.name;
    EXPECT_EQ(heap_in_use::inUse.load(), made) << h.name;
  }
  platform::setRegionCacheBound(bound);
}

}  // namespace
