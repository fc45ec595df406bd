#pragma once
// Modifiers and field records. A modifier such as `long_("out")` is a small
// pending value until a builder fixes its field record and value type; the
// capabilities a modifier needs are checked then, at compile time. Pending
// modifiers combine with `|` (the later wins every conflict); a builder turns
// them into one `Mod`.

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

// A list of pending modifiers, applied in order.
template <class... Ms>
struct ModList : ModItem {
  std::tuple<Ms...> items;
  ModList() = default;
  explicit ModList(std::tuple<Ms...> t) : items(std::move(t)) {}

  template <class F, class A>
    requires(AppliesTo<Ms, F, A> && ...)
  Mod<F, A> toMod() const {
    Mod<F, A> out;
    std::apply([&](const auto&... m) { ((out = std::move(out) | m.template toMod<F, A>()), ...); }, items);
    return out;
  }
};

template <class M>
concept ModLike = std::is_base_of_v<ModItem, M>;

template <class M>
auto asList(const M& m) { return ModList<M>(std::tuple<M>(m)); }
template <class... Ms>
auto asList(const ModList<Ms...>& m) { return m; }

template <class... Ms>
ModList<Ms...> listOf(std::tuple<Ms...> t) { return ModList<Ms...>(std::move(t)); }

// Each item is copied once, from its side into the joined list.
template <ModLike X, ModLike Y>
auto operator|(const X& x, const Y& y) {
  return listOf(std::tuple_cat(asList(x).items, asList(y).items));
}

template <class F, class A, class M>
Mod<F, A> toModOf(const M& m) { return m.template toMod<F, A>(); }

// The empty modifier of every kind.
inline const ModList<> idm{};

// Sets propVisibility to Internal / propShowGlobal to false.
struct InternalMod : ModItem {
  template <class F, class A>
  Mod<F, A> toMod() const {
    return optionMod<F, A>([](OptProperties& p) { p.propVisibility = OptVisibility::Internal; });
  }
};
struct NoGlobalMod : ModItem {
  template <class F, class A>
  Mod<F, A> toMod() const {
    return optionMod<F, A>([](OptProperties& p) { p.propShowGlobal = false; });
  }
};
inline InternalMod internal_() { return {}; }
inline NoGlobalMod noGlobal() { return {}; }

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

}  // namespace flagwise
