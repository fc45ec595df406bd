#include "Common.hpp"

#include <platform/utf8.hpp>

namespace flagwise {

using internal::MonadP;

std::optional<OptWord> classifyWord(const std::string& w) {
  if (w.size() < 2 || w[0] != '-') return std::nullopt;
  if (w[1] == '-') {
    std::string rest = w.substr(2);
    auto eq = rest.find('=');
    if (eq == std::string::npos) return OptWord{OptName::long_(rest), std::nullopt};
    return OptWord{OptName::long_(rest.substr(0, eq)), rest.substr(eq + 1)};
  }
  std::string_view tail = std::string_view(w).substr(1);
  auto d = platform::utf8::decodeOne(tail);
  std::size_t len = d ? d->length : 1;
  char32_t c = d ? d->codePoint : platform::utf8::replacementChar;
  std::string rest(tail.substr(len));
  return OptWord{OptName::short_(c), rest.empty() ? std::nullopt : std::optional<std::string>(rest)};
}

std::string showOption(const OptName& n) {
  if (n.kind == OptName::OptLong) return "--" + n.longName;
  std::string out = "-";
  platform::utf8::append(out, n.shortName);
  return out;
}

std::vector<OptName> optionNames(const OptReader& r) {
  if (r.kind == OptReader::OptReader_ || r.kind == OptReader::FlagReader) return r.names;
  return {};
}

bool nameMatches(bool disambiguate, const OptName& word, const std::vector<OptName>& names) {
  for (auto& n : names) {
    if (n.kind != word.kind) continue;
    if (n.kind == OptName::OptShort) {
      if (n.shortName == word.shortName) return true;
    } else if (disambiguate ? n.longName.compare(0, word.longName.size(), word.longName) == 0 &&
                                  word.longName.size() <= n.longName.size()
                            : n.longName == word.longName) {
      return true;
    }
  }
  return false;
}

bool isPositional(const OptReader& r) { return r.kind == OptReader::ArgReader; }

namespace detail {
std::optional<Val> bindFirstValue(const Node& n) {
  if (n.fresh) return n.freshValue;
  return evalParser(n.a);
}
}  // namespace detail

std::optional<Val> evalParser(const NodeP& p) {
  switch (p->kind) {
    case Node::NilP: return p->value;
    case Node::OptP: return std::nullopt;
    case Node::MultP: {
      auto f = evalParser(p->a);
      if (!f) return std::nullopt;
      auto x = evalParser(p->b);
      if (!x) return std::nullopt;
      return p->apply(*f, *x);
    }
    case Node::AltP: {
      auto x = evalParser(p->a);
      return x ? x : evalParser(p->b);
    }
    case Node::BindP: {
      auto x = detail::bindFirstValue(*p);
      if (!x) return std::nullopt;
      return evalParser(p->k(*x));
    }
  }
  return std::nullopt;
}

bool containsPositional(const NodeP& p) {
  switch (p->kind) {
    case Node::NilP: return false;
    case Node::OptP: return isPositional(p->option.optMain);
    case Node::MultP:
    case Node::AltP: return containsPositional(p->a) || containsPositional(p->b);
    case Node::BindP: return containsPositional(p->a);
  }
  return false;
}

namespace {

enum class Flow { Continue, Stop };

// A matcher runs when its candidate is produced; it gives the node that
// replaces the option, or nothing when it failed in the context.
using Matcher = std::function<std::optional<NodeP>()>;
using PerOption = std::function<std::optional<Matcher>(const Option&)>;
using Sink = std::function<Flow(NodeP)>;

Flow searchTree(MonadP& m, const PerOption& f, const NodeP& p, const Sink& sink) {
  switch (p->kind) {
    case Node::NilP: return Flow::Continue;
    case Node::OptP: {
      auto matcher = f(p->option);
      if (m.failed()) return Flow::Stop;
      if (!matcher) return Flow::Continue;
      auto replacement = (*matcher)();
      if (!replacement) return Flow::Stop;
      return sink(*replacement);
    }
    case Node::MultP: {
      if (searchTree(m, f, p->a, [&](NodeP a2) { return sink(multP(a2, p->b, p->apply)); }) == Flow::Stop)
        return Flow::Stop;
      if (m.cut) return Flow::Continue;
      return searchTree(m, f, p->b, [&](NodeP b2) { return sink(multP(p->a, b2, p->apply)); });
    }
    case Node::AltP:
      if (searchTree(m, f, p->a, sink) == Flow::Stop) return Flow::Stop;
      return searchTree(m, f, p->b, sink);
    case Node::BindP: {
      if (searchTree(m, f, p->a, [&](NodeP a2) { return sink(bindP(a2, p->k)); }) == Flow::Stop)
        return Flow::Stop;
      auto x = detail::bindFirstValue(*p);
      if (!x) return Flow::Continue;
      return searchTree(m, f, p->k(*x), sink);
    }
  }
  return Flow::Continue;
}

std::optional<NodeP> enterCommand(MonadP& m, const std::string& word, const InfoP& sub) {
  switch (m.getPrefs().prefBacktrack) {
    case Backtracking::Backtrack: {
      m.enterContext(word, sub);
      std::vector<std::string> rest;
      auto v = runParser(m, sub->infoPolicy, IsCmdStart::CmdStart, sub->infoParser, std::move(m.words), rest);
      if (!v) return std::nullopt;
      m.exitContext();
      m.words = std::move(rest);
      return nilP(*v);
    }
    case Backtracking::NoBacktrack: {
      std::vector<std::string> all = std::move(m.words);
      m.words.clear();
      m.enterContext(word, sub);
      auto v = runParserFully(m, sub->infoPolicy, sub->infoParser, std::move(all));
      if (!v) return std::nullopt;
      m.exitContext();
      return nilP(*v);
    }
    case Backtracking::SubparserInline:
      m.enterContext(word, sub);
      return sub->infoParser;
  }
  return std::nullopt;
}

std::optional<Matcher> matchOptionWord(MonadP& m, bool disamb, const OptReader& r, const OptWord& w) {
  switch (r.kind) {
    case OptReader::OptReader_:
      if (!nameMatches(disamb, w.name, r.names)) return std::nullopt;
      return Matcher([&m, &r, w]() -> std::optional<NodeP> {
        std::string value;
        if (w.value) {
          value = *w.value;
        } else if (!m.words.empty()) {
          value = std::move(m.words.back());
          m.words.pop_back();
        } else {
          m.missingArgP(r.noArgError(showOption(w.name)), r.reader.crCompleter);
          return std::nullopt;
        }
        auto x = r.reader.crReader(value);
        if (x.isLeft()) {
          ParseError e = x.left();
          if (e.kind == ParseErrorKind::ErrorMsg) e = ErrorMsg("option " + showOption(w.name) + ": " + e.text);
          m.errorP(std::move(e));
          return std::nullopt;
        }
        return nilP(x.right());
      });
    case OptReader::FlagReader:
      if (!nameMatches(disamb, w.name, r.names) || (!isShortName(w.name) && w.value)) return std::nullopt;
      return Matcher([&m, &r, w]() -> std::optional<NodeP> {
        if (w.value) m.words.push_back("-" + *w.value);
        return nilP(r.flagValue);
      });
    default: return std::nullopt;
  }
}

std::optional<Matcher> matchPositional(MonadP& m, const std::string& word, const OptReader& r) {
  switch (r.kind) {
    case OptReader::ArgReader:
      return Matcher([&m, &r, word]() -> std::optional<NodeP> {
        auto v = internal::runReadM(m, r.reader.crReader, word);
        if (!v) return std::nullopt;
        return nilP(*v);
      });
    case OptReader::CmdReader: {
      InfoP sub = r.lookup ? r.lookup(word) : nullptr;
      if (!sub) return std::nullopt;
      return Matcher([&m, word, sub]() { return enterCommand(m, word, sub); });
    }
    default: return std::nullopt;
  }
}

Flow searchOptions(MonadP& m, const OptWord& w, const NodeP& p, const Sink& sink) {
  bool dis = m.getPrefs().prefDisambiguate;
  return searchTree(m, [&](const Option& o) {
    return matchOptionWord(m, dis && o.optVisibility() > OptVisibility::Internal, o.optMain, w);
  }, p, sink);
}

Flow searchPositionals(MonadP& m, const std::string& word, const NodeP& p, const Sink& sink) {
  return searchTree(m, [&](const Option& o) {
    if (isPositional(o.optMain)) m.cut = true;
    return matchPositional(m, word, o.optMain);
  }, p, sink);
}

Flow stepWord(MonadP& m, ArgPolicy policy, const std::string& word, const NodeP& p, const Sink& sink) {
  if (policy == ArgPolicy::AllPositionals) return searchPositionals(m, word, p, sink);
  auto ow = classifyWord(word);
  if (!ow) return searchPositionals(m, word, p, sink);
  if (searchOptions(m, *ow, p, sink) == Flow::Stop) return Flow::Stop;
  if (policy == ArgPolicy::ForwardOptions) return searchPositionals(m, word, p, sink);
  return Flow::Continue;
}

ArgPolicy nextPolicy(ArgPolicy p, const std::string& word) {
  if (p == ArgPolicy::NoIntersperse && !classifyWord(word)) return ArgPolicy::AllPositionals;
  return p;
}

}  // namespace

bool runParserStep(MonadP& m, ArgPolicy policy, const NodeP& p, const std::string& word,
                   std::optional<NodeP>& out) {
  const std::size_t limit = m.getPrefs().prefDisambiguate ? 2 : 1;
  std::vector<NodeP> found;
  m.cut = false;
  stepWord(m, policy, word, p, [&](NodeP c) {
    found.push_back(std::move(c));
    return found.size() >= limit ? Flow::Stop : Flow::Continue;
  });
  if (m.failed()) return false;
  out.reset();
  if (found.size() == 1) out = std::move(found[0]);
  return true;
}

std::optional<Val> runParser(MonadP& m, ArgPolicy policy, IsCmdStart start, NodeP p, std::vector<std::string> words,
                             std::vector<std::string>& rest) {
  for (;;) {
    if (words.empty()) {
      rest.clear();
      return m.exitP(start, policy, p, evalParser(p));
    }
    if (words.back() == "--" && policy != ArgPolicy::AllPositionals) {
      words.pop_back();
      policy = ArgPolicy::AllPositionals;
      start = IsCmdStart::CmdCont;
      continue;
    }
    std::string word = std::move(words.back());
    words.pop_back();
    // Only a second candidate's matcher can have changed the words of a step
    // that took no word, and there is one only under disambiguation.
    std::vector<std::string> saved;
    if (m.getPrefs().prefDisambiguate) saved = words;
    m.words = std::move(words);
    std::optional<NodeP> next;
    if (!runParserStep(m, policy, p, word, next)) return std::nullopt;
    if (!next) {
      auto v = m.choice([&]() -> std::optional<Val> {
        auto x = evalParser(p);
        if (!x) m.errorP(UnknownError());
        return x;
      }, [&]() -> std::optional<Val> {
        m.errorP(UnexpectedError(word, SomeParser{p}));
        return std::nullopt;
      });
      if (v) {
        rest = m.getPrefs().prefDisambiguate ? std::move(saved) : std::move(m.words);
        rest.push_back(std::move(word));
      }
      return v;
    }
    p = std::move(*next);
    policy = nextPolicy(policy, word);
    start = IsCmdStart::CmdCont;
    words = std::move(m.words);
  }
}

std::optional<Val> runParserFully(MonadP& m, ArgPolicy policy, const NodeP& p, std::vector<std::string> words) {
  std::vector<std::string> rest;
  auto v = runParser(m, policy, IsCmdStart::CmdStart, p, std::move(words), rest);
  if (!v) return v;
  if (rest.empty()) return v;
  m.errorP(UnexpectedError(rest.back(), SomeParser{nilP(box(std::tuple<>()))}));
  return std::nullopt;
}

std::optional<Val> runParserInfo(MonadP& m, const InfoBase& info, const std::vector<std::string>& words) {
  return runParserFully(m, info.infoPolicy, info.infoParser, std::vector<std::string>(words.rbegin(), words.rend()));
}

}  // namespace flagwise
