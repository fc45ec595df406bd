// The untyped document nodes and their operations: construction, release
// through a queue (never recursively), annotations, repetition, text, streams.
#include "Galleyset/Internal.hpp"

#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/numeric/floatfmt.hpp>
#include <platform/text/utf8.hpp>

#include <cmath>
#include <limits>

namespace galleyset::internal {

namespace {

// The queue of the outermost release running on this thread, if any (a
// plain pointer, so it needs no destruction at thread or program exit).
thread_local std::vector<std::shared_ptr<const void>>* releaseQueue = nullptr;

template <class T>
void release(std::shared_ptr<T>& r) noexcept {
  // The conversion to shared_ptr<const void> keeps the control block, so the node's own destructor
  // still runs when the queue drops it.
  raw::releaseIteratively(std::move(r));
}

}  // namespace

void wrongVariant(const char* what) { throw FatalError(std::string("galleyset: the value is not ") + what); }

namespace raw {

// The outermost call on a thread owns the queue and drains it; calls made from destructors running
// meanwhile just add to it and return. A Cat chain of a million nodes is thus freed with a few
// stack frames: dropping the head queues its two children, the loop drops those, and so on.
void releaseIteratively(std::shared_ptr<const void> r) noexcept {
  if (!r) return;
  if (releaseQueue != nullptr) {
    try {
      // If growing the queue throws, r has not been moved from yet, so the handler still owns it
      // and can reset it.
      releaseQueue->push_back(std::move(r));
    } catch (...) {
      r.reset();  // out of memory: plain release
    }
    return;
  }
  std::vector<std::shared_ptr<const void>> queue;
  // Must be set before r is reset, since that reset may run a node destructor that looks for the
  // queue.
  releaseQueue = &queue;
  r.reset();
  while (!queue.empty()) {
    // The entry is moved out and popped before it is dropped, because its destructor may push onto
    // the queue and reallocate it.
    std::shared_ptr<const void> t = std::move(queue.back());
    queue.pop_back();
    t.reset();
  }
  // Cleared while the queue still exists, so that a later release on this thread starts a queue of
  // its own and does not write to a dead vector.
  releaseQueue = nullptr;
}

namespace {

// A node's lead taken over from the part laid out first (FlatAlt's default,
// a Nest's or an annotation's body: nesting and annotations take no width).
void leadOf(DocNode& n, const DocNode& x) {
  n.lead = x.lead;
  n.leadWidth = x.leadWidth;
}

}  // namespace

DocNode::DocNode(DocKind k, bool d) : kind(k), deferred(d) {
  // A deferred node says nothing about its lead, since that would mean forcing it. The kinds not
  // listed here get theirs, if they have one, from the constructors of the derived nodes.
  if (d) return;
  if (k == DocKind::Empty) lead = Lead::Flat;
  if (k == DocKind::Line) lead = Lead::Line;
  if (k == DocKind::Fail) lead = Lead::Fail;
}
CharNode::CharNode(char32_t ch) : DocNode(DocKind::Char), c(ch) {
  lead = Lead::Flat;
  leadWidth = 1;
}
TextNode::TextNode(long long len, platform::Text text) : DocNode(DocKind::Text), n(len), t(std::move(text)) {
  // leadWidth holds 32 bits, so a width that is negative or too large leaves the lead as the base
  // constructor left it; n still keeps the full value.
  if (len < 0 || len > std::numeric_limits<std::int32_t>::max()) return;
  lead = Lead::Flat;
  leadWidth = static_cast<std::int32_t>(len);
}
// Summarises the start of the pair from its parts. For a Cat whose x is Flat with width 3 and
// whose y has lead Line and leadWidth 1, the result is Line with width 4. A Union gets no lead
// here, as its two layouts may start differently.
PairNode::PairNode(DocKind k, DocRef a, DocRef b) : DocNode(k), x(std::move(a)), y(std::move(b)) {
  if (k == DocKind::FlatAlt || (k == DocKind::Cat && x->lead != Lead::Flat)) {
    leadOf(*this, *x);  // a Cat's first line may end within x
  } else if (k == DocKind::Cat && y->lead != Lead::Unknown) {
    const long long w = static_cast<long long>(x->leadWidth) + y->leadWidth;
    // The sum was taken in 64 bits so that this test is exact; a width that does not fit leaves
    // the lead unset.
    if (w > std::numeric_limits<std::int32_t>::max()) return;
    lead = y->lead;
    leadWidth = static_cast<std::int32_t>(w);
  }
}
NestNode::NestNode(long long amount, DocRef body) : DocNode(DocKind::Nest), i(amount), x(std::move(body)) {
  leadOf(*this, *x);
}
AnnNode::AnnNode(AnnBox ann, DocRef body) : DocNode(DocKind::Annotated), a(std::move(ann)), x(std::move(body)) {
  leadOf(*this, *x);
}

// Without these calls the members would be destroyed one inside the other, and a deep document
// would overflow the stack. A child that is shared elsewhere merely loses one reference.
PairNode::~PairNode() {
  release(x);
  release(y);
}
NestNode::~NestNode() { release(x); }

namespace {
// A function may hold documents (align, width, user functions): it is
// destroyed through the queue too, so chains of them free in a loop.
template <class F>
void releaseFunction(F& f) noexcept {
  if (!f) return;
  try {
    // Boxing the function in a shared_ptr gives it the type the queue holds. If the allocation
    // throws, f has not been moved from and is destroyed as an ordinary member.
    releaseIteratively(std::make_shared<const F>(std::move(f)));
  } catch (...) {
    // out of memory: destroyed in place
  }
}
}  // namespace

IntFnNode::~IntFnNode() { releaseFunction(f); }
PageFnNode::~PageFnNode() { releaseFunction(f); }
AnnNode::~AnnNode() { release(x); }

DocRef failDoc() {
  // One shared node serves all callers. It has no content that could differ, and the static makes
  // its creation thread-safe.
  static const DocRef d = std::make_shared<const DocNode>(DocKind::Fail);
  return d;
}
DocRef emptyDoc() {
  static const DocRef d = std::make_shared<const DocNode>(DocKind::Empty);
  return d;
}
DocRef charDoc(char32_t c) { return std::make_shared<const CharNode>(c); }
DocRef textDoc(long long n, platform::Text t) { return std::make_shared<const TextNode>(n, std::move(t)); }
DocRef lineDoc() {
  static const DocRef d = std::make_shared<const DocNode>(DocKind::Line);
  return d;
}
DocRef flatAltDoc(DocRef x, DocRef y) {
  return std::make_shared<const PairNode>(DocKind::FlatAlt, std::move(x), std::move(y));
}
DocRef catDoc(DocRef x, DocRef y) { return std::make_shared<const PairNode>(DocKind::Cat, std::move(x), std::move(y)); }
DocRef nestDoc(long long i, DocRef x) { return std::make_shared<const NestNode>(i, std::move(x)); }
DocRef unionDoc(DocRef x, DocRef y) {
  return std::make_shared<const PairNode>(DocKind::Union, std::move(x), std::move(y));
}
DocRef columnDoc(IntFn f) { return std::make_shared<const IntFnNode>(DocKind::Column, std::move(f)); }
DocRef withPageWidthDoc(PageFn f) { return std::make_shared<const PageFnNode>(std::move(f)); }
DocRef nestingDoc(IntFn f) { return std::make_shared<const IntFnNode>(DocKind::Nesting, std::move(f)); }
DocRef annotatedDoc(AnnBox a, DocRef x) { return std::make_shared<const AnnNode>(std::move(a), std::move(x)); }
DocRef deferredDoc(platform::Lazy<DocRef> v) { return std::make_shared<const DeferredNode>(std::move(v)); }

// Follows deferred nodes in a loop, so a long chain of them takes no stack. The result has a real
// kind, which is what callers need before they switch on it.
DocRef resolve(DocRef d) {
  while (d->deferred) d = static_cast<const DeferredNode&>(*d).v.get();
  return d;
}

namespace {

// These casts are unchecked: d must have been resolved and its kind tested first. The reference is
// valid while some DocRef holds the node.
const PairNode& pairOf(const DocRef& d) { return static_cast<const PairNode&>(*d); }
const NestNode& nestOf(const DocRef& d) { return static_cast<const NestNode&>(*d); }
const AnnNode& annOf(const DocRef& d) { return static_cast<const AnnNode&>(*d); }
const IntFnNode& intFnOf(const DocRef& d) { return static_cast<const IntFnNode&>(*d); }
const PageFnNode& pageFnOf(const DocRef& d) { return static_cast<const PageFnNode&>(*d); }
const TextNode& textOf(const DocRef& d) { return static_cast<const TextNode&>(*d); }
const CharNode& charOf(const DocRef& d) { return static_cast<const CharNode&>(*d); }

bool isLeaf(DocKind k) {
  return k == DocKind::Fail || k == DocKind::Empty || k == DocKind::Char || k == DocKind::Text;
}

// flatten(x), made on first use unless x is a leaf.
DocRef lazyFlatten(const DocRef& x) {
  // A deferred x is not forced just to find out whether it is a leaf; its flattening is deferred
  // as well.
  if (!x->deferred) {
    if (isLeaf(x->kind)) return x;
    if (x->kind == DocKind::Line) return failDoc();
  }
  return deferredDoc(platform::Lazy<DocRef>([x] { return flatten(x); }));
}

// The document does not exist until the layout supplies a number, so flattening is composed with
// the function and happens at the call.
DocRef flattenIntFn(DocKind k, const IntFn& f) {
  return std::make_shared<const IntFnNode>(k, [f](long long v) { return flatten(f(v)); });
}
DocRef flattenPageFn(const PageFn& f) {
  return withPageWidthDoc([f](const PageWidth& p) { return flatten(f(p)); });
}

// The tags are 0 for changed, with the flat document in doc, 1 for already flat, and 2 for
// impossible to flatten. When one side changed, the other is reused as it stands; one impossible
// side makes the whole impossible.
FlattenRaw combineCat(const FlattenRaw& l, const FlattenRaw& r, const DocRef& x, const DocRef& y) {
  if (l.tag == 2 || r.tag == 2) return {2, nullptr};
  if (l.tag == 0 && r.tag == 0) return {0, catDoc(l.doc, r.doc)};
  if (l.tag == 0) return {0, catDoc(l.doc, y)};
  if (r.tag == 0) return {0, catDoc(x, r.doc)};
  return {1, nullptr};
}

}  // namespace

// Does one level of work: alternatives are followed in the loop, while the parts of Cat, Nest and
// Annotated are left to lazyFlatten. A Line becomes Fail, which rules the flat layout out once it
// is reached.
DocRef flatten(const DocRef& d0) {
  DocRef d = resolve(d0);
  for (;;) {
    switch (d->kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
        return d;
      case DocKind::Line:
        return failDoc();
      case DocKind::FlatAlt:
        d = resolve(pairOf(d).y);
        continue;
      case DocKind::Union:
        d = resolve(pairOf(d).x);
        continue;
      case DocKind::Cat:
        return catDoc(lazyFlatten(pairOf(d).x), lazyFlatten(pairOf(d).y));
      case DocKind::Nest:
        return nestDoc(nestOf(d).i, lazyFlatten(nestOf(d).x));
      case DocKind::Annotated:
        return annotatedDoc(annOf(d).a, lazyFlatten(annOf(d).x));
      case DocKind::Column:
      case DocKind::Nesting:
        return flattenIntFn(d->kind, intFnOf(d).f);
      case DocKind::WithPageWidth:
        return flattenPageFn(pageFnOf(d).f);
    }
    return d;
  }
}

// Works out whether flattening alters a document, using an explicit stack in place of recursion.
// For Cat("a", FlatAlt(Line, ' ')) the left part gives tag 1, the right gives tag 0 with ' ', and
// combineCat returns tag 0 with Cat("a", ' ').
FlattenRaw changesUponFlattening(const DocRef& d0) {
  struct Frame {
    DocRef d;
    int stage;
    FlattenRaw left;
  };
  std::vector<Frame> st;
  st.push_back(Frame{resolve(d0), 0, {}});
  // ret carries the result of the frame popped last to the frame below it.
  FlattenRaw ret{1, nullptr};
  while (!st.empty()) {
    // f dangles after a push, so the stage is stored before the push and the case then leaves the
    // switch at once.
    Frame& f = st.back();
    // A copy, so that the node outlives its frame when the stack pops or reallocates.
    const DocRef d = f.d;
    switch (d->kind) {
      case DocKind::Fail:
      case DocKind::Line:
        ret = {2, nullptr};
        st.pop_back();
        break;
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
        ret = {1, nullptr};
        st.pop_back();
        break;
      case DocKind::FlatAlt:
        // Counts as changed without looking into y; if y holds a Line, the Fail turns up when the
        // deferred part is forced.
        ret = {0, lazyFlatten(pairOf(d).y)};
        st.pop_back();
        break;
      case DocKind::Union:
        // The first alternative of a Union is taken to be flat already, as group builds it, so it
        // is not flattened again.
        ret = {0, pairOf(d).x};
        st.pop_back();
        break;
      case DocKind::Column:
      case DocKind::Nesting:
        ret = {0, flattenIntFn(d->kind, intFnOf(d).f)};
        st.pop_back();
        break;
      case DocKind::WithPageWidth:
        ret = {0, flattenPageFn(pageFnOf(d).f)};
        st.pop_back();
        break;
      case DocKind::Nest:
      case DocKind::Annotated: {
        if (f.stage == 0) {
          f.stage = 1;
          DocRef inner = resolve(d->kind == DocKind::Nest ? nestOf(d).x : annOf(d).x);
          st.push_back(Frame{std::move(inner), 0, {}});
          break;
        }
        // Tags 1 and 2 pass through untouched; just a changed body has to be wrapped again.
        if (ret.tag == 0)
          ret.doc = d->kind == DocKind::Nest ? nestDoc(nestOf(d).i, ret.doc) : annotatedDoc(annOf(d).a, ret.doc);
        st.pop_back();
        break;
      }
      case DocKind::Cat: {
        if (f.stage == 0) {
          f.stage = 1;
          st.push_back(Frame{resolve(pairOf(d).x), 0, {}});
          break;
        }
        if (f.stage == 1) {
          // ret already holds tag 2, the answer for the whole Cat, so the right part is neither
          // visited nor forced.
          if (ret.tag == 2) {
            st.pop_back();
            break;
          }
          // Saved here because visiting the right part overwrites ret.
          f.left = ret;
          f.stage = 2;
          st.push_back(Frame{resolve(pairOf(d).y), 0, {}});
          break;
        }
        ret = combineCat(f.left, ret, pairOf(d).x, pairOf(d).y);
        st.pop_back();
        break;
      }
    }
  }
  return ret;
}

// Gives the answer for Cat(x, y) without building that node, and leaves y alone when x cannot be
// flattened.
FlattenRaw changesUponFlatteningCat(const DocRef& x, const DocRef& y) {
  FlattenRaw l = changesUponFlattening(x);
  if (l.tag == 2) return l;
  return combineCat(l, changesUponFlattening(y), x, y);
}

// Puts the flat form first in a Union and the original second, or returns the original when
// flattening changes nothing or is impossible. For FlatAlt(Line, ' ') the flat side is a leaf, tag
// 1, so the result is Union(' ', Line).
DocRef group(const DocRef& x0) {
  DocRef x = resolve(x0);
  if (x->kind == DocKind::Union) return x0;
  if (x->kind == DocKind::FlatAlt) {
    const PairNode& p = pairOf(x);
    FlattenRaw r = changesUponFlattening(p.y);
    if (r.tag == 0) return unionDoc(r.doc, p.x);
    if (r.tag == 1) return unionDoc(p.y, p.x);
    // The flat side cannot be laid out on one line, so just the default is left and no Union is
    // needed.
    return p.x;
  }
  FlattenRaw r = changesUponFlattening(x);
  if (r.tag == 0) return unionDoc(r.doc, x0);
  return x0;
}

DocRef nest(long long i, DocRef d) { return i == 0 ? d : nestDoc(i, std::move(d)); }

// Nests d by the difference between the current column and the current nesting, both known only at
// layout. At column 7 with nesting 2 it adds 5, so further lines of d start at column 7.
DocRef align(DocRef d) {
  return columnDoc([d](long long k) { return nestingDoc([k, d](long long i) { return nest(wsub(k, i), d); }); });
}

// ---- annotations of documents

namespace {

using AlterRef = std::shared_ptr<const AlterFn>;

DocRef alterNode(const AlterRef& re, DocRef d);

DocRef lazyAlter(const AlterRef& re, const DocRef& x) {
  // Leaves and Line hold no annotations and can be shared. Unlike in lazyFlatten, a Line stays a
  // Line.
  if (!x->deferred && (isLeaf(x->kind) || x->kind == DocKind::Line)) return x;
  return deferredDoc(platform::Lazy<DocRef>([re, x] { return alterNode(re, x); }));
}

// Rebuilds one level and defers the parts below, so the function runs on inner annotations as they
// are reached. The closures share one copy of it through AlterRef.
DocRef alterNode(const AlterRef& re, DocRef d) {
  for (;;) {
    d = resolve(d);
    switch (d->kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      case DocKind::Line:
        return d;
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union:
        return std::make_shared<const PairNode>(d->kind, lazyAlter(re, pairOf(d).x), lazyAlter(re, pairOf(d).y));
      case DocKind::Nest:
        return nestDoc(nestOf(d).i, lazyAlter(re, nestOf(d).x));
      case DocKind::Column:
      case DocKind::Nesting: {
        IntFn f = intFnOf(d).f;
        return std::make_shared<const IntFnNode>(d->kind, [re, f](long long v) { return alterNode(re, f(v)); });
      }
      case DocKind::WithPageWidth: {
        PageFn f = pageFnOf(d).f;
        return withPageWidthDoc([re, f](const PageWidth& p) { return alterNode(re, f(p)); });
      }
      case DocKind::Annotated: {
        std::vector<AnnBox> bs = (*re)(annOf(d).a);
        // An empty result drops the annotation; going round the loop, not recursing, lets a long
        // run of dropped annotations use constant stack.
        if (bs.empty()) {
          d = annOf(d).x;
          continue;
        }
        DocRef inner = lazyAlter(re, annOf(d).x);
        // Wraps from the last to the first, so the first is outermost: {p, q} gives Annotated(p,
        // Annotated(q, body)).
        for (std::size_t k = bs.size(); k-- > 0;) inner = annotatedDoc(std::move(bs[k]), std::move(inner));
        return inner;
      }
    }
    return d;
  }
}

}  // namespace

DocRef alterAnnotations(AlterFn re, const DocRef& d) {
  return alterNode(std::make_shared<const AlterFn>(std::move(re)), d);
}

// ---- repetition

namespace {

// Unfolds one copy per forced step: k = 3 gives Cat(x, deferred Cat(x, deferred x)). A huge count
// therefore costs nothing until the layout gets there.
DocRef repeatChain(long long k, const DocRef& x) {
  if (k <= 1) return x;
  return catDoc(x, deferredDoc(platform::Lazy<DocRef>([k, x] { return repeatChain(k - 1, x); })));
}

platform::Text repeatText(std::string_view piece, long long c) {
  long long bytes = 0;
  // Checked before the reserve, since a wrapped byte count would ask for the wrong size.
  if (__builtin_mul_overflow(static_cast<long long>(piece.size()), c, &bytes)) throw FatalError("overflow");
  std::string out;
  out.reserve(static_cast<std::size_t>(bytes));
  for (long long k = 0; k < c; ++k) out += piece;
  return platform::Text::unchecked(platform::Bytes::adopt(std::move(out)));
}

}  // namespace

// Counts below 1 give the empty document. Characters and texts are repeated into one Text node, so
// 'a' three times becomes "aaa" with width 3; anything else becomes a lazy chain.
DocRef stimes(long long c, const DocRef& d0) {
  if (c < 1) return emptyDoc();
  if (c == 1) return d0;
  DocRef d = resolve(d0);
  switch (d->kind) {
    case DocKind::Fail:
    case DocKind::Empty:
      return d;
    case DocKind::Char: {
      std::string piece;
      platform::utf8::append(piece, charOf(d).c);
      return textDoc(c, repeatText(piece, c));
    }
    case DocKind::Text:
      // The width is multiplied from the stored n, not measured from the text, because a Text node
      // may carry a width other than its length.
      return textDoc(wmul(textOf(d).n, c), repeatText(textOf(d).t.view(), c));
    default:
      return repeatChain(c, d0);
  }
}

// ---- text documents

DocRef unsafeTextWithoutNewlines(const platform::Text& t) {
  // The text must hold no newline, as a Text node is laid out as part of one line; prettyText
  // splits first to ensure this.
  if (t.empty()) return emptyDoc();
  const std::string_view v = t.view();
  const std::size_t firstLen = t.byteOffsetOf(1);
  // If the second character would start at the end of the bytes, there is exactly one character.
  // This avoids counting the whole text and also works when that character takes several bytes.
  if (firstLen == v.size()) return charDoc(t.front());
  return textDoc(static_cast<long long>(t.length()), t);
}

DocRef prettyText(const platform::Text& t) {
  std::vector<DocRef> pieces;
  for (const platform::Text& l : textLines(t)) pieces.push_back(unsafeTextWithoutNewlines(l));
  return joinWith(lineConst(), pieces);
}

// Builds from the right so that the Cats nest to the right: a, b, c with joiner j gives Cat(a,
// Cat(j, Cat(b, Cat(j, c)))). A null joiner puts the pieces side by side.
DocRef joinWith(const DocRef& joiner, const std::vector<DocRef>& ds) {
  if (ds.empty()) return emptyDoc();
  DocRef acc = ds.back();
  for (std::size_t k = ds.size() - 1; k-- > 0;)
    acc = joiner ? catDoc(ds[k], catDoc(joiner, std::move(acc))) : catDoc(ds[k], std::move(acc));
  return acc;
}

// Each piece carries its opener or separator in front, so a broken layout starts its lines with
// them. With "[", "]" and ", " the pieces a and b give "[a, b]" flat, or "[a" and then ", b]" on
// the next line.
DocRef encloseSep(const DocRef& l, const DocRef& r, const DocRef& s, const std::vector<DocRef>& ds) {
  if (ds.empty()) return catDoc(l, r);
  if (ds.size() == 1) return catDoc(l, catDoc(ds[0], r));
  std::vector<DocRef> prefixed;
  prefixed.reserve(ds.size());
  for (std::size_t k = 0; k < ds.size(); ++k) prefixed.push_back(catDoc(k == 0 ? l : s, ds[k]));
  return catDoc(group(joinWith(lineFlatConst(), prefixed)), r);
}

const DocRef& spaceDoc() {
  static const DocRef d = charDoc(U' ');
  return d;
}
// A newline that flattens to a space. It is built at the first call, so it does not depend on the
// initialisation order of the statics it uses.
const DocRef& lineConst() {
  static const DocRef d = flatAltDoc(lineDoc(), spaceDoc());
  return d;
}
const DocRef& lineFlatConst() {
  static const DocRef d = flatAltDoc(lineDoc(), emptyDoc());
  return d;
}
const DocRef& softlineConst() {
  // The flat choice comes first, in the order group produces.
  static const DocRef d = unionDoc(spaceDoc(), lineDoc());
  return d;
}
const DocRef& softlineFlatConst() {
  static const DocRef d = unionDoc(emptyDoc(), lineDoc());
  return d;
}
// When broken, the extra space makes the opener as wide as ", ", so the elements of a list line
// up.
const DocRef& listOpen() {
  static const DocRef d = flatAltDoc(prettyText("[ "), prettyText("["));
  return d;
}
const DocRef& listClose() {
  static const DocRef d = flatAltDoc(prettyText(" ]"), prettyText("]"));
  return d;
}
const DocRef& tupleOpen() {
  static const DocRef d = flatAltDoc(prettyText("( "), prettyText("("));
  return d;
}
const DocRef& tupleClose() {
  static const DocRef d = flatAltDoc(prettyText(" )"), prettyText(")"));
  return d;
}
const DocRef& commaSep() {
  static const DocRef d = prettyText(", ");
  return d;
}

// ---- streams

namespace {
// Fields a kind does not use stay zero or empty. n is the width of an SText and the indentation of
// an SLine.
StreamRef node(StreamKind k, char32_t c, long long n, platform::Text t, AnnBox a, std::optional<StreamCell> rest) {
  auto s = std::make_shared<StreamNode>();
  s->kind = k;
  s->c = c;
  s->n = n;
  s->t = std::move(t);
  s->a = std::move(a);
  s->rest = std::move(rest);
  return s;
}
}  // namespace

StreamRef sFail() {
  static const StreamRef s = node(StreamKind::SFail, 0, 0, {}, {}, std::nullopt);
  return s;
}
StreamRef sEmpty() {
  static const StreamRef s = node(StreamKind::SEmpty, 0, 0, {}, {}, std::nullopt);
  return s;
}
StreamRef sChar(char32_t c, StreamCell rest) { return node(StreamKind::SChar, c, 0, {}, {}, std::move(rest)); }
StreamRef sText(long long n, platform::Text t, StreamCell rest) {
  return node(StreamKind::SText, 0, n, std::move(t), {}, std::move(rest));
}
StreamRef sLine(long long i, StreamCell rest) { return node(StreamKind::SLine, 0, i, {}, {}, std::move(rest)); }
StreamRef sAnnPush(AnnBox a, StreamCell rest) {
  return node(StreamKind::SAnnPush, 0, 0, {}, std::move(a), std::move(rest));
}
StreamRef sAnnPop(StreamCell rest) { return node(StreamKind::SAnnPop, 0, 0, {}, {}, std::move(rest)); }
// SFail and SEmpty have no rest, so asking for it throws FatalError.
StreamRef restOf(const StreamRef& s) {
  if (!s->rest) wrongVariant("a stream element with a rest");
  return s->rest->get();
}

// Rebuilds a stream from its nodes, back to front, with new annotations on the pushes. The last
// node is kept as it is, rest included, and the rests of the others are replaced.
StreamRef withAnnotations(const std::vector<StreamRef>& nodes, std::vector<AnnBox> anns) {
  if (nodes.empty()) return sEmpty();
  StreamRef acc = nodes.back();
  std::size_t next = anns.size();
  for (std::size_t k = nodes.size() - 1; k-- > 0;) {
    const StreamNode& n = *nodes[k];
    StreamCell rest = StreamCell::ready(std::move(acc));
    switch (n.kind) {
      case StreamKind::SChar:
        acc = sChar(n.c, std::move(rest));
        break;
      case StreamKind::SText:
        acc = sText(n.n, n.t, std::move(rest));
        break;
      case StreamKind::SLine:
        acc = sLine(n.n, std::move(rest));
        break;
      case StreamKind::SAnnPush:
        // Annotations are taken from the back to match the direction of the loop. If they run out,
        // the earlier pushes keep their own.
        acc = sAnnPush(next > 0 ? std::move(anns[--next]) : n.a, std::move(rest));
        break;
      // Every other kind becomes an SAnnPop here, so SFail and SEmpty may stand only at the end of
      // nodes.
      default:
        acc = sAnnPop(std::move(rest));
        break;
    }
  }
  return acc;
}

}  // namespace raw

// ---- typed constants and text helpers

const Doc<>& emptyDoc() {
  static const Doc<> d(raw::emptyDoc());
  return d;
}
const Doc<>& line() {
  static const Doc<> d(raw::lineConst());
  return d;
}
const Doc<>& line_() {
  static const Doc<> d(raw::lineFlatConst());
  return d;
}
const Doc<>& softline() {
  static const Doc<> d(raw::softlineConst());
  return d;
}
const Doc<>& softline_() {
  static const Doc<> d(raw::softlineFlatConst());
  return d;
}
const Doc<>& hardline() {
  // A bare Line without a FlatAlt: flattening it gives Fail, so a group around it keeps its
  // original layout.
  static const Doc<> d(raw::lineDoc());
  return d;
}

Doc<> spaceRun(long long k) {
  if (k <= 0) return emptyDoc();
  if (k == 1) return Doc<>(raw::spaceDoc());
  return Doc<>(raw::textDoc(k, textSpaces(k)));
}

// The room left at column c on a line indented by i, limited by both page and ribbon. With w = 80,
// r = 0.5, i = 4 and c = 10 the ribbon is 40, the two limits are 70 and 34, and the result is 34.
// It is negative once c is past a limit.
long long remainingWidth(long long w, double r, long long i, long long c) {
  // The ribbon: floor(w * r) limited to [0, w]. A NaN product gives 0; the
  // product is limited before it is converted, so no conversion overflows.
  long long ribbon = 0;
  const double p = static_cast<double>(w) * r;
  if (w > 0 && !std::isnan(p)) {
    const double fl = std::floor(p);
    if (fl >= static_cast<double>(w))
      ribbon = w;
    else if (fl > 0)
      ribbon = static_cast<long long>(fl);
  }
  const long long a = wsub(w, c);
  const long long b = wsub(wadd(i, ribbon), c);
  return a < b ? a : b;
}

platform::Text textSpaces(long long n) {
  if (n <= 0) return platform::Text();
  return platform::Text::unchecked(platform::Bytes::adopt(std::string(static_cast<std::size_t>(n), ' ')));
}

// Returns at least one piece: empty text gives one empty piece, "a\n\nb" gives "a", "" and "b",
// and a final newline adds an empty piece at the end.
std::vector<platform::Text> textLines(const platform::Text& t) {
  std::vector<platform::Text> out;
  const std::string_view v = t.view();
  std::size_t start = 0;
  for (;;) {
    // Searching bytes is enough, as in UTF-8 the newline byte does not occur inside a longer
    // character.
    const std::size_t nl = v.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(t.sliceBytes(start));
      return out;
    }
    out.push_back(t.sliceBytes(start, nl - start));
    start = nl + 1;
  }
}

platform::Text textFromString(std::u32string_view s) { return platform::Text::pack(s); }

// ---- comparison and printing of page widths and options

bool operator==(const PageWidth& x, const PageWidth& y) noexcept {
  const AvailablePerLine* a = x.available();
  const AvailablePerLine* b = y.available();
  if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
  return a->lineLength == b->lineLength && a->ribbonFraction == b->ribbonFraction;
}

std::strong_ordering compare(const PageWidth& x, const PageWidth& y) noexcept {
  const AvailablePerLine* a = x.available();
  const AvailablePerLine* b = y.available();
  // A null pointer means an unbounded width, which sorts after each bounded one.
  if (a == nullptr || b == nullptr) {
    if (a == nullptr && b == nullptr) return std::strong_ordering::equal;
    return a == nullptr ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (a->lineLength != b->lineLength)
    return a->lineLength < b->lineLength ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a->ribbonFraction < b->ribbonFraction) return std::strong_ordering::less;
  if (a->ribbonFraction == b->ribbonFraction) return std::strong_ordering::equal;
  // A NaN fraction fails both tests above and ends here, whichever side it is on.
  return std::strong_ordering::greater;
}

bool operator<(const PageWidth& x, const PageWidth& y) noexcept {
  const AvailablePerLine* a = x.available();
  const AvailablePerLine* b = y.available();
  // Tested first, so that two unbounded widths are not less than each other.
  if (a == nullptr) return false;
  if (b == nullptr) return true;
  return a->lineLength < b->lineLength ||
         (a->lineLength == b->lineLength && a->ribbonFraction < b->ribbonFraction);
}

void showsPrecPageWidth(int prec, const PageWidth& p, std::string& out) {
  const AvailablePerLine* a = p.available();
  if (a == nullptr) {
    out += "Unbounded";
    return;
  }
  // Precedence 11 is that of a constructor argument, where an application needs parentheses; the
  // bare word Unbounded above does not.
  if (prec >= 11) out += '(';
  out += "AvailablePerLine ";
  platform::showsPrec(11, a->lineLength, out);
  out += ' ';
  platform::showsPrec(11, a->ribbonFraction, out);
  if (prec >= 11) out += ')';
}

void showsPrecLayoutOptions(int prec, const LayoutOptions& o, std::string& out) {
  if (prec >= 11) out += '(';
  out += "LayoutOptions {layoutPageWidth = ";
  // Precedence 0, because the braces already delimit the field.
  showsPrecPageWidth(0, o.layoutPageWidth, out);
  out += '}';
  if (prec >= 11) out += ')';
}

}  // namespace galleyset::internal
