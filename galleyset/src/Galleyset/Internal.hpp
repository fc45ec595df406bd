#pragma once
// The document model: documents (`Doc`), laid-out streams
// (`SimpleDocStream`), page widths and layout options, the combinators that
// build documents, the layout algorithms and the stream transforms.
//
// One untyped representation (namespace `raw`) carries every document and
// stream; annotations in it are type-erased shared boxes. `Doc<Ann>` and
// `SimpleDocStream<Ann>` are thin typed views over it, so the layout engine
// is compiled once into the library. `Doc<void>` is a document without
// annotations; it converts implicitly to a document of any annotation type.
//
// This header holds each concept's declarations and contracts, in the order
// below; the template bodies are in a part header per concept,
// Internal/<concept>-inl.hpp, included at its end, and the compiled code in
// Internal.cpp, Internal/Layout.cpp and Internal/Transform.cpp.

#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/text.hpp>

#include <atomic>
#include <compare>
#include <initializer_list>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace galleyset::internal {

// Two's-complement arithmetic on columns, nesting levels and lengths: sums
// beyond 64 bits wrap instead of overflowing.
inline long long wadd(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b));
}
inline long long wsub(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b));
}
inline long long wmul(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b));
}

// ---------------------------------------------------------------------------
// Page widths, options, fusion depth

struct AvailablePerLine {
  long long lineLength = 80;
  double ribbonFraction = 1.0;
};
struct Unbounded {};

// `AvailablePerLine` (line length, ribbon fraction) or `Unbounded`.
struct PageWidth : std::variant<AvailablePerLine, Unbounded> {
  using std::variant<AvailablePerLine, Unbounded>::variant;
  bool isUnbounded() const noexcept { return index() == 1; }
  const AvailablePerLine* available() const noexcept { return std::get_if<AvailablePerLine>(this); }
};

inline const PageWidth defaultPageWidth{AvailablePerLine{80, 1.0}};

struct LayoutOptions {
  PageWidth layoutPageWidth;
};

inline const LayoutOptions defaultLayoutOptions{defaultPageWidth};

enum class FusionDepth : std::uint8_t { Shallow, Deep };

// Variant numbers of documents and stream elements, in declaration order.
enum class DocKind : std::uint8_t {
  Fail,
  Empty,
  Char,
  Text,
  Line,
  FlatAlt,
  Cat,
  Nest,
  Union,
  Column,
  WithPageWidth,
  Nesting,
  Annotated
};
enum class StreamKind : std::uint8_t { SFail, SEmpty, SChar, SText, SLine, SAnnPush, SAnnPop };

// ---------------------------------------------------------------------------
// The untyped representation

namespace raw {

using AnnBox = std::shared_ptr<const void>;

struct DocNode;
using DocRef = std::shared_ptr<const DocNode>;  // never null
using IntFn = std::function<DocRef(long long)>;
using PageFn = std::function<DocRef(const PageWidth&)>;

// What the layouts' width tests know of a node before laying it out, set
// when it is made. `Flat`, `Line`, `Fail`: the node's stream up to its first
// line break (all of it for `Flat`) is the same wherever the node stands
// and `leadWidth` columns wide; it then ends (`Flat`), breaks the line
// (`Line`) or fails (`Fail`). `Unknown`: that part depends on where the node
// stands (a choice; a function of the column, nesting or page width; a
// deferred node) or is too wide to count.
enum class Lead : std::uint8_t { Unknown, Flat, Line, Fail };

// A node; `deferred` marks a hidden node whose document is made on first use
// (flattened copies, annotation changes, fusion). Views resolve it.
struct GALLEYSET_API DocNode {
  DocKind kind;
  bool deferred = false;
  Lead lead = Lead::Unknown;
  std::int32_t leadWidth = 0;
  explicit DocNode(DocKind k, bool d = false);
};
struct GALLEYSET_API CharNode : DocNode {
  char32_t c;
  explicit CharNode(char32_t ch);
};
struct GALLEYSET_API TextNode : DocNode {
  long long n;
  platform::Text t;
  TextNode(long long len, platform::Text text);
};
// FlatAlt, Cat, Union.
struct GALLEYSET_API PairNode : DocNode {
  DocRef x, y;
  PairNode(DocKind k, DocRef a, DocRef b);
  ~PairNode();
};
struct GALLEYSET_API NestNode : DocNode {
  long long i;
  DocRef x;
  NestNode(long long amount, DocRef body);
  ~NestNode();
};
// Column, Nesting.
struct GALLEYSET_API IntFnNode : DocNode {
  IntFn f;
  IntFnNode(DocKind k, IntFn fn) : DocNode(k), f(std::move(fn)) {}
  ~IntFnNode();
};
struct GALLEYSET_API PageFnNode : DocNode {
  PageFn f;
  explicit PageFnNode(PageFn fn) : DocNode(DocKind::WithPageWidth), f(std::move(fn)) {}
  ~PageFnNode();
};
struct GALLEYSET_API AnnNode : DocNode {
  AnnBox a;
  DocRef x;
  AnnNode(AnnBox ann, DocRef body);
  ~AnnNode();
};
struct GALLEYSET_API DeferredNode : DocNode {
  platform::Lazy<DocRef> v;
  explicit DeferredNode(platform::Lazy<DocRef> lazy) : DocNode(DocKind::Empty, true), v(std::move(lazy)) {}
};

// Constructors (each allocates one node; the constants are shared).
GALLEYSET_API DocRef failDoc();
GALLEYSET_API DocRef emptyDoc();
GALLEYSET_API DocRef charDoc(char32_t c);
GALLEYSET_API DocRef textDoc(long long n, platform::Text t);
GALLEYSET_API DocRef lineDoc();
GALLEYSET_API DocRef flatAltDoc(DocRef x, DocRef y);
GALLEYSET_API DocRef catDoc(DocRef x, DocRef y);
GALLEYSET_API DocRef nestDoc(long long i, DocRef x);
GALLEYSET_API DocRef unionDoc(DocRef x, DocRef y);
GALLEYSET_API DocRef columnDoc(IntFn f);
GALLEYSET_API DocRef withPageWidthDoc(PageFn f);
GALLEYSET_API DocRef nestingDoc(IntFn f);
GALLEYSET_API DocRef annotatedDoc(AnnBox a, DocRef x);
GALLEYSET_API DocRef deferredDoc(platform::Lazy<DocRef> v);

// Drops a reference; nodes freed while another is being freed on the same
// thread are queued, so long chains are freed in a loop.
GALLEYSET_API void releaseIteratively(std::shared_ptr<const void> r) noexcept;

// The document a reference stands for, with deferred nodes made.
GALLEYSET_API DocRef resolve(DocRef d);

// ---- streams

struct StreamNode;
using StreamRef = std::shared_ptr<const StreamNode>;  // never null
using StreamCell = platform::Lazy<StreamRef>;

struct GALLEYSET_API StreamNode {
  StreamKind kind;
  char32_t c = 0;
  long long n = 0;  // SText length, SLine indentation
  platform::Text t;
  AnnBox a;
  std::optional<StreamCell> rest;  // absent for SFail and SEmpty
  // Whether the line that starts here holds a failure before its end: 0 not
  // known yet, 1 fails, 2 does not (lets unbounded decisions stay linear).
  mutable std::atomic<std::uint8_t> firstLineFails{0};
};

GALLEYSET_API StreamRef sFail();
GALLEYSET_API StreamRef sEmpty();
GALLEYSET_API StreamRef sChar(char32_t c, StreamCell rest);
GALLEYSET_API StreamRef sText(long long n, platform::Text t, StreamCell rest);
GALLEYSET_API StreamRef sLine(long long i, StreamCell rest);
GALLEYSET_API StreamRef sAnnPush(AnnBox a, StreamCell rest);
GALLEYSET_API StreamRef sAnnPop(StreamCell rest);
// The rest of a stream element (forces it).
GALLEYSET_API StreamRef restOf(const StreamRef& s);

}  // namespace raw

// ---- algorithms over the untyped representation

namespace raw {

// 0 Flattened (with `doc`), 1 AlreadyFlat, 2 NeverFlat.
struct FlattenRaw {
  int tag;
  DocRef doc;
};
GALLEYSET_API FlattenRaw changesUponFlattening(const DocRef& d);
// The answer for `Cat x y` without building the node.
GALLEYSET_API FlattenRaw changesUponFlatteningCat(const DocRef& x, const DocRef& y);
GALLEYSET_API DocRef flatten(const DocRef& d);
GALLEYSET_API DocRef group(const DocRef& d);
GALLEYSET_API DocRef nest(long long i, DocRef d);  // `d` itself when i is 0
GALLEYSET_API DocRef align(DocRef d);

using AlterFn = std::function<std::vector<AnnBox>(const AnnBox&)>;
GALLEYSET_API DocRef alterAnnotations(AlterFn re, const DocRef& d);
GALLEYSET_API DocRef fuse(FusionDepth depth, const DocRef& d);

// `stimes` with a count already reduced to a signed 64-bit value (> 1).
GALLEYSET_API DocRef stimes(long long c, const DocRef& d);

GALLEYSET_API DocRef unsafeTextWithoutNewlines(const platform::Text& t);
GALLEYSET_API DocRef prettyText(const platform::Text& t);
GALLEYSET_API DocRef joinWith(const DocRef& joiner, const std::vector<DocRef>& ds);
GALLEYSET_API DocRef encloseSep(const DocRef& l, const DocRef& r, const DocRef& s, const std::vector<DocRef>& ds);

// Shared constant documents.
GALLEYSET_API const DocRef& spaceDoc();
GALLEYSET_API const DocRef& lineConst();
GALLEYSET_API const DocRef& lineFlatConst();      // line'
GALLEYSET_API const DocRef& softlineConst();
GALLEYSET_API const DocRef& softlineFlatConst();  // softline'
GALLEYSET_API const DocRef& listOpen();
GALLEYSET_API const DocRef& listClose();
GALLEYSET_API const DocRef& tupleOpen();
GALLEYSET_API const DocRef& tupleClose();
GALLEYSET_API const DocRef& commaSep();

// The leading line indentation as the layout search hands it to a
// predicate: made on first call.
using LeadFn = std::function<std::optional<long long>()>;
using Predicate = std::function<bool(long long, long long, const LeadFn&, const StreamRef&)>;

GALLEYSET_API StreamRef layoutBestFit(Predicate p, const PageWidth& pw, const DocRef& d);
GALLEYSET_API StreamRef layoutPretty(const LayoutOptions& o, const DocRef& d);
GALLEYSET_API StreamRef layoutSmart(const LayoutOptions& o, const DocRef& d);
GALLEYSET_API StreamRef layoutCompact(const DocRef& d);

GALLEYSET_API bool fits(long long n, StreamRef s);
GALLEYSET_API bool firstLineFails(StreamRef s);
GALLEYSET_API std::optional<long long> leadingLineIndentation(StreamRef s);
GALLEYSET_API void renderShowS(StreamRef s, std::string& out);

using ReFn = std::function<AnnBox(const AnnBox&)>;
using AlterSFn = std::function<std::optional<AnnBox>(const AnnBox&)>;
GALLEYSET_API StreamRef reAnnotateS(ReFn f, const StreamRef& s);
GALLEYSET_API StreamRef unAnnotateS(const StreamRef& s);
GALLEYSET_API StreamRef alterAnnotationsS(AlterSFn f, const StreamRef& s);
GALLEYSET_API StreamRef removeTrailingWhitespace(const StreamRef& s);
// The stream of `nodes` (every element, the last SFail or SEmpty) with the
// annotations of its start markers replaced by `anns`, in order.
GALLEYSET_API StreamRef withAnnotations(const std::vector<StreamRef>& nodes, std::vector<AnnBox> anns);

}  // namespace raw

GALLEYSET_API long long remainingWidth(long long lineLength, double ribbonFraction, long long lineIndent,
                                       long long column);
// n spaces; empty when n <= 0.
GALLEYSET_API platform::Text textSpaces(long long n);
// The pieces of a text between its line feeds (k line feeds give k + 1).
GALLEYSET_API std::vector<platform::Text> textLines(const platform::Text& t);
// Text from code points; surrogates become U+FFFD.
GALLEYSET_API platform::Text textFromString(std::u32string_view s);

// ---------------------------------------------------------------------------
// Typed views

template <class A, class B>
struct JoinAnnT {};
template <class A>
struct JoinAnnT<A, A> {
  using type = A;
};
template <class A>
struct JoinAnnT<A, void> {
  using type = A;
};
template <class B>
struct JoinAnnT<void, B> {
  using type = B;
};
template <>
struct JoinAnnT<void, void> {
  using type = void;
};
// The annotation type of a combination of a `Doc<A>` and a `Doc<B>`: the
// same type, or the other one when one side has no annotations.
template <class A, class B>
using JoinAnn = typename JoinAnnT<A, B>::type;

[[noreturn]] GALLEYSET_API void wrongVariant(const char* what);

// Stands for the annotation of a document without annotations (never made).
struct NoAnnotation {
  NoAnnotation() = delete;
};
template <class Ann>
using AnnOrNone = std::conditional_t<std::is_void_v<Ann>, NoAnnotation, Ann>;

template <class Ann = void>
class Doc;
template <class Ann = void>
class SimpleDocStream;

template <class T>
inline constexpr bool isDoc = false;
template <class A>
inline constexpr bool isDoc<Doc<A>> = true;

template <class Ann>
class Doc {
 public:
  using annotation_type = Ann;

  Doc() : ref_(raw::emptyDoc()) {}
  explicit Doc(raw::DocRef r) : ref_(std::move(r)) {}
  // A document without annotations serves as a document of any annotation type.
  template <class B>
    requires(std::is_void_v<B> && !std::is_void_v<Ann>)
  Doc(const Doc<B>& d) : ref_(d.raw()) {}  // NOLINT: implicit on purpose
  // Text (line feeds become `line`), as `pretty` of a text.
  Doc(const char* s) : ref_(raw::prettyText(platform::Text(s))) {}              // NOLINT
  Doc(std::string_view s) : ref_(raw::prettyText(platform::Text(s))) {}         // NOLINT
  Doc(const std::string& s) : ref_(raw::prettyText(platform::Text(s))) {}       // NOLINT
  Doc(const platform::Text& s) : ref_(raw::prettyText(s)) {}                    // NOLINT

  const raw::DocRef& raw() const noexcept { return ref_; }
  // The node with deferred parts made.
  raw::DocRef resolved() const { return ref_->deferred ? raw::resolve(ref_) : ref_; }

  DocKind kind() const { return resolved()->kind; }
  char32_t character() const { return as<raw::CharNode>(DocKind::Char, "Char")->c; }
  long long textLength() const { return as<raw::TextNode>(DocKind::Text, "Text")->n; }
  platform::Text text() const { return as<raw::TextNode>(DocKind::Text, "Text")->t; }
  // FlatAlt, Cat, Union: the two documents in field order.
  Doc first() const { return Doc(pair()->x); }
  Doc second() const { return Doc(pair()->y); }
  long long nestAmount() const { return as<raw::NestNode>(DocKind::Nest, "Nest")->i; }
  // Nest, Annotated: the inner document.
  Doc body() const;
  const AnnOrNone<Ann>& annotation() const
    requires(!std::is_void_v<Ann>)
  {
    return *static_cast<const Ann*>(as<raw::AnnNode>(DocKind::Annotated, "Annotated")->a.get());
  }
  // Column, Nesting: the function applied; WithPageWidth likewise.
  Doc applyColumn(long long c) const { return Doc(as<raw::IntFnNode>(DocKind::Column, "Column")->f(c)); }
  Doc applyNesting(long long i) const { return Doc(as<raw::IntFnNode>(DocKind::Nesting, "Nesting")->f(i)); }
  Doc applyPageWidth(const PageWidth& pw) const {
    return Doc(as<raw::PageFnNode>(DocKind::WithPageWidth, "WithPageWidth")->f(pw));
  }

  // The constructors, with their fields in declaration order.
  static Doc Fail() { return Doc(raw::failDoc()); }
  static Doc Empty() { return Doc(raw::emptyDoc()); }
  static Doc Char(char32_t c) { return Doc(raw::charDoc(c)); }
  static Doc Text(long long n, platform::Text t) { return Doc(raw::textDoc(n, std::move(t))); }
  static Doc Line() { return Doc(raw::lineDoc()); }
  static Doc FlatAlt(const Doc& x, const Doc& y) { return Doc(raw::flatAltDoc(x.ref_, y.ref_)); }
  static Doc Cat(const Doc& x, const Doc& y) { return Doc(raw::catDoc(x.ref_, y.ref_)); }
  static Doc Nest(long long i, const Doc& x) { return Doc(raw::nestDoc(i, x.ref_)); }
  static Doc Union(const Doc& x, const Doc& y) { return Doc(raw::unionDoc(x.ref_, y.ref_)); }
  // Column, WithPageWidth, Nesting: f's result converts to a Doc.
  template <class F>
  static Doc Column(F f);
  template <class F>
  static Doc WithPageWidth(F f);
  template <class F>
  static Doc Nesting(F f);
  static Doc Annotated(AnnOrNone<Ann> a, const Doc& x)
    requires(!std::is_void_v<Ann>);

 private:
  // The resolved node as an N, or wrongVariant(what) when it is not a k.
  template <class N>
  std::shared_ptr<const N> as(DocKind k, const char* what) const;
  std::shared_ptr<const raw::PairNode> pair() const;
  raw::DocRef ref_;
};

template <class Ann>
class SimpleDocStream {
 public:
  using annotation_type = Ann;

  SimpleDocStream() : ref_(raw::sEmpty()) {}
  explicit SimpleDocStream(raw::StreamRef r) : ref_(std::move(r)) {}
  template <class B>
    requires(std::is_void_v<B> && !std::is_void_v<Ann>)
  SimpleDocStream(const SimpleDocStream<B>& s) : ref_(s.raw()) {}  // NOLINT: implicit on purpose

  const raw::StreamRef& raw() const noexcept { return ref_; }
  // The representation, leaving this view the empty stream (so a consumer
  // of a temporary does not keep the elements it has passed).
  raw::StreamRef take() && noexcept;
  StreamKind kind() const noexcept { return ref_->kind; }
  char32_t character() const { return check(StreamKind::SChar, "SChar")->c; }
  long long textLength() const { return check(StreamKind::SText, "SText")->n; }
  const platform::Text& text() const { return check(StreamKind::SText, "SText")->t; }
  long long indentation() const { return check(StreamKind::SLine, "SLine")->n; }
  const AnnOrNone<Ann>& annotation() const
    requires(!std::is_void_v<Ann>)
  {
    return *static_cast<const Ann*>(check(StreamKind::SAnnPush, "SAnnPush")->a.get());
  }
  // The rest of the stream, laid out on first use. SFail and SEmpty have none.
  SimpleDocStream rest() const;
  // Whether the rest has been produced already (never forces).
  bool restMade() const noexcept { return ref_->rest && ref_->rest->isMade(); }

  static SimpleDocStream SFail() { return SimpleDocStream(raw::sFail()); }
  static SimpleDocStream SEmpty() { return SimpleDocStream(raw::sEmpty()); }
  static SimpleDocStream SChar(char32_t c, const SimpleDocStream& r) {
    return SimpleDocStream(raw::sChar(c, raw::StreamCell::ready(r.ref_)));
  }
  static SimpleDocStream SText(long long n, platform::Text t, const SimpleDocStream& r) {
    return SimpleDocStream(raw::sText(n, std::move(t), raw::StreamCell::ready(r.ref_)));
  }
  static SimpleDocStream SLine(long long i, const SimpleDocStream& r) {
    return SimpleDocStream(raw::sLine(i, raw::StreamCell::ready(r.ref_)));
  }
  static SimpleDocStream SAnnPush(AnnOrNone<Ann> a, const SimpleDocStream& r)
    requires(!std::is_void_v<Ann>)
  {
    return SimpleDocStream(raw::sAnnPush(std::make_shared<const Ann>(std::move(a)), raw::StreamCell::ready(r.ref_)));
  }
  static SimpleDocStream SAnnPop(const SimpleDocStream& r) {
    return SimpleDocStream(raw::sAnnPop(raw::StreamCell::ready(r.ref_)));
  }

 private:
  const raw::StreamNode* check(StreamKind k, const char* what) const {
    if (ref_->kind != k) wrongVariant(what);
    return ref_.get();
  }
  raw::StreamRef ref_;
};

// ---------------------------------------------------------------------------
// Constant documents (built on first use, shared)

GALLEYSET_API const Doc<>& emptyDoc();
GALLEYSET_API const Doc<>& line();
GALLEYSET_API const Doc<>& line_();  // line'
GALLEYSET_API const Doc<>& softline();
GALLEYSET_API const Doc<>& softline_();  // softline'
GALLEYSET_API const Doc<>& hardline();

// ---------------------------------------------------------------------------
// Combinators

// `<>`
template <class A, class B>
Doc<JoinAnn<A, B>> operator+(const Doc<A>& x, const Doc<B>& y);
template <class A>
Doc<A>& operator+=(Doc<A>& x, const Doc<A>& y);

// `<+>`: x, a space, y.
template <class A, class B>
Doc<JoinAnn<A, B>> catSpace(const Doc<A>& x, const Doc<B>& y);
// d with the lines after its line breaks indented i columns further.
template <class A>
Doc<A> nest(long long i, const Doc<A>& d);
// x, or y where the layout flattens the document.
template <class A, class B>
Doc<JoinAnn<A, B>> flatAlt(const Doc<A>& x, const Doc<B>& y);
// d flattened onto one line where that fits, else d.
template <class A>
Doc<A> group(const Doc<A>& d);

// What flattening a document does: its flat form, nothing (AlreadyFlat), or
// none, flattened it fails (NeverFlat).
template <class T>
struct Flattened {
  T value;
};
struct AlreadyFlat {};
struct NeverFlat {};
template <class T>
using FlattenResult = std::variant<Flattened<T>, AlreadyFlat, NeverFlat>;
template <class F, class T>
auto fmap(F&& f, const FlattenResult<T>& r) -> FlattenResult<std::decay_t<std::invoke_result_t<F&, const T&>>>;
template <class A>
FlattenResult<Doc<A>> changesUponFlattening(const Doc<A>& d);

// Column-, nesting- and width-dependent documents.
template <class F>
using DocOf = std::decay_t<std::invoke_result_t<F&, long long>>;
template <class F>
auto column(F f);
template <class F>
auto nesting(F f);
template <class F>
auto pageWidth(F f);

// d, then f applied to the width that d took on its line.
template <class A, class F>
auto width(const Doc<A>& d, F f);
template <class A>
Doc<A> align(const Doc<A>& d);
template <class A>
Doc<A> hang(long long i, const Doc<A>& d);

// k spaces: Empty, the shared space, or a Text.
GALLEYSET_API Doc<> spaceRun(long long k);
template <class A>
Doc<A> indent(long long i, const Doc<A>& d);
template <class A>
Doc<A> fill(long long n, const Doc<A>& d);
template <class A>
Doc<A> fillBreak(long long n, const Doc<A>& d);
template <class A, class B, class C>
Doc<JoinAnn<JoinAnn<A, B>, C>> enclose(const Doc<A>& l, const Doc<B>& r, const Doc<C>& x);
template <class A, class B, class C>
Doc<JoinAnn<JoinAnn<A, B>, C>> surround(const Doc<A>& x, const Doc<B>& l, const Doc<C>& r);
template <class T, class N>
T plural(T singular, T pluralForm, const N& n);

// The right fold of f over the documents; Empty for none.
template <class F, class A>
Doc<A> concatWith(F f, const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> hcat(const std::vector<Doc<A>>& ds);

// `sconcat` of x and the rest xs; `mconcat` is hcat.
template <class A>
Doc<A> sconcat(const Doc<A>& x, const std::vector<Doc<A>>& xs);
template <class A>
Doc<A> mconcat(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> hsep(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> vsep(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> sep(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> vcat(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> cat(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> fillCat(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> fillSep(const std::vector<Doc<A>>& ds);
template <class A, class B>
std::vector<Doc<JoinAnn<A, B>>> punctuate(const Doc<B>& p, const std::vector<Doc<A>>& ds);
template <class A, class L, class R, class S>
Doc<JoinAnn<JoinAnn<JoinAnn<A, L>, R>, S>> encloseSep(const Doc<L>& l, const Doc<R>& r, const Doc<S>& s,
                                                       const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> list(const std::vector<Doc<A>>& ds);
template <class A>
Doc<A> tupled(const std::vector<Doc<A>>& ds);

// The list combinators also take a braced list of documents.
template <class A>
Doc<A> hcat(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> mconcat(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> hsep(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> vsep(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> sep(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> vcat(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> cat(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> fillCat(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> fillSep(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> list(std::initializer_list<Doc<A>> ds);
template <class A>
Doc<A> tupled(std::initializer_list<Doc<A>> ds);
template <class F, class A>
Doc<A> concatWith(F f, std::initializer_list<Doc<A>> ds);
template <class A, class B>
std::vector<Doc<JoinAnn<A, B>>> punctuate(const Doc<B>& p, std::initializer_list<Doc<A>> ds);
template <class A, class L, class R, class S>
Doc<JoinAnn<JoinAnn<JoinAnn<A, L>, R>, S>> encloseSep(const Doc<L>& l, const Doc<R>& r, const Doc<S>& s,
                                                       std::initializer_list<Doc<A>> ds);

// `stimes`: n copies of d (tests made in n's own type).
template <std::integral N, class A>
Doc<A> stimes(N n, const Doc<A>& d);

// ---------------------------------------------------------------------------
// Text documents

// Empty, Char or Text by the number of characters; line feeds unchecked.
inline Doc<> unsafeTextWithoutNewlines(const platform::Text& t);

// `pretty` of a text: its lines joined by `line`.
inline Doc<> prettyText(const platform::Text& t);

// A document of a character string (surrogates become U+FFFD).
inline Doc<> fromString(std::u32string_view s);
template <class T>
Doc<> unsafeViaShow(const T& x);

// ---------------------------------------------------------------------------
// Annotations

template <class Ann, class B>
  requires(!std::is_void_v<std::decay_t<Ann>>)
Doc<std::decay_t<Ann>> annotate(Ann&& a, const Doc<B>& d);

// Every annotation a replaced by the annotations of re(a), the first outermost.
template <class F, class A>
auto alterAnnotations(F re, const Doc<A>& d);
template <class F, class A>
auto reAnnotate(F f, const Doc<A>& d);

// Every annotation removed; the result serves as a document of any type.
template <class A>
Doc<> unAnnotate(const Doc<A>& d);

// `<$`: every annotation replaced by v.
template <class B, class A>
Doc<B> replaceAnnotations(B v, const Doc<A>& d);
template <class F, class A>
auto fmap(F f, const Doc<A>& d);
template <class A>
Doc<A> fuse(FusionDepth depth, const Doc<A>& d);

// ---------------------------------------------------------------------------
// Layout

// Line indentation, column, the fallback's leading line indentation (made
// when called) and the candidate stream; true keeps the candidate.
template <class Ann>
using FittingPredicate = std::function<bool(long long, long long, const std::function<std::optional<long long>()>&,
                                            const SimpleDocStream<Ann>&)>;
template <class A>
SimpleDocStream<A> layoutBestFit(FittingPredicate<A> p, const PageWidth& pw, const Doc<A>& d);
template <class A>
SimpleDocStream<A> layoutPretty(const LayoutOptions& o, const Doc<A>& d);
template <class A>
SimpleDocStream<A> layoutSmart(const LayoutOptions& o, const Doc<A>& d);

// Always the fallback, no indentation, no annotations.
template <class A>
SimpleDocStream<> layoutCompact(const Doc<A>& d);
template <class A>
bool fits(long long n, const SimpleDocStream<A>& s);
template <class A>
bool firstLineFails(const SimpleDocStream<A>& s);
template <class A>
bool unboundedFits(long long, long long, const std::optional<long long>&, const SimpleDocStream<A>& s);
template <class A>
std::optional<long long> leadingLineIndentation(const SimpleDocStream<A>& s);
template <class A>
std::optional<long long> leadingBreakIndentation(const SimpleDocStream<A>& s);

// The characters of the stream followed by `tail`; SFail raises
// panicUncaughtFail.
template <class A>
std::string renderShowS(SimpleDocStream<A> s, std::string_view tail = {});

// ---------------------------------------------------------------------------
// Stream transforms

template <class F, class A>
auto reAnnotateS(F f, const SimpleDocStream<A>& s);
template <class F, class A>
auto fmap(F f, const SimpleDocStream<A>& s);
template <class B, class A>
SimpleDocStream<B> replaceAnnotations(B v, const SimpleDocStream<A>& s);
template <class A>
SimpleDocStream<> unAnnotateS(const SimpleDocStream<A>& s);

// Changes or removes annotations; the markers of a removed one go in pairs.
template <class F, class A>
auto alterAnnotationsS(F f, const SimpleDocStream<A>& s);
template <class A>
SimpleDocStream<A> removeTrailingWhitespace(const SimpleDocStream<A>& s);

// ---------------------------------------------------------------------------
// Comparison and printing

// Equality of page widths: widths, then fractions by floating-point
// equality (a NaN fraction equals nothing; 0.0 equals -0.0).
GALLEYSET_API bool operator==(const PageWidth& x, const PageWidth& y) noexcept;

// Every AvailablePerLine is below Unbounded; then widths, then fractions
// (a NaN fraction on either side compares greater both ways).
GALLEYSET_API std::strong_ordering compare(const PageWidth& x, const PageWidth& y) noexcept;
GALLEYSET_API bool operator<(const PageWidth& x, const PageWidth& y) noexcept;
inline bool operator>(const PageWidth& x, const PageWidth& y) noexcept;
inline bool operator<=(const PageWidth& x, const PageWidth& y) noexcept;
inline bool operator>=(const PageWidth& x, const PageWidth& y) noexcept;
inline const PageWidth& max(const PageWidth& x, const PageWidth& y) noexcept;
inline const PageWidth& min(const PageWidth& x, const PageWidth& y) noexcept;
inline bool operator==(const LayoutOptions& x, const LayoutOptions& y) noexcept;
inline std::strong_ordering compare(const LayoutOptions& x, const LayoutOptions& y) noexcept;
inline bool operator<(const LayoutOptions& x, const LayoutOptions& y) noexcept;
inline bool operator>(const LayoutOptions& x, const LayoutOptions& y) noexcept;
inline bool operator<=(const LayoutOptions& x, const LayoutOptions& y) noexcept;
inline bool operator>=(const LayoutOptions& x, const LayoutOptions& y) noexcept;
GALLEYSET_API void showsPrecPageWidth(int prec, const PageWidth& p, std::string& out);
GALLEYSET_API void showsPrecLayoutOptions(int prec, const LayoutOptions& o, std::string& out);

// Streams compare element by element in a loop, the first difference
// deciding; annotations by the annotation type's own operations.
template <class A>
bool operator==(const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0);
template <class A>
std::strong_ordering compare(const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0);
template <class A>
bool operator<(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y);
template <class A>
bool operator<=(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y);
template <class A>
bool operator>(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y);
template <class A>
bool operator>=(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y);

// Printed form of a stream, e.g. SChar 'a' (SLine 2 SEmpty), written in a
// loop with the closing parentheses counted.
template <class A>
void showsPrecStream(int prec, const SimpleDocStream<A>& s0, std::string& out);

// The text of layoutPretty under the default options.
template <class A>
std::string showDoc(const Doc<A>& d);

// platform::Show prints FusionDepth, PageWidth and LayoutOptions in
// constructor form, a stream as showsPrecStream does and a document as its
// layout (showDoc; the precedence is ignored).

// ---------------------------------------------------------------------------
// A stream as a container of its annotations (the SAnnPush elements, in
// order); SFail and SEmpty both end it.

template <class A>
std::vector<A> toList(const SimpleDocStream<A>& s);
template <class A>
bool null(const SimpleDocStream<A>& s);
template <class A>
long long length(const SimpleDocStream<A>& s);
template <class A>
bool elem(const A& x, const SimpleDocStream<A>& s);
template <class F, class Z, class A>
Z foldl(F f, Z z, const SimpleDocStream<A>& s);
template <class F, class Z, class A>
Z foldl_(F f, Z z, const SimpleDocStream<A>& s);

// The right fold f a1 (f a2 (... (f an z))), combined from the last annotation.
template <class F, class Z, class A>
Z foldr(F f, Z z, const SimpleDocStream<A>& s);
template <class F, class Z, class A>
Z foldr_(F f, Z z, const SimpleDocStream<A>& s);
template <class F, class A>
A foldr1(F f, const SimpleDocStream<A>& s);
template <class F, class A>
A foldl1(F f, const SimpleDocStream<A>& s);

// The monoid is platform::Monoid<M>.
template <class F, class A>
auto foldMap(F f, const SimpleDocStream<A>& s);
template <class F, class A>
auto foldMap_(F f, const SimpleDocStream<A>& s);
template <class A>
A fold(const SimpleDocStream<A>& s);

// The greatest annotation; of equal greatest ones the first.
template <class A>
A maximum(const SimpleDocStream<A>& s);
template <class A>
A minimum(const SimpleDocStream<A>& s);
template <class A>
A sum(const SimpleDocStream<A>& s);
template <class A>
A product(const SimpleDocStream<A>& s);

// The stream with every annotation replaced by f's result, f's effects run
// in stream order (the effect is that of f's result type, platform::Effect).
template <class F, class A>
auto traverse(F f, const SimpleDocStream<A>& s);
template <class A>
auto sequenceA(const SimpleDocStream<A>& s);
template <class F, class A>
auto mapM(F f, const SimpleDocStream<A>& s);
template <class A>
auto sequence(const SimpleDocStream<A>& s);

// ---------------------------------------------------------------------------
// Generic structure: the constructors as nested two-way choices (the first
// half of a group against the rest, ⌊n/2⌋ first), each holding the
// constructor's fields in order.

// Each description gives `Rep`, `from(x)` and `to(r)` (r back to the value)
// and names the type, its module, its package and its constructors; the
// free `from(x)` is the description's.
template <class A>
struct SimpleDocStreamGeneric;
template <class A>
struct DocGeneric;
template <class A>
typename SimpleDocStreamGeneric<A>::Rep from(const SimpleDocStream<A>& s);
template <class A>
typename DocGeneric<A>::Rep from(const Doc<A>& d);

}  // namespace galleyset::internal

#include "Galleyset/Internal/Views-inl.hpp"
#include "Galleyset/Internal/Combinators-inl.hpp"
#include "Galleyset/Internal/Annotations-inl.hpp"
#include "Galleyset/Internal/Layout-inl.hpp"
#include "Galleyset/Internal/Transform-inl.hpp"
#include "Galleyset/Internal/Printing-inl.hpp"
#include "Galleyset/Internal/Folds-inl.hpp"
#include "Galleyset/Internal/Generic-inl.hpp"

// The top module re-exports the document model's public names; the
// representation (`raw`) and helpers stay in `internal`.
namespace galleyset {
using internal::AvailablePerLine; using internal::Unbounded; using internal::PageWidth;
using internal::defaultPageWidth; using internal::LayoutOptions; using internal::defaultLayoutOptions;
using internal::FusionDepth; using internal::DocKind; using internal::StreamKind;
using internal::remainingWidth; using internal::textSpaces; using internal::textLines;
using internal::textFromString; using internal::JoinAnnT; using internal::JoinAnn;
using internal::wrongVariant; using internal::NoAnnotation; using internal::AnnOrNone; using internal::Doc;
using internal::SimpleDocStream; using internal::isDoc; using internal::emptyDoc; using internal::line;
using internal::line_; using internal::softline; using internal::softline_; using internal::hardline;
using internal::catSpace; using internal::nest; using internal::flatAlt; using internal::group;
using internal::Flattened; using internal::AlreadyFlat; using internal::NeverFlat;
using internal::FlattenResult; using internal::fmap; using internal::changesUponFlattening;
using internal::DocOf; using internal::column; using internal::nesting; using internal::pageWidth;
using internal::width; using internal::align; using internal::hang; using internal::spaceRun;
using internal::indent; using internal::fill; using internal::fillBreak; using internal::enclose;
using internal::surround; using internal::plural; using internal::concatWith; using internal::hcat;
using internal::sconcat; using internal::mconcat; using internal::hsep; using internal::vsep;
using internal::sep; using internal::vcat; using internal::cat; using internal::fillCat;
using internal::fillSep; using internal::punctuate; using internal::encloseSep; using internal::list;
using internal::tupled; using internal::stimes; using internal::unsafeTextWithoutNewlines;
using internal::prettyText; using internal::fromString; using internal::unsafeViaShow;
using internal::annotate; using internal::alterAnnotations; using internal::reAnnotate;
using internal::unAnnotate; using internal::replaceAnnotations; using internal::fuse;
using internal::FittingPredicate; using internal::layoutBestFit; using internal::layoutPretty;
using internal::layoutSmart; using internal::layoutCompact; using internal::fits;
using internal::firstLineFails; using internal::unboundedFits; using internal::leadingLineIndentation;
using internal::leadingBreakIndentation; using internal::reAnnotateS; using internal::unAnnotateS;
using internal::alterAnnotationsS; using internal::removeTrailingWhitespace; using internal::compare;
using internal::max; using internal::min; using internal::showsPrecPageWidth;
using internal::showsPrecLayoutOptions; using internal::showsPrecStream; using internal::showDoc;
using internal::toList; using internal::null; using internal::length; using internal::elem;
using internal::foldl; using internal::foldl_; using internal::foldr; using internal::foldr_;
using internal::foldr1; using internal::foldl1; using internal::foldMap; using internal::foldMap_;
using internal::fold; using internal::maximum; using internal::minimum; using internal::sum;
using internal::product; using internal::traverse; using internal::sequenceA; using internal::mapM;
using internal::sequence; using internal::SimpleDocStreamGeneric; using internal::DocGeneric;
using internal::from;
}  // namespace galleyset
