// The builders' bodies and the modifiers: what a list of the library's
// modifiers gathers (`ModCore`) and the options, flags, arguments and
// command groups made from it, compiled once for every option type.
#include "Builder.hpp"

#include <platform/forms/readnumber.hpp>  // the reader and printed form of double

#include <algorithm>

namespace flagwise {

namespace internal {

// What a chain of modifiers has recorded so far, kept free of the option's type so that one set of
// node builders serves every type. The lists grow as modifiers are added, while a field holding a
// single item is overwritten by the later modifier. The value and the printer are held as Val, so
// their real types have to travel in the modifier's own type, through ModTraits in Builder.hpp.
struct ModSteps {
  std::vector<OptName> names;                                  // in the order given
  Completer completer;                                         // the sum, in the order given
  std::vector<std::function<void(OptProperties&)>> props;      // in the order given
  std::optional<ParseError> noArgError;                        // the last given
  std::optional<std::string> group;                            // the last given
  std::vector<std::pair<std::string, InfoP>> commands;         // in the order given
  Val value;                                                   // the last given
  Val printer;                                                 // the last showDefaultWith's
};

// A null s_ means that nothing was recorded, and a copy keeps it null. Otherwise the copy is deep,
// so each ModCore owns its ModSteps alone and the destructor can delete it.
ModCore::ModCore(const ModCore& o) : s_(o.s_ ? new ModSteps(*o.s_) : nullptr) {}
ModCore& ModCore::operator=(const ModCore& o) {
  // The temporary is a full copy before anything changes, so a copy that throws leaves this object
  // as it was. The move assignment then swaps, and the temporary takes the old steps away with it.
  if (this != &o) *this = ModCore(o);
  return *this;
}
ModCore& ModCore::operator=(ModCore&& o) noexcept {
  // After the swap the source holds what this object had, which is not necessarily nothing.
  // joinInto relies on this only when the target is empty, and there the source does end up empty.
  std::swap(s_, o.s_);
  return *this;
}
ModCore::~ModCore() { delete s_; }
ModSteps& ModCore::edit() {
  // The first write allocates. Readers go through steps() instead and must handle null, so an
  // empty modifier list costs no allocation.
  if (!s_) s_ = new ModSteps();
  return *s_;
}

// Adds b's steps after a's, as if b's modifiers had been written to the right of a's. Lists are
// appended, and single items are replaced only where b has one. For example, group "A" joined with
// a core without a group stays "A", but joined with group "B" it becomes "B".
void joinInto(ModCore& a, const ModCore& b) {
  const ModSteps* y = b.steps();
  if (!y) return;
  if (!a.steps()) {
    a = b;
    return;
  }
  ModSteps& x = a.edit();
  x.names.insert(x.names.end(), y->names.begin(), y->names.end());
  // The order of the sum matters: a's completer comes before b's, as in CompleterMod::addTo.
  x.completer = x.completer + y->completer;
  x.props.insert(x.props.end(), y->props.begin(), y->props.end());
  if (y->noArgError) x.noArgError = y->noArgError;
  if (y->group) x.group = y->group;
  x.commands.insert(x.commands.end(), y->commands.begin(), y->commands.end());
  if (y->value) x.value = y->value;
  if (y->printer) x.printer = y->printer;
}
// The same join for a source that is no longer needed: its elements are moved out, so b must not
// be read for its contents afterwards.
void joinInto(ModCore& a, ModCore&& b) {
  if (!b.steps()) return;
  if (!a.steps()) {
    // The swap hands b's whole ModSteps to a without touching the elements, and b gets a's null
    // pointer.
    a = std::move(b);
    return;
  }
  ModSteps& x = a.edit();
  // b has steps at this point, so edit() allocates nothing and just gives write access for the
  // moves.
  ModSteps& y = b.edit();
  for (auto& n : y.names) x.names.push_back(std::move(n));
  x.completer = x.completer + y.completer;
  for (auto& g : y.props) x.props.push_back(std::move(g));
  if (y.noArgError) x.noArgError = std::move(y.noArgError);
  if (y.group) x.group = std::move(y.group);
  for (auto& e : y.commands) x.commands.push_back(std::move(e));
  if (y.value) x.value = std::move(y.value);
  if (y.printer) x.printer = std::move(y.printer);
}

namespace {
// The accessors below return references, so an empty core needs an object that outlives the call.
const Val& noVal() {
  static const Val none;
  return none;
}
}  // namespace

// The reference points into c when c has steps. It holds only as long as c lives and is not
// edited.
const Val& coreValue(const ModCore& c) { return c.steps() ? c.steps()->value : noVal(); }
const Val& corePrinter(const ModCore& c) { return c.steps() ? c.steps()->printer : noVal(); }

void addProps(ModCore& c, const std::function<void(OptProperties&)>& g) { c.edit().props.push_back(g); }
void setValue(ModCore& c, Val v) { c.edit().value = std::move(v); }
void setPrinter(ModCore& c, Val g) { c.edit().printer = std::move(g); }
void addCommand(ModCore& c, const std::string& name, InfoP info) { c.edit().commands.emplace_back(name, std::move(info)); }

// Later changes run on the result of earlier ones: with metavar("A") and then metavar("B"), the
// metavariable ends as "B".
void applyProps(const ModCore& c, OptProperties& p) {
  if (const ModSteps* s = c.steps())
    for (const auto& g : s->props) g(p);
}
std::vector<OptName> coreNames(const ModCore& c) {
  if (!c.steps()) return {};
  // The names come out last given first: short_('v') followed by long_("verbose") gives the long
  // name and then the short one.
  return {c.steps()->names.rbegin(), c.steps()->names.rend()};
}
Completer coreCompleter(const ModCore& c) { return c.steps() ? c.steps()->completer : Completer{}; }
const ParseError* coreNoArgError(const ModCore& c) {
  // Null means that no modifier set an error. Otherwise the pointer leads into c, so noArgOf
  // copies the error before it builds a closure that outlives c.
  return c.steps() && c.steps()->noArgError ? &*c.steps()->noArgError : nullptr;
}
const std::optional<std::string>& coreGroup(const ModCore& c) {
  static const std::optional<std::string> none;
  return c.steps() ? c.steps()->group : none;
}
std::vector<std::pair<std::string, InfoP>> coreCommands(const ModCore& c) {
  if (!c.steps()) return {};
  // Reversed, so the last command given comes first. commandNode's lookup takes the first match,
  // which makes a later command win over an earlier one of the same name.
  return {c.steps()->commands.rbegin(), c.steps()->commands.rend()};
}

namespace {
// The option's properties: the builder's preset, the modifiers' changes in
// order, and the default as printed.
OptProperties propsOf(const ModCore& c, const DefaultVal& d, const OptProperties& start) {
  OptProperties p = start;
  applyProps(c, p);
  // Set after the modifiers have run, so this assignment decides the field. Without a default
  // value nothing is shown, even if a printer was given.
  p.propShowDefault = d.value ? d.shown : std::nullopt;
  return p;
}
// The last step shared by the node builders: it wraps the reader and its properties into an option
// node. With a default, the node becomes a choice between the option and that value, so the option
// may be absent; without one, the bare option node is returned.
NodeP parserOf(const ModCore& c, const DefaultVal& d, OptReader rd, const OptProperties& start) {
  NodeP o = optP(Option{std::move(rd), propsOf(c, d, start)});
  if (!d.value) return o;
  return altP(o, nilP(d.value));
}
// A noArgError modifier takes precedence over the builder's own error function. Its error is
// fixed, so the closure ignores the name it is given.
std::function<ParseError(const std::string&)> noArgOf(const ModCore& c,
                                                      std::function<ParseError(const std::string&)> def) {
  if (const ParseError* e = coreNoArgError(c)) {
    ParseError err = *e;
    return [err](const std::string&) { return err; };
  }
  return def;
}
ParseError expectsArg(const std::string& n) { return ExpectsArgError(n); }
}  // namespace

NodeP optionNode(ReadM<Val> r, const ModCore& c, const DefaultVal& d) {
  OptReader rd;
  rd.kind = OptReader::OptReader_;
  rd.names = coreNames(c);
  rd.reader = CReader{coreCompleter(c), std::move(r)};
  rd.noArgError = noArgOf(c, &expectsArg);
  return parserOf(c, d, std::move(rd), optionStart());
}
NodeP argumentNode(ReadM<Val> r, const ModCore& c, const DefaultVal& d) {
  OptReader rd;
  rd.kind = OptReader::ArgReader;
  rd.reader = CReader{coreCompleter(c), std::move(r)};
  return parserOf(c, d, std::move(rd), argumentStart());
}
NodeP flagNode(Val active, const ModCore& c, const DefaultVal& d) {
  OptReader rd;
  rd.kind = OptReader::FlagReader;
  rd.names = coreNames(c);
  rd.flagValue = std::move(active);
  // This must follow the assignment of flagValue, since the node is made from that same value.
  rd.flagNode = nilP(rd.flagValue);
  return parserOf(c, d, std::move(rd), baseProps);
}
NodeP switchNode(const ModCore& c) {
  // Both boxes are made once and shared by all switches. The empty DefaultVal keeps parserOf from
  // adding a default, and the alternative to false is added here instead, so an absent switch
  // gives false.
  static const Val on = box(true), off = box(false);
  return altP(flagNode(on, c, {}), nilP(off));
}
// The error e is used on both paths, by the reader when there is an argument and by noArgError
// when there is none. Only the second can be replaced, by a noArgError modifier.
NodeP abortNode(const ParseError& e, const ModCore& c, const DefaultVal& d) {
  OptReader rd;
  rd.kind = OptReader::OptReader_;
  rd.names = coreNames(c);
  rd.reader = CReader{coreCompleter(c), readerAbort<Val>(e)};
  rd.noArgError = noArgOf(c, [e](const std::string&) { return e; });
  return parserOf(c, d, std::move(rd), baseProps);
}
NodeP commandNode(const ModCore& c, const DefaultVal& d) {
  // The list is shared because the lookup closure outlives this call and may be copied with its
  // OptReader. Every copy then refers to the same entries.
  auto entries = std::make_shared<std::vector<std::pair<std::string, InfoP>>>(coreCommands(c));
  OptReader rd;
  rd.kind = OptReader::CmdReader;
  rd.group = coreGroup(c);
  for (const auto& e : *entries) rd.commands.push_back(e.first);
  rd.lookup = [entries](const std::string& s) -> InfoP {
    for (auto& [n, i] : *entries)
      if (n == s) return i;
    // A null result tells the caller that s is not one of these commands.
    return nullptr;
  };
  return parserOf(c, d, std::move(rd), commandStart());
}

}  // namespace internal

void ShortMod::addTo(internal::ModCore& m) const { m.edit().names.push_back(OptName::short_(c)); }
void LongMod::addTo(internal::ModCore& m) const { m.edit().names.push_back(OptName::long_(s)); }
void MetavarMod::addTo(internal::ModCore& m) const {
  // The closure holds its own copy of the text, because it runs later, when this modifier may be
  // gone.
  auto v = s;
  internal::addProps(m, [v](OptProperties& p) { p.propMetaVar = v; });
}
void CompleterMod::addTo(internal::ModCore& m) const {
  auto& x = m.edit().completer;
  // Adds to the completer instead of replacing it, so several completer modifiers on one option
  // combine.
  x = x + c;
}
void NoArgErrorMod::addTo(internal::ModCore& m) const { m.edit().noArgError = e; }
void CommandGroupMod::addTo(internal::ModCore& m) const { m.edit().group = g; }
void InternalMod::addTo(internal::ModCore& m) const {
  internal::addProps(m, [](OptProperties& p) { p.propVisibility = OptVisibility::Internal; });
}
void NoGlobalMod::addTo(internal::ModCore& m) const {
  internal::addProps(m, [](OptProperties& p) { p.propShowGlobal = false; });
}

ShortMod short_(char32_t c) { ShortMod m; m.c = c; return m; }
LongMod long_(std::string s) { LongMod m; m.s = std::move(s); return m; }
// Without this overload a literal would decay to const char* and the modifier would store a
// pointer. Here the text is copied into a std::string.
ValueMod<std::string> value(const char* s) { ValueMod<std::string> m; m.x = s; return m; }
PropsMod help(std::string s) {
  // The paragraph is built once, here, and the closure only assigns it whenever the properties are
  // computed.
  auto c = paragraph(s);
  return PropsMod{{}, [c](OptProperties& p) { p.propHelp = c; }};
}
PropsMod helpDoc(std::optional<Doc> d) {
  // An absent document becomes an empty chunk, so helpDoc(std::nullopt) clears a help text set
  // earlier in the list.
  DocChunk c = d ? DocChunk(*d) : DocChunk();
  return PropsMod{{}, [c](OptProperties& p) { p.propHelp = c; }};
}
MetavarMod metavar(std::string s) { MetavarMod m; m.s = std::move(s); return m; }
PropsMod hidden() {
  // The minimum never raises the visibility in the enum's order: a value already below Hidden
  // stays, whereas InternalMod assigns its value outright.
  return PropsMod{{}, [](OptProperties& p) { p.propVisibility = std::min(p.propVisibility, OptVisibility::Hidden); }};
}
PropsMod style(std::function<Doc(const Doc&)> g) {
  return PropsMod{{}, [g](OptProperties& p) { p.propDescMod = g; }};
}
CompleterMod completer(Completer c) { CompleterMod m; m.c = std::move(c); return m; }
CompleterMod action(std::string a) { return completer(bashCompleter(std::move(a))); }
CompleterMod completeWith(std::vector<std::string> xs) { return completer(listCompleter(std::move(xs))); }
NoArgErrorMod noArgError(ParseError e) { NoArgErrorMod m; m.e = std::move(e); return m; }
CommandGroupMod commandGroup(std::string g) { CommandGroupMod m; m.g = std::move(g); return m; }

// fullDesc and briefDesc write the same field, so the later one in a chain decides.
InfoMod fullDesc() { return InfoMod([](InfoBase& i) { i.infoFullDesc = true; }); }
InfoMod briefDesc() { return InfoMod([](InfoBase& i) { i.infoFullDesc = false; }); }
InfoMod header(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoHeader = c; });
}
InfoMod headerDoc(std::optional<Doc> d) {
  // As with helpDoc, no document means an empty chunk that replaces an earlier header.
  return InfoMod([d](InfoBase& i) { i.infoHeader = d ? DocChunk(*d) : DocChunk(); });
}
InfoMod footer(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoFooter = c; });
}
InfoMod footerDoc(std::optional<Doc> d) {
  return InfoMod([d](InfoBase& i) { i.infoFooter = d ? DocChunk(*d) : DocChunk(); });
}
InfoMod progDesc(const std::string& s) {
  auto c = paragraph(s);
  return InfoMod([c](InfoBase& i) { i.infoProgDesc = c; });
}
InfoMod progDescDoc(std::optional<Doc> d) {
  return InfoMod([d](InfoBase& i) { i.infoProgDesc = d ? DocChunk(*d) : DocChunk(); });
}
InfoMod failureCode(int n) { return InfoMod([n](InfoBase& i) { i.infoFailureCode = n; }); }
// The three policy modifiers write one field and do not combine; the last one given takes effect.
InfoMod noIntersperse() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::NoIntersperse; }); }
InfoMod forwardOptions() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::ForwardOptions; }); }
InfoMod allPositional() { return InfoMod([](InfoBase& i) { i.infoPolicy = ArgPolicy::AllPositionals; }); }
PrefsMod multiSuffix(std::string s) { return PrefsMod([s](ParserPrefs& p) { p.prefMultiSuffix = s; }); }
PrefsMod disambiguate() { return PrefsMod([](ParserPrefs& p) { p.prefDisambiguate = true; }); }
PrefsMod showHelpOnError() { return PrefsMod([](ParserPrefs& p) { p.prefShowHelpOnError = true; }); }
PrefsMod showHelpOnEmpty() { return PrefsMod([](ParserPrefs& p) { p.prefShowHelpOnEmpty = true; }); }
// Shares prefBacktrack with subparserInline, so the later of the two wins.
PrefsMod noBacktrack() { return PrefsMod([](ParserPrefs& p) { p.prefBacktrack = Backtracking::NoBacktrack; }); }
PrefsMod subparserInline() {
  return PrefsMod([](ParserPrefs& p) { p.prefBacktrack = Backtracking::SubparserInline; });
}
PrefsMod columns(int n) { return PrefsMod([n](ParserPrefs& p) { p.prefColumns = n; }); }
PrefsMod helpLongEquals() { return PrefsMod([](ParserPrefs& p) { p.prefHelpLongEquals = true; }); }
PrefsMod helpShowGlobals() { return PrefsMod([](ParserPrefs& p) { p.prefHelpShowGlobal = true; }); }
PrefsMod helpIndent(int n) { return PrefsMod([n](ParserPrefs& p) { p.prefTabulateFill = n; }); }

// The same from a literal: the text is made here, not at every call site.
LongMod long_(const char* s) { return long_(std::string(s)); }
PropsMod help(const char* s) { return help(std::string(s)); }
MetavarMod metavar(const char* s) { return metavar(std::string(s)); }
CompleterMod action(const char* a) { return action(std::string(a)); }
// A braced list of literals picks this overload. The vector built here then selects the other one,
// so the call does not recurse.
CompleterMod completeWith(std::initializer_list<const char*> xs) {
  return completeWith(std::vector<std::string>(xs.begin(), xs.end()));
}
CommandGroupMod commandGroup(const char* g) { return commandGroup(std::string(g)); }
InfoMod header(const char* s) { return header(std::string(s)); }
InfoMod footer(const char* s) { return footer(std::string(s)); }
InfoMod progDesc(const char* s) { return progDesc(std::string(s)); }


#define FLAGWISE_INTERNAL_BUILDERS(T)                                   \
  template FLAGWISE_API ReadM<T> auto_<T>();                            \
  namespace internal {                                                  \
  template FLAGWISE_API ReadM<Val> boxReader<T>(ReadM<T>);              \
  template FLAGWISE_API DefaultVal defaultFrom<T, T, void>(const ModCore&); \
  template FLAGWISE_API DefaultVal defaultFrom<T, T, ShowDefaultTag>(const ModCore&); \
  }
FLAGWISE_INTERNAL_VALUE_TYPES(FLAGWISE_INTERNAL_BUILDERS)
#undef FLAGWISE_INTERNAL_BUILDERS
template FLAGWISE_API ReadM<std::string> str<std::string>();

}  // namespace flagwise
