#pragma once
// Modifiers and field records. A modifier such as `long_("out")` is a small
// pending value until a builder fixes its field record and value type; the
// capabilities a modifier needs are checked then, at compile time. Pending
// modifiers combine with `|` (the later wins every conflict). The library's
// own modifiers gather what they do as data (`internal::ModCore`), which
// the builders' bodies in Builder.cpp apply, compiled once: a program
// instantiates per option only the list's type, the default's conversion
// and printed form, and per value type its reader. A list that holds a
// `Mod` of one's own is turned into one `Mod` by the builder, as `toModOf`
// turns any list.

#include "../Types.hpp"

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace flagwise {

template <class A>
struct DefaultProp {
  std::optional<A> value;
  std::function<std::string(const A&)> printer;  // empty: absent
};

// Left-preferring, part by part.
template <class A>
DefaultProp<A> operator|(const DefaultProp<A>& l, const DefaultProp<A>& r) {
  return {l.value ? l.value : r.value, l.printer ? l.printer : r.printer};
}

template <class A>
struct OptionFields {
  std::vector<OptName> optNames;
  Completer optCompleter;
  std::function<ParseError(const std::string&)> optNoArgError;
};
template <class A>
struct FlagFields {
  std::vector<OptName> flagNames;
  A flagActive;
};
template <class A>
struct CommandFields {
  std::vector<std::pair<std::string, ParserInfo<A>>> cmdCommands;
  std::optional<std::string> cmdGroup;
};
template <class A>
struct ArgumentFields {
  Completer argCompleter;
};

// ---- capabilities -----------------------------------------------------------------

template <class F> struct IsOptionFields : std::false_type {};
template <class A> struct IsOptionFields<OptionFields<A>> : std::true_type {};
template <class F> struct IsFlagFields : std::false_type {};
template <class A> struct IsFlagFields<FlagFields<A>> : std::true_type {};
template <class F> struct IsCommandFields : std::false_type {};
template <class A> struct IsCommandFields<CommandFields<A>> : std::true_type {};
template <class F> struct IsArgumentFields : std::false_type {};
template <class A> struct IsArgumentFields<ArgumentFields<A>> : std::true_type {};

template <class F> concept HasName = IsOptionFields<F>::value || IsFlagFields<F>::value;
template <class F> concept HasCompleter = IsOptionFields<F>::value || IsArgumentFields<F>::value;
template <class F> concept HasValue = IsOptionFields<F>::value || IsArgumentFields<F>::value;
template <class F>
concept HasMetavar = IsOptionFields<F>::value || IsArgumentFields<F>::value || IsCommandFields<F>::value;

template <class A>
void name(const OptName& n, OptionFields<A>& f) { f.optNames.insert(f.optNames.begin(), n); }
template <class A>
void name(const OptName& n, FlagFields<A>& f) { f.flagNames.insert(f.flagNames.begin(), n); }
template <class A, class G>
void modCompleter(G g, OptionFields<A>& f) { f.optCompleter = g(f.optCompleter); }
template <class A, class G>
void modCompleter(G g, ArgumentFields<A>& f) { f.argCompleter = g(f.argCompleter); }

// ---- Mod --------------------------------------------------------------------------

struct ModItem {};  // base of every pending modifier

template <class F, class A>
struct Mod : ModItem {
  std::function<void(F&)> field;                  // empty: identity
  DefaultProp<A> defaults;
  std::function<void(OptProperties&)> props;      // empty: identity

  template <class F2, class A2>
    requires(std::is_same_v<F, F2> && std::is_same_v<A, A2>)
  Mod<F2, A2> toMod() const { return *this; }
};

// Takes its sides by value: a chain of modifiers moves each piece along
// instead of copying every function gathered so far.
template <class F, class A>
Mod<F, A> operator|(Mod<F, A> x, Mod<F, A> y) {
  Mod<F, A> out;
  if (x.field && y.field) out.field = [f1 = std::move(x.field), f2 = std::move(y.field)](F& r) { f1(r); f2(r); };
  else out.field = x.field ? std::move(x.field) : std::move(y.field);
  out.defaults.value = y.defaults.value ? std::move(y.defaults.value) : std::move(x.defaults.value);
  out.defaults.printer = y.defaults.printer ? std::move(y.defaults.printer) : std::move(x.defaults.printer);
  if (x.props && y.props)
    out.props = [g1 = std::move(x.props), g2 = std::move(y.props)](OptProperties& p) { g1(p); g2(p); };
  else out.props = x.props ? std::move(x.props) : std::move(y.props);
  return out;
}

template <class F, class A>
Mod<F, A> optionMod(std::function<void(OptProperties&)> g) {
  Mod<F, A> m;
  m.props = std::move(g);
  return m;
}
template <class F, class A>
Mod<F, A> fieldMod(std::function<void(F&)> f) {
  Mod<F, A> m;
  m.field = std::move(f);
  return m;
}

// Whether modifier M can be given to a builder with field record F.
template <class M, class F, class A>
concept AppliesTo = requires(const M& m) { m.template toMod<F, A>(); };

namespace internal {
struct ModSteps;  // the library's: Builder.cpp
struct ShowDefaultTag;  // the printer of showDefault(): platform::show

// What the library's modifiers in a list do, gathered as data that code
// compiled once in the library applies: names, completers, property
// changes in order, a no-argument error, a group, commands, and the boxed
// default and default printer of the last `value` and `showDefaultWith`.
// A list's value and printer types stay in its type (`ModParts`), so a
// builder only converts and prints its one default.
class FLAGWISE_API ModCore {
 public:
  ModCore() noexcept = default;
  ModCore(const ModCore& o);
  ModCore(ModCore&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  ModCore& operator=(const ModCore& o);
  ModCore& operator=(ModCore&& o) noexcept;
  ~ModCore();
  const ModSteps* steps() const { return s_; }
  ModSteps& edit();  // this core's own steps, made when it has none

 private:
  ModSteps* s_ = nullptr;
};
FLAGWISE_API void joinInto(ModCore& a, const ModCore& b);  // b's steps after a's
FLAGWISE_API void joinInto(ModCore& a, ModCore&& b);
FLAGWISE_API const Val& coreValue(const ModCore& c);          // the last value (null: none)
FLAGWISE_API const Val& corePrinter(const ModCore& c);        // the last showDefaultWith's function

// What a modifier type gives a list built by the library's road: `fast`
// for the library's own modifiers, the value type of a `value` and the
// printer (ShowDefaultMod, or a showDefaultWith function's type).
// The field records a modifier applies to, as a set of these bits.
enum : unsigned { kOptionField = 1, kFlagField = 2, kArgumentField = 4, kCommandField = 8, kAnyField = 15 };
template <class F>
inline constexpr unsigned fieldKind = 0;
template <class A>
inline constexpr unsigned fieldKind<OptionFields<A>> = kOptionField;
template <class A>
inline constexpr unsigned fieldKind<FlagFields<A>> = kFlagField;
template <class A>
inline constexpr unsigned fieldKind<ArgumentFields<A>> = kArgumentField;
template <class A>
inline constexpr unsigned fieldKind<CommandFields<A>> = kCommandField;
struct CommandConflict;  // the command type of a chain of commands of two types: no builder's

// The command type of modifiers whose command types are CX and CY.
template <class CX, class CY>
using JoinCommand =
    std::conditional_t<std::is_void_v<CY>, CX,
                       std::conditional_t<std::is_void_v<CX> || std::is_same_v<CX, CY>, CY, CommandConflict>>;
template <class... Cs>
struct CommandsOf {
  using type = void;
};
template <class C, class... Cs>
struct CommandsOf<C, Cs...> {
  using type = JoinCommand<C, typename CommandsOf<Cs...>::type>;
};

template <class M>
struct ModTraits {
  static constexpr bool fast = false;
  using value = void;
  using printer = void;
  static constexpr unsigned kinds = kAnyField;  // the field records it applies to
  using command = void;                         // a command's result type (void: none)
};
// The value and printer types of the last modifiers in Ms that give them.
template <class... Ms>
struct LastParts {
  using value = void;
  using printer = void;
};
template <class M, class... Ms>
struct LastParts<M, Ms...> {
  using value = std::conditional_t<std::is_void_v<typename LastParts<Ms...>::value>, typename ModTraits<M>::value,
                                   typename LastParts<Ms...>::value>;
  using printer = std::conditional_t<std::is_void_v<typename LastParts<Ms...>::printer>,
                                     typename ModTraits<M>::printer, typename LastParts<Ms...>::printer>;
};
template <class M>
struct ModParts : LastParts<M> {};

template <class M>
inline constexpr bool isFastMod = ModTraits<M>::fast;

// A list made by the library's road, kept as one item of a list that also
// holds other modifiers.
template <class... Ms>
struct Joined : ModItem {
  ModCore core;
  const ModCore& modCore() const { return core; }
  void addTo(ModCore& c) const { joinInto(c, core); }
  template <class F, class A>
    requires(AppliesTo<Ms, F, A> && ...)
  Mod<F, A> toMod() const;
};
template <class... Ms>
struct ModParts<Joined<Ms...>> : LastParts<Ms...> {};

template <bool Fast, class... Ms>
struct ModListBase {
  std::tuple<Ms...> items;
  ModListBase() = default;
  explicit ModListBase(std::tuple<Ms...> t) : items(std::move(t)) {}
};
template <class... Ms>
struct ModListBase<true, Ms...> {
  ModCore core;
  ModListBase() = default;
  explicit ModListBase(ModCore c) : core(std::move(c)) {}
  explicit ModListBase(const std::tuple<Ms...>& t) {
    std::apply([&](const auto&... m) { (m.addTo(core), ...); }, t);
  }
};

template <unsigned Kinds, class V, class P, class C>
struct ModChain;
template <class... Ms>
struct ListChain;  // the ModChain type of a list of the library's modifiers Ms

// The Mod that a list built by the library's road stands for.
template <class F, class A, class P>
Mod<F, A> modFromCore(const ModCore& c);
}  // namespace internal

// A list of pending modifiers, applied in order. A list of the library's
// own modifiers keeps what they do as one `internal::ModCore`; a list that
// holds others keeps its items.
template <class... Ms>
struct ModList : ModItem, internal::ModListBase<(internal::isFastMod<Ms> && ...), Ms...> {
  using Base = internal::ModListBase<(internal::isFastMod<Ms> && ...), Ms...>;
  ModList() = default;
  explicit ModList(std::tuple<Ms...> t) : Base(std::move(t)) {}
  explicit ModList(internal::ModCore c)
    requires(internal::isFastMod<Ms> && ...)
      : Base(std::move(c)) {}
  // A chain of the same modifiers, as `|` made lists before chains.
  template <unsigned Kinds, class V, class P, class C>
    requires((internal::isFastMod<Ms> && ...) &&
             std::is_same_v<internal::ModChain<Kinds, V, P, C>, typename internal::ListChain<Ms...>::type>)
  ModList(internal::ModChain<Kinds, V, P, C> m) : Base(std::move(m.core)) {}
  const internal::ModCore& modCore() const
    requires(internal::isFastMod<Ms> && ...)
  {
    return this->core;
  }
  void addTo(internal::ModCore& c) const
    requires(internal::isFastMod<Ms> && ...)
  {
    internal::joinInto(c, this->core);
  }

  template <class F, class A>
    requires(AppliesTo<Ms, F, A> && ...)
  Mod<F, A> toMod() const {
    if constexpr ((internal::isFastMod<Ms> && ...)) {
      return internal::modFromCore<F, A, internal::LastParts<Ms...>>(this->core);
    } else {
      Mod<F, A> out;
      std::apply([&](const auto&... m) { ((out = std::move(out) | m.template toMod<F, A>()), ...); }, this->items);
      return out;
    }
  }
};

namespace internal {
template <class... Ms>
struct ModTraits<ModList<Ms...>> {
  static constexpr bool fast = (isFastMod<Ms> && ...);
  using value = void;
  using printer = void;
  static constexpr unsigned kinds = (kAnyField & ... & ModTraits<Ms>::kinds);
  using command = typename CommandsOf<typename ModTraits<Ms>::command...>::type;
};
template <class... Ms>
struct ModParts<ModList<Ms...>> : LastParts<Ms...> {};
template <class... Ms>
template <class F, class A>
  requires(AppliesTo<Ms, F, A> && ...)
Mod<F, A> Joined<Ms...>::toMod() const {
  return modFromCore<F, A, LastParts<Ms...>>(core);
}
// A list's items, for a list that holds modifiers of other kinds.
template <class M>
auto itemsOf(const M& m) { return std::tuple<M>(m); }
template <class... Ms>
auto itemsOf(const ModList<Ms...>& m) {
  if constexpr ((isFastMod<Ms> && ...)) return std::tuple<Joined<Ms...>>(Joined<Ms...>{{}, m.core});
  else return m.items;
}
template <class X, class Y>
struct JoinedList;
template <class... Xs, class... Ys>
struct JoinedList<ModList<Xs...>, ModList<Ys...>> {
  using type = ModList<Xs..., Ys...>;
};
template <class M>
struct AsListT {
  using type = ModList<M>;
};
template <class... Ms>
struct AsListT<ModList<Ms...>> {
  using type = ModList<Ms...>;
};
}  // namespace internal

namespace internal {
// Whether a default printer P (void: none, ShowDefaultTag: platform::show,
// or a function) prints an A.
template <class P, class A>
inline constexpr bool printsDefault = std::is_invocable_v<const P&, const A&>;
template <class A>
inline constexpr bool printsDefault<void, A> = true;
template <class A>
inline constexpr bool printsDefault<ShowDefaultTag, A> = requires(const A& a) { platform::show(a); };

// Whether a default of type V (void: none) makes an A.
template <class V, class A>
inline constexpr bool convertsDefault = std::is_constructible_v<A, const V&>;
template <class A>
inline constexpr bool convertsDefault<void, A> = true;

template <class V, class P>
struct ChainParts {
  using value = V;
  using printer = P;
};

// A chain of the library's modifiers joined with `|`: what they do, as one
// core, and in its type only what a builder checks and converts: the field
// records the chain applies to (`Kinds`), the type of its last `value` (V)
// and its last default printer (P), and the result type of its commands
// (C). Chains of the same shape are one type, whatever their modifiers, so
// a program instantiates a builder once per shape, not once per chain.
template <unsigned Kinds, class V, class P, class C>
struct ModChain : ModItem {
  ModCore core;
  ModChain() = default;
  explicit ModChain(ModCore c) : core(std::move(c)) {}
  const ModCore& modCore() const { return core; }
  void addTo(ModCore& c) const { joinInto(c, core); }
  template <class F, class A>
    requires((Kinds & fieldKind<F>) != 0 || Kinds == kAnyField) &&
            convertsDefault<V, A> && printsDefault<P, A> &&
            (std::is_void_v<C> || (std::is_same_v<F, CommandFields<A>> && std::is_same_v<A, C>))
  Mod<F, A> toMod() const {
    return modFromCore<F, A, ChainParts<V, P>>(core);
  }
};
template <unsigned Kinds, class V, class P, class C>
struct ModTraits<ModChain<Kinds, V, P, C>> : ModTraits<ModList<>> {
  using value = V;
  using printer = P;
  static constexpr unsigned kinds = Kinds;
  using command = C;
};
template <unsigned Kinds, class V, class P, class C>
struct ModParts<ModChain<Kinds, V, P, C>> : ChainParts<V, P> {};

template <class L, class R>
using LastOf = std::conditional_t<std::is_void_v<R>, L, R>;
// The chain that x | y makes of two modifiers (or lists, or chains) of the
// library's.
template <class X, class Y>
using ChainOf = ModChain<ModTraits<X>::kinds & ModTraits<Y>::kinds,
                         LastOf<typename ModParts<X>::value, typename ModParts<Y>::value>,
                         LastOf<typename ModParts<X>::printer, typename ModParts<Y>::printer>,
                         JoinCommand<typename ModTraits<X>::command, typename ModTraits<Y>::command>>;

template <class... Ms>
struct ListChain {
  using type = ModChain<ModTraits<ModList<Ms...>>::kinds, typename LastParts<Ms...>::value,
                        typename LastParts<Ms...>::printer, typename ModTraits<ModList<Ms...>>::command>;
};

// Whether a builder with field record F and value type A takes modifier M:
// for the library's modifiers read off their traits (no Mod is made), for
// others as their `toMod` says.
template <class M, class F, class A>
constexpr bool builderTakes() {
  if constexpr (isFastMod<M>) {
    using T = ModTraits<M>;
    using C = typename T::command;
    return ((T::kinds & fieldKind<F>) != 0 || T::kinds == kAnyField) &&
           convertsDefault<typename ModParts<M>::value, A> && printsDefault<typename ModParts<M>::printer, A> &&
           (std::is_void_v<C> || (std::is_same_v<F, CommandFields<A>> && std::is_same_v<A, C>));
  } else {
    return AppliesTo<M, F, A>;
  }
}
template <class M, class F, class A>
concept Takes = builderTakes<M, F, A>();

template <unsigned Kinds, class V, class P, class C>
ModCore takeCore(ModChain<Kinds, V, P, C>&& m) {
  return std::move(m.core);
}
template <unsigned Kinds, class V, class P, class C>
void addCore(ModCore& c, ModChain<Kinds, V, P, C>&& m) {
  joinInto(c, std::move(m.core));
}
}  // namespace internal

template <class M>
concept ModLike = std::is_base_of_v<ModItem, M>;

template <class M>
auto asList(const M& m) { return ModList<M>(std::tuple<M>(m)); }
template <class... Ms>
auto asList(const ModList<Ms...>& m) { return m; }

template <class... Ms>
ModList<Ms...> listOf(std::tuple<Ms...> t) { return ModList<Ms...>(std::move(t)); }

namespace internal {
// The core a list starts from: a list's own, moved, or one modifier's.
template <class M>
ModCore takeCore(M&& m) {
  return m.modCore();
}
template <class... Ms>
ModCore takeCore(ModList<Ms...>&& m) {
  return std::move(m.core);
}
template <class M>
void addCore(ModCore& c, M&& m) {
  m.addTo(c);
}
template <class... Ms>
void addCore(ModCore& c, ModList<Ms...>&& m) {
  joinInto(c, std::move(m.core));
}
}  // namespace internal

// The library's modifiers join their cores (a chain moves its list along);
// a list with others joins its items.
template <ModLike X, ModLike Y>
auto operator|(X x, Y y) {
  if constexpr (internal::isFastMod<X> && internal::isFastMod<Y>) {
    internal::ModCore c = internal::takeCore(std::move(x));
    internal::addCore(c, std::move(y));
    return internal::ChainOf<X, Y>(std::move(c));
  } else {
    return listOf(std::tuple_cat(internal::itemsOf(x), internal::itemsOf(y)));
  }
}

template <class F, class A, class M>
Mod<F, A> toModOf(const M& m) { return m.template toMod<F, A>(); }

// The empty modifier of every kind.
inline const ModList<> idm{};

namespace internal {
FLAGWISE_API void addProps(ModCore& c, const std::function<void(OptProperties&)>& g);
}  // namespace internal

// Sets propVisibility to Internal / propShowGlobal to false.
struct InternalMod : ModItem {
  template <class F, class A>
  Mod<F, A> toMod() const {
    return optionMod<F, A>([](OptProperties& p) { p.propVisibility = OptVisibility::Internal; });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
struct NoGlobalMod : ModItem {
  template <class F, class A>
  Mod<F, A> toMod() const {
    return optionMod<F, A>([](OptProperties& p) { p.propShowGlobal = false; });
  }
  FLAGWISE_API void addTo(internal::ModCore& c) const;
  internal::ModCore modCore() const {
    internal::ModCore c;
    addTo(c);
    return c;
  }
};
inline InternalMod internal_() { return {}; }
inline NoGlobalMod noGlobal() { return {}; }
template <>
struct internal::ModTraits<InternalMod> : internal::ModTraits<ModList<>> {};
template <>
struct internal::ModTraits<NoGlobalMod> : internal::ModTraits<ModList<>> {};

inline const OptProperties baseProps{};

namespace internal {
// The properties each kind of builder starts from, before its modifiers.
FLAGWISE_API const OptProperties& optionStart();    // metavar "ARG"
FLAGWISE_API const OptProperties& argumentStart();  // not shown among the globals
FLAGWISE_API const OptProperties& commandStart();   // metavar "COMMAND"
}  // namespace internal

// The properties g makes of `start` (baseProps, or a builder's own preset),
// with the default shown as the default's printer gives it.
template <class A>
OptProperties mkProps(const DefaultProp<A>& d, const std::function<void(OptProperties&)>& g,
                      const OptProperties& start = baseProps) {
  OptProperties p = start;
  if (g) g(p);
  p.propShowDefault = d.value && d.printer ? std::optional<std::string>(d.printer(*d.value)) : std::nullopt;
  return p;
}
template <class A>
Option mkOption(const DefaultProp<A>& d, const std::function<void(OptProperties&)>& g, OptReader r,
                const OptProperties& start = baseProps) {
  return Option{std::move(r), mkProps(d, g, start)};
}
template <class A>
Parser<A> mkParser(const DefaultProp<A>& d, const std::function<void(OptProperties&)>& g, OptReader r,
                   const OptProperties& start = baseProps) {
  NodeP o = optP(mkOption(d, g, std::move(r), start));
  if (!d.value) return Parser<A>(o);
  return Parser<A>(altP(o, nilP(box<A>(*d.value))));
}

template <class A>
struct CommandSet {
  std::optional<std::string> group;
  std::vector<std::string> names;
  std::function<InfoP(const std::string&)> lookup;
};
template <class A>
CommandSet<A> mkCommand(const Mod<CommandFields<A>, A>& m) {
  CommandFields<A> r;
  if (m.field) m.field(r);
  auto entries = std::make_shared<std::vector<std::pair<std::string, InfoP>>>();
  std::vector<std::string> names;
  for (auto& [n, i] : r.cmdCommands) {
    names.push_back(n);
    entries->emplace_back(n, i.erase());
  }
  return {r.cmdGroup, std::move(names), [entries](const std::string& s) -> InfoP {
            for (auto& [n, i] : *entries)
              if (n == s) return i;
            return nullptr;
          }};
}

// ---- the library's road -----------------------------------------------------------

namespace internal {
// A builder's default, boxed, and its printed form when a printer is given.
struct DefaultVal {
  Val value;                          // null: none
  std::optional<std::string> shown;
};

// The default that modifiers whose last value has type T and last printer
// G give a builder of A.
template <class A, class T, class G>
DefaultVal defaultFrom(const ModCore& c) {
  DefaultVal d;
  if constexpr (!std::is_void_v<T>) {
    const Val& v = coreValue(c);
    if constexpr (std::is_same_v<T, A>) {
      d.value = v;
    } else {
      d.value = box<A>(A(unbox<T>(v)));
    }
    if constexpr (std::is_same_v<G, ShowDefaultTag>) {
      d.shown = platform::show(unbox<A>(d.value));
    } else if constexpr (!std::is_void_v<G>) {
      d.shown = std::string(unbox<G>(corePrinter(c))(unbox<A>(d.value)));
    }
  }
  return d;
}
// The default that the modifiers of M give a builder of A.
template <class A, class M>
DefaultVal defaultOf(const ModCore& c) {
  return defaultFrom<A, typename ModParts<M>::value, typename ModParts<M>::printer>(c);
}

// The builders' bodies, compiled once: the reader (or flag value) and what
// the modifiers gathered.
FLAGWISE_API NodeP optionNode(ReadM<Val> r, const ModCore& c, const DefaultVal& d);
FLAGWISE_API NodeP argumentNode(ReadM<Val> r, const ModCore& c, const DefaultVal& d);
FLAGWISE_API NodeP flagNode(Val active, const ModCore& c, const DefaultVal& d);
FLAGWISE_API NodeP abortNode(const ParseError& e, const ModCore& c, const DefaultVal& d);
FLAGWISE_API NodeP commandNode(const ModCore& c, const DefaultVal& d);
FLAGWISE_API Option helpOptionOf(const ModCore& c, const std::optional<std::string>& shown);

// The parts of a Mod a core stands for.
FLAGWISE_API void applyProps(const ModCore& c, OptProperties& p);
FLAGWISE_API std::vector<OptName> coreNames(const ModCore& c);  // first given last, as `name` leaves them
FLAGWISE_API Completer coreCompleter(const ModCore& c);
FLAGWISE_API const ParseError* coreNoArgError(const ModCore& c);
FLAGWISE_API const std::optional<std::string>& coreGroup(const ModCore& c);
FLAGWISE_API std::vector<std::pair<std::string, InfoP>> coreCommands(const ModCore& c);  // last given first

template <class F, class A, class P>
Mod<F, A> modFromCore(const ModCore& c) {
  Mod<F, A> m;
  if (c.steps()) {
    m.props = [c](OptProperties& p) { applyProps(c, p); };
    m.field = [c](F& f) {
      if constexpr (IsOptionFields<F>::value || IsFlagFields<F>::value) {
        auto ns = coreNames(c);
        auto& names = [&]() -> std::vector<OptName>& {
          if constexpr (IsOptionFields<F>::value) return f.optNames;
          else return f.flagNames;
        }();
        names.insert(names.begin(), ns.begin(), ns.end());
      }
      if constexpr (IsOptionFields<F>::value) {
        f.optCompleter = f.optCompleter + coreCompleter(c);
        if (const ParseError* e = coreNoArgError(c)) {
          ParseError err = *e;
          f.optNoArgError = [err](const std::string&) { return err; };
        }
      }
      if constexpr (IsArgumentFields<F>::value) f.argCompleter = f.argCompleter + coreCompleter(c);
      if constexpr (IsCommandFields<F>::value) {
        auto cs = coreCommands(c);
        std::vector<std::pair<std::string, ParserInfo<A>>> add;
        for (auto& [n, i] : cs)
          add.emplace_back(n, ParserInfo<A>{Parser<A>(i->infoParser), i->infoFullDesc, i->infoProgDesc, i->infoHeader,
                                            i->infoFooter, i->infoFailureCode, i->infoPolicy});
        f.cmdCommands.insert(f.cmdCommands.begin(), add.begin(), add.end());
        if (coreGroup(c)) f.cmdGroup = coreGroup(c);
      }
    };
  }
  if constexpr (!std::is_void_v<typename P::value>) m.defaults.value = A(unbox<typename P::value>(coreValue(c)));
  using G = typename P::printer;
  if constexpr (std::is_same_v<G, ShowDefaultTag>) {
    m.defaults.printer = [](const A& a) { return platform::show(a); };
  } else if constexpr (!std::is_void_v<G>) {
    G g = unbox<G>(corePrinter(c));
    m.defaults.printer = [g](const A& a) { return std::string(g(a)); };
  }
  return m;
}
}  // namespace internal

}  // namespace flagwise
