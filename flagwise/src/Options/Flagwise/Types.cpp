// The nodes of the parser tree (values, options, alternatives, binds, repeats)
// and the help document chunks they are described with.
#include "Types.hpp"

#include "Builder/Internal.hpp"

#include "Help/Chunk.hpp"

#include <cstddef>
#include <new>

namespace flagwise {

namespace internal {
namespace {
// A block of N bytes for one boxed value, made with its count in one
// allocation; the value is ended by the function it was boxed with.
template <std::size_t N>
struct BoxBlock {
  // Aligned for every type boxInto sends here, since it admits none stricter than max_align_t.
  alignas(std::max_align_t) unsigned char bytes[N];
  DropFn drop = nullptr;  // null until the value is made
  BoxBlock() {}           // the bytes stay unset until the value is made in them
  BoxBlock(const BoxBlock&) = delete;
  BoxBlock& operator=(const BoxBlock&) = delete;
  ~BoxBlock() {
    // If make throws, drop is still null, so the block is freed without ending a value that was
    // never made.
    if (drop) drop(bytes);
  }
};
// Makes the value in the block first and records drop only once make has returned.
template <std::size_t N>
Val boxIn(MakeFn make, DropFn drop, void* from) {
  auto b = std::make_shared<BoxBlock<N>>();
  make(b->bytes, from);
  b->drop = drop;
  const void* at = b->bytes;
  // Shares ownership of the whole block but points at the bytes, so unbox can cast the pointer
  // straight to the value's type.
  return Val(std::move(b), at);
}
// A value too large or too aligned for the blocks: its own allocation.
struct BigDrop {
  DropFn drop;
  std::size_t align;
  // Ends the value, then frees the memory with the same alignment it was allocated with, as
  // aligned operator new requires.
  void operator()(const void* p) const noexcept {
    drop(p);
    ::operator delete(const_cast<void*>(p), std::align_val_t(align));
  }
};
}  // namespace

// Picks the smallest block that fits: 40 bytes go into a 64-byte block, while 300 bytes, or a type
// aligned beyond max_align_t, get their own allocation. The value is moved out of from.
Val boxInto(std::size_t size, std::size_t align, MakeFn make, DropFn drop, void* from) {
  if (align <= alignof(std::max_align_t)) {
    if (size <= 16) return boxIn<16>(make, drop, from);
    if (size <= 32) return boxIn<32>(make, drop, from);
    if (size <= 64) return boxIn<64>(make, drop, from);
    if (size <= 128) return boxIn<128>(make, drop, from);
    if (size <= 256) return boxIn<256>(make, drop, from);
  }
  void* p = ::operator new(size, std::align_val_t(align));
  try {
    make(p, from);
  } catch (...) {
    ::operator delete(p, std::align_val_t(align));
    throw;
  }
  // Should allocating the count fail, shared_ptr calls the deleter itself, so the value is still
  // ended and freed once.
  return Val(static_cast<const void*>(p), BigDrop{drop, align});
}
}  // namespace internal

// These definitions answer the extern template declarations in Types.hpp. The two lists must
// agree, or a program that uses a declared type fails to link.
#define FLAGWISE_INTERNAL_BOX(T) template FLAGWISE_API Val box<T>(T);
FLAGWISE_INTERNAL_VALUE_TYPES(FLAGWISE_INTERNAL_BOX)
#undef FLAGWISE_INTERNAL_BOX
template FLAGWISE_API Val box<bool>(bool);
template FLAGWISE_API Val box<std::vector<std::string>>(std::vector<std::string>);
template FLAGWISE_API Val box<std::optional<std::string>>(std::optional<std::string>);
template FLAGWISE_API Val box<std::vector<Val>>(std::vector<Val>);
template FLAGWISE_API Parser<std::optional<std::string>> optional_<std::string>(const Parser<std::string>&);
template FLAGWISE_API Parser<std::vector<std::string>> many<std::string>(const Parser<std::string>&);
template FLAGWISE_API Parser<std::vector<std::string>> some<std::string>(const Parser<std::string>&);

// With nullopt the node is a parser that has no value, as empty() builds; with a Val it succeeds
// without taking a word.
NodeP nilP(std::optional<Val> v) {
  auto n = std::make_shared<Node>();
  n->kind = Node::NilP;
  n->value = std::move(v);
  return n;
}
NodeP optP(Option o) {
  auto n = std::make_shared<Node>();
  n->kind = Node::OptP;
  n->opt = std::make_shared<const Option>(std::move(o));
  return n;
}
NodeP multP(NodeP f, NodeP x, std::shared_ptr<const Apply> apply) {
  auto n = std::make_shared<Node>();
  n->kind = Node::MultP;
  n->a = std::move(f);
  n->b = std::move(x);
  n->apply = std::move(apply);
  return n;
}
NodeP altP(NodeP a, NodeP b) {
  auto n = std::make_shared<Node>();
  n->kind = Node::AltP;
  n->a = std::move(a);
  n->b = std::move(b);
  return n;
}
// state is handed to k along with the first parser's value; a continuation that keeps no datum
// leaves it null.
NodeP bindP(NodeP p, ContP k, Val state) {
  auto n = std::make_shared<Node>();
  n->kind = Node::BindP;
  n->a = std::move(p);
  n->k = std::move(k);
  n->kState = std::move(state);
  return n;
}

// Works on a copy, because other holders may share the description; only its parser is replaced.
InfoP mapInfo(const InfoP& i, Fn f) {
  auto out = std::make_shared<InfoBase>(*i);
  out->infoParser = mapNode(i->infoParser, std::move(f));
  return out;
}

// Changes only where the option's value comes from. Names, completer and properties are copied as
// they are, so help and completion see the same option.
Option mapOption(const Option& o, Fn f) {
  Option out = o;
  OptReader& r = out.optMain;
  switch (r.kind) {
    case OptReader::OptReader_:
    case OptReader::ArgReader: {
      // Copied out first, since the new reader replaces the one it wraps.
      auto inner = r.reader.crReader;
      r.reader.crReader = {[inner, f](const std::string& w) -> ReadM<Val>::Result {
        auto x = inner(w);
        if (x.isLeft()) return x;
        return ReadM<Val>::Result::makeRight(f(x.right()));
      }};
      break;
    }
    case OptReader::FlagReader:
      // f runs now rather than at a match. The node must be rebuilt from the new value, or a match
      // through flagNode would still yield the unmapped one.
      r.flagValue = f(r.flagValue);
      r.flagNode = nilP(r.flagValue);
      break;
    case OptReader::CmdReader: {
      auto look = r.lookup;
      // Subcommands are mapped only when looked up, so mapping a parser does not walk every
      // command's tree. An unknown name stays null.
      r.lookup = [look, f](const std::string& w) -> InfoP {
        InfoP i = look(w);
        return i ? mapInfo(i, f) : nullptr;
      };
      break;
    }
  }
  return out;
}

namespace {
// A continuation whose rest of the parse is mapped with f; the datum passes
// through to the inner continuation unchanged.
struct MappedCont final : Cont {
  ContP inner;
  Fn f;
  MappedCont(ContP k, Fn g) : inner(std::move(k)), f(std::move(g)) {}
  NodeP operator()(const Val& state, const Val& x) const override { return mapNode((*inner)(state, x), f); }
  // Left unmapped: it stands for the first parser's value, which reaches the inner continuation
  // before f applies.
  const Val& absent() const override { return inner->absent(); }
  // Must agree with operator(), so f is applied here too; without a value there is nothing to map.
  std::optional<Val> valueWithout(const Val& state, const Val& x) const override {
    auto v = inner->valueWithout(state, x);
    if (!v) return v;
    return f(*v);
  }
};
}  // namespace

namespace internal {
namespace {
// An inner node's value is the list of its parsers' values in order.
using Vals = std::vector<Val>;
// leaf marks one of the caller's own parsers, whose value counts as a single item. Otherwise the
// node's value is a Vals list to be spliced in.
struct Segment {
  NodeP node;
  bool leaf;
};
void appendVals(Vals& out, const Val& v, bool leaf) {
  if (leaf) out.push_back(v);
  else {
    const Vals& xs = unbox<Vals>(v);
    out.insert(out.end(), xs.begin(), xs.end());
  }
}
std::size_t countVals(const Val& v, bool leaf) { return leaf ? 1 : unbox<Vals>(v).size(); }
// Builds a tree over the range [lo, hi), which must not be empty. Halving keeps the depth
// logarithmic: 8 parsers lie 3 levels deep instead of 7 in a chain.
Segment balance(const NodeP* ps, std::size_t lo, std::size_t hi) {
  if (hi - lo == 1) return {ps[lo], true};
  std::size_t mid = lo + (hi - lo) / 2;
  Segment l = balance(ps, lo, mid), r = balance(ps, mid, hi);
  bool ll = l.leaf, rl = r.leaf;
  return {multP(l.node, r.node, Apply([ll, rl](const Val& a, const Val& b) {
            Vals out;
            out.reserve(countVals(a, ll) + countVals(b, rl));
            appendVals(out, a, ll);
            appendVals(out, b, rl);
            return box(std::move(out));
          })),
          false};
}
// The values of a whole sequence, gathered from its two sides without
// copying: they live as long as the application that reads them.
void addRefs(const Val** at, std::size_t& n, const Val& v, bool leaf) {
  if (leaf) {
    at[n++] = &v;
    return;
  }
  for (const Val& x : unbox<Vals>(v)) at[n++] = &x;
}
}  // namespace

// Needs n of at least 2: with 1 the left half would be empty, which balance cannot split, so
// combine sends a single parser through fmap. With n = 3, mid is 1: the left side is a leaf and
// the right side yields a list of two. The top node calls f directly instead of building one more
// list.
NodeP combineNodes(const NodeP* nodes, std::size_t n, ApplyAll f) {
  std::size_t mid = n / 2;
  Segment l = balance(nodes, 0, mid), r = balance(nodes, mid, n);
  bool ll = l.leaf, rl = r.leaf;
  return multP(l.node, r.node, Apply([f = std::move(f), ll, rl, n](const Val& a, const Val& b) {
    constexpr std::size_t kOnStack = 16;
    const Val* small[kOnStack];
    // Up to 16 values use the stack array and this vector stays empty; from 17 on it holds the
    // pointers.
    std::vector<const Val*> large(n > kOnStack ? n : 0);
    const Val** at = n > kOnStack ? large.data() : small;
    std::size_t k = 0;
    addRefs(at, k, a, ll);
    addRefs(at, k, b, rl);
    return f(at);
  }));
}
// The closure owns the boxed f, which keeps the raw pointer given to call valid for as long as the
// node can be applied.
NodeP combineNodes(const NodeP* nodes, std::size_t n, Val f, CallAll call) {
  return combineNodes(nodes, n, ApplyAll([f = std::move(f), call](const Val* const* vs) { return call(f.get(), vs); }));
}
}  // namespace internal

NodeP mapNode(const NodeP& p, Fn f) {
  switch (p->kind) {
    // A constant is mapped at once; a parser without a value is returned as the same node.
    case Node::NilP: return p->value ? nilP(f(*p->value)) : p;
    case Node::OptP: return optP(mapOption(p->option(), std::move(f)));
    case Node::MultP: {
      auto ap = p->apply;
      // The two sides stay untouched because their values are only inputs to the old apply; f sees
      // the combined result.
      return multP(p->a, p->b, Apply([ap, f](const Val& g, const Val& x) { return f((*ap)(g, x)); }));
    }
    case Node::AltP: return altP(mapNode(p->a, f), mapNode(p->b, f));
    case Node::BindP: {
      // Copies the node instead of calling bindP so that fresh and kState survive. Without fresh,
      // a mapped repetition would no longer be marked as having taken no word.
      auto n = std::make_shared<Node>(*p);
      n->k = std::make_shared<const MappedCont>(p->k, std::move(f));
      return n;
    }
  }
  return p;
}

namespace internal {

namespace {
OptProperties startFrom(void (*set)(OptProperties&)) {
  OptProperties p;
  set(p);
  return p;
}
}  // namespace

// Built on the first call and shared afterwards, so callers get a reference that stays valid and
// copy it before making changes.
const OptProperties& optionStart() {
  static const OptProperties p = startFrom([](OptProperties& q) { q.propMetaVar = "ARG"; });
  return p;
}
const OptProperties& argumentStart() {
  static const OptProperties p = startFrom([](OptProperties& q) { q.propShowGlobal = false; });
  return p;
}
const OptProperties& commandStart() {
  static const OptProperties p = startFrom([](OptProperties& q) { q.propMetaVar = "COMMAND"; });
  return p;
}

// Level 11 marks the argument of a constructor, so a name nested in another printed value gets
// parentheses and one at level 0 does not.
void showOptName(int prec, const OptName& n, std::string& out) {
  platform::showParen(prec >= 11, out, [&] {
    if (n.kind == OptName::OptShort) {
      out += "OptShort ";
      platform::showsPrec(11, n.shortName, out);
    } else {
      out += "OptLong ";
      platform::showsPrec(11, n.longName, out);
    }
  });
}

// The enumerator's number indexes the table, so the names must stand in declaration order: Hidden
// is 1 and gives the second entry. The tables below follow the same rule.
const char* enumName(OptVisibility v) {
  static const char* names[] = {"Internal", "Hidden", "Visible"};
  return names[static_cast<int>(v)];
}
const char* enumName(ArgPolicy v) {
  static const char* names[] = {"Intersperse", "NoIntersperse", "AllPositionals", "ForwardOptions"};
  return names[static_cast<int>(v)];
}
const char* enumName(Backtracking v) {
  static const char* names[] = {"Backtrack", "NoBacktrack", "SubparserInline"};
  return names[static_cast<int>(v)];
}
const char* enumName(IsCmdStart v) { return v == IsCmdStart::CmdStart ? "CmdStart" : "CmdCont"; }
const char* enumName(AltNodeType v) { return v == AltNodeType::MarkDefault ? "MarkDefault" : "NoDefault"; }

// propDescMod is a function and has no printed form, so an underscore stands in its place whether
// or not it is set.
void showOptProperties(int prec, const OptProperties& p, std::string& out) {
  platform::showParen(prec >= 11, out, [&] {
    out += "OptProperties { propVisibility = ";
    out += enumName(p.propVisibility);
    out += ", propHelp = ";
    platform::showsPrec(0, p.propHelp, out);
    out += ", propMetaVar = ";
    platform::showsPrec(0, p.propMetaVar, out);
    out += ", propShowDefault = ";
    if (p.propShowDefault) {
      out += "Just ";
      platform::showsPrec(11, *p.propShowDefault, out);
    } else {
      out += "Nothing";
    }
    out += ", propShowGlobal = ";
    out += p.propShowGlobal ? "True, propDescMod = _ }" : "False, propDescMod = _ }";
  });
}

void showPrefs(int prec, const ParserPrefs& p, std::string& out) {
  auto b = [](bool x) { return x ? "True" : "False"; };
  platform::showParen(prec >= 11, out, [&] {
    out += "ParserPrefs {prefMultiSuffix = ";
    platform::showsPrec(0, p.prefMultiSuffix, out);
    out += ", prefDisambiguate = ";
    out += b(p.prefDisambiguate);
    out += ", prefShowHelpOnError = ";
    out += b(p.prefShowHelpOnError);
    out += ", prefShowHelpOnEmpty = ";
    out += b(p.prefShowHelpOnEmpty);
    out += ", prefBacktrack = ";
    out += enumName(p.prefBacktrack);
    out += ", prefColumns = ";
    out += std::to_string(p.prefColumns);
    out += ", prefHelpLongEquals = ";
    out += b(p.prefHelpLongEquals);
    out += ", prefHelpShowGlobal = ";
    out += p.prefHelpShowGlobal ? "True, prefTabulateFill = " : "False, prefTabulateFill = ";
    out += std::to_string(p.prefTabulateFill);
    out += "}";
  });
}

}  // namespace internal

// ---- chunks ----------------------------------------------------------------------

namespace {
// Takes decoded code points, not bytes. The no-break spaces 0xA0 and 0x202F count as white too, so
// paragraph splits words at them.
bool isWhite(char32_t c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0) return true;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

// Splits on runs of white space and joins the words with softChunk, so the spacing and line breaks
// of the input are lost. Empty or all-white text gives an empty chunk.
DocChunk paragraph(const std::string& s) {
  std::vector<std::string> words;
  std::string cur;
  std::string_view in = s;
  while (!in.empty()) {
    auto d = platform::utf8::decodeOne(in);
    // A byte that does not decode advances by 1, so the loop always ends. The replacement
    // character serves only the white-space test; the original byte is what gets kept.
    std::size_t len = d ? d->length : 1;
    char32_t c = d ? d->codePoint : platform::utf8::replacementChar;
    if (isWhite(c)) {
      if (!cur.empty()) words.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is cleared before the next word
      // starts.
      cur.clear();
    } else {
      cur.append(in.substr(0, len));
    }
    in.remove_prefix(len);
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  DocChunk out;
  // Joined from the last word back, each word in front of what follows it, which keeps the reading
  // order.
  for (auto it = words.rbegin(); it != words.rend(); ++it) out = softChunk(stringChunk(*it), out);
  return out;
}

DocChunk tabulate(int size, const std::vector<std::pair<Doc, Doc>>& rows) {
  // No rows give an empty chunk rather than one holding an empty document.
  if (rows.empty()) return {};
  std::vector<Doc> lines;
  for (auto& [l, r] : rows)
    lines.push_back(platform::termdoc::indent(2, platform::termdoc::spaced(platform::termdoc::fillBreak(size, l), r)));
  return DocChunk(platform::termdoc::vcat(lines));
}

std::string showDoc(const Doc& d) {
  std::string out;
  platform::showsPrec(0, platform::termdoc::render(80, d), out);
  return out;
}

}  // namespace flagwise
