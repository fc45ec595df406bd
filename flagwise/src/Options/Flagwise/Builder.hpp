#pragma once
// Builders: readers, options, flags, arguments, commands, program
// descriptions and preferences, with their modifiers.

#include "Builder/Completer.hpp"
#include "Builder/Internal.hpp"
#include "Types.hpp"

#include <platform/forms/read.hpp>
#include <platform/forms/show.hpp>

#include <functional>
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
  return {[](const std::string& w) { return ReadM<S>::Result::makeRight(S(w)); }};
}

// The value the type's textual reader gives for the whole word: exactly one
// reading, with nothing left over.
template <class A>
ReadM<A> auto_() {
  return {[](const std::string& w) -> typename ReadM<A>::Result {
    auto rs = platform::readsPrec<A>(0, w);
    if (rs.size() != 1 || !rs[0].second.empty()) return ReadM<A>::Result::makeLeft(ErrorMsg(cannotParse(w)));
    return ReadM<A>::Result::makeRight(std::move(rs[0].first));
  }};
}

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

struct ShortMod : ModItem {
  char32_t c;
  template <class F, class A>
    requires HasName<F>
  Mod<F, A> toMod() const {
    auto n = OptName::short_(c);
    return fieldMod<F, A>([n](F& f) { name(n, f); });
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
};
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
};
template <class G>
struct ShowDefaultWithMod : ModItem {
  G g;
  template <class F, class A>
    requires std::is_invocable_v<const G&, const A&>
  Mod<F, A> toMod() const {
    Mod<F, A> m;
    G gg = g;
    m.defaults.printer = [gg](const A& a) { return std::string(gg(a)); };
    return m;
  }
};
struct ShowDefaultMod : ModItem {
  template <class F, class A>
    requires requires(const A& a) { platform::show(a); }
  Mod<F, A> toMod() const {
    Mod<F, A> m;
    m.defaults.printer = [](const A& a) { return platform::show(a); };
    return m;
  }
};
struct PropsMod : ModItem {
  std::function<void(OptProperties&)> g;
  template <class F, class A>
  Mod<F, A> toMod() const { return optionMod<F, A>(g); }
};
struct MetavarMod : ModItem {
  std::string s;
  template <class F, class A>
    requires HasMetavar<F>
  Mod<F, A> toMod() const {
    auto v = s;
    return optionMod<F, A>([v](OptProperties& p) { p.propMetaVar = v; });
  }
};
struct CompleterMod : ModItem {
  Completer c;
  template <class F, class A>
    requires HasCompleter<F>
  Mod<F, A> toMod() const {
    auto add = c;
    return fieldMod<F, A>([add](F& f) { modCompleter([add](const Completer& cur) { return cur + add; }, f); });
  }
};
struct NoArgErrorMod : ModItem {
  ParseError e;
  template <class F, class A>
    requires IsOptionFields<F>::value
  Mod<F, A> toMod() const {
    auto err = e;
    return fieldMod<F, A>([err](F& f) { f.optNoArgError = [err](const std::string&) { return err; }; });
  }
};
template <class C>
struct CommandMod : ModItem {
  std::string name;
  ParserInfo<C> info;
  template <class F, class A>
    requires std::is_same_v<F, CommandFields<A>> && std::is_same_v<A, C>
  Mod<F, A> toMod() const {
    auto entry = std::make_pair(name, info);
    return fieldMod<F, A>([entry](F& f) { f.cmdCommands.insert(f.cmdCommands.begin(), entry); });
  }
};
struct CommandGroupMod : ModItem {
  std::string g;
  template <class F, class A>
    requires IsCommandFields<F>::value
  Mod<F, A> toMod() const {
    auto v = g;
    return fieldMod<F, A>([v](F& f) { f.cmdGroup = v; });
  }
};

inline ShortMod short_(char32_t c) { ShortMod m; m.c = c; return m; }
inline LongMod long_(std::string s) { LongMod m; m.s = std::move(s); return m; }
template <class T>
ValueMod<std::decay_t<T>> value(T&& x) { ValueMod<std::decay_t<T>> m; m.x = std::forward<T>(x); return m; }
inline ValueMod<std::string> value(const char* s) { ValueMod<std::string> m; m.x = s; return m; }
template <class G>
ShowDefaultWithMod<G> showDefaultWith(G g) { ShowDefaultWithMod<G> m; m.g = std::move(g); return m; }
inline ShowDefaultMod showDefault() { return {}; }
FLAGWISE_API DocChunk paragraph(const std::string& s);
inline PropsMod help(std::string s) {
  auto c = paragraph(s);
  return PropsMod{{}, [c](OptProperties& p) { p.propHelp = c; }};
}
inline PropsMod helpDoc(std::optional<Doc> d) {
  DocChunk c = d ? DocChunk(*d) : DocChunk();
  return PropsMod{{}, [c](OptProperties& p) { p.propHelp = c; }};
}
inline MetavarMod metavar(std::string s) { MetavarMod m; m.s = std::move(s); return m; }
inline PropsMod hidden() {
  return PropsMod{{}, [](OptProperties& p) { p.propVisibility = std::min(p.propVisibility, OptVisibility::Hidden); }};
}
inline PropsMod style(std::function<Doc(const Doc&)> g) {
  return PropsMod{{}, [g](OptProperties& p) { p.propDescMod = g; }};
}
inline CompleterMod completer(Completer c) { CompleterMod m; m.c = std::move(c); return m; }
inline CompleterMod action(std::string a) { return completer(bashCompleter(std::move(a))); }
inline CompleterMod completeWith(std::vector<std::string> xs) { return completer(listCompleter(std::move(xs))); }
inline NoArgErrorMod noArgError(ParseError e) { NoArgErrorMod m; m.e = std::move(e); return m; }
template <class C>
CommandMod<C> command(std::string name, ParserInfo<C> info) {
  CommandMod<C> m;
  m.name = std::move(name);
  m.info = std::move(info);
  return m;
}
inline CommandGroupMod commandGroup(std::string g) { CommandGroupMod m; m.g = std::move(g); return m; }

// ---- builders -------------------------------------------------------------------

namespace internal {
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
  OptionFields<A> f{{}, {}, [](const std::string& n) { return ExpectsArgError(n); }};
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
  rd.reader = CReader{std::move(f.argCompleter), boxReader(std::move(r))};
  return mkParser(m.defaults, m.props, std::move(rd), argumentStart());
}
}  // namespace internal

template <class A, class M = ModList<>>
  requires AppliesTo<M, OptionFields<A>, A>
Parser<A> option(ReadM<A> r, const M& m = {}) {
  return internal::optionFrom(std::move(r), toModOf<OptionFields<A>, A>(m));
}
template <class S = std::string, class M = ModList<>>
  requires AppliesTo<M, OptionFields<S>, S>
Parser<S> strOption(const M& m = {}) {
  return option(str<S>(), m);
}
template <class A, class M = ModList<>>
  requires AppliesTo<M, ArgumentFields<A>, A>
Parser<A> argument(ReadM<A> r, const M& m = {}) {
  return internal::argumentFrom(std::move(r), toModOf<ArgumentFields<A>, A>(m));
}
template <class S = std::string, class M = ModList<>>
  requires AppliesTo<M, ArgumentFields<S>, S>
Parser<S> strArgument(const M& m = {}) {
  return argument(str<S>(), m);
}

// flag': the active value when present, no value otherwise.
template <class A, class M = ModList<>>
  requires AppliesTo<M, FlagFields<A>, A>
Parser<A> flag_(A active, const M& m = {}) {
  auto mod = toModOf<FlagFields<A>, A>(m);
  FlagFields<A> f{{}, std::move(active)};
  if (mod.field) mod.field(f);
  OptReader rd;
  rd.kind = OptReader::FlagReader;
  rd.names = std::move(f.flagNames);
  rd.flagValue = box<A>(std::move(f.flagActive));
  rd.flagNode = nilP(rd.flagValue);
  return mkParser(mod.defaults, mod.props, std::move(rd));
}
template <class A, class M = ModList<>>
  requires AppliesTo<M, FlagFields<A>, A>
Parser<A> flag(A def, A active, const M& m = {}) {
  return flag_(std::move(active), m) | pure(std::move(def));
}
template <class M = ModList<>>
  requires AppliesTo<M, FlagFields<bool>, bool>
Parser<bool> switch_(const M& m = {}) {
  return flag(false, true, m);
}

// An option that ends the parse with e; absent, the identity transformation.
template <class A, class M = ModList<>>
  requires AppliesTo<M, OptionFields<std::function<A(A)>>, std::function<A(A)>>
Parser<std::function<A(A)>> abortOption(ParseError e, const M& m = {}) {
  using T = std::function<A(A)>;
  auto mod = toModOf<OptionFields<T>, T>(m);
  OptionFields<T> f{{}, {}, [e](const std::string&) { return e; }};
  if (mod.field) mod.field(f);
  OptReader rd;
  rd.kind = OptReader::OptReader_;
  rd.names = f.optNames;
  rd.reader = CReader{f.optCompleter, readerAbort<Val>(e)};
  rd.noArgError = f.optNoArgError;
  DefaultProp<T> d = mod.defaults;
  if (!d.value) d.value = T([](A x) { return x; });
  return mkParser(d, mod.props, std::move(rd));
}
template <class A, class M = ModList<>>
Parser<std::function<A(A)>> infoOption(std::string s, const M& m = {}) {
  return abortOption<A>(InfoMsg(std::move(s)), m);
}

// ---- commands -------------------------------------------------------------------

template <class A, class M>
  requires AppliesTo<M, CommandFields<A>, A>
Parser<A> subparser(const M& m) {
  auto mod = toModOf<CommandFields<A>, A>(m);
  auto set = mkCommand(mod);
  OptReader rd;
  rd.kind = OptReader::CmdReader;
  rd.group = set.group;
  rd.commands = set.names;
  rd.lookup = set.lookup;
  return mkParser(mod.defaults, mod.props, std::move(rd), internal::commandStart());
}

// ---- program descriptions ---------------------------------------------------------

struct InfoMod {
  std::function<void(InfoBase&)> f;  // the fields other than the parser
  InfoMod() = default;
  InfoMod(std::function<void(InfoBase&)> g) : f(std::move(g)) {}
  InfoMod(const ModList<>&) {}
};
inline InfoMod operator|(const InfoMod& a, const InfoMod& b) {
  if (!a.f) return b;
  if (!b.f) return a;
  auto f = a.f, g = b.f;
  return InfoMod([f, g](InfoBase& i) { f(i); g(i); });
}
template <class A>
ParserInfo<A> applyInfoMod(const InfoMod& m, ParserInfo<A> i) {
  if (!m.f) return i;
  InfoBase b{nullptr, i.infoFullDesc, i.infoProgDesc, i.infoHeader, i.infoFooter, i.infoFailureCode, i.infoPolicy};
  m.f(b);
  return {std::move(i.infoParser), b.infoFullDesc, b.infoProgDesc, b.infoHeader, b.infoFooter, b.infoFailureCode,
          b.infoPolicy};
}
template <class A>
ParserInfo<A> info(Parser<A> p, const InfoMod& m = {}) {
  ParserInfo<A> i;
  i.infoParser = std::move(p);
  return applyInfoMod(m, std::move(i));
}
inline InfoMod fullDesc() { return InfoMod([](InfoBase& i) { i.infoFullDesc = true; }); }
inline InfoMod briefDesc() { return InfoMod([](InfoBase& i) { i.infoFullDesc = false; }); }
inline InfoMod header(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoHeader = c; });
}
inline InfoMod headerDoc(std::optional<Doc> d) {
  return InfoMod([d](InfoBase& i) { i.infoHeader = d ? DocChunk(*d) : DocChunk(); });
}
inline InfoMod footer(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoFooter = c; });
}
inline InfoMod footerDoc(std::optional<Doc> d) {
  return InfoMod([d](InfoBase& i) { i.infoFooter = d ? DocChunk(*d) : DocChunk(); });
}
inline InfoMod progDesc(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoProgDesc = c; });
}
inline InfoMod progDescDoc(std::optional<Doc> d) {
  return InfoMod([d](InfoBase& i) { i.infoProgDesc = d ? DocChunk(*d) : DocChunk(); });
}
inline InfoMod failureCode(int n) { return InfoMod([n](InfoBase& i) { i.infoFailureCode = n; }); }
inline InfoMod noIntersperse() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::NoIntersperse; }); }
inline InfoMod forwardOptions() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::ForwardOptions; }); }
inline InfoMod allPositional() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::AllPositionals; }); }

// ---- preferences ------------------------------------------------------------------

struct PrefsMod {
  std::function<void(ParserPrefs&)> f;
  PrefsMod() = default;
  PrefsMod(std::function<void(ParserPrefs&)> g) : f(std::move(g)) {}
  PrefsMod(const ModList<>&) {}
};
inline PrefsMod operator|(const PrefsMod& a, const PrefsMod& b) {
  if (!a.f) return b;
  if (!b.f) return a;
  auto f = a.f, g = b.f;
  return PrefsMod([f, g](ParserPrefs& p) { f(p); g(p); });
}
inline ParserPrefs applyPrefsMod(const PrefsMod& m, ParserPrefs p) {
  if (m.f) m.f(p);
  return p;
}
inline const ParserPrefs defaultPrefs{};
inline ParserPrefs prefs(const PrefsMod& m) { return applyPrefsMod(m, defaultPrefs); }
inline PrefsMod multiSuffix(std::string s) { return PrefsMod([s](ParserPrefs& p) { p.prefMultiSuffix = s; }); }
inline PrefsMod disambiguate() { return PrefsMod([](ParserPrefs& p) { p.prefDisambiguate = true; }); }
inline PrefsMod showHelpOnError() { return PrefsMod([](ParserPrefs& p) { p.prefShowHelpOnError = true; }); }
inline PrefsMod showHelpOnEmpty() { return PrefsMod([](ParserPrefs& p) { p.prefShowHelpOnEmpty = true; }); }
inline PrefsMod noBacktrack() { return PrefsMod([](ParserPrefs& p) { p.prefBacktrack = Backtracking::NoBacktrack; }); }
inline PrefsMod subparserInline() {
  return PrefsMod([](ParserPrefs& p) { p.prefBacktrack = Backtracking::SubparserInline; });
}
inline PrefsMod columns(int n) { return PrefsMod([n](ParserPrefs& p) { p.prefColumns = n; }); }
inline PrefsMod helpLongEquals() { return PrefsMod([](ParserPrefs& p) { p.prefHelpLongEquals = true; }); }
inline PrefsMod helpShowGlobals() { return PrefsMod([](ParserPrefs& p) { p.prefHelpShowGlobal = true; }); }
inline PrefsMod helpIndent(int n) { return PrefsMod([n](ParserPrefs& p) { p.prefTabulateFill = n; }); }

}  // namespace flagwise
