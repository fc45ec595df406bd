// The parsing engine with one parser shared: by command lines in turn and by
// several threads at once.

#include <Options/Flagwise.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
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

namespace {

// A git-like program: a global flag, `remote` with `add NAME URL` and
// `rm NAME`, and `commit` with a repeated option and files; every command
// carries the help option.
ParserInfo<std::string> gitlike() {
  using S = std::string;
  auto add = combine([](S n, S u) { return "add " + n + " " + u; }, strArgument(metavar("NAME")),
                     strArgument(metavar("URL")));
  auto rm = fmap([](const S& n) { return "rm " + n; }, strArgument(metavar("NAME")));
  auto remote = hsubparser<S>(command("add", info(add, progDesc("Add a remote"))) |
                              command("rm", info(rm, progDesc("Remove a remote"))));
  auto commit = combine([](std::vector<S> ms, std::vector<S> fs) {
    S out = "commit";
    for (auto& m : ms) out += " -m " + m;
    for (auto& f : fs) out += " " + f;
    return out;
  }, many(strOption(short_('m') | metavar("MSG"))), many(strArgument(metavar("FILE"))));
  auto cmds = hsubparser<S>(command("remote", info(remote, progDesc("Manage remotes"))) |
                            command("commit", info(commit, progDesc("Record changes"))));
  return info(withHelper(combine([](bool v, S c) { return (v ? "-v " : "") + c; }, switch_(long_("verbose")), cmds)),
              progDesc("A git-like program"));
}

struct Line {
  ParserPrefs prefs;
  std::vector<std::string> words;
};

// Every line under three ways of entering a command.
std::vector<Line> gitlikeLines() {
  const std::string w = "--bash-completion-word";  // a completion request's words follow it one by one
  const std::vector<std::vector<std::string>> words = {
      {"remote", "add", "o", "u"},
      {"--verbose", "remote", "rm", "o"},
      {"commit", "-m", "x", "a", "-m", "y", "b"},
      {"--help"},
      {"remote", "--help"},
      {"remote", "add", "--help"},
      {"remote", "rm", "--help"},
      {"remote", "--help", "add"},
      {"remote", "--help", "rm"},
      {"--help", "remote"},
      {"--help", "commit"},
      {"--help", "remote", "add"},
      {"commit", "--help"},
      {"commit", "-m", "x", "--help", "a"},
      {"remote", "add", "o"},
      {"remote", "ad"},
      {"remote", "add", "o", "u", "x"},
      {"--bogus"},
      {"commit", "-m"},
      {"--bash-completion-index", "1", w, "gitlike", w, "re"},
      {"--bash-completion-index", "2", w, "gitlike", w, "remote", w, ""},
      {"--bash-completion-index", "3", w, "gitlike", w, "remote", w, "add", w, "-"},
      {"--bash-completion-index", "2", w, "gitlike", w, "commit", w, "-"},
  };
  std::vector<Line> out;
  for (const auto& pm : {PrefsMod([](ParserPrefs&) {}), noBacktrack(), subparserInline()})
    for (const auto& w : words) out.push_back({prefs(pm), w});
  return out;
}

std::string outcome(const ParserResult<std::string>& r) {
  if (const auto* v = r.success()) return "value " + *v;
  if (const auto* f = r.failure()) {
    auto [text, code] = renderFailure(*f, "gitlike");
    return platform::show(code) + "\n" + text;
  }
  return "completion\n" + r.completion()->execCompletion("gitlike")();
}

}  // namespace

// No parse, help request or completion request changes the description it
// is handed: every line gives a fresh description's outcome on one shared
// description, after every other line and on several threads at once.
TEST(Engine, SharedDescriptionGivesFreshOutcomes) {
  const std::vector<Line> lines = gitlikeLines();
  std::vector<std::string> fresh;
  for (const auto& l : lines) fresh.push_back(outcome(execParserPure(l.prefs, gitlike(), l.words)));
  auto freshOf = [&](const std::vector<std::string>& words) {
    auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.words == words; });
    return fresh[static_cast<std::size_t>(at - lines.begin())];
  };
  EXPECT_EQ(freshOf({"remote", "add", "o", "u"}), "value add o u");
  const std::string rmHelp = freshOf({"remote", "rm", "--help"});
  EXPECT_EQ(rmHelp.rfind("ExitSuccess\nUsage: gitlike remote rm NAME\n\n  Remove a remote", 0), 0u);
  EXPECT_EQ(freshOf({"remote", "--help", "rm"}), rmHelp);
  const auto shared = gitlike();
  auto run = [&](std::size_t i) { return outcome(execParserPure(lines[i].prefs, shared, lines[i].words)); };
  // every ordered pair of lines, one after the other
  std::size_t last = lines.size();
  auto next = [&](std::size_t i) {
    ASSERT_EQ(run(i), fresh[i]) << "line " << i << " after line " << last;
    last = i;
  };
  for (std::size_t a = 0; a < lines.size(); ++a)
    for (std::size_t b = 0; b < lines.size(); ++b) {
      ASSERT_NO_FATAL_FAILURE(next(a));
      ASSERT_NO_FATAL_FAILURE(next(b));
    }
  std::vector<std::thread> threads;
  std::vector<std::size_t> wrong(4, 0);
  for (std::size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      std::vector<std::size_t> order(lines.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int round = 0; round < 5; ++round) {
        std::shuffle(order.begin(), order.end(), rng);
        for (auto i : order) wrong[t] += run(i) == fresh[i] ? 0 : 1;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<std::size_t>(wrong.size(), 0));
}
