// Completion: the answers to queries, the completers, the scripts, and real
// bash completion of the example program through its generated script.

#include <Options/Flagwise.hpp>

#include "run_helper.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace flagwise;

namespace {

// Runs the words through the pure parser and renders the completion result under the program name
// "prog". If the parse gave no completion, the EXPECT has already failed the test, and the early
// return keeps the null result from being dereferenced. So a caller that expects "" still fails
// when no completion took place.
template <class A>
std::string answer(const ParserInfo<A>& info, const std::vector<std::string>& words) {
  auto r = execParserPure(defaultPrefs, info, words);
  EXPECT_TRUE(r.isCompletion());
  if (!r.isCompletion()) return "";
  return r.completion()->execCompletion("prog")();
}

// Builds the words of a completion request. query(1, {"prog", "--ve"}) gives
// --bash-completion-index 1 --bash-completion-word prog --bash-completion-word --ve. The index
// counts from zero with the program name included, and may equal the number of words when the
// cursor stands on a new, empty one.
std::vector<std::string> query(int index, const std::vector<std::string>& words, bool enriched = false) {
  std::vector<std::string> out;
  if (enriched) out.push_back("--bash-completion-enriched");
  out.push_back("--bash-completion-index");
  out.push_back(std::to_string(index));
  for (auto& w : words) {
    out.push_back("--bash-completion-word");
    out.push_back(w);
  }
  return out;
}

struct Cfg {
  bool verbose;
  std::string version;
};

// The order inside combine matters twice: it matches the lambda's parameters, and it is the order
// in which the tests expect the candidates. The default "1" lets a parse succeed without
// --version.
ParserInfo<Cfg> verboseVersion() {
  return info(combine([](bool v, std::string s) { return Cfg{v, s}; }, switch_(long_("verbose")),
                      strOption(long_("version") | value("1") | help("Print the version and exit"))));
}

}  // namespace

TEST(Completion, QueriesAnswerCandidatesInParserOrder) {
  auto info = verboseVersion();
  EXPECT_EQ(answer(info, query(1, {"prog", "--ve"})), "--verbose\n--version\n");
  // index 2: the word under the cursor is empty, the argument words are [--ve]
  EXPECT_EQ(answer(info, query(2, {"prog", "--ve"})), "");
  // index 0: no argument words, the first word is completed
  EXPECT_EQ(answer(info, query(0, {"--v"})), "--verbose\n--version\n");
  // an option waiting for its value answers with its completer
  auto withList = flagwise::info(strOption(long_("fmt") | completeWith({"long", "short", "list"})));
  // Index 2 is the value after --fmt, so the prefix "l" goes to the completer: "short" drops out
  // and the rest keep their list order, not alphabetical order.
  EXPECT_EQ(answer(withList, query(2, {"prog", "--fmt", "l"})), "long\nlist\n");
  // after "--" no option names are offered; positional completers still are
  auto mixed = flagwise::info(keepLeft(strArgument(completeWith({"x1", "x2"})), switch_(long_("flag"))));
  EXPECT_EQ(answer(mixed, query(2, {"prog", "--", ""})), "x1\nx2\n");
  // The empty word matches everything, and without "--" the flag is offered too, after the
  // positional candidates because the argument comes first in keepLeft.
  EXPECT_EQ(answer(mixed, query(1, {"prog", ""})), "x1\nx2\n--flag\n");
}

TEST(Completion, EnrichedDescriptions) {
  auto info = verboseVersion();
  // Only --version has a help text, so --verbose is answered without a tab.
  EXPECT_EQ(answer(info, query(1, {"prog", "--ver"}, true)), "--verbose\n--version\tPrint the version and exit\n");
  auto narrow = query(1, {"prog", "--vers"}, true);
  narrow.insert(narrow.begin(), {"--bash-completion-option-desc-length", "10"});
  // The help text has 26 characters, over the limit of 10, so it is cut. "Print the" remains
  // without its trailing space, and the dots are added on top of the limit.
  EXPECT_EQ(answer(info, narrow), "--version\tPrint the...\n");
  EXPECT_EQ(platform::show(Richness::Enriched(40, 40)), "Enriched 40 40");
  std::string s;
  platform::showsPrec(11, Richness::Enriched(40, 40), s);
  EXPECT_EQ(s, "(Enriched 40 40)");
}

TEST(Completion, ThrowingCompleterAnswersNothing) {
  // The exception must not leave execCompletion: a completer that fails counts as one with no
  // candidates.
  Completer bad{[](const std::string&) -> std::vector<std::string> { throw std::runtime_error("no source"); }};
  auto info = flagwise::info(strArgument(completer(bad)));
  auto r = execParserPure(defaultPrefs, info, query(1, {"prog", ""}));
  ASSERT_TRUE(r.isCompletion());
  EXPECT_EQ(r.completion()->execCompletion("prog")(), "");
}

TEST(Completion, ListAndBashCompleters) {
  auto c = listCompleter({"alpha", "beta", "alphabet", "alpha"});
  // Matching is by case-sensitive prefix and keeps both order and duplicates, so "alpha" comes
  // back twice.
  EXPECT_EQ(c("alp"), (std::vector<std::string>{"alpha", "alphabet", "alpha"}));
  EXPECT_EQ(c("Alp"), std::vector<std::string>{});
  EXPECT_EQ(c("").size(), 4u);
  // The counter shows that the action runs afresh for each query: a cached list would answer "n1"
  // both times.
  int calls = 0;
  auto io = listIOCompleter([&] {
    std::string w = "n";  // appended, not `"n" + ...`: GCC 12 warns falsely (-Wrestrict) on that form inlined here
    w += std::to_string(++calls);
    return std::vector<std::string>{w};
  });
  EXPECT_EQ(io("n"), std::vector<std::string>{"n1"});
  EXPECT_EQ(io("n"), std::vector<std::string>{"n2"});
  struct Case { std::string in, out; };
  // Each input is a word as typed so far, perhaps with a quote still open. It is unquoted, then
  // wrapped in single quotes. Inside double quotes a backslash disappears before $ but stays
  // before q, and a lone backslash at the end is kept.
  for (auto& [in, out] : std::vector<Case>{{"~/doc", "'~/doc'"},           {"my\\ file", "'my file'"},
                                            {"'it'\\''s", "'it'\\''s'"},   {"\"a\\$b", "'a$b'"},
                                            {"\"a\\qb\"rest", "'a\\qbrest'"}, {"ab\\", "'ab\\'"},
                                            {"", "''"},                      {"\"a b", "'a b'"}})
    EXPECT_EQ(quoteCompgenWord(in), out) << in;
#ifndef FLAGWISE_CROSS
  // The process id keeps parallel runs apart, and the spaces in the names below check that the
  // path reaches compgen as one word.
  auto dir = std::filesystem::temp_directory_path() / ("flagwise_compgen_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sub dir");
  std::ofstream(dir / "sub dir" / "file one");
  auto files = bashCompleter("file")((dir / "sub dir" / "fi").string());
  EXPECT_EQ(files, std::vector<std::string>{(dir / "sub dir" / "file one").string()});
  EXPECT_EQ(bashCompleter("file")((dir / "nothing-here").string()), std::vector<std::string>{});
  std::filesystem::remove_all(dir);
#endif
}

TEST(Completion, ScriptTexts) {
  // Ends every line with a newline, the last included, so the text can be compared with what a
  // script request answers.
  auto joined = [](const std::vector<std::string>& ls) {
    std::string s;
    for (auto& l : ls) s += l + "\n";
    return s;
  };
  EXPECT_EQ(joined(bashScriptText("/usr/bin/tool", "tool")),
            "_tool()\n{\n    local CMDLINE\n    local IFS=$'\\n'\n    CMDLINE=(--bash-completion-index $COMP_CWORD)\n\n"
            "    for arg in ${COMP_WORDS[@]}; do\n        CMDLINE=(${CMDLINE[@]} --bash-completion-word $arg)\n"
            "    done\n\n    COMPREPLY=( $(/usr/bin/tool \"${CMDLINE[@]}\") )\n}\n\n"
            "complete -o filenames -F _tool tool\n");
  auto zsh = zshScriptText("/usr/bin/tool", "tool");
  EXPECT_EQ(zsh.size(), 32u);
  EXPECT_EQ(zsh[0], "#compdef tool");
  EXPECT_EQ(zsh[1], "");
  EXPECT_EQ(zsh[25], "       local desc=($(print -f  \"%-019s -- %s\" $parts[1] $parts[2]))");
  EXPECT_EQ(zsh.back(), "done");
  auto fish = fishScriptText("/usr/bin/tool", "tool");
  EXPECT_EQ(fish.size(), 19u);
  EXPECT_EQ(fish[0], " function _tool");
  EXPECT_EQ(fish[18], "complete --no-files --command tool --arguments '(_tool)'");
  // A path or name with spaces or shell syntax is quoted, never run.
  auto odd = bashScriptText("/opt/my tools/t$(x)", "t$(x)");
  // A function name cannot be quoted, so $, ( and ) each become an underscore: t$(x) turns into
  // _t__x_.
  EXPECT_EQ(odd[0], "_t__x_()");
  EXPECT_EQ(odd[10], "    COMPREPLY=( $('/opt/my tools/t$(x)' \"${CMDLINE[@]}\") )");
  EXPECT_EQ(odd[13], "complete -o filenames -F _t__x_ 't$(x)'");
  // Inside single quotes fish takes \' for a quote, where bash has to close and reopen the string.
  EXPECT_EQ(fishScriptText("/a b/it's", "x")[9], "    for opt in ('/a b/it\\'s' $tmpline)");
  // A script request answers with the script for the program's name.
  auto info = verboseVersion();
  // The path comes from the request, but the name comes from execCompletion, which is "prog" in
  // answer.
  EXPECT_EQ(answer(info, {"--bash-completion-script", "/usr/bin/tool"}), joined(bashScriptText("/usr/bin/tool", "prog")));
}

TEST(Completion, RequestsOnlyAsTheFirstWord) {
  auto info = verboseVersion();
  EXPECT_EQ(answer(info, {"--bash-completion-script=/t"}), answer(info, {"--bash-completion-script", "/t"}));
  // after a word of the program's, or after "--", a request's name is no option
  auto late = execParserPure(defaultPrefs, info, {"--verbose", "--bash-completion-script", "/t"});
  ASSERT_TRUE(late.failure());
  EXPECT_NE(renderFailure(*late.failure(), "prog").first.find("Invalid option `--bash-completion-script'"),
            std::string::npos);
  auto dashed = execParserPure(defaultPrefs, flagwise::info(many(strArgument())), {"--", "--bash-completion-script", "/t"});
  ASSERT_TRUE(dashed.success());
  EXPECT_EQ(*dashed.success(), (std::vector<std::string>{"--bash-completion-script", "/t"}));
  // a first word that is none of them leaves the program's options as they were
  EXPECT_EQ(execParserPure(defaultPrefs, info, {"--version", "2"}).success()->version, "2");
}

#ifndef FLAGWISE_CROSS
namespace {
// Sources the program's bash script and runs its completion function for
// the words, as bash does when the user presses tab: the answer lines.
std::string bashComplete(const std::string& program, const std::string& words, int cword,
                         const std::string& cwd) {
  std::string name = std::filesystem::path(program).filename().string();
  std::string fn;
  // Loads the script, reads the function's name back from the registration that complete -p
  // prints, then calls it with COMP_WORDS and COMP_CWORD set. The && chain turns a failed step
  // into a nonzero status. The words are pasted in as bash source, so callers must quote empty or
  // special ones themselves.
  auto r = runShell("cd " + shellQuote(cwd) + " && source <(" + shellQuote(program) + " --bash-completion-script " +
                    shellQuote(program) + ") && fn=$(complete -p " + shellQuote(name) +
                    " | sed -e 's/.* -F \\([^ ]*\\) .*/\\1/') && COMP_WORDS=(" + words +
                    ") && COMP_CWORD=" + std::to_string(cword) +
                    " && $fn && printf '%s\\n' \"${COMPREPLY[@]}\"");
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}
}  // namespace

TEST(Completion, RealBashCompletesTheExampleProgram) {
  std::string demo = FLAGWISE_DEMO;
  auto tmp = std::filesystem::temp_directory_path();
  EXPECT_EQ(bashComplete(demo, "flagwise_demo --ve", 1, tmp), "--verbose\n--version\n");
  // The script expands COMP_WORDS unquoted, so the empty word vanishes and the program receives
  // index 1 with one word. It must treat the absent word as empty.
  EXPECT_EQ(bashComplete(demo, "flagwise_demo ''", 1, tmp), "-v\n--verbose\nlist\nrm\nadd\n--version\n-h\n--help\n");
  EXPECT_EQ(bashComplete(demo, "flagwise_demo list --format ''", 3, tmp), "short\nlong\njson\n");
  // After rm only that command's options are offered, without the top-level -v and --version.
  EXPECT_EQ(bashComplete(demo, "flagwise_demo rm -", 2, tmp), "-r\n--recursive\n-h\n--help\n");
}

TEST(Completion, ProgramUnderAnOddPathIsNeverExecutedByTheScript) {
  auto dir = std::filesystem::temp_directory_path() / ("flagwise odd " + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // If any step expanded this name, touch would create "pwned" in the current directory. That is
  // why bashComplete is given dir as its working directory and the check looks there before the
  // cleanup.
  auto program = dir / "demo$(touch pwned)";
  std::filesystem::copy_file(FLAGWISE_DEMO, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // The single quotes keep the test's own command line from expanding the name.
  EXPECT_EQ(bashComplete(program.string(), "'demo$(touch pwned)' --ve", 1, dir.string()), "--verbose\n--version\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  std::filesystem::remove_all(dir);
}
#endif
