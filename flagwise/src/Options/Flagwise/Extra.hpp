#pragma once
// Program entry: parse the process's words, return the value or print the
// report, help or completion answer and end the process. Also the help
// option and command groups that carry it.

#include "BashCompletion.hpp"
#include "Builder.hpp"
#include "Common.hpp"
#include "Help/Types.hpp"
#include "Internal.hpp"
#include "Types.hpp"

#include <platform/core/export.hpp>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace flagwise {

FLAGWISE_API ParserFailure<ParserHelp> parserFailure(const ParserPrefs& prefs, const InfoP& info, ParseError e,
                                                     std::vector<Context> contexts);
FLAGWISE_API std::pair<std::string, ExitCode> renderFailure(const ParserFailure<ParserHelp>& f,
                                                            const std::string& progName);

namespace internal {
// Runs `parser` (with the completion requests beside it) over the words;
// `erased` gives the description, made only when a failure or a completion
// answer needs it.
FLAGWISE_API std::variant<Val, ParserFailure<ParserHelp>, CompletionResult> execPure(
    const ParserPrefs& prefs, const NodeP& parser, ArgPolicy policy, const std::function<InfoP()>& erased,
    const std::vector<std::string>& words);
// Prints the report or answer and ends the process.
[[noreturn]] FLAGWISE_API void finishFailure(const ParserFailure<ParserHelp>& f, const std::string& progName);
[[noreturn]] FLAGWISE_API void finishCompletion(const CompletionResult& c, const std::string& progName);
// The same for a program's entry: the value, or the report or answer
// printed and the process ended. The words and name are main's arguments
// (argc negative: the process's own); `erase(info)` gives the description.
using EraseInfo = InfoP (*)(const void* info);
FLAGWISE_API Val execOrFinish(const ParserPrefs& prefs, const NodeP& parser, ArgPolicy policy, EraseInfo erase,
                              const void* info, int argc, const char* const* argv);
template <class A>
InfoP eraseInfo(const void* i) {
  return static_cast<const ParserInfo<A>*>(i)->erase();
}
FLAGWISE_API std::vector<std::string> processWords();
FLAGWISE_API std::string processName();
FLAGWISE_API std::string baseName(const char* argv0);
// "Show this help text", laid out once.
FLAGWISE_API const DocChunk& helpOptionText();
FLAGWISE_API Option helpOption(std::function<void(OptProperties&)> props, std::vector<OptName> names,
                               std::function<ParseError(const std::string&)> noArg, Completer c);
}  // namespace internal

template <class A>
ParserResult<A> execParserPure(const ParserPrefs& prefs, const ParserInfo<A>& info,
                               const std::vector<std::string>& words) {
  auto r = internal::execPure(prefs, info.infoParser.node(), info.infoPolicy, [&info] { return info.erase(); }, words);
  if (auto* v = std::get_if<Val>(&r)) return ParserResult<A>::Success(unbox<A>(*v));
  if (auto* f = std::get_if<ParserFailure<ParserHelp>>(&r)) return ParserResult<A>::Failure(*f);
  return ParserResult<A>::CompletionInvoked(std::get<CompletionResult>(r));
}

template <class A>
std::optional<A> getParseResult(const ParserResult<A>& r) {
  if (auto* x = r.success()) return *x;
  return std::nullopt;
}

// The value, or the report or answer printed and the process ended.
template <class A>
A handleParseResult(const ParserResult<A>& r, const std::string& progName) {
  if (auto* x = r.success()) return *x;
  if (auto* f = r.failure()) internal::finishFailure(*f, progName);
  internal::finishCompletion(*r.completion(), progName);
}
template <class A>
A handleParseResult(const ParserResult<A>& r) {
  if (auto* x = r.success()) return *x;
  return handleParseResult(r, internal::processName());
}

template <class A>
A customExecParser(const ParserPrefs& prefs, const ParserInfo<A>& info) {
  return unbox<A>(internal::execOrFinish(prefs, info.infoParser.node(), info.infoPolicy, &internal::eraseInfo<A>, &info,
                                         -1, nullptr));
}
template <class A>
A execParser(const ParserInfo<A>& info) { return customExecParser(defaultPrefs, info); }

// The same, with the words and name taken from main's arguments.
template <class A>
A customExecParser(const ParserPrefs& prefs, const ParserInfo<A>& info, int argc, const char* const* argv) {
  return unbox<A>(internal::execOrFinish(prefs, info.infoParser.node(), info.infoPolicy, &internal::eraseInfo<A>, &info,
                                         argc < 0 ? 0 : argc, argv));
}
template <class A>
A execParser(int argc, const char* const* argv, const ParserInfo<A>& info) {
  return customExecParser(defaultPrefs, info, argc, argv);
}
template <class A>
A execParser(int argc, char** argv, const ParserInfo<A>& info) {
  return customExecParser(defaultPrefs, info, argc, const_cast<const char* const*>(argv));
}

// ---- the help option --------------------------------------------------------------

namespace internal {
// -h and --help, whose value when absent is `unchanged`.
FLAGWISE_API NodeP helperNode(Val unchanged);
}  // namespace internal
template <class A>
Parser<std::function<A(A)>> helper() {
  using T = std::function<A(A)>;
  return Parser<T>(internal::helperNode(box<T>(T(internal::Unchanged<A>{}))));
}

template <class A, class M>
  requires internal::Takes<M, OptionFields<std::function<A(A)>>, std::function<A(A)>>
Parser<std::function<A(A)>> helperWith(const M& m) {
  using T = std::function<A(A)>;
  auto mod = toModOf<OptionFields<T>, T>(m);
  OptionFields<T> f{{}, {}, [](const std::string&) { return ShowHelpText(std::nullopt); }};
  if (mod.field) mod.field(f);
  Option o = internal::helpOption(mod.props, f.optNames, f.optNoArgError, f.optCompleter);
  T def = mod.defaults.value ? *mod.defaults.value : T(internal::Unchanged<A>{});
  if (mod.defaults.printer) o.optProps.propShowDefault = mod.defaults.printer(def);
  return Parser<T>(altP(optP(std::move(o)), nilP(box<T>(def))));
}

namespace internal {
// The help option's function applied to the value before it.
template <class A>
Val applyHelp(const Val& v, const Val& f) {
  const auto& g = unbox<std::function<A(A)>>(f);
  if (g.template target<Unchanged<A>>()) return v;  // no help asked for: the value itself, uncopied
  return box<A>(g(unbox<A>(v)));
}
// The command group `group` (an OptP of a CmdReader) with each command's
// description followed by the help option h, applied by `apply`; each is
// made here, once, rather than at every lookup.
FLAGWISE_API NodeP helpedCommands(const NodeP& group, const NodeP& h, Apply apply);
}  // namespace internal

// p followed by the help option, which applies its function to p's value.
template <class A>
Parser<A> withHelper(const Parser<A>& p, const Parser<std::function<A(A)>>& h = helper<A>()) {
  return Parser<A>(multP(p.node(), h.node(), Apply(&internal::applyHelp<A>)));
}

// A command group whose commands each carry the help option.
template <class A, class M>
  requires internal::Takes<M, CommandFields<A>, A>
Parser<A> hsubparser(const M& m) {
  return Parser<A>(internal::helpedCommands(subparser<A>(m).node(), helper<A>().node(), Apply(&internal::applyHelp<A>)));
}

}  // namespace flagwise
