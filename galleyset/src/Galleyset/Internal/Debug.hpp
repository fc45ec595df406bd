/*
 * Converts a document into a tree of plain views and prints that tree in constructor form. diag_
 * walks the document, calls each embedded function once per sample and fills the nodes; after that
 * a view is only read, through the accessors of Diag. A view keeps no reference to the Doc it came
 * from, so it can outlive it. Nodes are held by shared pointers, so a part that the document
 * shares is shared in the view too. Building, printing and freeing each run in a loop, which keeps
 * deep documents from exhausting the call stack.
 */
#pragma once
// A printable mirror of a document's structure: every function of a Column,
// WithPageWidth or Nesting node is replaced by sample arguments paired with
// the view of the document it returns for them.

#include "Galleyset/Internal.hpp"

#include <platform/numeric/floatfmt.hpp>
#include <platform/forms/show.hpp>
#include <platform/forms/showtree.hpp>
#include <platform/text/text.hpp>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace galleyset::internal {

// The accessors don't check the kind, so callers must test kind() first. Some storage serves two
// kinds: textLength and nestAmount read the same number, and columnSamples and nestingSamples the
// same list. A moved-from Diag holds no node and may only be assigned to or destroyed.
template <class A>
class Diag {
  using AnnStore = std::conditional_t<std::is_void_v<A>, std::monostate, A>;

 public:
  using annotation_type = A;

  Diag(const Diag&) = default;
  Diag(Diag&&) noexcept = default;
  // Swapping with a local copy hands the old node to that copy, whose destructor frees it through
  // release. Assigning node_ directly would free a deep view recursively.
  Diag& operator=(const Diag& o) {
    Diag c(o);
    node_.swap(c.node_);
    return *this;
  }
  Diag& operator=(Diag&& o) noexcept {
    Diag c(std::move(o));
    node_.swap(c.node_);
    return *this;
  }
  // Without this, the default destruction would recurse once per level of children.
  ~Diag() { release(std::move(node_)); }

  DocKind kind() const noexcept { return node_->kind; }
  char32_t character() const noexcept { return node_->ch; }
  long long textLength() const noexcept { return node_->number; }
  const platform::Text& text() const noexcept { return node_->text; }
  long long nestAmount() const noexcept { return node_->number; }
  // FlatAlt, Cat, Union: the two views; Nest, Annotated: the inner view.
  const Diag& first() const { return node_->children.at(0); }
  const Diag& second() const { return node_->children.at(1); }
  const Diag& body() const { return node_->children.at(0); }
  // Filled only for Annotated nodes with a non-void A; on other nodes the optional is empty and
  // must not be dereferenced.
  const AnnStore& annotation() const { return *node_->ann; }
  const std::vector<std::pair<long long, Diag>>& columnSamples() const noexcept { return node_->intSamples; }
  const std::vector<std::pair<long long, Diag>>& nestingSamples() const noexcept { return node_->intSamples; }
  const std::vector<std::pair<PageWidth, Diag>>& pageWidthSamples() const noexcept { return node_->pageSamples; }

 private:
  // One layout serves every kind, and fields that a kind doesn't use keep their defaults. children
  // holds two views for FlatAlt, Cat and Union, and one for Nest and Annotated.
  struct Node {
    DocKind kind = DocKind::Empty;
    char32_t ch = 0;
    long long number = 0;  // Text length, Nest amount
    platform::Text text;
    std::optional<AnnStore> ann;
    std::vector<Diag> children;
    std::vector<std::pair<long long, Diag>> intSamples;
    std::vector<std::pair<PageWidth, Diag>> pageSamples;
  };
  explicit Diag(std::shared_ptr<Node> n) : node_(std::move(n)) {}

  // Frees uniquely owned views in a loop, so deep views need no deep stack.
  static void release(std::shared_ptr<Node>&& start) noexcept {
    // A node with other owners is left in place here, and the ordinary destruction of node_ then
    // just drops one reference.
    if (!start || start.use_count() != 1) return;
    std::vector<std::shared_ptr<Node>> work;
    work.push_back(std::move(start));
    while (!work.empty()) {
      std::shared_ptr<Node> n = std::move(work.back());
      work.pop_back();
      // Another owner still needs this node, so only this reference goes and its children stay
      // untouched.
      if (n.use_count() != 1) continue;
      // Moving the children out leaves them with null nodes, so when n dies at the end of this
      // pass their destructors find nothing to free and no recursion starts.
      for (auto& c : n->children) work.push_back(std::move(c.node_));
      for (auto& p : n->intSamples) work.push_back(std::move(p.second.node_));
      for (auto& p : n->pageSamples) work.push_back(std::move(p.second.node_));
    }
  }

  std::shared_ptr<Node> node_;

  template <class B>
  friend Diag<B> diag_(const std::vector<long long>&, const std::vector<PageWidth>&, const std::vector<long long>&,
                       const Doc<B>&);
};

// The view of d with the given sample columns, page widths and nesting
// levels, passed unchanged into every sub-view. Built with an explicit stack;
// a node shared inside the document is viewed once.
template <class A>
Diag<A> diag_(const std::vector<long long>& columns, const std::vector<PageWidth>& widths,
              const std::vector<long long>& nestings, const Doc<A>& d) {
  using Node = typename Diag<A>::Node;
  // One document node in progress. kids lists its sub-documents in order and done their finished
  // views, so done.size() is also the index of the next kid to convert.
  struct Frame {
    Doc<A> doc;
    raw::DocRef key;
    std::vector<Doc<A>> kids;
    std::vector<Diag<A>> done;
  };
  // Keyed by node; the entry keeps its node alive, so an address is never
  // reused by another node while the conversion runs.
  std::unordered_map<const void*, std::pair<raw::DocRef, Diag<A>>> memo;
  std::vector<Frame> stack;
  std::optional<Diag<A>> result;

  // Returns the finished view if this node was converted before. Otherwise it pushes a frame and
  // returns nothing, and the main loop delivers the view later. For the three function kinds, this
  // is where the functions are called.
  auto push = [&](const Doc<A>& doc) {
    raw::DocRef key = doc.resolved();
    if (auto it = memo.find(key.get()); it != memo.end()) return std::optional<Diag<A>>(it->second.second);
    Frame f{doc, key, {}, {}};
    switch (key->kind) {
      case DocKind::FlatAlt:
      case DocKind::Cat:
      // The order matters: it becomes the order of children, which first() and second() read by
      // index.
      case DocKind::Union: f.kids = {doc.first(), doc.second()}; break;
      case DocKind::Nest:
      case DocKind::Annotated: f.kids = {doc.body()}; break;
      case DocKind::Column:
        // One kid per sample. With no samples there are no kids, and the node prints with an empty
        // list.
        for (long long c : columns) f.kids.push_back(doc.applyColumn(c));
        break;
      case DocKind::Nesting:
        for (long long l : nestings) f.kids.push_back(doc.applyNesting(l));
        break;
      case DocKind::WithPageWidth:
        for (const PageWidth& w : widths) f.kids.push_back(doc.applyPageWidth(w));
        break;
      default: break;
    }
    stack.push_back(std::move(f));
    return std::optional<Diag<A>>();
  };

  // memo is still empty at this point, so this pushes the root frame and the loop below does the
  // work.
  if (auto r = push(d)) return *r;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.done.size() < f.kids.size()) {
      // push can grow the stack and move its frames, which would leave f dangling. The kid is
      // therefore copied out first and the parent is looked up again through stack.back(). When
      // push returns a view it has pushed nothing, so the top is still the parent.
      Doc<A> next = f.kids[f.done.size()];
      if (auto r = push(next)) stack.back().done.push_back(std::move(*r));
      continue;
    }
    // All kids are done, so the node can be assembled from their views.
    auto n = std::make_shared<Node>();
    n->kind = f.key->kind;
    switch (n->kind) {
      case DocKind::Char: n->ch = f.doc.character(); break;
      case DocKind::Text:
        n->number = f.doc.textLength();
        n->text = f.doc.text();
        break;
      case DocKind::Nest:
        n->number = f.doc.nestAmount();
        n->children = std::move(f.done);
        break;
      case DocKind::Annotated:
        if constexpr (!std::is_void_v<A>) n->ann.emplace(f.doc.annotation());
        n->children = std::move(f.done);
        break;
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: n->children = std::move(f.done); break;
      case DocKind::Column:
        // Views are matched to samples by position, because push queued the kids in the order of
        // columns. The two cases below rely on the same order.
        for (std::size_t i = 0; i < columns.size(); ++i) n->intSamples.emplace_back(columns[i], std::move(f.done[i]));
        break;
      case DocKind::Nesting:
        for (std::size_t i = 0; i < nestings.size(); ++i) n->intSamples.emplace_back(nestings[i], std::move(f.done[i]));
        break;
      case DocKind::WithPageWidth:
        for (std::size_t i = 0; i < widths.size(); ++i) n->pageSamples.emplace_back(widths[i], std::move(f.done[i]));
        break;
      default: break;
    }
    Diag<A> view(std::move(n));
    // Must come before the pop, which destroys the frame that f refers to. The memo gets its own
    // copy of the view, sharing the same node.
    memo.emplace(f.key.get(), std::make_pair(f.key, view));
    stack.pop_back();
    if (stack.empty()) {
      result.emplace(std::move(view));
    } else {
      // The frame below is the parent that was waiting for this kid.
      stack.back().done.push_back(std::move(view));
    }
  }
  return std::move(*result);
}

// diag_ with column 10, the default page width and nesting level 10.
template <class A>
Diag<A> diag(const Doc<A>& d) {
  return diag_(std::vector<long long>{10}, std::vector<PageWidth>{defaultPageWidth}, std::vector<long long>{10}, d);
}


inline const char* kindName(DocKind k) {
  // Indexed by the numeric value of DocKind, so the names must stay in the order of its
  // enumerators.
  static const char* const names[] = {"Fail",   "Empty", "Char",   "Text",          "Line",    "FlatAlt",  "Cat",
                                      "Nest",   "Union", "Column", "WithPageWidth", "Nesting", "Annotated"};
  return names[static_cast<int>(k)];
}

// "AvailablePerLine w r" (fields at precedence 11) or "Unbounded".
inline void showPageWidth(int prec, const PageWidth& pw, std::string& out) {
  // A null result from available() means the width is unbounded.
  if (const AvailablePerLine* a = pw.available()) {
    platform::showParen(prec >= platform::appPrec1, out, [&] {
      out += "AvailablePerLine ";
      platform::showsPrec(platform::appPrec1, a->lineLength, out);
      out += ' ';
      platform::showsPrec(platform::appPrec1, a->ribbonFraction, out);
    });
  } else {
    out += "Unbounded";
  }
}


}  // namespace galleyset::internal

// Printed in constructor form; fields at precedence 11, sample lists as
// "[(sample,view),...]". Iterative, so deep views print in bounded stack.
template <class A>
struct platform::Show<galleyset::internal::Diag<A>> {
  using D = galleyset::internal::Diag<A>;
  static void showsPrec(int prec, const D& root, std::string& out) {
    platform::showTree(prec, root, out, [](const D& v, int p, platform::ShowTreeParts<D>& parts) {
      using galleyset::internal::DocKind;
      const DocKind k = v.kind();
      // These kinds have no fields, so they never need parentheses, whatever the precedence.
      if (k == DocKind::Fail || k == DocKind::Empty || k == DocKind::Line) {
        parts.lit(galleyset::internal::kindName(k));
        return;
      }
      // Fields are shown at appPrec1, so a nested constructor with fields gets parentheses and the
      // root at precedence 0 doesn't: Nest 2 (Cat Empty Line).
      parts.parenIf(p >= platform::appPrec1);
      parts.lit(galleyset::internal::kindName(k));
      parts.lit(" ");
      switch (k) {
        case DocKind::Char:
          platform::showsPrec(platform::appPrec1, v.character(), parts.text());
          break;
        case DocKind::Text: {
          std::string& o = parts.text();
          platform::showsPrec(platform::appPrec1, v.textLength(), o);
          o += ' ';
          platform::showsPrec(platform::appPrec1, std::string_view(v.text().view()), o);
          break;
        }
        case DocKind::FlatAlt:
        case DocKind::Cat:
        case DocKind::Union:
          // sub hands the child back to showTree with its precedence instead of recursing from
          // here.
          parts.sub(v.first(), platform::appPrec1);
          parts.lit(" ");
          parts.sub(v.second(), platform::appPrec1);
          break;
        case DocKind::Nest:
          platform::showsPrec(platform::appPrec1, v.nestAmount(), parts.text());
          parts.lit(" ");
          parts.sub(v.body(), platform::appPrec1);
          break;
        case DocKind::Annotated:
          if constexpr (!std::is_void_v<A>)
            platform::showsPrec(platform::appPrec1, v.annotation(), parts.text());
          parts.lit(" ");
          parts.sub(v.body(), platform::appPrec1);
          break;
        case DocKind::Column:
        case DocKind::Nesting:
        case DocKind::WithPageWidth: {
          parts.lit("[");
          const bool pages = k == DocKind::WithPageWidth;
          // columnSamples() also serves Nesting, since both kinds keep their samples in the same
          // list; only page widths need a separate path.
          const std::size_t n = pages ? v.pageWidthSamples().size() : v.columnSamples().size();
          for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) parts.lit(",");
            std::string& o = parts.text();
            o += '(';
            if (pages) {
              galleyset::internal::showPageWidth(0, v.pageWidthSamples()[i].first, o);
            } else {
              platform::showsPrec(0, v.columnSamples()[i].first, o);
            }
            o += ',';
            // The parentheses and comma of the pair already delimit the view, so precedence 0 is
            // enough. A Column sampled at 10 may print as Column [(10,Cat Empty Line)].
            parts.sub(pages ? v.pageWidthSamples()[i].second : v.columnSamples()[i].second, 0);
            parts.lit(")");
          }
          parts.lit("]");
          break;
        }
        // Fail, Empty and Line have already returned above.
        default: break;
      }
    });
  }
};
