/*
 * Turns a reader or a value, together with a list of modifiers, into a typed Parser, and assembles
 * program descriptions and preferences. Builders take one of two roads. When isFastMod holds, the
 * modifiers are recorded in a ModCore and a function compiled once in Builder.cpp makes the node
 * from boxed values; otherwise toMod applies them to a typed field record that goes to mkParser.
 * Both roads must give the same parser, so a change to a modifier usually touches its toMod, its
 * addTo and its ModTraits. InfoMod and PrefsMod are simpler: functions run from left to right over
 * a description or a set of preferences.
 */
#pragma once
// Builders: readers, options, flags, arguments, commands, program
// descriptions and preferences, with their modifiers.

#include "Builder/Completer.hpp"
#include "Builder/Internal.hpp"
#include "Types.hpp"

#include <platform/forms/read.hpp>
#include <platform/forms/show.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace flagwise {

// ---- readers ------------------------------------------------------------------

inline std::string cannotParse(const std::string& w) { return "cannot parse value `" + w + "'"; }

// The argument word itself.
template <class S = std::string>
ReadM<S> str() {
  // Succeeds for every word, the empty one included. The explicit S(w) lets S be another type that
  // can be built from a std::string.
  return {[](const std::string& w) { return ReadM<S>::Result::makeRight(S(w)); }};
}

// The value the type's textual reader gives for the whole word: exactly one
// reading, with nothing left over.
template <class A>
ReadM<A> auto_() {
  return {[](const std::string& w) -> typename ReadM<A>::Result {
    // Each reading is a pair of a value and the text left over. If the reader takes 12 from "12x"
    // and leaves "x", the word is refused with "cannot parse value `12x'", the same message as for
    // no reading or several.
    auto rs = platform::readsPrec<A>(0, w);
    if (rs.size() != 1 || !rs[0].second.empty()) return ReadM<A>::Result::makeLeft(ErrorMsg(cannotParse(w)));
    return ReadM<A>::Result::makeRight(std::move(rs[0].first));
  }};
}

// Makes a reader from a function that returns an Either. The function's own Left text becomes the
// error message, so it should make sense to the user on its own.
template <class F>
auto eitherReader(F f) {
  using E = std::decay_t<std::invoke_result_t<F, const std::string&>>;
  using A = typename E::RightType;
  return ReadM<A>{[f](const std::string& w) -> typename ReadM<A>::Result {
    E r = f(w);
    if (r.isLeft()) return ReadM<A>::Result::makeLeft(ErrorMsg(std::string(r.left())));
    return ReadM<A>::Result::makeRight(r.right());
  }};
}

// Makes a reader from a function that returns an optional. An empty result carries no reason, so
// the message is the general one that quotes the word.
template <class F>
auto maybeReader(F f) {
  using A = typename std::decay_t<std::invoke_result_t<F, const std::string&>>::value_type;
  return ReadM<A>{[f](const std::string& w) -> typename ReadM<A>::Result {
    auto r = f(w);
    if (!r) return ReadM<A>::Result::makeLeft(ErrorMsg(cannotParse(w)));
    return ReadM<A>::Result::makeRight(std::move(*r));
  }};
}

template <class A>
ReadM<A> disabled() { return readerError<A>("disabled option"); }

// ---- modifiers ------------------------------------------------------------------

namespace internal {
// Declared here because the modifier templates below call them from code compiled in the including
// file, while ModSteps is defined only in Builder.cpp.
FLAGWISE_API void setValue(ModCore& c, Val v);
FLAGWISE_API void setPrinter(ModCore& c, Val g);
FLAGWISE_API void addCommand(ModCore& c, const std::string& name, InfoP info);
}  // namespace internal

// Shows the pattern the modifiers below follow. toMod changes a typed field record, and its
// requires clause rejects builders to which the modifier does not apply. addTo records the same
// change in a ModCore, and modCore wraps one modifier alone, so that a builder can treat it like a
// whole list.
struct ShortMod : ModItem {
  char32_t c;
  template <class F, class A>
    requires HasName<F>
  Mod<F, A> toMod() const {
    // The name is made outside the closure, which captures it by value and so does not depend on
    // this modifier's lifetime.
    auto n = OptName::short_(c);
    return fieldMod<F, A>([n](F& f) { name(n, f); });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct LongMod : ModItem {
  std::string s;
  template <class F, class A>
    requires HasName<F>
  Mod<F, A> toMod() const {
    auto n = OptName::long_(s);
    return fieldMod<F, A>([n](F& f) { name(n, f); });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
// The default value of an option or argument. T may differ from the option's type A as long as an
// A can be constructed from it.
template <class T>
struct ValueMod : ModItem {
  T x;
  template <class F, class A>
    requires(HasValue<F> && std::is_constructible_v<A, const T&>)
  Mod<F, A> toMod() const {
    Mod<F, A> m;
    m.defaults.value = A(x);
    return m;
  }
  // What is boxed is a T, not yet an A. Unboxing needs exactly the type that was boxed, which is
  // why ModTraits<ValueMod<T>> below publishes T as `value`.
  void addTo(internal::ModCore& c) const { internal::setValue(c, box<T>(x)); }
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
// Prints the default with a function of the caller's. It has no effect on the option's value, and
// nothing is shown unless a default exists.
template <class G>
struct ShowDefaultWithMod : ModItem {
  G g;
  template <class F, class A>
    requires std::is_invocable_v<const G&, const A&>
  Mod<F, A> toMod() const {
    Mod<F, A> m;
    G gg = g;
    // The conversion to std::string lets the function return anything a string can be built from,
    // such as a literal.
    m.defaults.printer = [gg](const A& a) { return std::string(gg(a)); };
    return m;
  }
  // G is boxed under its own type, and the trait's `printer` names that type for whoever opens the
  // box.
  void addTo(internal::ModCore& c) const { internal::setPrinter(c, box<G>(g)); }
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
// Prints the default with platform::show, so the requires clause asks for a type that has a
// printed form.
struct ShowDefaultMod : ModItem {
  template <class F, class A>
    requires requires(const A& a) { platform::show(a); }
  Mod<F, A> toMod() const {
    Mod<F, A> m;
    m.defaults.printer = [](const A& a) { return platform::show(a); };
    return m;
  }
  // Records nothing, since there is no printer object to store. On this road the request lives in
  // the type alone, as ShowDefaultTag in the ModTraits below.
  void addTo(internal::ModCore&) const {}
  internal::ModCore modCore() const { return {}; }
};
// A change to the properties that every kind of option has, hence no requires clause on the field
// record.
struct PropsMod : ModItem {
  std::function<void(OptProperties&)> g;
  template <class F, class A>
  Mod<F, A> toMod() const { return optionMod<F, A>(g); }
  void addTo(internal::ModCore& c) const { internal::addProps(c, g); }
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct MetavarMod : ModItem {
  std::string s;
  template <class F, class A>
    requires HasMetavar<F>
  Mod<F, A> toMod() const {
    auto v = s;
    return optionMod<F, A>([v](OptProperties& p) { p.propMetaVar = v; });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct CompleterMod : ModItem {
  Completer c;
  template <class F, class A>
    requires HasCompleter<F>
  Mod<F, A> toMod() const {
    auto add = c;
    // The new completer goes after the current one, in the same order as CompleterMod::addTo and
    // joinInto.
    return fieldMod<F, A>([add](F& f) { modCompleter([add](const Completer& cur) { return cur + add; }, f); });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct NoArgErrorMod : ModItem {
  ParseError e;
  template <class F, class A>
    requires IsOptionFields<F>::value
  Mod<F, A> toMod() const {
    auto err = e;
    // The record wants a function of the option's name, so the fixed error is wrapped in one that
    // ignores it. On the ModCore road noArgOf does this wrapping.
    return fieldMod<F, A>([err](F& f) { f.optNoArgError = [err](const std::string&) { return err; }; });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
// One named command for subparser. The constraint ties C to the subparser's result type, so all
// commands of one subparser must yield the same type.
template <class C>
struct CommandMod : ModItem {
  std::string name;
  ParserInfo<C> info;
  template <class F, class A>
    requires std::is_same_v<F, CommandFields<A>> && std::is_same_v<A, C>
  Mod<F, A> toMod() const {
    auto entry = std::make_pair(name, info);
    // Inserting at the front puts the last command given first, which matches the reversed list
    // from coreCommands on the other road.
    return fieldMod<F, A>([entry](F& f) { f.cmdCommands.insert(f.cmdCommands.begin(), entry); });
  }
  // The result type is erased here, so that commands of any type fit the one list in ModSteps.
  void addTo(internal::ModCore& c) const { internal::addCommand(c, name, info.erase()); }
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct CommandGroupMod : ModItem {
  std::string g;
  template <class F, class A>
    requires IsCommandFields<F>::value
  Mod<F, A> toMod() const {
    auto v = g;
    // Overwrites the group, so the last one given wins, as in joinInto.
    return fieldMod<F, A>([v](F& f) { f.cmdGroup = v; });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};

FLAGWISE_API ShortMod short_(char32_t c);
FLAGWISE_API LongMod long_(std::string s);
FLAGWISE_API LongMod long_(const char* s);
// Stores a decayed copy, so the modifier does not refer back to x. T must be default constructible
// and assignable, because the modifier is created first and filled afterwards.
template <class T>
ValueMod<std::decay_t<T>> value(T&& x) { ValueMod<std::decay_t<T>> m; m.x = std::forward<T>(x); return m; }
// A non-template, so a string literal prefers it over the template above and is kept as a
// std::string.
FLAGWISE_API ValueMod<std::string> value(const char* s);
// G must be default constructible and assignable. A lambda without captures qualifies; one with
// captures does not and has to be wrapped, for example in a std::function.
template <class G>
ShowDefaultWithMod<G> showDefaultWith(G g) { ShowDefaultWithMod<G> m; m.g = std::move(g); return m; }
inline ShowDefaultMod showDefault() { return {}; }
FLAGWISE_API DocChunk paragraph(const std::string& s);
FLAGWISE_API PropsMod help(std::string s);
FLAGWISE_API PropsMod help(const char* s);
FLAGWISE_API PropsMod helpDoc(std::optional<Doc> d);
FLAGWISE_API MetavarMod metavar(std::string s);
FLAGWISE_API MetavarMod metavar(const char* s);
FLAGWISE_API PropsMod hidden();
FLAGWISE_API PropsMod style(std::function<Doc(const Doc&)> g);
FLAGWISE_API CompleterMod completer(Completer c);
FLAGWISE_API CompleterMod action(std::string a);
FLAGWISE_API CompleterMod action(const char* a);
FLAGWISE_API CompleterMod completeWith(std::vector<std::string> xs);
FLAGWISE_API CompleterMod completeWith(std::initializer_list<const char*> xs);
FLAGWISE_API NoArgErrorMod noArgError(ParseError e);
template <class C>
CommandMod<C> command(std::string name, ParserInfo<C> info) {
  CommandMod<C> m;
  m.name = std::move(name);
  m.info = std::move(info);
  return m;
}
FLAGWISE_API CommandGroupMod commandGroup(std::string g);
FLAGWISE_API CommandGroupMod commandGroup(const char* g);

// The library's modifiers take the road of ModCore; their kinds are the
// field records their own `toMod` accepts.
template <>
struct internal::ModTraits<ShortMod> : internal::ModTraits<ModList<>> {
  // The mask has to agree with toMod's HasName constraint: options and flags have names, arguments
  // and command groups do not. The base trait, that of the empty list, supplies whatever is not
  // redefined here.
  static constexpr unsigned kinds = kOptionField | kFlagField;
};
template <>
struct internal::ModTraits<LongMod> : internal::ModTraits<ModList<>> {
  static constexpr unsigned kinds = kOptionField | kFlagField;
};
template <class T>
struct internal::ModTraits<ValueMod<T>> : internal::ModTraits<ModList<>> {
  using value = T;
  // A flag is left out because its field record takes no value modifier; flag takes its default as
  // a parameter instead.
  static constexpr unsigned kinds = kOptionField | kArgumentField;
};
template <class G>
struct internal::ModTraits<ShowDefaultWithMod<G>> : internal::ModTraits<ModList<>> {
  using printer = G;
};
// The tag takes the place of a printer type, as ShowDefaultMod::addTo stores nothing that could be
// unboxed.
template <>
struct internal::ModTraits<ShowDefaultMod> : internal::ModTraits<ModList<>> {
  using printer = internal::ShowDefaultTag;
};
// Keeps the traits of the empty list, in line with a toMod that accepts any field record.
template <>
struct internal::ModTraits<PropsMod> : internal::ModTraits<ModList<>> {};
template <>
struct internal::ModTraits<MetavarMod> : internal::ModTraits<ModList<>> {
  // Flags are missing here because they take no argument that a metavariable could stand for.
  static constexpr unsigned kinds = kOptionField | kArgumentField | kCommandField;
};
template <>
struct internal::ModTraits<CompleterMod> : internal::ModTraits<ModList<>> {
  static constexpr unsigned kinds = kOptionField | kArgumentField;
};
template <>
struct internal::ModTraits<NoArgErrorMod> : internal::ModTraits<ModList<>> {
  static constexpr unsigned kinds = kOptionField;
};
template <class C>
struct internal::ModTraits<CommandMod<C>> : internal::ModTraits<ModList<>> {
  static constexpr unsigned kinds = kCommandField;
  using command = C;
};
template <>
struct internal::ModTraits<CommandGroupMod> : internal::ModTraits<ModList<>> {
  static constexpr unsigned kinds = kCommandField;
};

// ---- builders -------------------------------------------------------------------

namespace internal {
// Erases the reader's result type so that it fits an OptReader. A failure passes through
// unchanged, and a success is boxed as exactly A, the type that the Parser<A> around the node
// stands for.
template <class A>
ReadM<Val> boxReader(ReadM<A> r) {
  return {[r = std::move(r)](const std::string& w) -> ReadM<Val>::Result {
    auto x = r(w);
    if (x.isLeft()) return ReadM<Val>::Result::makeLeft(x.left());
    return ReadM<Val>::Result::makeRight(box<A>(std::move(x).right()));
  }};
}
template <class A>
Parser<A> optionFrom(ReadM<A> r, const Mod<OptionFields<A>, A>& m) {
  // The record starts with no names, an empty completer and the usual missing-argument error. The
  // modifiers then change it before its parts move into the reader.
  OptionFields<A> f{{}, {}, [](const std::string& n) { return ExpectsArgError(n); }};
  // The test is needed because some modifiers, such as value, leave the field function empty, and
  // calling an empty std::function throws.
  if (m.field) m.field(f);
  OptReader rd;
  rd.kind = OptReader::OptReader_;
  rd.names = std::move(f.optNames);
  rd.reader = CReader{std::move(f.optCompleter), boxReader(std::move(r))};
  rd.noArgError = std::move(f.optNoArgError);
  return mkParser(m.defaults, m.props, std::move(rd), optionStart());
}
template <class A>
Parser<A> argumentFrom(ReadM<A> r, const Mod<ArgumentFields<A>, A>& m) {
  ArgumentFields<A> f;
  if (m.field) m.field(f);
  OptReader rd;
  rd.kind = OptReader::ArgReader;
  // An argument is found by its position, so neither names nor a missing-argument error are filled
  // in.
  rd.reader = CReader{std::move(f.argCompleter), boxReader(std::move(r))};
  return mkParser(m.defaults, m.props, std::move(rd), argumentStart());
}
}  // namespace internal

template <class A, class M = ModList<>>
  requires internal::Takes<M, OptionFields<A>, A>
Parser<A> option(ReadM<A> r, const M& m = {}) {
  // The choice is made at compile time from the modifier's type, so only the chosen branch is
  // instantiated for a given call.
  if constexpr (internal::isFastMod<M>) {
    // Each modCore() call builds a fresh core, one for the node and one for the default. Reader
    // and default must both hold boxes of A, since the node's type no longer says so.
    return Parser<A>(internal::optionNode(internal::boxReader(std::move(r)), m.modCore(),
                                          internal::defaultOf<A, M>(m.modCore())));
  } else {
    return internal::optionFrom(std::move(r), toModOf<OptionFields<A>, A>(m));
  }
}
template <class S = std::string, class M = ModList<>>
  requires internal::Takes<M, OptionFields<S>, S>
Parser<S> strOption(const M& m = {}) {
  return option(str<S>(), m);
}
template <class A, class M = ModList<>>
  requires internal::Takes<M, ArgumentFields<A>, A>
Parser<A> argument(ReadM<A> r, const M& m = {}) {
  if constexpr (internal::isFastMod<M>) {
    return Parser<A>(internal::argumentNode(internal::boxReader(std::move(r)), m.modCore(),
                                            internal::defaultOf<A, M>(m.modCore())));
  } else {
    return internal::argumentFrom(std::move(r), toModOf<ArgumentFields<A>, A>(m));
  }
}
template <class S = std::string, class M = ModList<>>
  requires internal::Takes<M, ArgumentFields<S>, S>
Parser<S> strArgument(const M& m = {}) {
  return argument(str<S>(), m);
}

// flag': the active value when present, no value otherwise.
template <class A, class M = ModList<>>
  requires internal::Takes<M, FlagFields<A>, A>
Parser<A> flag_(A active, const M& m = {}) {
  if constexpr (internal::isFastMod<M>) {
    return Parser<A>(internal::flagNode(box<A>(std::move(active)), m.modCore(), internal::defaultOf<A, M>(m.modCore())));
  } else {
    auto mod = toModOf<FlagFields<A>, A>(m);
    // The active value sits in the field record, so modifiers see it together with the names
    // before it is boxed.
    FlagFields<A> f{{}, std::move(active)};
    if (mod.field) mod.field(f);
    OptReader rd;
    rd.kind = OptReader::FlagReader;
    rd.names = std::move(f.flagNames);
    rd.flagValue = box<A>(std::move(f.flagActive));
    // Made from the box just stored, so this line must come after it.
    rd.flagNode = nilP(rd.flagValue);
    return mkParser(mod.defaults, mod.props, std::move(rd));
  }
}
template <class A, class M = ModList<>>
  requires internal::Takes<M, FlagFields<A>, A>
Parser<A> flag(A def, A active, const M& m = {}) {
  // The default is an alternative beside the flag, not a value modifier, so it is not recorded as
  // the flag's shown default. For example, flag(0, 1, long_("fast")) gives 1 with --fast and 0
  // without it.
  return flag_(std::move(active), m) | pure(std::move(def));
}
namespace internal {
FLAGWISE_API NodeP switchNode(const ModCore& c);
}  // namespace internal
template <class M = ModList<>>
  requires internal::Takes<M, FlagFields<bool>, bool>
Parser<bool> switch_(const M& m = {}) {
  // switchNode builds the same choice as flag(false, true, m), but without instantiating the flag
  // templates for every modifier type.
  if constexpr (internal::isFastMod<M>) return Parser<bool>(internal::switchNode(m.modCore()));
  else return flag(false, true, m);
}

namespace internal {
// The function of the help option and of an abort option when the option is
// absent: the value unchanged.
template <class A>
struct Unchanged {
  A operator()(A x) const { return x; }
};
}  // namespace internal

// An option that ends the parse with e; absent, the identity transformation.
template <class A, class M = ModList<>>
  requires internal::Takes<M, OptionFields<std::function<A(A)>>, std::function<A(A)>>
Parser<std::function<A(A)>> abortOption(ParseError e, const M& m = {}) {
  using T = std::function<A(A)>;
  if constexpr (internal::isFastMod<M>) {
    internal::DefaultVal d = internal::defaultOf<T, M>(m.modCore());
    // Without a value modifier the identity function becomes the default. The default is therefore
    // always set, and leaving the option out does not make the parse fail.
    if (!d.value) d.value = box<T>(T(internal::Unchanged<A>{}));
    return Parser<T>(internal::abortNode(e, m.modCore(), d));
  } else {
    auto mod = toModOf<OptionFields<T>, T>(m);
    // The missing-argument error starts as e itself, so the bare option ends the parse with e. A
    // noArgError modifier replaces it when mod.field runs.
    OptionFields<T> f{{}, {}, [e](const std::string&) { return e; }};
    if (mod.field) mod.field(f);
    OptReader rd;
    rd.kind = OptReader::OptReader_;
    rd.names = f.optNames;
    // Covers the other case, in which an argument is given: the reader aborts with the same e
    // whatever the word is.
    rd.reader = CReader{f.optCompleter, readerAbort<Val>(e)};
    rd.noArgError = f.optNoArgError;
    DefaultProp<T> d = mod.defaults;
    if (!d.value) d.value = T(internal::Unchanged<A>{});
    return mkParser(d, mod.props, std::move(rd));
  }
}
// An abort option whose error is a message to print. For example, infoOption<A>("1.0",
// long_("version")) ends the parse with that text when --version is given and otherwise yields the
// identity.
template <class A, class M = ModList<>>
Parser<std::function<A(A)>> infoOption(std::string s, const M& m = {}) {
  return abortOption<A>(InfoMsg(std::move(s)), m);
}

// ---- commands -------------------------------------------------------------------

template <class A, class M>
  requires internal::Takes<M, CommandFields<A>, A>
Parser<A> subparser(const M& m) {
  if constexpr (internal::isFastMod<M>) {
    // A cannot be deduced from the modifiers, so callers name it. The node holds the commands with
    // their types erased, and the constraint above checks that the types fit before that is lost.
    return Parser<A>(internal::commandNode(m.modCore(), internal::defaultOf<A, M>(m.modCore())));
  } else {
    auto mod = toModOf<CommandFields<A>, A>(m);
    // Collects the typed commands into a group, a list of names and a lookup function, the same
    // three parts that commandNode fills in.
    auto set = mkCommand(mod);
    OptReader rd;
    rd.kind = OptReader::CmdReader;
    rd.group = set.group;
    rd.commands = set.names;
    rd.lookup = set.lookup;
    return mkParser(mod.defaults, mod.props, std::move(rd), internal::commandStart());
  }
}

// ---- program descriptions ---------------------------------------------------------

struct InfoMod {
  // Empty means no change. The function must be tested before it is called, as operator| and
  // applyInfoMod do.
  std::function<void(InfoBase&)> f;  // the fields other than the parser
  InfoMod() = default;
  InfoMod(std::function<void(InfoBase&)> g) : f(std::move(g)) {}
  // Lets the empty modifier list stand where an InfoMod is expected; it converts to no change.
  InfoMod(const ModList<>&) {}
};
// Runs a and then b on the same description, so b wins where both set a field: fullDesc() |
// briefDesc() leaves infoFullDesc false. An empty side returns the other unchanged, without
// another layer of closure.
inline InfoMod operator|(const InfoMod& a, const InfoMod& b) {
  if (!a.f) return b;
  if (!b.f) return a;
  auto f = a.f, g = b.f;
  return InfoMod([f, g](InfoBase& i) { f(i); g(i); });
}
template <class A>
ParserInfo<A> applyInfoMod(const InfoMod& m, ParserInfo<A> i) {
  if (!m.f) return i;
  // The parser slot stays null while the modifiers run, so an InfoMod must not touch it; the typed
  // parser is moved over afterwards. The values are given by position, so a field added to or
  // reordered in InfoBase or ParserInfo has to be followed here and in the return below.
  InfoBase b{nullptr, i.infoFullDesc, i.infoProgDesc, i.infoHeader, i.infoFooter, i.infoFailureCode, i.infoPolicy};
  m.f(b);
  return {std::move(i.infoParser), b.infoFullDesc, b.infoProgDesc, b.infoHeader, b.infoFooter, b.infoFailureCode,
          b.infoPolicy};
}
// Starts from ParserInfo's own defaults, so fields that no modifier sets keep them.
template <class A>
ParserInfo<A> info(Parser<A> p, const InfoMod& m = {}) {
  ParserInfo<A> i;
  i.infoParser = std::move(p);
  return applyInfoMod(m, std::move(i));
}
FLAGWISE_API InfoMod fullDesc();
FLAGWISE_API InfoMod briefDesc();
FLAGWISE_API InfoMod header(const std::string& s);
FLAGWISE_API InfoMod header(const char* s);
FLAGWISE_API InfoMod headerDoc(std::optional<Doc> d);
FLAGWISE_API InfoMod footer(const std::string& s);
FLAGWISE_API InfoMod footer(const char* s);
FLAGWISE_API InfoMod footerDoc(std::optional<Doc> d);
FLAGWISE_API InfoMod progDesc(const std::string& s);
FLAGWISE_API InfoMod progDesc(const char* s);
FLAGWISE_API InfoMod progDescDoc(std::optional<Doc> d);
FLAGWISE_API InfoMod failureCode(int n);
FLAGWISE_API InfoMod noIntersperse();
FLAGWISE_API InfoMod forwardOptions();
FLAGWISE_API InfoMod allPositional();

// ---- preferences ------------------------------------------------------------------

struct PrefsMod {
  std::function<void(ParserPrefs&)> f;
  PrefsMod() = default;
  PrefsMod(std::function<void(ParserPrefs&)> g) : f(std::move(g)) {}
  PrefsMod(const ModList<>&) {}
};
// The same rule as for InfoMod: left before right, the right side wins, and an empty side adds
// nothing.
inline PrefsMod operator|(const PrefsMod& a, const PrefsMod& b) {
  if (!a.f) return b;
  if (!b.f) return a;
  auto f = a.f, g = b.f;
  return PrefsMod([f, g](ParserPrefs& p) { f(p); g(p); });
}
// Works on its own copy of p, so the caller's preferences stay as they are.
inline ParserPrefs applyPrefsMod(const PrefsMod& m, ParserPrefs p) {
  if (m.f) m.f(p);
  return p;
}
inline const ParserPrefs defaultPrefs{};
// The constant is copied into the by-value parameter, and the modifiers change that copy.
inline ParserPrefs prefs(const PrefsMod& m) { return applyPrefsMod(m, defaultPrefs); }
FLAGWISE_API PrefsMod multiSuffix(std::string s);
FLAGWISE_API PrefsMod disambiguate();
FLAGWISE_API PrefsMod showHelpOnError();
FLAGWISE_API PrefsMod showHelpOnEmpty();
FLAGWISE_API PrefsMod noBacktrack();
FLAGWISE_API PrefsMod subparserInline();
FLAGWISE_API PrefsMod columns(int n);
FLAGWISE_API PrefsMod helpLongEquals();
FLAGWISE_API PrefsMod helpShowGlobals();
FLAGWISE_API PrefsMod helpIndent(int n);


// The common value types' readers and defaults (FLAGWISE_INTERNAL_VALUE_TYPES),
// compiled once in Builder.cpp.
#define FLAGWISE_INTERNAL_EXTERN_BUILDERS(T)                                                       \
  extern template FLAGWISE_API ReadM<T> auto_<T>();                                              \
  namespace internal {                                                                           \
  extern template FLAGWISE_API ReadM<Val> boxReader<T>(ReadM<T>);                                \
  extern template FLAGWISE_API DefaultVal defaultFrom<T, T, void>(const ModCore&);               \
  extern template FLAGWISE_API DefaultVal defaultFrom<T, T, ShowDefaultTag>(const ModCore&);     \
  }
// Keeps every including file from compiling these templates again for the listed types; other
// types are instantiated where they are used. A template added to this macro also needs its line
// in FLAGWISE_INTERNAL_BUILDERS in Builder.cpp.
FLAGWISE_INTERNAL_VALUE_TYPES(FLAGWISE_INTERNAL_EXTERN_BUILDERS)
extern template FLAGWISE_API ReadM<std::string> str<std::string>();

}  // namespace flagwise
