// Running a parser for a program: its help option, failure help and messages,
// exit codes, and the process's name and argument words.
#include "Extra.hpp"

#include "Help/Core.hpp"
#include "Help/Levenshtein.hpp"

#include <platform/system/process.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>

namespace flagwise {

namespace td = platform::termdoc;

namespace {

// Collects the help in parts (header with footer and full parser help, usage with description,
// suggestions, globals, error) and joins them with concatHelp. The parser described throughout is
// that of the front context, or `info` when no command was entered, so the order of `contexts`
// decides what is shown.
ParserHelp failureHelp(const ParserPrefs& prefs, const InfoP& info, const ParseError& e,
                       const std::vector<Context>& given, const std::string& progName) {
  using K = ParseErrorKind;
  std::vector<Context> contexts = given;
  // Help asked for with a word, as in `--help build`: one step over the shown parser tries
  // `build`, and if it is a command its context goes to the front, so help describes that command.
  // SubparserInline makes enterCommand stop right after enterContext; the other modes would run
  // the sub-command on no words and call exitContext on success. A word that is no command adds no
  // context.
  if (e.kind == K::ShowHelpText && e.word) {
    InfoP top = contexts.empty() ? info : contexts.front().info;
    ParserPrefs p = defaultPrefs;
    p.prefBacktrack = Backtracking::SubparserInline;
    internal::P run(p);
    std::optional<NodeP> ignored;
    runParserStep(run, top->infoPolicy, top->infoParser, *e.word, ignored);
    contexts.insert(contexts.begin(), run.contexts.begin(), run.contexts.end());
  }
  std::vector<std::string> names = internal::contextNames(contexts);
  InfoP ctx = contexts.empty() ? info : contexts.front().info;

  bool full;
  switch (e.kind) {
    case K::ShowHelpText: full = true; break;
    // `start` is CmdStart only until runParser takes a word or passes `--`, so prefShowHelpOnEmpty
    // applies to a command given nothing at all.
    case K::MissingError:
      full = (e.start == IsCmdStart::CmdStart && prefs.prefShowHelpOnEmpty) || prefs.prefShowHelpOnError;
      break;
    case K::InfoMsg: full = false; break;
    default: full = prefs.prefShowHelpOnError;
  }

  std::vector<ParserHelp> parts;
  if (full) parts.push_back(headerHelp(ctx->infoHeader) + footerHelp(ctx->infoFooter) + parserHelp(prefs, ctx->infoParser));
  if (e.kind != K::InfoMsg) {
    // The entered commands join the program name in the usage line: names `remote` and `add` under
    // `tool` give `tool remote add`.
    std::string prog = progName;
    for (auto& n : names) prog += " " + n;
    parts.push_back(usageHelp(DocChunk(parserUsage(prefs, ctx->infoParser, prog))) +
                    descriptionHelp(ctx->infoProgDesc));
  }
  if (e.kind == K::UnexpectedError) {
    // The tree carried by the error is the one left when the word was refused, so options already
    // consumed are not suggested. A leftover word reported by runParserFully carries a bare value
    // node and gets no suggestions.
    auto lists = mapParser([](ArgumentReachability r, const Option& o) {
      std::vector<std::string> xs;
      const OptReader& rd = o.optMain;
      if (rd.kind == OptReader::OptReader_ || rd.kind == OptReader::FlagReader)
        for (auto& n : rd.names) xs.push_back(showOption(n));
      else if (rd.kind == OptReader::CmdReader && !r.argumentIsUnreachable)
        xs = rd.commands;
      return xs;
    }, e.parser.parser);
    // Only names within distance 2 are kept, so the check stops past 2: a
    // long word costs little against each name.
    const std::u32string word = platform::utf8::decodeLenient(e.text);
    std::vector<DocChunk> kept;
    for (auto& xs : lists)
      for (auto& c : xs)
        if (editDistanceAtMost(platform::utf8::decodeLenient(c), word, 2)) kept.push_back(stringChunk(c));
    if (!kept.empty()) {
      const char* heading = kept.size() == 1 ? "Did you mean this?" : "Did you mean one of these?";
      parts.push_back(suggestionsHelp(DocChunk(
          td::above(td::text(heading), td::indent(4, extractChunk(vcatChunks(kept)))))));
    }
  }
  if (prefs.prefHelpShowGlobal) {
    std::vector<InfoP> infos;
    for (auto& c : contexts) infos.push_back(c.info);
    infos.push_back(info);
    // Drops the parser already described above, leaving the ones around it. `info` was just
    // pushed, so there is an element to erase even without contexts, and then nothing remains.
    infos.erase(infos.begin());
    // The unit value node gives the fold a start, so `combined` is a valid tree even when `infos`
    // is empty.
    NodeP combined = nilP(box(std::tuple<>()));
    for (auto& i : infos)
      combined = multP(combined, i->infoParser, [](const Val& a, const Val&) { return a; });
    parts.push_back(parserGlobals(prefs, combined));
  }
  DocChunk err;
  switch (e.kind) {
    case K::ErrorMsg:
    case K::InfoMsg: err = stringChunk(e.text); break;
    case K::ShowHelpText:
    case K::UnknownError: break;
    case K::MissingError:
      // The full help was chosen for this same condition above, so the error stays empty instead
      // of listing what is missing.
      if (e.start == IsCmdStart::CmdStart && prefs.prefShowHelpOnEmpty) break;
      err = spacedChunk(stringChunk("Missing:"), missingDesc(prefs, e.parser.parser));
      break;
    case K::ExpectsArgError: err = stringChunk("The option `" + e.text + "` expects an argument."); break;
    case K::UnexpectedError:
      // The emptiness test must come first: an empty word is a possible argument and has no first
      // character to look at.
      err = stringChunk((!e.text.empty() && e.text[0] == '-' ? "Invalid option `" : "Invalid argument `") + e.text +
                        "'");
      break;
  }
  parts.push_back(errorHelp(err));
  return concatHelp(parts);
}

}  // namespace

// Rendering waits until the program name is known, so the closure holds copies of everything it
// needs and may outlive the caller's arguments. Requested help and info messages count as success;
// other kinds exit with the parser's own failure code.
ParserFailure<ParserHelp> parserFailure(const ParserPrefs& prefs, const InfoP& info, ParseError e,
                                        std::vector<Context> contexts) {
  return {[prefs, info, e, contexts](const std::string& progName) {
    bool ok = e.kind == ParseErrorKind::InfoMsg || e.kind == ParseErrorKind::ShowHelpText;
    ExitCode code = ok ? ExitCode::ExitSuccess() : ExitCode::ExitFailure(info->infoFailureCode);
    return std::tuple<ParserHelp, ExitCode, int>(failureHelp(prefs, info, e, contexts, progName), code,
                                                 prefs.prefColumns);
  }};
}

std::pair<std::string, ExitCode> renderFailure(const ParserFailure<ParserHelp>& f, const std::string& progName) {
  auto [h, code, cols] = f.execFailure(progName);
  return {renderHelp(cols, h), code};
}

namespace internal {

namespace {
// The deleter of a completion request's value (a boxed Val).
struct RequestMark {
  // The pointer must come from `new Val`, as in execPure; the type of this deleter is also what
  // marks a value as a request.
  void operator()(const void* p) const noexcept { delete static_cast<const Val*>(p); }
};
// The names of every option of a tree whose binds only repeat their first
// parser (as the completion requests' do).
void requestNames(const NodeP& p, std::vector<OptName>& out) {
  // Binds are not run, so names that appear only after a bind's continuation would be missed.
  // Command names are not collected either, because optionNames returns nothing for them.
  switch (p->kind) {
    case Node::NilP: return;
    case Node::OptP: {
      auto ns = optionNames(p->option().optMain);
      out.insert(out.end(), ns.begin(), ns.end());
      return;
    }
    case Node::MultP:
    case Node::AltP:
      requestNames(p->a, out);
      requestNames(p->b, out);
      return;
    case Node::BindP: requestNames(p->a, out); return;
  }
}
}  // namespace

// Runs the program's parser as the second choice beside the completion requests and returns a
// value, a failure or a completion. `erased` is called only for the last two, so a successful
// parse never builds the erased info.
std::variant<Val, ParserFailure<ParserHelp>, CompletionResult> execPure(const ParserPrefs& prefs, const NodeP& parser,
                                                                        ArgPolicy policy,
                                                                        const std::function<InfoP()>& erased,
                                                                        const std::vector<std::string>& words) {
  // A completion request's value is told from the program's by its owner,
  // which frees it through RequestMark: the program's parser runs as it
  // stands, unmapped, and its sub-commands' trees too.
  static const NodeP requests = mapNode(completionRequests().node(), [](const Val& v) {
    return Val(new Val(v), RequestMark{});
  });
  // The requests are internal options, matched by their exact names only:
  // when the first word is none of them, no search need look at them (after
  // the first step they are gone from the tree).
  static const std::vector<OptName> names = [] {
    std::vector<OptName> out;
    requestNames(requests, out);
    return out;
  }();
  // Short words are not compared one by one: a single short request name keeps the requests in the
  // search for every short word. That errs on the slow side, whereas a wrong skip would lose a
  // request.
  static const bool anyShort = std::any_of(names.begin(), names.end(), isShortName);
  internal::P run(prefs);
  if (!words.empty()) {
    const std::optional<OptWord> w = classifyWord(words.front());
    const auto sameLong = [&](const OptName& n) { return isLongName(n) && n.longName == w->name.longName; };
    const bool theirs = w && (isLongName(w->name) ? std::any_of(names.begin(), names.end(), sameLong) : anyShort);
    // searchTree compares node addresses, so this has to be the very node placed in the altP
    // below. Only searching is affected; evalParser still visits it.
    if (!theirs) run.skip = requests.get();
  }
  // The words are reversed because runParser takes the next one from the back: `a b` is passed as
  // `b a`.
  auto v = runParserFully(run, policy, altP(requests, parser), std::vector<std::string>(words.rbegin(), words.rend()));
  if (!v) {
    const ParseError* e = run.error();
    return parserFailure(prefs, erased(), e ? *e : UnknownError(), std::move(run.contexts));
  }
  // get_deleter gives null unless the value was made with RequestMark. The outer box is removed
  // first, then the request inside is called with the info and preferences.
  if (std::get_deleter<RequestMark>(*v)) return unbox<Request>(unbox<Val>(*v))(erased(), prefs);
  return *v;
}

// Help that was asked for goes to standard output, real failures to standard error. The success
// branch relies on exitWith ending the process, or the text would be written twice.
void finishFailure(const ParserFailure<ParserHelp>& f, const std::string& progName) {
  auto [text, code] = renderFailure(f, progName);
  if (code.success) {
    platform::process::writeOut(text + "\n");
    platform::process::exitWith(0);
  }
  platform::process::writeErr(text + "\n");
  // Only the low 8 bits of a status reach the parent: a failure whose status
  // would read as success exits with 1 instead.
  int status = code.code & 0xFF;
  platform::process::exitWith(status == 0 ? 1 : status);
}

// The answer is written only once it is complete, and the exit status is 0 even when the completer
// throws.
void finishCompletion(const CompletionResult& c, const std::string& progName) {
  std::string answer;
  try {
    answer = c.execCompletion(progName)();
  } catch (...) {
    answer.clear();  // a failing completer answers nothing
  }
  platform::process::writeOut(answer);
  platform::process::exitWith(0);
}

// Returns only when parsing gave a value; the other outcomes end the process. A negative `argc`
// asks for the process's own words, and the loop then adds none. With `argc` 0 there are no words
// and the name comes from the process.
Val execOrFinish(const ParserPrefs& prefs, const NodeP& parser, ArgPolicy policy, EraseInfo erase, const void* info,
                 int argc, const char* const* argv) {
  std::vector<std::string> words;
  if (argc < 0) words = processWords();
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  auto r = execPure(prefs, parser, policy, [erase, info] { return erase(info); }, words);
  if (auto* v = std::get_if<Val>(&r)) return std::move(*v);
  const std::string name = argc > 0 ? baseName(argv[0]) : processName();
  if (auto* f = std::get_if<ParserFailure<ParserHelp>>(&r)) finishFailure(*f, name);
  finishCompletion(std::get<CompletionResult>(r), name);
}

std::vector<std::string> processWords() { return platform::process::argumentWords(); }
std::string processName() { return platform::process::programName(); }
// `/usr/bin/tool` gives `tool`, a name without a slash is returned whole, and null gives an empty
// string.
std::string baseName(const char* argv0) {
  std::string s = argv0 ? argv0 : "";
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

const DocChunk& helpOptionText() {
  static const DocChunk c = paragraph("Show this help text");
  return c;
}

// The reader fails on every argument with ShowHelpText, so this option never yields a value: the
// failure itself carries the request, and the argument is the word failureHelp looks up.
Option helpOption(std::function<void(OptProperties&)> props, std::vector<OptName> names,
                  std::function<ParseError(const std::string&)> noArg, Completer c) {
  OptReader rd;
  rd.kind = OptReader::OptReader_;
  rd.names = std::move(names);
  rd.reader = CReader{std::move(c), ReadM<Val>{[](const std::string& w) {
                        return ReadM<Val>::Result::makeLeft(ShowHelpText(w));
                      }}};
  rd.noArgError = std::move(noArg);
  OptProperties p;
  p.propVisibility = OptVisibility::Hidden;
  p.propShowGlobal = false;
  // Runs after the defaults so the caller can override them, but before the reset below, so a
  // shown default set here has no effect.
  if (props) props(p);
  p.propShowDefault.reset();
  return Option{std::move(rd), std::move(p)};
}

}  // namespace internal

namespace internal {
// Returns a copy of a command group in which each command's parser is paired with `h`; the given
// group and its infos stay unchanged. Commands nested deeper are not touched, and a node that is
// not an option comes back as it is.
NodeP helpedCommands(const NodeP& group, const NodeP& h, Apply apply) {
  if (group->kind != Node::OptP) return group;
  auto n = std::make_shared<Node>(*group);
  Option o = n->option();
  auto ap = std::make_shared<const Apply>(std::move(apply));
  auto entries = std::make_shared<std::vector<std::pair<std::string, InfoP>>>();
  for (const auto& name : o.optMain.commands) {
    InfoP i = o.optMain.lookup(name);
    if (!i) continue;
    auto out = std::make_shared<InfoBase>(*i);
    out->infoParser = multP(i->infoParser, h, ap);
    entries->emplace_back(name, std::move(out));
  }
  // The new lookup knows only the listed commands that resolved above; the first entry wins if a
  // name occurs twice.
  o.optMain.lookup = [entries](const std::string& w) -> InfoP {
    for (const auto& [name, i] : *entries)
      if (name == w) return i;
    return nullptr;
  };
  n->opt = std::make_shared<const Option>(std::move(o));
  return n;
}
}  // namespace internal

namespace internal {
NodeP helperNode(Val unchanged) {
  Option o = helpOption({}, {OptName::short_('h'), OptName::long_("help")},
                        [](const std::string&) { return ShowHelpText(std::nullopt); }, {});
  o.optProps.propHelp = helpOptionText();
  // An unused option has no value in evalParser, so without `--help` the choice falls through to
  // `unchanged` and parsing can still succeed.
  return altP(optP(std::move(o)), nilP(std::move(unchanged)));
}
}  // namespace internal

}  // namespace flagwise
