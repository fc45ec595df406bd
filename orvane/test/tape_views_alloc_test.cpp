// The views of a parsed document made while allocations fail: a read whole
// that meets a failing allocation at any point leaves the document's count
// as it was (only the parse's value holds it), a read after it gives every
// value, and the document is freed once, at its last drop. The document
// takes every road of the views' making: short arrays of numbers sharing
// one backing, objects of leaves made with their parent, arrays of leaves
// as members, pending arrays and objects, strings, keys out of order.

#include <Data/Orvane/Parser.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/region.hpp>
#include <platform/detail/regioncache.hpp>

#include <gtest/gtest.h>

#include <failing_new.hpp>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvane;

// Every value of v read, with a stack of its own: a sum of what it read.
std::uint64_t readWhole(const Value& v) {
  std::uint64_t sum = 0;
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    if (const ValueMap* m = x->asObject()) {
      for (const auto& [k, member] : *m) {
        sum += k.size() * 31;
        todo.push_back(&member);
      }
    } else if (const ValueVector* a = x->asArray()) {
      sum += static_cast<std::uint64_t>(a->size());
      for (const Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      for (const char c : std::string_view(t->data(), t->size())) sum += static_cast<unsigned char>(c);
    } else if (const auto d = x->asNumber()) {
      sum += static_cast<std::uint64_t>(d->toDouble() * 8);
    } else if (const bool* b = x->asBool()) {
      sum += *b ? 3 : 5;
    } else {
      sum += 7;
    }
  }
  return sum;
}

std::string document() {
  std::string t = "[";
  for (int i = 0; i < 600; ++i) {
    const std::string n = std::to_string(i);
    if (i) t += ",";
    t += "{\"ring\":[[" + n + ",1.5],[2," + n + "],[3,4]],\"point\":{\"y\":" + n + ",\"x\":null,\"z\":true},";
    t += "\"leaves\":[" + n + ",false],\"name\":\"n" + n + "\",\"deep\":{\"a\":[{\"b\":[" + n + "]}],\"c\":{}},";
    t += "\"empty\":[]}";
  }
  return t + "]";
}

// The count of the document that v, a parsed value, belongs to.
std::size_t documentCount(const Value& v) {
  const std::size_t mark = v.rawNode()->rc.load(platform::detail::Order::relaxed);
  return platform::detail::RegionDoc::of(mark)->rc.load(platform::detail::Order::relaxed);
}

TEST(TapeViewsAlloc, EveryFailingAllocationOfAReadLeavesTheDocumentWhole) {
  // (No region slab kept between documents: every slab the views take is
  // an allocation that may fail.)
  const std::size_t bound = platform::regionCacheBound();
  platform::setRegionCacheBound(0);
  const std::string text = document();
  std::uint64_t expected = 0;
  {
    const ParseResult r = jsonEOF_().runStrict(text);
    ASSERT_TRUE(r.ok);
    expected = readWhole(r.value);
  }
  int failures = 0;
  for (long long k = 1;; ++k) {
    const ParseResult r = jsonEOF_().runStrict(text);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(documentCount(r.value), 1u);
    suite_test::failIn = k;
    bool failed = false;
    try {
      EXPECT_EQ(readWhole(r.value), expected);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    const bool reached = suite_test::failIn == 0;
    suite_test::failIn = 0;
    ASSERT_EQ(documentCount(r.value), 1u) << "allocation " << k;
    EXPECT_EQ(readWhole(r.value), expected) << "allocation " << k;
    if (!reached) break;  // (the read made fewer than k allocations)
    EXPECT_TRUE(failed) << "allocation " << k;
    ++failures;
  }
  EXPECT_GT(failures, 10);
  platform::setRegionCacheBound(bound);
}

}  // namespace
