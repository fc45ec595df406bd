// The parsing engine: word syntax, policies, "--", disambiguation, cuts,
// sub-command modes, contexts and the completion context.

#include <Options/Flagwise.hpp>

#include <gtest/gtest.h>

using namespace flagwise;

namespace {

// Wraps a bare parser in `info` and runs it by the entry point that programs use. Nothing adds a
// help option here; `m` carries settings such as `noIntersperse`.
template <class A>
ParserResult<A> parse(const Parser<A>& p, const std::vector<std::string>& words, const ParserPrefs& prefs = defaultPrefs,
                      InfoMod m = {}) {
  return execParserPure(prefs, info(p, m), words);
}

// The error of a failed parse, as the run left it.
template <class A>
std::pair<ParseError, std::vector<Context>> runError(const Parser<A>& p, const std::vector<std::string>& words,
                                                     const ParserPrefs& prefs = defaultPrefs) {
  // Runs on a `P` context directly, because it keeps the error's kind, text and start flag apart,
  // which a rendered report would flatten into one text.
  internal::P run(prefs);
  auto v = runParserInfo(run, *info(p).erase(), words);
  EXPECT_FALSE(v.has_value());
  // `EXPECT_FALSE` above records a failure but goes on, so a run that left no error still needs
  // something to return in place of the null pointer.
  return {run.error() ? *run.error() : UnknownError(), run.contexts};
}

template <class A>
std::string report(const ParserResult<A>& r) {
  return r.failure() ? renderFailure(*r.failure(), "prog").first : "(no failure)";
}

struct Abc {
  bool a, b, c;
  friend bool operator==(const Abc&, const Abc&) = default;
};

struct Push {
  bool force;
  std::string remote;
  std::vector<std::string> files;
  friend bool operator==(const Push&, const Push&) = default;
};

}  // namespace

TEST(Engine, ShortGroupsAttachedValuesAndDashes) {
  auto abc = combine([](bool a, bool b, bool c) { return Abc{a, b, c}; }, switch_(short_('a')), switch_(short_('b')),
                     switch_(short_('c')));
  // A flag uses up its own letter and leaves the rest as a new group: -abc sets a and leaves -bc,
  // then -c.
  EXPECT_EQ(*parse(abc, {"-abc"}).success(), (Abc{true, true, true}));
  EXPECT_EQ(*parse(abc, {"-ca"}).success(), (Abc{true, false, true}));

  auto vo = combine([](bool v, std::string o) { return std::make_pair(v, o); }, switch_(short_('v')),
                    strOption(short_('o')));
  // The group goes on past v because a flag takes no value; o takes one, so the remaining "file"
  // is that value. In the next line nothing follows o, and the next word is taken.
  EXPECT_EQ(*parse(vo, {"-vofile"}).success(), std::make_pair(true, std::string("file")));
  EXPECT_EQ(*parse(vo, {"-vo", "file"}).success(), std::make_pair(true, std::string("file")));
  // Only long names split at an equals sign; after a short name it is part of the value.
  EXPECT_EQ(*parse(vo, {"-o=x"}).success(), std::make_pair(false, std::string("=x")));

  auto out = strOption(long_("out"));
  // An option that awaits its value takes the next word even when it is the one that would
  // otherwise end the options.
  EXPECT_EQ(*parse(out, {"--out", "--"}).success(), "--");
  EXPECT_EQ(*parse(out, {"--out="}).success(), "");
  EXPECT_EQ(*parse(out, {"--out=a=b"}).success(), "a=b");

  // -a-b: the flag -a puts --b in front, which is the long name b
  auto ab = combine([](bool a, bool b) { return std::make_pair(a, b); }, switch_(short_('a')), switch_(long_("b")));
  EXPECT_EQ(*parse(ab, {"-a-b"}).success(), std::make_pair(true, true));
  // a long flag never takes an attached value
  EXPECT_EQ(report(parse(ab, {"--b=1"})), "Invalid option `--b=1'\n\nUsage: prog [-a] [--b]");

  struct Case { std::string word; bool option; std::string name; std::optional<std::string> value; };
  for (auto& c : std::vector<Case>{{"-", false, "", {}}, {"x", false, "", {}}, {"", false, "", {}},
                                    {"--", true, "", {}}, {"--=x", true, "", "x"}, {"-x", true, "x", {}}}) {
    auto w = classifyWord(c.word);
    ASSERT_EQ(w.has_value(), c.option) << c.word;
    if (!w) continue;
    // `showOption` puts the dashes back, so this checks the spelling and the long or short kind
    // together. For "--=x" the name is long and empty, which gives "--".
    EXPECT_EQ(showOption(w->name), (isLongName(w->name) ? "--" : "-") + c.name);
    EXPECT_EQ(w->value, c.value);
  }
}

TEST(Engine, ReaderFailuresAndMissingValues) {
  auto count = option(auto_<long long>(), long_("count"));
  auto [e1, c1] = runError(count, {"--count=x"});
  EXPECT_EQ(e1.kind, ParseErrorKind::ErrorMsg);
  EXPECT_EQ(e1.text, "option --count: cannot parse value `x'");
  auto [e2, c2] = runError(count, {"--cou=x"}, prefs(disambiguate()));
  // The prefix repeats the name as typed, --cou, not the full name it was resolved to.
  EXPECT_EQ(e2.text, "option --cou: cannot parse value `x'");
  auto [e3, c3] = runError(count, {"--count"});
  EXPECT_EQ(e3.kind, ParseErrorKind::ExpectsArgError);
  EXPECT_EQ(e3.text, "--count");
  auto [e4, c4] = runError(option(auto_<int>(), long_("n") | noArgError(ErrorMsg("need n"))), {"--n"});
  EXPECT_EQ(e4.text, "need n");
  // The reader must use up the whole word: the trailing space is not trimmed, so "5 " is no
  // number.
  auto [e5, c5] = runError(option(auto_<int>(), long_("n")), {"--n", "5 "});
  EXPECT_EQ(e5.text, "option --n: cannot parse value `5 '");
  auto [e6, c6] = runError(option(disabled<int>(), long_("n")), {"--n", "1"});
  EXPECT_EQ(e6.text, "option --n: disabled option");
  // a positional argument's message is not prefixed
  auto [e7, c7] = runError(argument(auto_<int>()), {"z"});
  EXPECT_EQ(e7.text, "cannot parse value `z'");
  EXPECT_EQ(*parse(option(auto_<int>(), long_("n")), {"--n", "-5"}).success(), -5);
}

TEST(Engine, PoliciesAndDoubleDash) {
  auto p = combine([](bool x, std::vector<std::string> rest) { return std::make_pair(x, rest); },
                   switch_(short_('x')), many(strArgument()));
  using R = std::pair<bool, std::vector<std::string>>;
  EXPECT_EQ(*parse(p, {"a", "-x", "b"}).success(), (R{true, {"a", "b"}}));
  // The first "--" is dropped and turns the rest into arguments, so -x lands in the list and the
  // switch stays false.
  EXPECT_EQ(*parse(p, {"--", "-x", "--y"}).success(), (R{false, {"-x", "--y"}}));
  // Under `noIntersperse` the first argument ends option reading. Here that is `a`, so -x is kept
  // as a word; in the next line the leading -x still sets the switch.
  EXPECT_EQ(*parse(p, {"a", "-x"}, defaultPrefs, noIntersperse()).success(), (R{false, {"a", "-x"}}));
  EXPECT_EQ(*parse(p, {"-x", "a", "-x"}, defaultPrefs, noIntersperse()).success(), (R{true, {"a", "-x"}}));
  EXPECT_EQ(*parse(p, {"-x", "--"}, defaultPrefs, allPositional()).success(), (R{false, {"-x", "--"}}));
  // ForwardOptions: a word no option takes becomes positional
  EXPECT_EQ(*parse(p, {"-y", "-x"}, defaultPrefs, forwardOptions()).success(), (R{true, {"-y"}}));
  EXPECT_FALSE(parse(p, {"-y"}));
  // the word "--" alone ends the words, with CmdCont
  auto [e, cs] = runError(strArgument(), {"--"});
  EXPECT_EQ(e.kind, ParseErrorKind::MissingError);
  // No argument was read, yet the start flag has changed because "--" was consumed. The difference
  // matters to `showHelpOnEmpty`, which looks for a command start.
  EXPECT_EQ(e.start, IsCmdStart::CmdCont);
  auto [e0, cs0] = runError(strArgument(), {});
  EXPECT_EQ(e0.start, IsCmdStart::CmdStart);
}

TEST(Engine, DisambiguationAndCuts) {
  auto vv = combine([](bool a, bool b) { return std::make_pair(a, b); }, switch_(long_("verbose")),
                    switch_(long_("version")));
  // --verb is a prefix of verbose alone, since version parts from it at the fourth letter; --ver
  // fits both names and is refused as an invalid option.
  EXPECT_EQ(*parse(vv, {"--verb"}, prefs(disambiguate())).success(), std::make_pair(true, false));
  EXPECT_EQ(report(parse(vv, {"--ver"}, prefs(disambiguate()))),
            "Invalid option `--ver'\n\nUsage: prog [--verbose] [--version]");
  EXPECT_FALSE(parse(vv, {"--verb"}));  // no prefixes without disambiguation
  // internal options only by their full names
  auto hiddenInternal = switch_(long_("verbose") | internal_());
  EXPECT_FALSE(parse(hiddenInternal, {"--verb"}, prefs(disambiguate())));
  EXPECT_TRUE(parse(hiddenInternal, {"--verbose"}, prefs(disambiguate())));
  // same name twice: the first in search order wins
  auto twice = combine([](int a, int b) { return a * 10 + b; }, flag(0, 1, long_("x")), flag(0, 2, long_("x")));
  // One --x goes to the first flag: 1 * 10 + 0 = 10. Once that flag is used up, a second --x
  // reaches the other one: 1 * 10 + 2 = 12.
  EXPECT_EQ(*parse(twice, {"--x"}).success(), 10);
  EXPECT_EQ(*parse(twice, {"--x", "--x"}).success(), 12);
  // two positional arguments in sequence: the cut keeps the second from rivalling
  auto two = combine([](std::string a, std::string b) { return a + "," + b; }, strArgument(), strArgument());
  EXPECT_EQ(*parse(two, {"1", "2"}, prefs(disambiguate())).success(), "1,2");
  // in a choice they are rivals
  auto rivals = strArgument() | strArgument();
  // The single word fits both alternatives, which disambiguation refuses; without it the first
  // alternative takes the word.
  EXPECT_FALSE(parse(rivals, {"1"}, prefs(disambiguate())));
  EXPECT_EQ(*parse(rivals, {"1"}).success(), "1");
}

TEST(Engine, Repetition) {
  auto n = option(auto_<int>(), short_('n'));
  EXPECT_EQ(*parse(many(n), {}).success(), std::vector<int>{});
  EXPECT_EQ(*parse(many(n), {"-n", "1", "-n2", "-n", "3"}).success(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(parse(some(n), {}));
  EXPECT_EQ(*parse(some(n), {"-n1"}).success(), std::vector<int>{1});
  auto one = parse(some1(n), {"-n", "7"});
  ASSERT_TRUE(one);
  EXPECT_EQ(one.success()->head, 7);
  EXPECT_TRUE(one.success()->tail.empty());
  // a repeated parser with a default stops instead of looping
  auto defaulted = option(auto_<int>(), short_('n') | value(5));
  // The default succeeds without using a word, so counting it as a match could repeat forever.
  // `many` gives an empty list for it, and `some` below takes it exactly once, giving {5}.
  EXPECT_EQ(*parse(many(defaulted), {}).success(), std::vector<int>{});
  EXPECT_EQ(*parse(many(defaulted), {"-n", "1", "-n", "2"}).success(), (std::vector<int>{1, 2}));
  EXPECT_EQ(*parse(some(defaulted), {}).success(), std::vector<int>{5});
  // one flag matched again and again in one tree; a mapped repetition beside
  // another option, run twice over one parser
  EXPECT_EQ(*parse(many(flag_(4, short_('x'))), {"-x", "-xx"}).success(), (std::vector<int>{4, 4, 4}));
  auto counted = combine([](std::size_t k, bool v) { return std::make_pair(k, v); },
                         fmap([](const std::vector<int>& xs) { return xs.size(); }, many(n)), switch_(short_('v')));
  // State left in the parser by the first pass would change the second one's count; both must give
  // 3, although -v stands between the values.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(*parse(counted, {"-n1", "-v", "-n", "2", "-n3"}).success(), std::make_pair(std::size_t{3}, true));
  auto three = parse(some1(n), {"-n1", "-n2", "-n3"});
  ASSERT_TRUE(three);
  EXPECT_EQ(three.success()->head, 1);
  EXPECT_EQ(three.success()->tail, (std::vector<int>{2, 3}));
  // a long repetition neither recurses nor slows down per word
  std::vector<std::string> words;
  for (int i = 0; i < 20000; ++i) words.push_back("-n" + std::to_string(i));
  EXPECT_EQ(parse(many(n), words).success()->size(), 20000u);
}

TEST(Engine, SubCommandModes) {
  auto sub = subparser<std::string>(command("c", info(strArgument(metavar("X")))));
  auto p = combine([](bool v, std::string x) { return std::make_pair(v, x); }, switch_(short_('v')), sub);
  // The command's parser takes x but does not know -v. With backtracking, the default, the words
  // left over go back to the enclosing parser, whose switch takes it.
  EXPECT_EQ(*parse(p, {"c", "x", "-v"}).success(), std::make_pair(true, std::string("x")));
  // Without backtracking the command has to use up the remaining words itself, so -v fails inside
  // `c` and the report shows that command's usage.
  auto nb = parse(p, {"c", "x", "-v"}, prefs(noBacktrack()));
  EXPECT_EQ(report(nb), "Invalid option `-v'\n\nUsage: prog c X");
  auto [e, contexts] = runError(p, {"c", "x", "-v"}, prefs(noBacktrack()));
  EXPECT_EQ(e.kind, ParseErrorKind::UnexpectedError);
  EXPECT_EQ(internal::contextNames(contexts), std::vector<std::string>{"c"});
  EXPECT_EQ(*parse(p, {"c", "x", "-v"}, prefs(subparserInline())).success(), std::make_pair(true, std::string("x")));
  // a sub-command entered after "--" reads options again
  auto withOpt = subparser<bool>(command("c", info(switch_(short_('q')))));
  // The "--" made the rest positional for the enclosing parser, but the command is entered with
  // its own description's policy, so -q is a switch again.
  EXPECT_EQ(*parse(withOpt, {"--", "c", "-q"}).success(), true);
  // A sub-command's own search leaves the enclosing search as it found it:
  // whether its last word was positional or an option, the word naming it
  // rivals the argument beside it alike.
  auto cq = subparser<std::string>(command(
      "c", info(combine([](std::string x, bool) { return x; }, strArgument(), switch_(short_('q'))))));
  // An absent `y` is printed as "-", so "x,-" means that the command took both c and x and left
  // nothing for the argument.
  auto rival = combine([](std::string x, std::optional<std::string> y) { return x + "," + y.value_or("-"); }, cq,
                       optional_(strArgument()));
  for (const std::vector<std::string>& words : {std::vector<std::string>{"c", "x"}, {"c", "x", "-q"}}) {
    SCOPED_TRACE(words.size());
    EXPECT_EQ(*parse(rival, words).success(), "x,-");
    // The word c fits the command and also the optional argument beside it, which disambiguation
    // refuses.
    EXPECT_FALSE(parse(rival, words, prefs(disambiguate())));
  }
  // leftover word after a complete parse: the constant parser, no suggestions
  auto [e2, c2] = runError(switch_(short_('q')), {"-q", "-q"});
  // The first -q completes the switch. The second meets a parser that is done and has no names
  // left, recorded in the error as `NilP`.
  EXPECT_EQ(e2.kind, ParseErrorKind::UnexpectedError);
  EXPECT_EQ(e2.parser.parser->kind, Node::NilP);
}

TEST(Engine, ContextsNeverRestored) {
  internal::P run(defaultPrefs);
  run.exitContext();
  EXPECT_TRUE(run.contexts.empty());
  auto i = info(pure(1)).erase();
  // Both alternatives fail, and the contexts entered by the first remain although the second ran
  // after it. A failure report needs them to tell which command it happened in.
  auto r = run.choice([&]() -> std::optional<int> {
    run.enterContext("a", i);
    run.enterContext("b", i);
    run.errorP(ErrorMsg("first"));
    return std::nullopt;
  }, [&]() -> std::optional<int> {
    run.errorP(UnknownError());
    return std::nullopt;
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(run.error()->text, "first");  // UnknownError does not win
  // The stack has its innermost entry in front, here b, while `contextNames` lists from the
  // outermost inwards, the order of a usage line.
  EXPECT_EQ(internal::contextNames(run.contexts), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(run.contexts.front().name, "b");
  // `UnknownError` yields to its neighbours on either side; of the two remaining errors the later
  // one, the information message, is the result.
  EXPECT_EQ(combineAll({ErrorMsg("x"), UnknownError(), InfoMsg("i"), UnknownError()}).kind, ParseErrorKind::InfoMsg);
  EXPECT_EQ(combineAll({}).kind, ParseErrorKind::UnknownError);
}

TEST(Engine, CompletionContextEndsAtTheFirstStop) {
  internal::Completion c(defaultPrefs);
  EXPECT_FALSE(c.exitP(IsCmdStart::CmdStart, ArgPolicy::Intersperse, nilP(box(1)), box(1)));
  ASSERT_TRUE(c.stop());
  EXPECT_TRUE(std::holds_alternative<internal::ComplEnd>(*c.stop()));
  c.clear();
  bool secondRan = false;
  // The first alternative stops for want of an option value. The parse context above tries the
  // second alternative after a failure; this one already has its answer and must not.
  c.choice([&]() -> std::optional<int> {
    c.missingArgP(ErrorMsg("dropped"), {});
    return std::nullopt;
  }, [&]() -> std::optional<int> {
    secondRan = true;
    return 1;
  });
  EXPECT_FALSE(secondRan);
  // Both stops have the same type; `atOption` tells this one, inside an option, from the end of
  // the words.
  EXPECT_TRUE(std::get<internal::ComplEnd>(*c.stop()).atOption);
}

TEST(Engine, ContextRunnersAndHoisting) {
  auto i = info(pure(1)).erase();
  // runP: the value or the error, with the context stack the run left.
  auto ok = internal::runP([&](internal::MonadP& m) -> std::optional<int> {
    m.enterContext("a", i);
    m.enterContext("b", i);
    // `hoistMaybe` passes a present value through; an absent one, as below, fails with
    // `UnknownError` because there is no message to give.
    return internal::hoistMaybe(m, std::optional<int>(7));
  }, defaultPrefs);
  ASSERT_TRUE(ok.result.isRight());
  EXPECT_EQ(ok.result.right(), 7);
  EXPECT_EQ(internal::contextNames(ok.contexts), (std::vector<std::string>{"a", "b"}));
  auto absent = internal::runP([](internal::MonadP& m) { return internal::hoistMaybe(m, std::optional<int>()); },
                               defaultPrefs);
  ASSERT_TRUE(absent.result.isLeft());
  EXPECT_EQ(absent.result.left().kind, ParseErrorKind::UnknownError);
  EXPECT_TRUE(absent.contexts.empty());
  using R = platform::Either<ParseError, std::string>;
  auto bad = internal::runP([](internal::MonadP& m) { return internal::hoistEither(m, R::makeLeft(ErrorMsg("no"))); },
                            defaultPrefs);
  ASSERT_TRUE(bad.result.isLeft());
  EXPECT_EQ(bad.result.left().text, "no");
  auto good = internal::runP([](internal::MonadP& m) { return internal::hoistEither(m, R::makeRight("yes")); },
                             defaultPrefs);
  EXPECT_EQ(good.result.right(), "yes");
  // The preferences reach the computation.
  auto seen = internal::runP([](internal::MonadP& m) { return std::optional<bool>(m.getPrefs().prefDisambiguate); },
                             prefs(disambiguate()));
  EXPECT_TRUE(seen.result.right());

  // runCompletion: where the words ran out, inside an option needing its
  // value, or nothing for a value or an error.
  auto p = combine([](bool v, std::string n) { return std::make_pair(v, n); }, switch_(short_('v')),
                   strOption(long_("name") | completeWith({"alpha", "beta"})));
  auto complete = [&](std::vector<std::string> words) {
    return internal::runCompletion(
        [&](internal::MonadP& m) { return runParserInfo(m, *info(p).erase(), words); }, defaultPrefs);
  };
  auto atOption = complete({"--name"});
  // Index 1 is a completer for the option's value, index 0 a pair holding the policy in force
  // where the words ended. The index is checked first because `std::get` throws on the other
  // alternative.
  ASSERT_TRUE(atOption && atOption->index() == 1);
  EXPECT_EQ(std::get<1>(*atOption)("a"), std::vector<std::string>{"alpha"});
  // The required --name is still missing, so the run stops at the end of the words instead of
  // giving a value.
  auto atEnd = complete({"-v"});
  ASSERT_TRUE(atEnd && atEnd->index() == 0);
  EXPECT_EQ(std::get<0>(*atEnd).second, ArgPolicy::Intersperse);
  EXPECT_FALSE(complete({"--bogus"}));
  EXPECT_FALSE(internal::runCompletion([](internal::MonadP&) { return std::optional<int>(1); }, defaultPrefs));
}

TEST(Engine, SearchIsDemandDriven) {
  int reads = 0;
  // Builds an argument whose reader accepts any word, gives `v` and counts its own calls, so
  // `reads` shows how many alternatives were really tried.
  auto counted = [&](int v) {
    return argument(ReadM<int>{[&reads, v](const std::string&) {
      ++reads;
      return ReadM<int>::Result::makeRight(v);
    }});
  };
  auto choice = counted(1) | counted(2) | counted(3);
  EXPECT_EQ(*parse(choice, {"w"}).success(), 1);
  EXPECT_EQ(reads, 1);  // the second alternative is never started
  reads = 0;
  EXPECT_FALSE(parse(choice, {"w"}, prefs(disambiguate())));
  // Two matches already prove the word ambiguous, so a third reader could not change the outcome.
  EXPECT_EQ(reads, 2);  // stops before a third
}

// One description parses many command lines: the in-place updates of a run
// touch only the nodes that run made, never the description's own tree or the
// command descriptions kept by `hsubparser`.
TEST(Engine, DescriptionReusedAcrossParses) {
  auto push = combine([](bool f, std::string r, std::vector<std::string> xs) { return Push{f, r, xs}; },
                      switch_(long_("force")), strOption(long_("remote") | value("origin")), many(strArgument()));
  auto pull = fmap([](std::string r) { return Push{false, r, {}}; }, strOption(long_("remote") | value("up")));
  auto cmds = hsubparser<Push>(command("push", info(push)) | command("pull", info(pull)));
  auto top = info(withHelper(combine([](bool v, Push p) { return std::make_pair(v, p); }, switch_(long_("verbose")),
                                     cmds)));
  using R = std::pair<bool, Push>;
  // This line sets every field away from its default, so anything it left behind would show in the
  // next parse.
  const std::vector<std::string> first{"--verbose", "push", "--force", "--remote", "r", "a", "b"};
  const R firstValue{true, Push{true, "r", {"a", "b"}}};
  struct Case {
    std::vector<std::string> words;
    std::optional<R> value;
  };
  const Case later[] = {
      {{"push"}, R{false, Push{false, "origin", {}}}},
      {{"push", "c"}, R{false, Push{false, "origin", {"c"}}}},
      {{"pull"}, R{false, Push{false, "up", {}}}},
      {{"--verbose", "push", "--force", "--remote", "r", "a", "b"}, firstValue},
      {{"push", "--remote"}, std::nullopt},
  };
  // Each line follows directly on a new run of `first`. An entry without a value is one whose
  // parse must fail.
  for (const auto& c : later) {
    ASSERT_EQ(*execParserPure(defaultPrefs, top, first).success(), firstValue);
    auto r = execParserPure(defaultPrefs, top, c.words);
    if (c.value) {
      ASSERT_TRUE(r.success()) << c.words.size();
      EXPECT_EQ(*r.success(), *c.value);
    } else {
      EXPECT_FALSE(r.success());
    }
  }
  // a failure inside a command still reports that command's help
  auto help = execParserPure(defaultPrefs, top, {"--verbose", "push", "-h"});
  ASSERT_TRUE(help.failure());
  EXPECT_NE(renderFailure(*help.failure(), "prog").first.find("Usage: prog push"), std::string::npos);
}
