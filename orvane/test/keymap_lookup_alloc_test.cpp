// A lookup by a key's text allocates nothing: a std::string_view, a
// std::string, a C string or a string literal is compared with the keys in
// place, in a built map and in a parsed object, found or not, where making
// a Key of a long text takes a block of its own. The program's operator new
// counts its calls.

#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {
std::atomic<long> news{0};
}  // namespace

void* operator new(std::size_t n) {
  news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace km = orvane::keymap;
using orvane::Key;

// The operator new calls that f makes.
template <class F>
long allocations(F&& f) {
  const long before = news.load(std::memory_order_relaxed);
  f();
  return news.load(std::memory_order_relaxed) - before;
}

TEST(KeyMapLookup, ByTextAllocatesNothing) {
  const std::string longKey(100, 'k');
  const std::vector<std::string> names = {"id", "id_str", "profile_image_url_https", longKey};
  std::string text = "{";
  std::vector<std::pair<Key, int>> members;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    members.emplace_back(Key(names[i]), static_cast<int>(i));
  }
  text += "}";
  const orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
  ASSERT_TRUE(r.ok);
  const orvane::ValueMap& parsed = *r.value.asObject();
  const orvane::KeyMap<int> built = km::fromList(members);

  std::vector<std::string> probes = names;
  probes.push_back(longKey + "x");
  probes.push_back(std::string(100, 'j'));
  probes.push_back("\xFF");
  long found = 0;
  for (const std::string& p : probes) {
    const std::string_view view(p);
    const char* c = p.c_str();
    const long n = allocations([&] {
      found += built.find(view) != nullptr;
      found += built.find(p) != nullptr;
      found += built.find(c) != nullptr;
      found += parsed.find(view) != nullptr;
      found += parsed.find(p) != nullptr;
      found += parsed.find(c) != nullptr;
      found += km::lookup(view, built).has_value();
      found += km::lookupFlipped(built, p).has_value();
      found += km::member(c, built);
      found += km::member(view, parsed);
    });
    EXPECT_EQ(n, 0) << p;
  }
  EXPECT_EQ(found, 4 * 10);
  EXPECT_EQ(allocations([&] { found += built.find("profile_image_url_https") != nullptr; }), 0);
  // The count sees what a Key of the long text takes.
  EXPECT_GT(allocations([&] { found += built.find(Key(longKey)) != nullptr; }), 0);
}

}  // namespace
