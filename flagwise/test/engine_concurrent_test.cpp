// The parsing engine on several threads at once.

#include <Options/Flagwise.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace flagwise;

// Threads parse with one parser at once; failures made on one thread (they
// hold parts of its trees) are read and dropped on another, and a parser
// built on a thread outlives it.
TEST(Engine, ParsesOnSeveralThreads) {
  auto n = option(auto_<int>(), short_('n'));
  auto p = info(combine([](bool v, std::vector<int> xs) { return std::make_pair(v, xs); }, switch_(short_('v')),
                        many(n)));
  std::vector<std::optional<ParserResult<std::pair<bool, std::vector<int>>>>> failures(4);
  std::optional<Parser<std::vector<int>>> built;
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        auto r = execParserPure(defaultPrefs, p, {"-n1", "-v", "-n", std::to_string(i)});
        ASSERT_TRUE(r.success());
        EXPECT_EQ(r.success()->second, (std::vector<int>{1, i}));
      }
      failures[t] = execParserPure(defaultPrefs, p, {"-n1", "-x"});
      if (t == 0) built = many(option(auto_<int>(), short_('m')));
    });
  for (auto& th : threads) th.join();
  for (auto& f : failures) {
    ASSERT_TRUE(f && f->failure());
    EXPECT_NE(renderFailure(*f->failure(), "prog").first.find("Invalid option `-x'"), std::string::npos);
  }
  failures.clear();
  EXPECT_EQ(*execParserPure(defaultPrefs, info(*built), {"-m", "3", "-m4"}).success(), (std::vector<int>{3, 4}));
}
