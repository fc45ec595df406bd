// The example program run as a process: values, help on standard output with
// status 0, reports on standard error with the failure code, and the exit
// status of failure codes that would read as success.

#include <Options/Flagwise.hpp>

#include "run_helper.hpp"

#include <gtest/gtest.h>

using namespace flagwise;

#ifdef FLAGWISE_CROSS
// A macro, because `GTEST_SKIP` returns from the function it stands in; inside a helper function
// it would leave the test running.
#define SKIP_UNDER_EMULATION() GTEST_SKIP() << "subprocesses of the emulated build are not run"
#else
#define SKIP_UNDER_EMULATION() (void)0
#endif

namespace {
// The path is quoted for the shell, while the arguments the tests append are plain text that the
// shell splits.
std::string demo() { return shellQuote(FLAGWISE_DEMO); }
}  // namespace

TEST(Entry, ValuesHelpAndFailures) {
  SKIP_UNDER_EMULATION();
  auto ok = runShell(demo() + " -v add --force a b");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "verbose\nadd --force a b\n");
  EXPECT_EQ(ok.err, "");

  auto help = runShell(demo() + " add --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out,
            "Usage: flagwise_demo add [-f|--force] FILE\n\n  Track files\n\nAvailable options:\n"
            "  -f,--force               Overwrite files that are already tracked\n"
            "  FILE                     Files to add\n"
            "  -h,--help                Show this help text\n");

  auto version = runShell(demo() + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "flagwise_demo 1.0\n");

  auto bad = runShell(demo() + " rm");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "Missing: PATH\n\nUsage: flagwise_demo rm [-r|--recursive] PATH\n\n  Stop tracking a path\n");

  // Word 0 is the program's name and index 1 points at --ve, the word to complete; both long names
  // starting with it are answered, one per line.
  auto answer = runShell(demo() + " --bash-completion-index 1 --bash-completion-word flagwise_demo "
                                  "--bash-completion-word --ve");
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.out, "--verbose\n--version\n");
}

TEST(Entry, FailureCodeThatWouldReadAsSuccess) {
  SKIP_UNDER_EMULATION();
  // An exit status keeps the low eight bits, so 256 and 512 would come out as 0. Such a failure
  // code is replaced by 1, while 3 passes unchanged.
  for (int code : {0, 256, 512, 3}) {
    // The call is qualified because the new variable `info` already hides the function in its own
    // initializer.
    auto info = flagwise::info(switch_(long_("x")), failureCode(code));
    // `handleParseResult` ends the process, so it runs in a child whose status and standard error
    // are checked.
    EXPECT_EXIT(handleParseResult(execParserPure(defaultPrefs, info, {"--y"}), "prog"),
                testing::ExitedWithCode(code == 3 ? 3 : 1), "Invalid option `--y'");
  }
  auto info = flagwise::info(withHelper(switch_(long_("x"))));
  EXPECT_EXIT(handleParseResult(execParserPure(defaultPrefs, info, {"--help"}), "prog"), testing::ExitedWithCode(0),
              "");
}

TEST(Entry, PureResults) {
  auto info = flagwise::info(switch_(long_("x")));
  auto r = execParserPure(defaultPrefs, info, {});
  ASSERT_TRUE(r);
  EXPECT_FALSE(*r.success());
  EXPECT_EQ(getParseResult(execParserPure(defaultPrefs, info, {"--x"})), std::optional<bool>(true));
  EXPECT_EQ(getParseResult(execParserPure(defaultPrefs, info, {"y"})), std::nullopt);
  // The request is recognised although this parser declares no such option.
  EXPECT_TRUE(execParserPure(defaultPrefs, info, {"--bash-completion-index", "0"}).isCompletion());
  // argc/argv form, as main hands them over
  const char* argv[] = {"/usr/bin/prog", "--x"};
  EXPECT_TRUE(execParser(2, argv, info));
}
