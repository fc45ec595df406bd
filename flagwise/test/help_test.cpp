// Help, usage and failure texts, laid out and rendered.

#include <Options/Flagwise.hpp>

#include <gtest/gtest.h>

using namespace flagwise;
namespace td = platform::termdoc;

namespace {

template <class A>
std::string failureText(const ParserInfo<A>& info, const std::vector<std::string>& words,
                        const ParserPrefs& prefs = defaultPrefs, ExitCode* code = nullptr) {
  auto r = execParserPure(prefs, info, words);
  EXPECT_TRUE(r.isFailure());
  if (!r.isFailure()) return "";
  auto [text, c] = renderFailure(*r.failure(), "prog");
  if (code) *code = c;
  return text;
}

}  // namespace

TEST(Help, CountOptionReports) {
  auto info = flagwise::info(option(auto_<long long>(), long_("count")));
  ExitCode code;
  EXPECT_EQ(failureText(info, {}, defaultPrefs, &code), "Missing: --count ARG\n\nUsage: prog --count ARG");
  EXPECT_EQ(code, ExitCode::ExitFailure(1));
  EXPECT_EQ(failureText(info, {"--count"}), "The option `--count` expects an argument.\n\nUsage: prog --count ARG");
  EXPECT_EQ(failureText(info, {"foo"}), "Invalid argument `foo'\n\nUsage: prog --count ARG");
  EXPECT_EQ(failureText(info, {"--count=x"}), "option --count: cannot parse value `x'\n\nUsage: prog --count ARG");
}

TEST(Help, SuggestionsAndFullHelp) {
  auto p = withHelper(strOption(long_("output") | short_('o') | metavar("FILE") | help("Output file")));
  auto info = flagwise::info(p, progDesc("Do things"));
  EXPECT_EQ(failureText(info, {"--hepl"}),
            "Invalid option `--hepl'\n\nDid you mean this?\n    --help\n\nUsage: prog (-o|--output FILE)\n\n  Do things");
  ExitCode code;
  EXPECT_EQ(failureText(info, {"--help"}, defaultPrefs, &code),
            "Usage: prog (-o|--output FILE)\n\n  Do things\n\nAvailable options:\n"
            "  -o,--output FILE         Output file\n"
            "  -h,--help                Show this help text");
  EXPECT_EQ(code, ExitCode::ExitSuccess());
}
