// The command-line parser's run: classifying words, stepping the option tree
// over them, and rebuilding the tree as options are consumed.
#include "Common.hpp"

#include <platform/detail/perthread.hpp>
#include <platform/text/utf8.hpp>

#include <memory>

namespace flagwise {

using internal::MonadP;

std::optional<OptWord> classifyWord(const std::string& w) {
  // Built in place: the name and value are copied once, never moved.
  std::optional<OptWord> out;
  if (w.size() < 2 || w[0] != '-') return out;
  OptWord& o = out.emplace();
  if (w[1] == '-') {
    std::string_view rest = std::string_view(w).substr(2);
    auto eq = rest.find('=');
    o.name.kind = OptName::OptLong;
    o.name.longName.assign(rest.substr(0, eq));
    if (eq != std::string_view::npos) o.value.emplace(rest.substr(eq + 1));
    return out;
  }
  std::string_view tail = std::string_view(w).substr(1);
  auto d = platform::utf8::decodeOne(tail);
  std::size_t len = d ? d->length : 1;
  o.name.shortName = d ? d->codePoint : platform::utf8::replacementChar;
  if (tail.size() > len) o.value.emplace(tail.substr(len));
  return out;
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

std::optional<Val> Cont::valueWithout(const Val& state, const Val& x) const { return evalParser((*this)(state, x)); }
const Val& Cont::absent() const {
  static const Val none;
  return none;
}

namespace internal {
std::optional<Val> bindFirstValue(const Node& n) {
  if (n.fresh) return n.k->absent();
  return evalParser(n.a);
}
}  // namespace internal

std::optional<Val> evalParser(const NodeP& p) {
  switch (p->kind) {
    case Node::NilP: return p->value;
    case Node::OptP: return std::nullopt;
    case Node::MultP: {
      auto f = evalParser(p->a);
      if (!f) return std::nullopt;
      auto x = evalParser(p->b);
      if (!x) return std::nullopt;
      return p->applyTo(*f, *x);
    }
    case Node::AltP: {
      auto x = evalParser(p->a);
      return x ? x : evalParser(p->b);
    }
    case Node::BindP: {
      auto x = internal::bindFirstValue(*p);
      if (!x) return std::nullopt;
      return p->k->valueWithout(p->kState, *x);
    }
  }
  return std::nullopt;
}

bool containsPositional(const NodeP& p) {
  switch (p->kind) {
    case Node::NilP: return false;
    case Node::OptP: return isPositional(p->option().optMain);
    case Node::MultP:
    case Node::AltP: return containsPositional(p->a) || containsPositional(p->b);
    case Node::BindP: return containsPositional(p->a);
  }
  return false;
}

namespace {

enum class Flow { Continue, Stop };

// What takes a word when its candidate is produced (see runMatch).
struct Matcher {
  enum Kind { Option, Flag, Arg, Command } kind;
  const OptReader* reader;
  InfoP sub;  // Command
};
std::optional<NodeP> runMatch(MonadP& m, const Matcher& mt, const std::string& word, const OptWord* w);

// One step down the tree on the way to a candidate: how the rebuilt child is
// put back in place of the node.
struct Frame {
  enum How { MultLeft, MultRight, BindLeft, Replace } how;
  const NodeP* owner;  // the field that holds the node: its parent's field, or the root
  const Node* node() const { return owner->get(); }
};

// A sequence of two values is itself a value: folding it keeps later searches
// short and shows the same in every walk.
NodeP rebuildMult(const Node& n, NodeP a, NodeP b) {
  if (a->kind == Node::NilP && a->value && b->kind == Node::NilP && b->value)
    return nilP(n.applyTo(*a->value, *b->value));
  return multP(std::move(a), std::move(b), n.apply);
}

// What one search works with: its path, and the nodes that in-place updates
// let go of, kept alive until the search is over. A thread keeps one record
// for each depth of searches within searches (a sub-command's steps run
// inside the step that entered it) and reuses them from one search to the
// next; the thread's records are reached through plain thread-local data, so
// a search starts without a lookup of the thread's objects.
struct SearchScratch {
  std::vector<Frame> path;
  std::vector<NodeP> grave;
};
struct ScratchStack {
  std::vector<std::unique_ptr<SearchScratch>> levels;
  std::size_t depth = 0;
};
// The thread's records (platform/detail/perthread.hpp).
__attribute__((tls_model("initial-exec"))) thread_local platform::detail::PerThreadState<ScratchStack> scratchState{};
platform::detail::PerThreadState<ScratchStack>& scratchStateOf() noexcept { return scratchState; }
ScratchStack* threadScratch() { return platform::detail::PerThread<ScratchStack, &scratchStateOf>::get(); }
struct PathBuffer {
  ScratchStack* stack = threadScratch();
  SearchScratch own;  // used only while the thread ends
  SearchScratch* s = &own;
  PathBuffer() {
    if (!stack) return;
    auto& levels = stack->levels;
    if (stack->depth == levels.size()) levels.push_back(std::make_unique<SearchScratch>());
    s = levels[stack->depth++].get();
    s->path.clear();
  }
  ~PathBuffer() {
    s->grave.clear();
    if (stack) --stack->depth;
  }
  PathBuffer(const PathBuffer&) = delete;
  PathBuffer& operator=(const PathBuffer&) = delete;
};

// The tree with the option node at the end of `path` replaced by r. Nodes
// that nobody else holds (made by earlier steps of this run, when only one
// candidate is wanted) are updated in place instead of copied; what they let
// go of stays alive in `grave` until the search is over.
NodeP rebuild(const std::vector<Frame>& path, NodeP r, bool inPlace, std::vector<NodeP>& grave) {
  const std::size_t n = path.size();
  std::size_t unique = 0;
  if (inPlace)
    while (unique < n && path[unique].owner->use_count() == 1) ++unique;
  // Below the nodes that can be updated: copies along the path.
  std::size_t i = n;
  for (; i > unique; --i) {
    const Frame& fr = path[i - 1];
    const Node& cn = *fr.node();
    switch (fr.how) {
      case Frame::MultLeft: r = rebuildMult(cn, std::move(r), cn.b); break;
      case Frame::MultRight: r = rebuildMult(cn, cn.a, std::move(r)); break;
      case Frame::BindLeft: r = bindP(std::move(r), cn.k, cn.kState); break;
      case Frame::Replace: break;
    }
  }
  if (i == 0) return r;
  // From here up every node is held by its parent alone: r goes into the
  // field of node i-1 that held the child, and above that nothing changes
  // but the choices and binds that the child replaces.
  bool placed = false;  // the child of the current node is already in its field
  for (; i > 0; --i) {
    const Frame& fr = path[i - 1];
    Node& nd = const_cast<Node&>(*fr.node());  // made non-const, held by nobody else
    if (fr.how == Frame::Replace) {
      NodeP replacement = placed ? *path[i].owner : std::move(r);
      if (i == 1) {
        grave.push_back(*fr.owner);
        return replacement;
      }
      NodeP& field = const_cast<NodeP&>(*fr.owner);  // a field of the parent, also held alone
      grave.push_back(std::move(field));
      field = std::move(replacement);
      placed = true;
      continue;
    }
    if (!placed) {
      NodeP& field = fr.how == Frame::MultRight ? nd.b : nd.a;
      grave.push_back(std::move(field));
      field = std::move(r);
      placed = true;
    }
    nd.fresh = false;  // a repetition step that took a word
    if (nd.kind == Node::MultP && nd.a->kind == Node::NilP && nd.a->value && nd.b->kind == Node::NilP &&
        nd.b->value) {
      nd.value = nd.applyTo(*nd.a->value, *nd.b->value);
      grave.push_back(std::move(nd.a));
      grave.push_back(std::move(nd.b));
      nd.kind = Node::NilP;
    }
  }
  return *path[0].owner;
}

// Depth first, left to right; `sink` receives each rebuilt candidate tree.
template <class F, class S>
Flow searchTree(MonadP& m, const F& f, const NodeP& p, SearchScratch& sc, S& sink,
                const std::string& word, const OptWord* w) {
  std::vector<Frame>& path = sc.path;
  struct Pop {
    std::vector<Frame>& path;
    ~Pop() { path.pop_back(); }
  };
  if (p.get() == m.skip) return Flow::Continue;
  switch (p->kind) {
    case Node::NilP: return Flow::Continue;
    case Node::OptP: {
      std::optional<Matcher> matcher = f(p->option());
      if (m.failed()) return Flow::Stop;
      if (!matcher) return Flow::Continue;
      auto replacement = runMatch(m, *matcher, word, w);
      if (!replacement) return Flow::Stop;
      return sink(rebuild(path, std::move(*replacement), m.inPlace, sc.grave));
    }
    case Node::MultP: {
      {
        path.push_back({Frame::MultLeft, &p});
        Pop pop{path};
        if (searchTree(m, f, p->a, sc, sink, word, w) == Flow::Stop) return Flow::Stop;
      }
      if (m.cut) return Flow::Continue;
      path.push_back({Frame::MultRight, &p});
      Pop pop{path};
      return searchTree(m, f, p->b, sc, sink, word, w);
    }
    case Node::AltP: {
      path.push_back({Frame::Replace, &p});
      Pop pop{path};
      if (searchTree(m, f, p->a, sc, sink, word, w) == Flow::Stop) return Flow::Stop;
      return searchTree(m, f, p->b, sc, sink, word, w);
    }
    case Node::BindP: {
      {
        path.push_back({Frame::BindLeft, &p});
        Pop pop{path};
        if (searchTree(m, f, p->a, sc, sink, word, w) == Flow::Stop) return Flow::Stop;
      }
      // A repetition step that has taken no word ends in a value node there.
      if (p->fresh) return Flow::Continue;
      auto x = internal::bindFirstValue(*p);
      if (!x) return Flow::Continue;
      path.push_back({Frame::Replace, &p});
      Pop pop{path};
      NodeP next = p->next(*x);
      return searchTree(m, f, next, sc, sink, word, w);
    }
  }
  return Flow::Continue;
}

std::optional<NodeP> enterCommand(MonadP& m, const std::string& word, const InfoP& sub) {
  // The sub-command's steps run searches of their own: the cut they leave
  // must not stop the search this word belongs to.
  struct KeepCut {
    MonadP& m;
    bool cut = m.cut;
    ~KeepCut() { m.cut = cut; }
  } keep{m};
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

std::optional<Matcher> matchOptionWord(bool disamb, const OptReader& r, const OptWord& w) {
  switch (r.kind) {
    case OptReader::OptReader_:
      if (!nameMatches(disamb, w.name, r.names)) return std::nullopt;
      return Matcher{Matcher::Option, &r, nullptr};
    case OptReader::FlagReader:
      if (!nameMatches(disamb, w.name, r.names) || (!isShortName(w.name) && w.value)) return std::nullopt;
      return Matcher{Matcher::Flag, &r, nullptr};
    default: return std::nullopt;
  }
}

std::optional<Matcher> matchPositional(const std::string& word, const OptReader& r) {
  switch (r.kind) {
    case OptReader::ArgReader: return Matcher{Matcher::Arg, &r, nullptr};
    case OptReader::CmdReader: {
      InfoP sub = r.lookup ? r.lookup(word) : nullptr;
      if (!sub) return std::nullopt;
      return Matcher{Matcher::Command, &r, std::move(sub)};
    }
    default: return std::nullopt;
  }
}

std::optional<NodeP> runMatch(MonadP& m, const Matcher& mt, const std::string& word, const OptWord* w) {
  const OptReader& r = *mt.reader;
  switch (mt.kind) {
    case Matcher::Option: {
      std::string value;
      if (w->value) {
        value = *w->value;
      } else if (!m.words.empty()) {
        value = std::move(m.words.back());
        m.words.pop_back();
      } else {
        m.missingArgP(r.noArgError(showOption(w->name)), r.reader.crCompleter);
        return std::nullopt;
      }
      auto x = r.reader.crReader(value);
      if (x.isLeft()) {
        ParseError e = x.left();
        if (e.kind == ParseErrorKind::ErrorMsg) e = ErrorMsg("option " + showOption(w->name) + ": " + e.text);
        m.errorP(std::move(e));
        return std::nullopt;
      }
      return nilP(std::move(x).right());
    }
    case Matcher::Flag:
      if (w->value) m.words.push_back("-" + *w->value);
      // Value nodes are never updated in place: one node serves every match.
      return r.flagNode ? r.flagNode : nilP(r.flagValue);
    case Matcher::Arg: {
      auto v = internal::runReadM(m, r.reader.crReader, word);
      if (!v) return std::nullopt;
      return nilP(*v);
    }
    case Matcher::Command: return enterCommand(m, word, mt.sub);
  }
  return std::nullopt;
}

template <class S>
Flow searchOptions(MonadP& m, const OptWord& w, const NodeP& p, S& sink) {
  bool dis = m.getPrefs().prefDisambiguate;
  PathBuffer buf;
  return searchTree(m, [&](const Option& o) {
    return matchOptionWord(dis && o.optVisibility() > OptVisibility::Internal, o.optMain, w);
  }, p, *buf.s, sink, std::string(), &w);
}

template <class S>
Flow searchPositionals(MonadP& m, const std::string& word, const NodeP& p, S& sink) {
  PathBuffer buf;
  return searchTree(m, [&](const Option& o) {
    if (isPositional(o.optMain)) m.cut = true;
    return matchPositional(word, o.optMain);
  }, p, *buf.s, sink, word, nullptr);
}

template <class S>
Flow stepWord(MonadP& m, ArgPolicy policy, const std::string& word, const NodeP& p, S& sink) {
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

// One step over p. `owned`: p is the caller's own handle to a tree made by
// earlier steps of its run (the word loop's), so the nodes that handle holds
// alone may be updated in place; a tree handed in from outside (a
// description's, a sub-command's) is never changed, however few hold it.
bool stepParser(MonadP& m, ArgPolicy policy, const NodeP& p, bool owned, const std::string& word,
                std::optional<NodeP>& out) {
  const std::size_t limit = m.getPrefs().prefDisambiguate ? 2 : 1;
  NodeP found[2];
  std::size_t count = 0;
  m.cut = false;
  m.inPlace = owned && limit == 1;
  auto sink = [&](NodeP c) {
    found[count++] = std::move(c);
    return count >= limit ? Flow::Stop : Flow::Continue;
  };
  stepWord(m, policy, word, p, sink);
  if (m.failed()) return false;
  out.reset();
  if (count == 1) out = std::move(found[0]);
  return true;
}

}  // namespace

bool runParserStep(MonadP& m, ArgPolicy policy, const NodeP& p, const std::string& word,
                   std::optional<NodeP>& out) {
  return stepParser(m, policy, p, false, word, out);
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
    if (!stepParser(m, policy, p, true, word, next)) return std::nullopt;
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
