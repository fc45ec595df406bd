// flagwise beside CLI11 and cxxopts: the same 30-option command line (10
// flags, 15 options with values, 5 positional arguments) parsed with a
// parser built once, building the parser on its own, and a sub-command line
// beside CLI11; the failure text of an unknown word among many sub-commands.

#include <Options/Flagwise.hpp>

#include <CLI/CLI.hpp>
#include <cxxopts.hpp>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace fw = flagwise;

namespace {

// Parses one generated command line into the same settings with three libraries, timing parsing
// and parser construction separately, then times a sub-command line with two of them and a failing
// parse with one. The name tables and words() are shared, so index i means the same option to
// every library. words() makes the line; flagwise takes those strings directly, while CLI11 and
// cxxopts read them through the pointers from argv(). In the parse benchmarks the parser is built
// before the timed loop and reused.
struct Config {
  // The member order matters: flagwiseInfo fills Config by position, as flags, strings, numbers,
  // positionals.
  std::array<bool, 10> flags{};
  std::array<std::string, 10> strings;
  std::array<long long, 5> numbers{};
  std::array<std::string, 5> positionals;
};

// A name's place in its table is also its slot in the matching Config array, and names must not
// repeat across the three tables, since all of them are registered on one parser.
const char* flagNames[10] = {"all", "brief", "color", "dry-run", "force", "git", "hidden", "ignore", "json", "keep"};
const char* stringNames[10] = {"output", "input", "format", "mode", "user", "group", "host", "path", "name", "tag"};
const char* numberNames[5] = {"jobs", "level", "port", "retries", "timeout"};

// Produces 40 words: 10 flags, 20 for the string options, 5 numbers and 5 file names. Strings use
// two words, as in `--output value0`, and numbers use one, as in `--jobs=10`, so both spellings
// are exercised.
std::vector<std::string> words() {
  std::vector<std::string> w;
  for (int i = 0; i < 10; ++i) w.push_back(std::string("--") + flagNames[i]);
  for (int i = 0; i < 10; ++i) {
    w.push_back(std::string("--") + stringNames[i]);
    w.push_back("value" + std::to_string(i));
  }
  for (int i = 0; i < 5; ++i) w.push_back(std::string("--") + numberNames[i] + "=" + std::to_string(10 + i));
  for (int i = 0; i < 5; ++i) w.push_back("file" + std::to_string(i) + ".txt");
  return w;
}

// The pointers borrow from ws, which must outlive the result and stay unchanged. There is no
// closing null pointer, so callers pass the size as the count.
std::vector<const char*> argv(const std::vector<std::string>& ws) {
  // Slot zero holds the program name, which CLI11 and cxxopts skip. The flagwise calls receive the
  // words without it.
  std::vector<const char*> out{"prog"};
  for (auto& w : ws) out.push_back(w.c_str());
  return out;
}

// ---- flagwise -------------------------------------------------------------------

fw::ParserInfo<Config> flagwiseInfo() {
  using namespace flagwise;
  auto f = [](int i) { return switch_(long_(flagNames[i]) | help("a flag")); };
  auto s = [](int i) { return strOption(long_(stringNames[i]) | metavar("S") | value("")); };
  auto n = [](int i) { return option(auto_<long long>(), long_(numberNames[i]) | metavar("N") | value(0)); };
  auto a = [] { return strArgument(metavar("FILE")); };
  // Results reach the lambda in the order the parsers are listed, so a3 belongs to f(3),
  // `--dry-run`. Reordering one list without the other would fill the wrong slots.
  auto flags = combine([](bool a0, bool a1, bool a2, bool a3, bool a4, bool a5, bool a6, bool a7, bool a8, bool a9) {
    return std::array<bool, 10>{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
  }, f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9));
  using S = std::string;
  auto strings = combine([](S a0, S a1, S a2, S a3, S a4, S a5, S a6, S a7, S a8, S a9) {
    return std::array<S, 10>{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
  }, s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9));
  auto numbers = combine([](long long a0, long long a1, long long a2, long long a3, long long a4) {
    return std::array<long long, 5>{a0, a1, a2, a3, a4};
  }, n(0), n(1), n(2), n(3), n(4));
  auto positionals = combine([](S a0, S a1, S a2, S a3, S a4) { return std::array<S, 5>{a0, a1, a2, a3, a4}; }, a(),
                             a(), a(), a(), a());
  // Joins the four partial arrays, which keeps each lambda to at most ten parameters.
  auto all = combine([](const std::array<bool, 10>& fl, const std::array<S, 10>& st, const std::array<long long, 5>& nu,
                        const std::array<S, 5>& po) { return Config{fl, st, nu, po}; },
                     flags, strings, numbers, positionals);
  return info(withHelper(all), progDesc("Thirty options"));
}

void BM_Parse_flagwise(benchmark::State& state) {
  auto info = flagwiseInfo();
  auto ws = words();
  for (auto _ : state) {
    auto r = fw::execParserPure(fw::defaultPrefs, info, ws);
    // A failed parse marks the run as an error, so the time of a failure is not reported as
    // parsing time.
    if (!r) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(r);
  }
}

void BM_Build_flagwise(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(flagwiseInfo());
}

// ---- CLI11 ----------------------------------------------------------------------

struct Cli11 {
  CLI::App app{"Thirty options"};
  Config c;
  std::vector<std::string> pos;
  // The options are bound by reference to c and pos in this same object, so parsing writes
  // straight into them and the object has to stay in place. The file names are collected in pos.
  Cli11() {
    for (int i = 0; i < 10; ++i) app.add_flag(std::string("--") + flagNames[i], c.flags[i], "a flag");
    for (int i = 0; i < 10; ++i) app.add_option(std::string("--") + stringNames[i], c.strings[i]);
    for (int i = 0; i < 5; ++i) app.add_option(std::string("--") + numberNames[i], c.numbers[i]);
    // A name without dashes makes this a positional option in CLI11, and expected(5) demands
    // exactly five words.
    app.add_option("files", pos)->expected(5);
  }
};

void BM_Parse_CLI11(benchmark::State& state) {
  Cli11 cli;
  auto ws = words();
  auto av = argv(ws);
  for (auto _ : state) {
    cli.pos.clear();
    // CLI11 signals a bad line by throwing, and nothing here catches it, so there is no result to
    // check.
    cli.app.parse(static_cast<int>(av.size()), av.data());
    benchmark::DoNotOptimize(cli.c);
  }
}

void BM_Build_CLI11(benchmark::State& state) {
  for (auto _ : state) {
    Cli11 cli;
    benchmark::DoNotOptimize(cli.app);
  }
}

// ---- cxxopts --------------------------------------------------------------------

cxxopts::Options cxxoptsOptions() {
  cxxopts::Options o("prog", "Thirty options");
  auto add = o.add_options();
  for (int i = 0; i < 10; ++i) add(flagNames[i], "a flag");
  // The default lets as<std::string>() succeed even when the option is absent from the line.
  for (int i = 0; i < 10; ++i) add(stringNames[i], "", cxxopts::value<std::string>()->default_value(""));
  for (int i = 0; i < 5; ++i) add(numberNames[i], "", cxxopts::value<long long>()->default_value("0"));
  add("files", "", cxxopts::value<std::vector<std::string>>());
  o.parse_positional({"files"});
  return o;
}

void BM_Parse_cxxopts(benchmark::State& state) {
  auto o = cxxoptsOptions();
  auto ws = words();
  auto av = argv(ws);
  for (auto _ : state) {
    auto r = o.parse(static_cast<int>(av.size()), av.data());
    Config c;
    // cxxopts returns a result to be queried by name, so copying it into Config is timed as part
    // of the parse, to match the libraries that deliver the values in place.
    for (int i = 0; i < 10; ++i) c.flags[i] = r[flagNames[i]].as<bool>();
    for (int i = 0; i < 10; ++i) c.strings[i] = r[stringNames[i]].as<std::string>();
    for (int i = 0; i < 5; ++i) c.numbers[i] = r[numberNames[i]].as<long long>();
    auto files = r["files"].as<std::vector<std::string>>();
    // The unchecked index relies on words() supplying five file names.
    for (int i = 0; i < 5; ++i) c.positionals[i] = files[i];
    benchmark::DoNotOptimize(c);
  }
}

void BM_Build_cxxopts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cxxoptsOptions());
}

// ---- sub-commands ------------------------------------------------------------------

struct Sub {
  bool verbose = false;
  bool force = false;
  std::string remote;
  std::vector<std::string> files;
};

// `--verbose` stands before `push` and belongs to the outer parser; the words after `push` belong
// to the sub-command.
const std::vector<std::string> subWords{"--verbose", "push", "--force", "--remote", "origin", "a.txt", "b.txt"};

void BM_SubCommand_flagwise(benchmark::State& state) {
  using namespace flagwise;
  // push cannot see the outer flag, so it leaves verbose false and the outer combine below sets it
  // afterwards.
  auto push = combine([](bool f, std::string r, std::vector<std::string> xs) { return Sub{false, f, r, xs}; },
                      switch_(long_("force")), strOption(long_("remote") | value("origin")), many(strArgument()));
  auto pull = fmap([](std::string r) { return Sub{false, false, r, {}}; }, strOption(long_("remote") | value("")));
  auto cmds = hsubparser<Sub>(command("push", info(push, progDesc("Push"))) | command("pull", info(pull)));
  auto p = info(withHelper(combine([](bool v, Sub s) { s.verbose = v; return s; }, switch_(long_("verbose")), cmds)));
  for (auto _ : state) {
    auto r = execParserPure(defaultPrefs, p, subWords);
    if (!r) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(r);
  }
}

void BM_SubCommand_CLI11(benchmark::State& state) {
  CLI::App app{"sub"};
  Sub s;
  app.add_flag("--verbose", s.verbose);
  auto* push = app.add_subcommand("push", "Push");
  push->add_flag("--force", s.force);
  push->add_option("--remote", s.remote);
  push->add_option("files", s.files);
  auto* pull = app.add_subcommand("pull");
  // Both sub-commands bind `--remote` to the same field, which works because the line names only
  // push.
  pull->add_option("--remote", s.remote);
  auto av = argv(subWords);
  for (auto _ : state) {
    s.files.clear();
    app.parse(static_cast<int>(av.size()), av.data());
    benchmark::DoNotOptimize(s);
  }
}

// ---- suggestions --------------------------------------------------------------------

// The failure text of a parser with 1,000 sub-commands given one unknown word
// of state.range(0) bytes: the "Did you mean" check runs against every name.
void BM_Suggest_flagwise(benchmark::State& state) {
  using namespace flagwise;
  auto cmds = toModOf<CommandFields<int>, int>(command("command0000", info(pure(0))));
  for (int i = 1; i < 1000; ++i) {
    std::string n = std::to_string(i);
    // Pads the number to four digits: i = 7 gives "7", three zeros and `command0007`. The
    // subtraction is unsigned, so a number of more than four digits would wrap around.
    cmds = std::move(cmds) | toModOf<CommandFields<int>, int>(command("command" + std::string(4 - n.size(), '0') + n,
                                                                      info(pure(i))));
  }
  auto p = info(subparser<int>(cmds));
  const std::vector<std::string> line{std::string(static_cast<std::size_t>(state.range(0)), 'c')};
  for (auto _ : state) {
    auto r = execParserPure(defaultPrefs, p, line);
    // Here success is the error. The else branch also ensures that the failure is dereferenced
    // only when there is one.
    if (!r.failure()) state.SkipWithError("parse did not fail");
    else benchmark::DoNotOptimize(renderFailure(*r.failure(), "prog"));
  }
}

}  // namespace

BENCHMARK(BM_Parse_flagwise);
BENCHMARK(BM_Parse_CLI11);
BENCHMARK(BM_Parse_cxxopts);
BENCHMARK(BM_Build_flagwise);
BENCHMARK(BM_Build_CLI11);
BENCHMARK(BM_Build_cxxopts);
BENCHMARK(BM_SubCommand_flagwise);
BENCHMARK(BM_SubCommand_CLI11);
BENCHMARK(BM_Suggest_flagwise)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
