// Help, usage and failure texts, laid out and rendered.

#include <Options/Flagwise.hpp>

#include <gtest/gtest.h>

#include <platform/text/utf8.hpp>

#include <random>

using namespace flagwise;
namespace td = platform::termdoc;

namespace {

// Renders with the fixed name "prog" and stores the exit code only when asked to. A parse that
// does not fail is recorded and gives an empty text, so the caller's comparison still runs.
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
  // Swapping two letters turns --hepl into --help, a single edit and near enough for a suggestion;
  // --output is too far off.
  EXPECT_EQ(failureText(info, {"--hepl"}),
            "Invalid option `--hepl'\n\nDid you mean this?\n    --help\n\nUsage: prog (-o|--output FILE)\n\n  Do things");
  ExitCode code;
  // Help arrives as a failure too, but with the exit code of success. The usage line leaves out
  // -h, which appears only in the table.
  EXPECT_EQ(failureText(info, {"--help"}, defaultPrefs, &code),
            "Usage: prog (-o|--output FILE)\n\n  Do things\n\nAvailable options:\n"
            "  -o,--output FILE         Output file\n"
            "  -h,--help                Show this help text");
  EXPECT_EQ(code, ExitCode::ExitSuccess());
}

namespace {
// Width 1000 keeps these short texts on one line, so the tests that use it check wording and not
// line breaks.
std::string flat(const DocChunk& c) { return td::render(1000, extractChunk(c)); }
std::string brief(const NodeP& p, const ParserPrefs& prefs = defaultPrefs) { return flat(briefDesc(prefs, p)); }
}  // namespace

TEST(Help, OptionDescriptions) {
  auto o = strOption(long_("output") | short_('o') | metavar("FILE")).node()->option();
  // The second field decides about hidden options: below, `briefS` leaves one out and `fullS`
  // shows it.
  OptDescStyle briefS{td::text("|"), false, false}, fullS{td::text(","), true, false};
  auto d = optDesc(defaultPrefs, briefS, {}, o);
  EXPECT_EQ(flat(d.first), "-o|--output FILE");
  EXPECT_EQ(d.second, Parenthetic::AlwaysRequired);
  EXPECT_EQ(flat(optDesc(defaultPrefs, fullS, {}, o).first), "-o,--output FILE");
  // The equals sign is for long names only, since the parser would read it as part of a short
  // option's value; with -o alone the blank stays.
  EXPECT_EQ(flat(optDesc(prefs(helpLongEquals()), briefS, {}, o).first), "-o|--output=FILE");
  auto shortOnly = strOption(short_('o') | metavar("FILE")).node()->option();
  EXPECT_EQ(flat(optDesc(prefs(helpLongEquals()), briefS, {}, shortOnly).first), "-o FILE");
  // A switch is a choice between its flag and a default, so the option sits in the node's first
  // branch. Names are listed short ones first and by character code, B before a, whatever the
  // order of declaration.
  auto sorted = switch_(long_("zeta") | long_("alpha") | short_('a') | short_('B')).node()->a->option();
  EXPECT_EQ(flat(optDesc(defaultPrefs, briefS, {}, sorted).first), "-B|-a|--alpha|--zeta");
  auto hiddenOpt = switch_(long_("h") | hidden()).node()->a->option();
  EXPECT_TRUE(optDesc(defaultPrefs, briefS, {}, hiddenOpt).first.isEmpty());
  EXPECT_EQ(flat(optDesc(defaultPrefs, fullS, {}, hiddenOpt).first), "--h");
  auto styled = strOption(long_("x") | metavar("M") | style([](const Doc& x) { return td::text("<") + x + td::text(">"); }));
  EXPECT_EQ(brief(styled.node()), "<--x M>");
}

TEST(Help, UsageSummaries) {
  auto seq = combine([](bool, std::string, std::string) { return 0; }, switch_(short_('v') | long_("verbose")),
                     strOption(long_("output") | short_('o') | metavar("FILE")), strArgument(metavar("FILE")));
  EXPECT_EQ(brief(seq.node()), "[-v|--verbose] (-o|--output FILE) FILE");
  // Lists what has to be given: the switch drops out because it has a default.
  EXPECT_EQ(flat(missingDesc(defaultPrefs, seq.node())), "(-o|--output FILE) FILE");
  auto ab = flag_(1, short_('a') | long_("all")) | flag_(2, short_('b'));
  // The inner brackets keep the two names of one flag apart from the choice between flags. In the
  // next check the `pure(0)` alternative makes the choice optional, which turns the outer brackets
  // square.
  EXPECT_EQ(brief(ab.node()), "((-a|--all) | -b)");
  EXPECT_EQ(brief((flag_(1, short_('a')) | flag_(2, short_('b')) | pure(0)).node()), "[-a | -b]");
  auto inc = many(strOption(long_("include") | metavar("DIR")));
  // With no suffix set, a repeated option looks like an optional one; `some` gets round brackets
  // because one match is required. `multiSuffix` adds a mark for the repetition.
  EXPECT_EQ(brief(inc.node()), "[--include DIR]");
  EXPECT_EQ(brief(some(strOption(long_("include") | metavar("DIR"))).node()), "(--include DIR)");
  EXPECT_EQ(brief(some(strArgument(metavar("FILE"))).node(), prefs(multiSuffix("..."))), "FILE...");
  EXPECT_EQ(td::render(80, parserUsage(defaultPrefs, pure(1).node(), "prog")), "Usage: prog ");
  EXPECT_EQ(brief(subparser<int>(command("a", info(pure(1)))).node()), "COMMAND");
}

TEST(Help, LongUsageLinesHangOrBreak) {
  std::vector<Parser<bool>> items;
  auto p = combine([](bool, bool, bool, bool, bool) { return 0; }, switch_(long_("alpha-option")),
                   switch_(long_("bravo-option")), switch_(long_("charlie-option")), switch_(long_("delta-option")),
                   switch_(long_("echo-option")));
  std::string name27(27, 'n'), name28(28, 'n');
  auto u27 = td::render(80, parserUsage(defaultPrefs, p.node(), name27));
  // The items hang under the first one, at column 7 + 27 + 1 = 35. Two of them reach column 69,
  // and the 18 characters of [--charlie-option] would pass 80.
  EXPECT_EQ(u27, "Usage: " + name27 + " [--alpha-option] [--bravo-option] \n" + std::string(35, ' ') +
                     "[--charlie-option] [--delta-option] \n" + std::string(35, ' ') + "[--echo-option]");
  auto u28 = td::render(80, parserUsage(defaultPrefs, p.node(), name28));
  // With one more letter the hang would be at 36; instead the items start on the next line,
  // indented by 9. Four of them then fit in 79 columns.
  EXPECT_EQ(u28, "Usage: " + name28 + " \n         [--alpha-option] [--bravo-option] [--charlie-option] "
                                       "[--delta-option] \n         [--echo-option]");
}

TEST(Help, TablesSectionsAndDefaults) {
  auto p = combine([](std::string, std::string, bool) { return 0; },
                   strOption(long_("output") | short_('o') | metavar("FILE") | help("Output file") |
                             value("out.txt") | showDefault()),
                   strArgument(metavar("SRC") | help("Source")), switch_(long_("quiet")));
  // --quiet has no help text and so gets no row. The default appears in quotes because it is shown
  // as a string value.
  EXPECT_EQ(td::render(80, extractChunk(parserHelp(defaultPrefs, p.node()).helpBody)),
            "Available options:\n"
            "  -o,--output FILE         Output file (default: \"out.txt\")\n"
            "  SRC                      Source");
  auto narrow = td::render(40, extractChunk(parserHelp(defaultPrefs, p.node()).helpBody));
  // Descriptions start at column 27, so "Output file" ends at 38. The default needs 20 columns and
  // moves down as a whole, even though it still passes 40 there.
  EXPECT_EQ(narrow, "Available options:\n  -o,--output FILE         Output file\n"
                    "                           (default: \"out.txt\")\n  SRC                      Source");
  // fill width 10: exactly 10 stays on the line, 11 breaks to column 13
  auto t = tabulate(10, {{td::text("0123456789"), td::text("a")}, {td::text("0123456789x"), td::text("b")}});
  EXPECT_EQ(td::render(80, extractChunk(t)), "  0123456789 a\n  0123456789x\n             b");
  // command sections by runs of titles
  auto cmds = combine([](int, int, int) { return 0; },
                      subparser<int>(command("start", info(pure(1), progDesc("Start it"))) |
                                     command("stop", info(pure(2))) | commandGroup("X")),
                      subparser<int>(command("u", info(pure(3)))), subparser<int>(command("w", info(pure(4))) | commandGroup("X")));
  // X appears twice because an untitled group stands between the two groups of that name, which
  // ends the run. Commands without a description keep the padding of the name column.
  EXPECT_EQ(td::render(80, extractChunk(parserHelp(defaultPrefs, cmds.node()).helpBody)),
            "X\n  start                    Start it\n  stop                     \n\n"
            "Available commands:\n  u                        \n\nX\n  w                        ");
}

TEST(Help, ChunksAndParagraphs) {
  auto a = stringChunk("a"), b = stringChunk("b");
  // An empty chunk vanishes together with its separator, so one blank line is left, not two.
  EXPECT_EQ(flat(vsepChunks({a, DocChunk(), b})), "a\n\nb");
  EXPECT_EQ(flat(vcatChunks({DocChunk(), a, DocChunk()})), "a");
  EXPECT_TRUE(vsepChunks({}).isEmpty());
  EXPECT_EQ(flat(spacedChunk(a, DocChunk())), "a");
  // `paragraph` splits at white space and keeps only the words, so blanks alone give nothing,
  // while `stringChunk` keeps its text as it is. The wide space below counts as white space too.
  EXPECT_TRUE(paragraph(" \n\t ").isEmpty());
  EXPECT_FALSE(stringChunk(" ").isEmpty());
  EXPECT_EQ(flat(paragraph("one  two\nthree\u3000four")), "one two three four");
  EXPECT_EQ(td::render(10, extractChunk(paragraph("aaa bbb ccc ddd"))), "aaa bbb\nccc ddd");
  EXPECT_EQ(renderHelp(80, ParserHelp{}), "");
  ParserHelp h;
  h.helpError = stringChunk("err");
  h.helpUsage = stringChunk("use");
  EXPECT_EQ(renderHelp(80, h), "err\n\nuse");
  h.helpDescription = paragraph("a b c d e f");
  // The description is indented by two, so "a b" ends at column 5 and another word would end at 7,
  // past the width of 6.
  EXPECT_EQ(renderHelp(6, h), "err\n\nuse\n\n  a b\n  c d\n  e f");
  // altSep leaves no trailing space before its break
  auto alts = td::render(6, altSep(td::text("aaaa"), td::text("bbbb")));
  EXPECT_EQ(alts, "aaaa |\nbbbb");
  std::string s;
  platform::showsPrec(11, DocChunk(), s);
  // Precedence 11 asks for the form used as a constructor's argument, which adds the outer
  // brackets.
  EXPECT_EQ(s, "(Chunk {unChunk = Nothing})");
}

TEST(Help, EditDistance) {
  struct Case { std::string a, b; long long d; };
  // Swapping neighbours counts as one change, and so does shifting an alternating word by one, as
  // in baba and abab. "héllo" is one away from "hello" because characters are counted, not the two
  // bytes of é.
  for (auto& c : std::vector<Case>{{"", "", 0},           {"", "abc", 3},         {"ab", "ba", 1},
                                    {"abc", "acb", 1},     {"kitten", "mitten", 1}, {"flaw", "lawn", 2},
                                    {"--hlep", "--help", 1}, {"--vers", "--version", 3}, {"abcd", "badc", 2},
                                    {"cac", "aca", 1},     {"baba", "abab", 1},    {"bbaba", "aabab", 2},
                                    {"héllo", "hello", 1}}) {
    EXPECT_EQ(editDistance(c.a, c.b), c.d) << c.a << " " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.d) << c.b << " " << c.a;
  }
}

// The bounded check agrees with editDistance at every bound: on the table
// above, on random short words over two or three letters (swaps and repeats
// abound), and on long words a few random edits apart.
TEST(Help, EditDistanceAtMostAgrees) {
  std::mt19937 rng(47);
  // `n` must not be zero. The calls below keep to that: b starts with at least 30 letters and
  // loses at most 4.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto word = [&](std::size_t len, const std::string& letters) {
    std::string w;
    for (std::size_t i = 0; i < len; ++i) w.push_back(letters[pick(letters.size())]);
    return w;
  };
  std::vector<std::pair<std::string, std::string>> pairs{
      {"", ""}, {"", "ab"}, {"", "abc"}, {"ab", "ba"}, {"abcd", "badc"}, {"cac", "aca"}, {"baba", "abab"},
      {"bbaba", "aabab"}, {"--vers", "--version"}, {"héllo", "hello"}, {"héllo", "hlélo"}};
  for (int i = 0; i < 3000; ++i) pairs.emplace_back(word(pick(9), i % 2 ? "ab" : "abc"), word(pick(9), "abc"));
  for (int i = 0; i < 300; ++i) {
    std::string a = word(30 + pick(30), "abcd"), b = a;
    // Zero to four edits spread the distances over both sides of the bounds 0 to 3 checked below.
    for (std::size_t e = pick(5); e > 0; --e) {
      std::size_t at = pick(b.size());
      switch (pick(4)) {
        case 0: b.insert(at, 1, 'a'); break;
        case 1: b.erase(at, 1); break;
        case 2: b[at] = 'e'; break;
        default: if (at + 1 < b.size()) std::swap(b[at], b[at + 1]);
      }
    }
    pairs.emplace_back(a, b);
  }
  for (const auto& [a, b] : pairs) {
    const auto d = editDistance(a, b);
    // `editDistance` takes UTF-8 text but the bounded check takes code points, so the words are
    // decoded first.
    const auto ua = platform::utf8::decodeLenient(a), ub = platform::utf8::decodeLenient(b);
    for (std::size_t k = 0; k <= 3; ++k) {
      EXPECT_EQ(editDistanceAtMost(ua, ub, k), d <= static_cast<long long>(k)) << a << " " << b << " " << k;
      EXPECT_EQ(editDistanceAtMost(ub, ua, k), d <= static_cast<long long>(k)) << b << " " << a << " " << k;
    }
  }
  // a long word beside a short name, and beside itself with one letter changed
  const std::u32string longWord(100000, U'c');
  std::u32string changed = longWord;
  changed[500] = U'd';
  // The lengths, 11 and 100000, already differ by more than 2. For the two long words a full table
  // would need about ten thousand million cells; staying within the bound is what makes the check
  // feasible.
  EXPECT_FALSE(editDistanceAtMost(U"command0000", longWord, 2));
  EXPECT_TRUE(editDistanceAtMost(changed, longWord, 1));
  EXPECT_FALSE(editDistanceAtMost(changed, longWord, 0));
}

TEST(Help, FailureReportsByErrorKind) {
  auto sub = info(strArgument(metavar("X")), progDesc("The c command") | header("C header"));
  auto p = withHelper(keepLeft(switch_(short_('v')), subparser<std::string>(command("c", sub))));
  auto top = flagwise::info(p, progDesc("Top") | failureCode(7));
  ExitCode code;
  // help for a command given as the help option's value
  EXPECT_EQ(failureText(top, {"--help", "c"}, defaultPrefs, &code),
            "C header\n\nUsage: prog c X\n\n  The c command");
  // Asking for help is a success even though the program's failure code is 7.
  EXPECT_EQ(code, ExitCode::ExitSuccess());
  // a failure inside a command exits with the program's code
  EXPECT_EQ(failureText(top, {"c"}, defaultPrefs, &code), "Missing: X\n\nUsage: prog c X\n\n  The c command");
  EXPECT_EQ(code, ExitCode::ExitFailure(7));
  // at command start, showHelpOnEmpty gives the full help and no Missing line
  auto req = flagwise::info(withHelper(strArgument(metavar("X") | help("the x"))), progDesc("D"));
  EXPECT_EQ(failureText(req, {}, prefs(showHelpOnEmpty())),
            "Usage: prog X\n\n  D\n\nAvailable options:\n  X                        the x\n"
            "  -h,--help                Show this help text");
  // an information message alone
  auto ver = flagwise::info(infoOption<int>("v1.0", long_("version")));
  EXPECT_EQ(failureText(ver, {"--version"}, defaultPrefs, &code), "v1.0");
  EXPECT_EQ(code, ExitCode::ExitSuccess());
  // the empty word: every name of at most two characters is suggested
  EXPECT_EQ(failureText(flagwise::info(flag_(1, short_('q')) | flag_(2, short_('r'))), {""}),
            "Invalid argument `'\n\nDid you mean one of these?\n    -q\n    -r\n\nUsage: prog (-q | -r)");
  // globals of the enclosing levels
  EXPECT_EQ(failureText(top, {"c"}, prefs(helpShowGlobals())),
            "Missing: X\n\nUsage: prog c X\n\n  The c command");
  // The check above shows no global section: -v has no help text, and the help option's row is not
  // carried over. Here --loud has a text and is listed.
  auto g = flagwise::info(keepLeft(switch_(long_("loud") | help("Be loud")), subparser<std::string>(command("c", sub))));
  EXPECT_EQ(failureText(g, {"c"}, prefs(helpShowGlobals())),
            "Missing: X\n\nUsage: prog c X\n\n  The c command\n\nGlobal options:\n  --loud                   Be loud");
}

TEST(Help, PrintedFormsOfOutcomes) {
  auto info = flagwise::info(option(auto_<long long>(), long_("count")));
  EXPECT_EQ(platform::show(execParserPure(defaultPrefs, info, {"--count", "-5"})), "Success (-5)");
  // Printing an outcome knows no program name, so "<program>" takes its place.
  EXPECT_EQ(platform::show(execParserPure(defaultPrefs, info, {})),
            "Failure (ParserFailure(Missing: --count ARG\n\nUsage: <program> --count ARG,ExitFailure 1,80))");
  EXPECT_EQ(platform::show(execParserPure(defaultPrefs, info, {"--bash-completion-index", "1"})),
            "CompletionInvoked (CompletionResult _)");
}
