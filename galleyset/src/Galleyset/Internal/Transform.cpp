// Transforms of laid-out streams (annotation changes, trailing-whitespace
// removal) and the fusion of adjacent text in documents.
//
// Each stream transform produces its output on demand: an output element's
// rest is a resumable cell that waits on the input's cells instead of
// forcing them, so runs of skipped elements and long streams take bounded
// native stack.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/text/utf8.hpp>

#include <optional>

namespace galleyset::internal::raw {

namespace {

using Step = platform::LazyStep<StreamRef>;
Step value(StreamRef s) { return Step(std::in_place_index<0>, std::move(s)); }

// A copy of a character, text or line element with another rest.
StreamRef copyWithRest(const StreamNode& s, StreamCell rest) {
  switch (s.kind) {
    case StreamKind::SChar:
      return sChar(s.c, std::move(rest));
    case StreamKind::SText:
      return sText(s.n, s.t, std::move(rest));
    case StreamKind::SLine:
      return sLine(s.n, std::move(rest));
    case StreamKind::SAnnPop:
      return sAnnPop(std::move(rest));
    default:
      return sAnnPush(s.a, std::move(rest));
  }
}

// A cell made on demand from the input cell `in`: next(element, cur) takes
// each made input element in turn and gives the output step, or nothing
// once it has moved cur on past the element; an unmade input is waited on.
template <class Next>
StreamCell pullCell(StreamCell in, Next next) {
  return StreamCell::resumable([cur = std::move(in), next = std::move(next)]() mutable -> Step {
    for (;;) {
      if (!cur.isMade()) return platform::LazyWait(cur);
      StreamRef s = cur.get();
      if (std::optional<Step> out = next(s, cur)) return std::move(*out);
    }
  });
}

// ---- reAnnotateS

using ReRef = std::shared_ptr<const ReFn>;

StreamCell reCell(const ReRef& f, StreamCell in);

StreamRef reNode(const ReRef& f, const StreamRef& s) {
  switch (s->kind) {
    case StreamKind::SFail:
    case StreamKind::SEmpty:
      return s;
    case StreamKind::SAnnPush:
      return sAnnPush((*f)(s->a), reCell(f, *s->rest));
    default:
      return copyWithRest(*s, reCell(f, *s->rest));
  }
}

StreamCell reCell(const ReRef& f, StreamCell in) {
  return StreamCell::after(std::move(in), [f](const StreamRef& s) { return reNode(f, s); });
}

// ---- unAnnotateS

StreamCell unAnnCell(StreamCell in) {
  return pullCell(std::move(in), [](const StreamRef& s, StreamCell& cur) -> std::optional<Step> {
    switch (s->kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty:
        return value(s);
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop:
        cur = *s->rest;
        return std::nullopt;
      default:
        return value(copyWithRest(*s, unAnnCell(*s->rest)));
    }
  });
}

// ---- alterAnnotationsS: one marker per open region, whether its start
// was dropped.

struct Marks;
using MarksRef = std::shared_ptr<const Marks>;
struct Marks {
  bool remove;
  MarksRef next;
  Marks(bool r, MarksRef n) : remove(r), next(std::move(n)) {}
  ~Marks() { releaseIteratively(std::move(next)); }
};

using AlterSRef = std::shared_ptr<const AlterSFn>;

StreamCell alterCell(AlterSRef f, StreamCell in, MarksRef marks) {
  return pullCell(std::move(in), [f = std::move(f), marks = std::move(marks)](
                                     const StreamRef& s, StreamCell& cur) mutable -> std::optional<Step> {
    switch (s->kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty:
        return value(s);
      case StreamKind::SChar:
      case StreamKind::SText:
      case StreamKind::SLine:
        return value(copyWithRest(*s, alterCell(f, *s->rest, marks)));
      case StreamKind::SAnnPush: {
        std::optional<AnnBox> b = (*f)(s->a);
        if (!b) {
          marks = std::make_shared<const Marks>(true, marks);
          cur = *s->rest;
          return std::nullopt;
        }
        return value(sAnnPush(std::move(*b), alterCell(f, *s->rest, std::make_shared<const Marks>(false, marks))));
      }
      case StreamKind::SAnnPop: {
        if (!marks) panicPeekedEmpty();
        const bool removed = marks->remove;
        MarksRef below = marks->next;
        if (removed) {
          marks = std::move(below);
          cur = *s->rest;
          return std::nullopt;
        }
        return value(sAnnPop(alterCell(f, *s->rest, std::move(below))));
      }
    }
    return std::nullopt;
  });
}

// ---- removeTrailingWhitespace

struct Strip {
  bool inAnnotation = false;
  long long depth = 0;              // AnnotationLevel
  std::vector<long long> lines;     // RecordedWhitespace: withheld breaks, oldest first
  long long spaces = 0;             // and the spaces since the newest
};

StreamCell stripCell(StreamCell in, Strip st);

// The withheld breaks and spaces, then `next`.
StreamRef releaseWithheld(const Strip& st, StreamRef next) {
  if (st.lines.empty()) {
    if (st.spaces == 0) return next;
    if (st.spaces == 1) return sChar(U' ', StreamCell::ready(std::move(next)));
    return sText(st.spaces, textSpaces(st.spaces), StreamCell::ready(std::move(next)));
  }
  next = sLine(wadd(st.lines.back(), st.spaces), StreamCell::ready(std::move(next)));
  for (std::size_t k = st.lines.size() - 1; k-- > 0;) next = sLine(0, StreamCell::ready(std::move(next)));
  return next;
}

StreamCell stripCell(StreamCell in, Strip st) {
  return pullCell(std::move(in),
                  [st = std::move(st)](const StreamRef& s, StreamCell& cur) mutable -> std::optional<Step> {
    if (st.inAnnotation) {
      Strip next = st;
      switch (s->kind) {
        case StreamKind::SFail:
        case StreamKind::SEmpty:
          return value(s);
        case StreamKind::SAnnPush:
          next.depth = wadd(st.depth, 1);
          break;
        case StreamKind::SAnnPop:
          if (st.depth < 2)
            next = Strip{};
          else
            next.depth = st.depth - 1;
          break;
        default:
          break;
      }
      return value(copyWithRest(*s, stripCell(*s->rest, std::move(next))));
    }
    switch (s->kind) {
      case StreamKind::SFail:
        return value(s);
      case StreamKind::SEmpty: {
        StreamRef out = s;
        for (std::size_t k = st.lines.size(); k-- > 0;) out = sLine(0, StreamCell::ready(std::move(out)));
        return value(out);
      }
      case StreamKind::SChar:
        if (s->c == U' ') {
          st.spaces = wadd(st.spaces, 1);
          cur = *s->rest;
          return std::nullopt;
        }
        return value(releaseWithheld(st, sChar(s->c, stripCell(*s->rest, Strip{}))));
      case StreamKind::SText: {
        const std::string_view v = s->t.view();
        std::size_t end = v.size();
        while (end > 0 && v[end - 1] == ' ') --end;
        if (end == 0) {
          st.spaces = wadd(st.spaces, s->n);
          cur = *s->rest;
          return std::nullopt;
        }
        platform::Text kept = s->t.sliceBytes(0, end);
        const long long k = static_cast<long long>(kept.length());
        Strip after;
        after.spaces = wsub(s->n, k);
        return value(releaseWithheld(st, sText(k, std::move(kept), stripCell(*s->rest, std::move(after)))));
      }
      case StreamKind::SLine:
        st.lines.push_back(s->n);
        st.spaces = 0;
        cur = *s->rest;
        return std::nullopt;
      case StreamKind::SAnnPush: {
        Strip after;
        after.inAnnotation = true;
        after.depth = 1;
        return value(releaseWithheld(st, sAnnPush(s->a, stripCell(*s->rest, std::move(after)))));
      }
      case StreamKind::SAnnPop:
        throw FatalError("Tried skipping spaces in unannotated data! Please report this as a bug in 'galleyset'.");
    }
    return std::nullopt;
  });
}

// ---- fuse

bool isPiece(const DocRef& d) { return d->kind == DocKind::Char || d->kind == DocKind::Text; }

// Adjacent pieces fused into one text, written once however many there are.
class Run {
 public:
  void add(const DocNode& d) {
    if (d.kind == DocKind::Char) {
      platform::utf8::append(bytes_, static_cast<const CharNode&>(d).c);
      n_ = wadd(n_, 1);
    } else {
      const auto& t = static_cast<const TextNode&>(d);
      bytes_ += t.t.view();
      n_ = wadd(n_, t.n);
    }
  }
  DocRef doc() { return textDoc(n_, platform::Text::unchecked(platform::Bytes::adopt(std::move(bytes_)))); }

 private:
  std::string bytes_;
  long long n_ = 0;
};

// The head of `d` if d is a Cat whose first part is a piece.
DocRef pieceHead(const DocRef& d) {
  if (d->kind != DocKind::Cat) return nullptr;
  DocRef h = resolve(static_cast<const PairNode&>(*d).x);
  return isPiece(h) ? h : nullptr;
}

DocRef fuseNode(FusionDepth p, DocRef d);
DocRef lazyFuse(FusionDepth p, const DocRef& x);

// Piece x before y (resolved), where y is a piece or a Cat whose first part
// is one: x, then the pieces that open y's run of Cats, as one text, before
// the rest fused.
DocRef fuseRight(FusionDepth p, const DocRef& x, DocRef y) {
  Run run;
  run.add(*x);
  for (;;) {
    if (isPiece(y)) {
      run.add(*y);
      return run.doc();
    }
    DocRef h = pieceHead(y);
    if (!h) return catDoc(run.doc(), lazyFuse(p, y));
    run.add(*h);
    y = resolve(static_cast<const PairNode&>(*y).y);
    if (y->kind == DocKind::Empty) return run.doc();
  }
}

// x (resolved) is a Cat whose second part is a piece; y (resolved, not
// Empty) follows. Each piece on x's right spine is fused, from the right,
// with what follows it; returns the Cat of what is left of x and that. Once
// what follows is a piece, or a piece before a line break or failure, every
// further step only writes the next piece before that piece: the pieces
// are then gathered and written once.
DocRef fuseLeft(FusionDepth p, DocRef x, DocRef y) {
  std::vector<DocRef> pieces;  // right to left
  for (;;) {
    const auto& c = static_cast<const PairNode&>(*x);
    DocRef piece = resolve(c.y);
    if (!isPiece(piece)) break;
    pieces.push_back(std::move(piece));
    x = resolve(c.x);
    if (x->kind != DocKind::Cat) break;
  }
  std::size_t k = 0;
  for (; k < pieces.size(); ++k) {
    DocRef h = isPiece(y) ? y : pieceHead(y);
    if (h && h != y) {
      const DocRef& t = static_cast<const PairNode&>(*y).y;
      if (t->deferred || (t->kind != DocKind::Line && t->kind != DocKind::Fail)) h = nullptr;
    }
    if (h) {
      Run run;
      for (std::size_t j = pieces.size(); j-- > k;) run.add(*pieces[j]);
      run.add(*h);
      y = h == y ? run.doc() : catDoc(run.doc(), static_cast<const PairNode&>(*y).y);
      break;
    }
    y = fuseNode(p, catDoc(pieces[k], y));
  }
  return catDoc(std::move(x), std::move(y));
}

DocRef lazyFuse(FusionDepth p, const DocRef& x) {
  if (!x->deferred && (x->kind == DocKind::Fail || x->kind == DocKind::Empty || x->kind == DocKind::Line ||
                       isPiece(x)))
    return x;
  return deferredDoc(platform::Lazy<DocRef>([p, x] { return fuseNode(p, x); }));
}

DocRef fuseNode(FusionDepth p, DocRef d) {
  for (;;) {
    d = resolve(std::move(d));
    switch (d->kind) {
      case DocKind::Cat: {
        const auto& c = static_cast<const PairNode&>(*d);
        DocRef x = resolve(c.x);
        if (x->kind == DocKind::Empty) {
          d = c.y;
          continue;
        }
        DocRef y = resolve(c.y);
        if (y->kind == DocKind::Empty) {
          d = x;
          continue;
        }
        if (isPiece(x) && (isPiece(y) || pieceHead(y))) return fuseRight(p, x, std::move(y));
        if (x->kind == DocKind::Cat && isPiece(resolve(static_cast<const PairNode&>(*x).y))) {
          d = fuseLeft(p, x, y);
          continue;
        }
        return catDoc(lazyFuse(p, x), lazyFuse(p, y));
      }
      case DocKind::Nest: {
        long long i = static_cast<const NestNode&>(*d).i;
        DocRef x = static_cast<const NestNode&>(*d).x;
        for (;;) {
          DocRef xr = resolve(x);
          if (isPiece(xr)) return xr;
          if (xr->kind == DocKind::Empty) return xr;
          if (xr->kind == DocKind::Nest) {
            i = wadd(i, static_cast<const NestNode&>(*xr).i);
            x = static_cast<const NestNode&>(*xr).x;
            continue;
          }
          x = xr;
          break;
        }
        if (i == 0) {
          d = x;
          continue;
        }
        return nestDoc(i, lazyFuse(p, x));
      }
      case DocKind::Annotated:
        return annotatedDoc(static_cast<const AnnNode&>(*d).a, lazyFuse(p, static_cast<const AnnNode&>(*d).x));
      case DocKind::FlatAlt:
      case DocKind::Union: {
        const auto& u = static_cast<const PairNode&>(*d);
        return std::make_shared<const PairNode>(d->kind, lazyFuse(p, u.x), lazyFuse(p, u.y));
      }
      case DocKind::Column:
      case DocKind::Nesting: {
        if (p == FusionDepth::Shallow) return d;
        IntFn f = static_cast<const IntFnNode&>(*d).f;
        return std::make_shared<const IntFnNode>(d->kind, [p, f](long long v) { return fuseNode(p, f(v)); });
      }
      case DocKind::WithPageWidth: {
        if (p == FusionDepth::Shallow) return d;
        PageFn f = static_cast<const PageFnNode&>(*d).f;
        return withPageWidthDoc([p, f](const PageWidth& w) { return fuseNode(p, f(w)); });
      }
      default:
        return d;
    }
  }
}

}  // namespace

StreamRef reAnnotateS(ReFn f, const StreamRef& s) { return reNode(std::make_shared<const ReFn>(std::move(f)), s); }

StreamRef unAnnotateS(const StreamRef& s) { return unAnnCell(StreamCell::ready(s)).get(); }

StreamRef alterAnnotationsS(AlterSFn f, const StreamRef& s) {
  return alterCell(std::make_shared<const AlterSFn>(std::move(f)), StreamCell::ready(s), nullptr).get();
}

StreamRef removeTrailingWhitespace(const StreamRef& s) { return stripCell(StreamCell::ready(s), Strip{}).get(); }

DocRef fuse(FusionDepth depth, const DocRef& d) { return fuseNode(depth, d); }

}  // namespace galleyset::internal::raw
