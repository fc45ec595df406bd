// Shell completion: the parser of the completion requests a shell sends, the
// answers, and the bash, zsh and fish scripts that ask for them.
#include "BashCompletion.hpp"

#include "Builder.hpp"

#include <algorithm>
#include <cctype>
#include "Common.hpp"

namespace flagwise {

namespace td = platform::termdoc;

namespace {

// The last line gets its newline too, and an empty list gives an empty string.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

bool startsWith(const std::string& s, const std::string& w) {
  return s.size() >= w.size() && s.compare(0, w.size(), w) == 0;
}

// The inputs arrive in stages: the path is the option's value, the program's name comes when the
// result is asked for its text, and `text` runs only when the innermost function is called. The
// parser info and preferences are not needed for a script and are ignored.
template <class F>
Parser<internal::Request> script(const char* name, F text) {
  return fmap([text](const std::string& path) {
    return internal::Request([text, path](const InfoP&, const ParserPrefs&) {
      return CompletionResult{[text, path](const std::string& n) {
        return std::function<std::string()>([text, path, n] { return joinLines(text(path, n)); });
      }};
    });
  }, strOption(long_(name) | internal_()));
}

Parser<internal::Request> buildRequests() {
  // The flag's own value is dropped. Its presence is what selects the enriched form, with 40 for
  // each length not given; without it the alternative yields Standard.
  Parser<Richness> richness =
      combine([](bool, int o, int c) { return Richness::Enriched(o, c); },
              flag_(true, long_("bash-completion-enriched") | internal_()),
              option(auto_<int>(), long_("bash-completion-option-desc-length") | internal_() | value(40)),
              option(auto_<int>(), long_("bash-completion-command-desc-length") | internal_() | value(40))) |
      pure(Richness::Standard());
  auto words = many(strOption(long_("bash-completion-word") | internal_()));
  auto index = option(auto_<int>(), long_("bash-completion-index") | internal_());
  // The candidates are worked out only when the innermost function is called, not while the
  // request is being parsed. The string argument, a program name for the scripts, plays no part
  // here.
  auto query = combine([](const Richness& r, const std::vector<std::string>& ws, int i) {
    return internal::Request([r, ws, i](const InfoP& info, const ParserPrefs& prefs) {
      return CompletionResult{[info, prefs, r, ws, i](const std::string&) {
        return std::function<std::string()>(
            [info, prefs, r, ws, i] { return joinLines(completionCandidates(info, prefs, r, ws, i)); });
      }};
    });
  }, richness, words, index);
  return query | script("bash-completion-script", bashScriptText) | script("fish-completion-script", fishScriptText) |
         script("zsh-completion-script", zshScriptText) | empty<internal::Request>();
}

}  // namespace

const Parser<internal::Request>& internal::completionRequests() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. This can be shared because a request takes the program's info and preferences as
  // arguments instead of holding them.
  static const Parser<internal::Request> requests = buildRequests();
  return requests;
}

Parser<CompletionResult> bashCompletionParser(const InfoP& info, const ParserPrefs& prefs) {
  return fmap([info, prefs](const internal::Request& r) { return r(info, prefs); }, internal::completionRequests());
}

// Keeps a description to one line, since each candidate is one line of the answer. "..." marks
// that more followed; it is added after rendering and so is not counted in `width`.
std::string descriptionLine(int width, const Doc& d) {
  std::string s = td::render(width, d);
  if (s.empty()) return s;
  auto nl = s.find('\n');
  if (nl == std::string::npos) return s;
  return s.substr(0, nl) + "...";
}

// Runs the program's own parser over the words before the cursor, then asks what could come next.
// words[0] is the program itself and `index` counts from it: for {"prog", "build", "--v"} and
// index 2, the parser sees {"build"} and the candidates are those for "--v".
std::vector<std::string> completionCandidates(const InfoP& info, const ParserPrefs& prefs, const Richness& richness,
                                              const std::vector<std::string>& words, int index) {
  // A negative index is caught before the cast, which would make it huge. An index past the end
  // becomes words.size(), which leaves `current` empty: a new word is being started.
  std::size_t i = index <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), words.size());
  std::string current = i < words.size() ? words[i] : std::string();
  std::vector<std::string> args;
  // With i at 0 the range would run backwards, and at 1 it is empty, so only larger values copy
  // anything.
  if (i > 1) args.assign(words.begin() + 1, words.begin() + static_cast<std::ptrdiff_t>(i));

  const std::optional<internal::CompletionEnd> end =
      internal::runCompletion([&](internal::MonadP& m) { return runParserInfo(m, *info, args); }, prefs);
  std::vector<std::string> out;
  if (!end) return out;
  // A completer that throws answers nothing rather than ending the program.
  try {
    // When a completer alone answers, its list is returned as it is: no prefix test and no
    // descriptions are applied here.
    if (const Completer* c = std::get_if<Completer>(&*end)) return (*c)(current);
    const SomeParser& parser = std::get<0>(*end).first;
    const ArgPolicy policy = std::get<0>(*end).second;
    // A tab separates the name from its description, and the zsh script splits at it. The
    // emptiness test has to come first, because unChunk is dereferenced after it.
    auto describe = [&](const std::string& name, const DocChunk& help, int width) {
      if (!richness.enriched || help.isEmpty()) return name;
      return name + "\t" + descriptionLine(width, *help.unChunk);
    };
    // Gives one list per option visited; the lists are joined below in that same order.
    auto lists = mapParser([&](ArgumentReachability r, const Option& o) {
      std::vector<std::string> xs;
      const OptReader& rd = o.optMain;
      switch (rd.kind) {
        case OptReader::OptReader_:
        case OptReader::FlagReader:
          // Under this policy option names are not offered, only arguments and commands.
          if (policy == ArgPolicy::AllPositionals) break;
          // Each name is tested by itself: for an option with -v and --verbose, "--v" yields just
          // the long one, while "-" or an empty word yields both.
          for (auto& n : rd.names) {
            std::string s = showOption(n);
            if (startsWith(s, current)) xs.push_back(describe(s, o.optHelp(), richness.optionDescLength));
          }
          break;
        case OptReader::ArgReader:
          if (r.argumentIsUnreachable) break;
          // The completer is given the word so far and has to do its own filtering.
          xs = rd.reader.crCompleter(current);
          break;
        case OptReader::CmdReader:
          if (r.argumentIsUnreachable) break;
          for (auto& c : rd.commands) {
            if (!startsWith(c, current)) continue;
            // Both a missing lookup function and a null result lead to an empty help chunk, so the
            // command is still offered, without a description.
            InfoP sub = rd.lookup ? rd.lookup(c) : nullptr;
            xs.push_back(describe(c, sub ? sub->infoProgDesc : DocChunk(), richness.commandDescLength));
          }
          break;
      }
      return xs;
    }, parser.parser);
    for (auto& xs : lists) out.insert(out.end(), xs.begin(), xs.end());
    return out;
  } catch (...) {
    return {};
  }
}

// ---- scripts ------------------------------------------------------------------------

namespace {
// Names and paths made of these characters are inserted as they are; any
// other is quoted (paths, registered names) or made safe (function names),
// so that no character of them is ever run by the shell.
bool plain(const std::string& s) {
  // An empty string counts as not plain, so the quoting functions write it as '' and it remains a
  // word of its own. The loop uses unsigned char because isalnum is undefined for negative values.
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || std::string_view("_./+@%:,=-").find(static_cast<char>(c)) != std::string_view::npos))
      return false;
  return true;
}
// Nothing can be escaped inside POSIX single quotes, so a quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string posixQuote(const std::string& s) {
  if (plain(s)) return s;
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}
std::string fishQuote(const std::string& s) {
  if (plain(s)) return s;
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "'";
}
// A function name cannot be quoted like an argument, so other characters are replaced instead: "my
// prog" becomes _my_prog.
std::string functionName(const std::string& name) {
  if (plain(name)) return "_" + name;
  std::string out = "_";
  for (unsigned char c : name) out.push_back(std::isalnum(c) ? static_cast<char>(c) : '_');
  return out;
}
}  // namespace

// COMP_CWORD counts from 0 with the command as word 0, just as completionCandidates does. Setting
// IFS to a newline makes each answered line one candidate, even with spaces in it. The enriched
// flag is not sent, so the lines carry no descriptions.
std::vector<std::string> bashScriptText(const std::string& path, const std::string& name) {
  std::string fn = functionName(name);
  return {fn + "()",
          "{",
          "    local CMDLINE",
          "    local IFS=$'\\n'",
          "    CMDLINE=(--bash-completion-index $COMP_CWORD)",
          "",
          "    for arg in ${COMP_WORDS[@]}; do",
          "        CMDLINE=(${CMDLINE[@]} --bash-completion-word $arg)",
          "    done",
          "",
          "    COMPREPLY=( $(" + posixQuote(path) + " \"${CMDLINE[@]}\") )",
          "}",
          "",
          "complete -o filenames -F " + fn + " " + posixQuote(name)};
}

// zsh counts words from 1, hence CURRENT - 1. The enriched answer is split at the tab into
// parts[1], the name, and parts[2], the description; only the name is inserted, and the
// description is for display.
std::vector<std::string> zshScriptText(const std::string& path, const std::string& name) {
  return {"#compdef " + posixQuote(name),
          "",
          "local request",
          "local completions",
          "local word",
          "local index=$((CURRENT - 1))",
          "",
          "request=(--bash-completion-enriched --bash-completion-index $index)",
          "for arg in ${words[@]}; do",
          "  request=(${request[@]} --bash-completion-word $arg)",
          "done",
          "",
          "IFS=$'\\n' completions=($( " + posixQuote(path) + " \"${request[@]}\" ))",
          "",
          "for word in $completions; do",
          "  local -a parts",
          "",
          "  # Split the line at a tab if there is one.",
          "  IFS=$'\\t' parts=($( echo $word ))",
          "",
          "  if [[ -n $parts[2] ]]; then",
          "     if [[ $word[1] == \"-\" ]]; then",
          "       local desc=(\"$parts[1] ($parts[2])\")",
          "       compadd -d desc -- $parts[1]",
          "     else",
          "       local desc=($(print -f  \"%-019s -- %s\" $parts[1] $parts[2]))",
          "       compadd -l -d desc -- $parts[1]",
          "     fi",
          "  else",
          "    compadd -f -- $word",
          "  fi",
          "done"};
}

// The index sent is the count of tokens up to the cursor, while the words sent are those of the
// whole command. An answer that names a directory gets a slash. The function call is registered
// inside single quotes, so fish runs it at each completion and not when the script is loaded;
// --no-files leaves file names to the answers.
std::vector<std::string> fishScriptText(const std::string& path, const std::string& name) {
  std::string fn = functionName(name);
  return {" function " + fn,
          "    set -l cl (commandline --tokenize --current-process)",
          "    # Hack around fish issue #3934",
          "    set -l cn (commandline --tokenize --cut-at-cursor --current-process)",
          "    set -l cn (count $cn)",
          "    set -l tmpline --bash-completion-enriched --bash-completion-index $cn",
          "    for arg in $cl",
          "      set tmpline $tmpline --bash-completion-word $arg",
          "    end",
          "    for opt in (" + fishQuote(path) + " $tmpline)",
          "      if test -d $opt",
          "        echo -E \"$opt/\"",
          "      else",
          "        echo -E \"$opt\"",
          "      end",
          "    end",
          "end",
          "",
          "complete --no-files --command " + fishQuote(name) + " --arguments '(" + fn + ")'"};
}

}  // namespace flagwise
