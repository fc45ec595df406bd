// The model and the builders: printed forms, orderings, modifiers and their
// combination, properties of every builder, commands, descriptions,
// preferences, outcomes, tree walks and arrows.

#include <Options/Flagwise.hpp>
#include <platform/forms/readnumber.hpp>  // auto_<double>
#include <platform/numeric/floatfmt.hpp>  // showDefault() of a double

#include <gtest/gtest.h>

using namespace flagwise;

namespace {
// Checks the option model by building small parsers and looking at them in three ways: the fields
// of the option held in a node, the value evalParser gives without any words, and the outcome of
// execParserPure on a word list. Two helpers serve this, one printing at a chosen precedence and
// one reaching the option beneath a default. Printed forms are compared as whole strings, so a
// changed field or preset shows up here. The limits on which modifier fits which builder are
// checked by static_assert, so breaking one stops the compile instead of failing a test.
template <class T>
std::string showAt(int prec, const T& x) {
  std::string s;
  platform::showsPrec(prec, x, s);
  return s;
}
// An option with a default is an alternative whose first branch, a, holds the option itself. Only
// that one level is unwrapped, so n must be an option node or an alternative directly over one.
// The result is a reference: keep the parser alive while using it, as a temporary one lasts only
// to the end of its full expression.
const Option& leafOption(const NodeP& n) { return n->kind == Node::OptP ? n->option() : n->a->option(); }
}  // namespace

TEST(Model, PrintedForms) {
  EXPECT_EQ(platform::show(defaultPrefs),
            "ParserPrefs {prefMultiSuffix = \"\", prefDisambiguate = False, prefShowHelpOnError = False, "
            "prefShowHelpOnEmpty = False, prefBacktrack = Backtrack, prefColumns = 80, prefHelpLongEquals = False, "
            "prefHelpShowGlobal = False, prefTabulateFill = 24}");
  // Precedence 11 is that of a constructor's argument, where a form made of several words needs
  // parentheses.
  EXPECT_EQ(showAt(11, defaultPrefs), "(" + platform::show(defaultPrefs) + ")");
  EXPECT_EQ(platform::show(baseProps),
            "OptProperties { propVisibility = Visible, propHelp = Chunk {unChunk = Nothing}, propMetaVar = \"\", "
            "propShowDefault = Nothing, propShowGlobal = True, propDescMod = _ }");
  Option o{{}, baseProps};
  // Unlike the preferences above, an Option prints without parentheses even at precedence 11.
  EXPECT_EQ(showAt(11, o), "Option {optProps = " + platform::show(baseProps) + "}");
  EXPECT_EQ(showAt(11, OptName::short_('v')), "(OptShort 'v')");
  // Each quote is escaped only inside its own kind: the single quote in a character here, the
  // double quote in a string on the next check.
  EXPECT_EQ(showAt(0, OptName::short_('\'')), "OptShort '\\''");
  EXPECT_EQ(showAt(0, OptName::long_("a\"b")), "OptLong \"a\\\"b\"");
  using T = OptTree<int>;
  // List items are set apart by commas and need no parentheses, while the same leaf as the
  // argument of BindNode gets them.
  EXPECT_EQ(platform::show(T::mkMult({T::mkLeaf(1), T::mkBind(T::mkLeaf(2))})), "MultNode [Leaf 1,BindNode (Leaf 2)]");
  EXPECT_EQ(platform::show(T::mkAlt(AltNodeType::NoDefault, {})), "AltNode NoDefault []");
  EXPECT_EQ(showAt(11, T::mkLeaf(1)), "(Leaf 1)");
  EXPECT_EQ(showAt(11, ArgumentReachability{true}), "(ArgumentReachability {argumentIsUnreachable = True})");
  EXPECT_EQ(platform::show(std::vector<Parenthetic>{Parenthetic::NeverRequired, Parenthetic::AlwaysRequired}),
            "[NeverRequired,AlwaysRequired]");
  EXPECT_EQ(platform::show(ArgPolicy::ForwardOptions), "ForwardOptions");
  EXPECT_EQ(platform::show(IsCmdStart::CmdCont), "CmdCont");
}

TEST(Model, OrderingsAndFilters) {
  // A short name sorts before a long one whatever the letters, hence 'z' before "a".
  EXPECT_LT(OptName::short_('z'), OptName::long_("a"));
  EXPECT_LT(OptName::long_("ab"), OptName::long_("abc"));
  // Long names compare letter by letter, not by length: "abd" precedes "ac" because b comes before
  // c.
  EXPECT_LT(OptName::long_("abd"), OptName::long_("ac"));
  EXPECT_LT(OptVisibility::Internal, OptVisibility::Hidden);
  using T = OptTree<int>;
  // Filtering empties an alternative marked MarkDefault but keeps its node, so Leaf 1 goes and an
  // empty list stays. Leaf 2 sits directly under NoDefault and survives.
  auto f = filterOptional(T::mkAlt(AltNodeType::NoDefault, {T::mkAlt(AltNodeType::MarkDefault, {T::mkLeaf(1)}), T::mkLeaf(2)}));
  EXPECT_EQ(platform::show(f), "AltNode NoDefault [AltNode MarkDefault [],Leaf 2]");
  // The filter also reaches through a BindNode.
  EXPECT_EQ(platform::show(filterOptional(T::mkBind(T::mkAlt(AltNodeType::MarkDefault, {T::mkLeaf(1)})))),
            "BindNode (AltNode MarkDefault [])");
}

TEST(Model, TreeWalks) {
  // Labels a leaf by its first name, or by its metavar when it has none, as arguments do. A
  // leading "!" marks one reported as unreachable.
  auto name = [](ArgumentReachability r, const Option& o) {
    auto ns = optionNames(o.optMain);
    std::string s = ns.empty() ? o.optMetaVar() : showOption(ns.front());
    return r.argumentIsUnreachable ? "!" + s : s;
  };
  // The order of the four parts matters: -a comes before the first argument and X is that
  // argument, so both are plain, while -b and Y follow X and are marked.
  auto seq = combine([](bool, std::string, bool, std::string) { return 0; }, switch_(short_('a')),
                     strArgument(metavar("X")), switch_(short_('b')), strArgument(metavar("Y")));
  EXPECT_EQ(platform::show(treeMapParser(name, seq.node())),
            "MultNode [AltNode MarkDefault [Leaf \"-a\"],Leaf \"X\",AltNode MarkDefault [Leaf \"!-b\"],Leaf \"!Y\"]");
  // Alternatives nested to the left come out as one flat node with three leaves, not as a node
  // within a node.
  auto nested = (switch_(short_('a')) | switch_(short_('b'))) | switch_(short_('c'));
  EXPECT_EQ(platform::show(treeMapParser(name, nested.node())),
            "AltNode MarkDefault [Leaf \"-a\",Leaf \"-b\",Leaf \"-c\"]");
  // An internal option yields no leaf, yet the alternative made by the switch's default remains,
  // empty. The pure parser beside it adds nothing.
  auto onlyInternal = keepLeft(switch_(long_("x") | internal_()), pure(1));
  EXPECT_EQ(platform::show(treeMapParser(name, onlyInternal.node())), "AltNode MarkDefault []");
  EXPECT_EQ(platform::show(treeMapParser(name, keepLeft(pure(1), pure(2)).node())), "MultNode []");
  // mapParser returns a flat list in place of a tree. A hidden option is still visited, and one
  // under many appears once.
  EXPECT_EQ(mapParser(name, many(switch_(short_('h') | hidden())).node()), std::vector<std::string>{"-h"});
}

TEST(Model, ModifiersCombineLaterWins) {
  auto n = option(auto_<int>(), long_("n") | value(1) | value(2));
  // No words are given, so evalParser can only return the default. The next check swaps the two
  // values to show that position decides, not size.
  EXPECT_EQ(unbox<int>(*evalParser(n.node())), 2);
  EXPECT_EQ(unbox<int>(*evalParser(option(auto_<int>(), long_("n") | value(2) | value(1)).node())), 1);
  // showDefault without value shows nothing; value without printer keeps the constant branch
  EXPECT_FALSE(option(auto_<int>(), long_("n") | showDefault()).node()->option().optShowDefault());
  auto v = option(auto_<int>(), long_("n") | value(3));
  // A value turns the option node into an alternative between the option and the constant, which
  // is why leafOption is needed from here on.
  EXPECT_EQ(v.node()->kind, Node::AltP);
  EXPECT_FALSE(leafOption(v.node()).optShowDefault());
  EXPECT_EQ(leafOption(option(auto_<int>(), long_("n") | value(3) | showDefault()).node()).optShowDefault(), "3");
  // a properties modifier writing propShowDefault has no effect
  auto direct = PropsMod{{}, [](OptProperties& p) { p.propShowDefault = "x"; }};
  EXPECT_FALSE(option(auto_<int>(), long_("n") | direct).node()->option().optShowDefault());
  // internal then hidden stays internal
  EXPECT_EQ(leafOption(switch_(long_("x") | internal_() | hidden()).node()).optVisibility(), OptVisibility::Internal);
  // Both orders end as Internal, so visibility is an exception to the later modifier winning:
  // hidden() does not raise an option that is already internal.
  EXPECT_EQ(leafOption(switch_(long_("x") | hidden() | internal_()).node()).optVisibility(), OptVisibility::Internal);
  EXPECT_EQ(leafOption(switch_(long_("x") | hidden()).node()).optVisibility(), OptVisibility::Hidden);
  // names are prepended
  auto names = strOption(long_("long") | short_('s')).node()->option().optMain.names;
  EXPECT_EQ(names, (std::vector<OptName>{OptName::short_('s'), OptName::long_("long")}));
  // completers accumulate in order
  auto c = strOption(long_("x") | completeWith({"a1"}) | completeWith({"a2"})).node()->option().optMain.reader.crCompleter;
  // Both completers are asked for words beginning with "a", and their answers are joined.
  EXPECT_EQ(c("a"), (std::vector<std::string>{"a1", "a2"}));
  // the bare DefaultProp combination prefers its left operand
  DefaultProp<int> l{1, {}}, r{2, [](const int&) { return std::string("p"); }};
  // The choice is made field by field: the value 1 comes from l, but l has no printer, so the one
  // from r is taken.
  auto lr = l | r;
  EXPECT_EQ(lr.value, 1);
  EXPECT_TRUE(lr.printer);
}

TEST(Model, BuilderPresets) {
  // The properties are copied out, so they outlive the temporary parser.
  auto opt = strOption(long_("o")).node()->option().optProps;
  EXPECT_EQ(opt.propMetaVar, "ARG");
  EXPECT_TRUE(opt.propShowGlobal);
  EXPECT_EQ(strOption(long_("o") | metavar("FILE")).node()->option().optMetaVar(), "FILE");
  auto arg = strArgument().node()->option().optProps;
  EXPECT_EQ(arg.propMetaVar, "");
  EXPECT_FALSE(arg.propShowGlobal);
  EXPECT_EQ(leafOption(switch_(long_("s")).node()).optMetaVar(), "");
  // The first argument of flag is the result when the flag is absent, the second when it is given.
  EXPECT_EQ(unbox<int>(*evalParser(flag(1, 2, long_("f")).node())), 1);
  EXPECT_EQ(execParserPure(defaultPrefs, info(flag(1, 2, long_("f"))), {"--f"}).success() ? 2 : 0, 2);
  // no names: never matches
  EXPECT_FALSE(execParserPure(defaultPrefs, info(flag(1, 2)), {"--f"}));
  // abort options: identity when absent, the error when given
  auto ab = abortOption<int>(ErrorMsg("stop"), long_("stop"));
  // The parser's result is a function from int to int. Without --stop it hands back its argument,
  // here 4.
  EXPECT_EQ(unbox<std::function<int(int)>>(*evalParser(ab.node()))(4), 4);
  auto stopped = execParserPure(defaultPrefs, info(withHelper(ab)), {"--stop"});
  ASSERT_TRUE(stopped.isFailure());
  // Only the first four characters are compared, so whatever text follows the message does not
  // matter.
  EXPECT_EQ(renderFailure(*stopped.failure(), "p").first.substr(0, 4), "stop");
  // compile-time capabilities
  static_assert(AppliesTo<MetavarMod, OptionFields<int>, int>);
  static_assert(!AppliesTo<MetavarMod, FlagFields<bool>, bool>);
  static_assert(!AppliesTo<ValueMod<int>, FlagFields<int>, int>);
  static_assert(!AppliesTo<LongMod, ArgumentFields<int>, int>);
  static_assert(!AppliesTo<CompleterMod, CommandFields<int>, int>);
  static_assert(AppliesTo<MetavarMod, CommandFields<int>, int>);
  // A chain fits a builder only if each of its parts does: long_ alone would suit a flag, but
  // metavar rules the whole chain out.
  static_assert(!AppliesTo<decltype(long_("x") | metavar("M")), FlagFields<bool>, bool>);
}

// A chain of the library's modifiers, gathered as data, and the same chain
// beside a modifier of one's own, kept item by item, make the same option:
// names last given first, the later value, printer, metavar and
// no-argument error, completers in order.
TEST(Model, ModifierRoads) {
  // Sets what option() already presets, so it adds a modifier of one's own to the chain without
  // changing the expected results.
  auto mine = optionMod<OptionFields<int>, int>([](OptProperties& p) { p.propShowGlobal = true; });
  auto mods = long_("num") | short_('n') | metavar("N") | value(3) |
              showDefaultWith([](int x) {
                std::string s = "<";  // appended: GCC 12 warns falsely (-Wrestrict) on "<" + ... here
                s += std::to_string(x);
                return s + ">";
              }) | help("A number") |
              completeWith({"10", "20"}) | noArgError(ErrorMsg("need N")) | long_("number") | value(4) |
              metavar("M") | completeWith({"11"});
  static_assert(!AppliesTo<decltype(mods), FlagFields<int>, int>);
  // The modifier of one's own is tied to int, so the joined chain cannot serve an option of long.
  static_assert(!AppliesTo<decltype(mine | mods), OptionFields<long>, long>);
  // The library chain alone, then with the extra modifier before it and after it; the checks below
  // must hold for all three.
  const Parser<int> roads[] = {option(auto_<int>(), mods), option(auto_<int>(), mine | mods),
                               option(auto_<int>(), mods | mine)};
  for (const Parser<int>& p : roads) {
    const Option& o = leafOption(p.node());
    // Each name goes to the front: num, then n before it, then number before both.
    EXPECT_EQ(o.optMain.names, (std::vector<OptName>{OptName::long_("number"), OptName::short_('n'), OptName::long_("num")}));
    EXPECT_EQ(o.optMetaVar(), "M");
    // value(4) replaces value(3), and the printer wraps whichever value is final, giving "<4>".
    EXPECT_EQ(o.optShowDefault(), "<4>");
    // The two completers offer 10, 20 and 11; the prefix "1" drops 20 and keeps their order.
    EXPECT_EQ(o.optMain.reader.crCompleter("1"), (std::vector<std::string>{"10", "11"}));
    EXPECT_EQ(o.optMain.noArgError("--num").text, "need N");
    EXPECT_FALSE(o.optHelp().isEmpty());
    // A given word beats the default: 7 here, and 4 on the next line where no words are given.
    EXPECT_EQ(*execParserPure(defaultPrefs, info(p), {"--number", "7"}).success(), 7);
    EXPECT_EQ(*execParserPure(defaultPrefs, info(p), {}).success(), 4);
  }
  // a value of another type, converted; the library's default error
  auto wide = option(auto_<double>(), long_("x") | value(2) | showDefault());
  EXPECT_EQ(unbox<double>(*evalParser(wide.node())), 2.0);
  EXPECT_EQ(leafOption(wide.node()).optShowDefault(), platform::show(2.0));
  EXPECT_EQ(leafOption(wide.node()).optMain.noArgError("--x").kind, ParseErrorKind::ExpectsArgError);
  // the same modifiers as a Mod
  auto m = toModOf<OptionFields<int>, int>(mods);
  OptionFields<int> f;
  m.field(f);
  EXPECT_EQ(f.optNames.size(), 3u);
  EXPECT_EQ(*m.defaults.value, 4);
  EXPECT_EQ(m.defaults.printer(5), "<5>");
  OptProperties props;
  m.props(props);
  EXPECT_EQ(props.propMetaVar, "M");
}

namespace {
// Whether each builder takes modifier M.
template <class M>
concept OptionTakes = requires(const M& m) { option(auto_<int>(), m); };
// These concepts ask whether the call compiles. A refusal must come from the builder's
// declaration, since an error inside its body would stop the compile instead of giving false.
template <class M>
concept SwitchTakes = requires(const M& m) { switch_(m); };
template <class M>
concept ArgumentTakes = requires(const M& m) { strArgument(m); };
// The result type is fixed to int, so commands whose parsers yield another type are refused.
template <class M>
concept CommandsTake = requires(const M& m) { subparser<int>(m); };
}  // namespace

// A chain of the library's modifiers is one type per shape (where it
// applies, its value's and printer's types, its commands' type): the
// builders check it by that shape as they checked each modifier; a chain
// still converts to the list of its modifiers.
TEST(Model, ModifierChains) {
  // The modifiers, their order and their number differ, but both chains fit the same builders and
  // carry no value, printer or command, so their type is one.
  static_assert(std::is_same_v<decltype(long_("a") | help("x") | metavar("M")),
                               decltype(short_('b') | metavar("N") | hidden() | completeWith({"x"}))>);
  static_assert(OptionTakes<decltype(long_("n") | value(3) | showDefault())>);
  static_assert(!OptionTakes<decltype(long_("n") | value("three"))>);  // a text makes no int
  static_assert(!OptionTakes<decltype(long_("n") | commandGroup("G"))>);
  // The printer takes a string, which an int default cannot supply.
  static_assert(!OptionTakes<decltype(long_("n") | showDefaultWith([](const std::string& s) { return s; }))>);
  static_assert(SwitchTakes<decltype(long_("v") | short_('v') | help("x") | hidden())>);
  static_assert(!SwitchTakes<decltype(long_("v") | metavar("M"))>);
  static_assert(!SwitchTakes<decltype(long_("v") | value(true))>);
  static_assert(!SwitchTakes<decltype(help("x") | action("file"))>);
  static_assert(ArgumentTakes<decltype(metavar("F") | action("file") | help("x"))>);
  static_assert(!ArgumentTakes<decltype(metavar("F") | long_("f"))>);
  static_assert(!ArgumentTakes<decltype(help("x") | noArgError(ErrorMsg("e")))>);
  static_assert(CommandsTake<decltype(command("a", info(pure(1))) | commandGroup("G") | metavar("C"))>);
  // Joining commands of two result types still forms a chain, and it is the builder that turns it
  // down.
  static_assert(!CommandsTake<decltype(command("a", info(pure(1))) | command("b", info(pure(std::string()))))>);
  static_assert(!CommandsTake<decltype(command("a", info(pure(std::string()))) | metavar("C"))>);
  static_assert(!CommandsTake<decltype(command("a", info(pure(1))) | action("file"))>);

  // Naming the list type forces the conversion from the chain, and the builder must then accept
  // the list as well.
  ModList<LongMod, ShortMod, ValueMod<int>> spelled = long_("num") | short_('n') | value(5);
  const Parser<int> p = option(auto_<int>(), spelled);
  EXPECT_EQ(leafOption(p.node()).optMain.names, (std::vector<OptName>{OptName::short_('n'), OptName::long_("num")}));
  EXPECT_EQ(*execParserPure(defaultPrefs, info(p), {}).success(), 5);
  EXPECT_EQ(*execParserPure(defaultPrefs, info(p), {"-n", "6"}).success(), 6);
  // the later value and printer win, each converted and printed as the builder's type
  auto twice = option(auto_<long>(), long_("x") | value(2) | value(7) |
                                         showDefaultWith([](long v) { return "L" + std::to_string(v); }));
  EXPECT_EQ(unbox<long>(*evalParser(twice.node())), 7L);
  EXPECT_EQ(leafOption(twice.node()).optShowDefault(), "L7");
}

TEST(Model, CommandsInfoAndPrefs) {
  auto set = mkCommand(toModOf<CommandFields<int>, int>(command("add", info(pure(1))) | command("rm", info(pure(2))) |
                                                         command("add", info(pure(3)))));
  // A repeated name stays in the list at each place it was given, while lookup finds the later
  // command, so "add" yields 3 and not 1.
  EXPECT_EQ(set.names, (std::vector<std::string>{"add", "rm", "add"}));
  EXPECT_EQ(unbox<int>(*evalParser(set.lookup("add")->infoParser)), 3);
  // An unknown name gives a null pointer, so check the result before following it.
  EXPECT_EQ(set.lookup("x"), nullptr);
  auto empty = mkCommand(toModOf<CommandFields<int>, int>(idm));
  EXPECT_TRUE(empty.names.empty());
  EXPECT_FALSE(empty.group);
  auto grp = subparser<int>(command("a", info(pure(1))) | commandGroup("G1") | commandGroup("G2") | metavar("CMD"));
  EXPECT_EQ(grp.node()->option().optMain.group, "G2");
  EXPECT_EQ(grp.node()->option().optMetaVar(), "CMD");

  auto i = info(pure(1), failureCode(2) | failureCode(3) | briefDesc() | fullDesc());
  EXPECT_EQ(i.infoFailureCode, 3);
  EXPECT_TRUE(i.infoFullDesc);
  EXPECT_EQ(info(pure(1)).infoPolicy, ArgPolicy::Intersperse);
  // Mapping over the result keeps the other settings, such as the failure code.
  EXPECT_EQ(fmap([](int x) { return x + 1; }, i).infoFailureCode, 3);
  EXPECT_EQ(prefs(idm), defaultPrefs);
  // Both modifiers write the same preference, so the last one decides; the next line swaps them.
  EXPECT_EQ(prefs(noBacktrack() | subparserInline()).prefBacktrack, Backtracking::SubparserInline);
  EXPECT_EQ(prefs(subparserInline() | noBacktrack()).prefBacktrack, Backtracking::NoBacktrack);
  EXPECT_NE(prefs(helpIndent(10)), defaultPrefs);
}

TEST(Model, ReadersAndOutcomes) {
  EXPECT_EQ(auto_<int>()("12").right(), 12);
  // The reader must use up the whole word: a leftover "x", or the trailing space in the next
  // check, makes it fail, and the message quotes the word unchanged.
  EXPECT_EQ(auto_<int>()("12x").left().text, "cannot parse value `12x'");
  EXPECT_EQ(auto_<int>()("5 ").left().text, "cannot parse value `5 '");
  EXPECT_EQ(maybeReader([](const std::string&) { return std::optional<int>(); })("").left().text,
            "cannot parse value `'");
  auto er = eitherReader([](const std::string& w) {
    using E = platform::Either<std::string, int>;
    // The text on the left becomes the error message as it stands, without the "cannot parse
    // value" wording.
    return w == "1" ? E::makeRight(1) : E::makeLeft("bad " + w);
  });
  EXPECT_EQ(er("2").left().text, "bad 2");
  EXPECT_EQ(str()("").right(), "");
  EXPECT_EQ(disabled<int>()("").left().text, "disabled option");
  auto a = readerError<int>("A"), b = readerError<int>("B");
  // When both readers fail, the error of the last one is reported. An empty reader has none to
  // offer, so in the next check A's remains.
  EXPECT_EQ((a | b)("w").left().text, "B");
  EXPECT_EQ((a | emptyReader<int>())("w").left().text, "A");
  // outcomes: the first that is not Success wins
  using R = ParserResult<int>;
  // The option has no default, so an empty word list must fail. This one failure feeds the checks
  // below.
  auto fail = execParserPure(defaultPrefs, info(option(auto_<int>(), long_("n"))), {});
  ASSERT_TRUE(fail.isFailure());
  auto both = liftA2([](int x, int y) { return x + y; }, R::Success(1), fail);
  EXPECT_TRUE(both.isFailure());
  EXPECT_EQ(*liftA2([](int x, int y) { return x + y; }, R::Success(1), R::Success(2)).success(), 3);
  // The help is received as const, so a changed copy is returned.
  auto over = overFailure([](const ParserHelp& h) {
    ParserHelp g = h;
    g.helpError = stringChunk("changed");
    return g;
  }, fail);
  EXPECT_EQ(renderFailure(*over.failure(), "p").first.substr(0, 7), "changed");
  // Rewriting the help leaves the exit code as it was.
  EXPECT_EQ(std::get<1>(over.failure()->execFailure("p")), ExitCode::ExitFailure(1));
}

TEST(Model, Arrows) {
  auto n = option(auto_<int>(), long_("n"));
  auto m = option(auto_<int>(), long_("m"));
  // fanout parses as n's parser followed by m's, whatever the word order
  auto both = runA(fanout(asA(n), asA(m)));
  // The words arrive with --m first, yet the pair is (1, 2), because its order follows the
  // parsers.
  auto r = execParserPure(defaultPrefs, info(both), {"--m", "2", "--n", "1"});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r.success(), std::make_pair(1, 2));
  // Composing with the identity arrow leaves the parser's result unchanged.
  EXPECT_EQ(*execParserPure(defaultPrefs, info(runA(compose(identityA<std::tuple<>>(), asA(n)))), {"--n", "5"}).success(), 5);
}
