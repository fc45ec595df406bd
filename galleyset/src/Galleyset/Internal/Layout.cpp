// The layout algorithms (best fit and compact), the width tests and the
// plain renderer.
//
// Every stream element's rest is a lazy cell whose maker is a resumable
// state machine (`Stepper`): where it needs another cell first (a deferred
// document, a candidate's next element while a predicate reads it) it
// returns a wait on that cell instead of forcing it, so the evaluator makes
// the cells with an explicit stack and laying out uses bounded native stack
// however long the lines or the runs of line breaks are.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/text/utf8.hpp>

namespace galleyset::internal::raw {

namespace {

template <class T>
void release(std::shared_ptr<T>& r) noexcept {
  releaseIteratively(std::move(r));
}

// The work list: Cons (nesting level, document, rest) or UndoAnn (rest);
// null is Nil.
struct Pipe;
using PipeRef = std::shared_ptr<const Pipe>;
struct Pipe {
  bool undo;
  long long nest;
  DocRef doc;
  PipeRef rest;
  Pipe(bool u, long long i, DocRef d, PipeRef r) : undo(u), nest(i), doc(std::move(d)), rest(std::move(r)) {}
  ~Pipe() { release(rest); }
};
PipeRef cons(long long i, DocRef d, PipeRef rest) {
  return std::make_shared<const Pipe>(false, i, std::move(d), std::move(rest));
}
PipeRef undoAnn(PipeRef rest) { return std::make_shared<const Pipe>(true, 0, nullptr, std::move(rest)); }

const PairNode& pairOf(const DocRef& d) { return static_cast<const PairNode&>(*d); }

// A place in a walk over a document: the node at hand (null: the pipe's
// next entry comes next), its nesting level and the pipe.
struct Cursor {
  DocRef doc;
  long long nest = 0;
  PipeRef pipe;
};

// Takes the steps every walk over a document takes alike: the pipe's next
// entry, deferred nodes (or the wait for one), the first part of a Cat (the
// second goes on the pipe at the same nesting level), FlatAlt's default,
// a Nest's body (at a deeper level when `indent`; the compact layout indents
// nothing) and the documents of Column, WithPageWidth and Nesting at
// column `c` and page width `pw`. Stops on a Fail, Empty, Char, Text, Line,
// Union or Annotated node, or on no node when the pipe is empty or its next
// entry closes an annotation. With `overLeads` (for the width tests) it
// also stops on any node whose lead is known, which the tests pass over
// whole, and on functions, which are left to the layout so that each is
// called once.
std::optional<platform::LazyWait> advance(Cursor& at, long long c, const PageWidth& pw, bool indent,
                                          bool overLeads = false) {
  for (;;) {
    if (!at.doc) {
      if (!at.pipe || at.pipe->undo) return std::nullopt;
      at = Cursor{at.pipe->doc, at.pipe->nest, at.pipe->rest};
    }
    const DocNode& d = *at.doc;
    if (overLeads && (d.lead != Lead::Unknown || d.kind == DocKind::Column || d.kind == DocKind::WithPageWidth ||
                      d.kind == DocKind::Nesting))
      return std::nullopt;
    if (d.deferred) {
      const auto& lazy = static_cast<const DeferredNode&>(d).v;
      if (!lazy.isMade()) return platform::LazyWait(lazy);
      at.doc = lazy.get();
      continue;
    }
    switch (d.kind) {
      case DocKind::FlatAlt:
        at.doc = pairOf(at.doc).x;
        break;
      case DocKind::Cat:
        at.pipe = cons(at.nest, pairOf(at.doc).y, std::move(at.pipe));
        at.doc = pairOf(at.doc).x;
        break;
      case DocKind::Nest:
        if (indent) at.nest = wadd(at.nest, static_cast<const NestNode&>(d).i);
        at.doc = static_cast<const NestNode&>(d).x;
        break;
      case DocKind::Column:
        at.doc = static_cast<const IntFnNode&>(d).f(c);
        break;
      case DocKind::WithPageWidth:
        at.doc = static_cast<const PageFnNode&>(d).f(pw);
        break;
      case DocKind::Nesting:
        at.doc = static_cast<const IntFnNode&>(d).f(at.nest);
        break;
      default:
        return std::nullopt;
    }
  }
}

// The element of a Fail, Char or Text node at column `c`, its rest made by
// `rest(column after it)`; null for any other node.
template <class Rest>
StreamRef pieceElement(const DocNode& d, long long c, Rest&& rest) {
  switch (d.kind) {
    case DocKind::Fail:
      return sFail();
    case DocKind::Char:
      return sChar(static_cast<const CharNode&>(d).c, rest(wadd(c, 1)));
    case DocKind::Text: {
      const auto& t = static_cast<const TextNode&>(d);
      return sText(t.n, t.t, rest(wadd(c, t.n)));
    }
    default:
      return nullptr;
  }
}

enum class PredKind : std::uint8_t { Pretty, Smart, Unbounded, Custom };
struct Ctx {
  PredKind kind;
  // The page's line length and ribbon fraction (0 on an unbounded page).
  long long lineLength = 0;
  double ribbonFraction = 0;
  Predicate custom;
  PageWidth pw;
  // Where the pipe's end leads: absent at the end of the document; in a
  // candidate whose start a width test passed over, the rest of it.
  std::optional<StreamCell> tail;
};
using CtxRef = std::shared_ptr<const Ctx>;

StreamCell stepCell(const CtxRef& cx, long long l, long long c, Cursor at);

// A Union's choice, made as the predicate reads the first document (the
// candidate). The width tests of the pretty, smart and unbounded layouts
// first walk the candidate's document: a part whose lead (`DocNode::lead`)
// is known is passed over whole, so a test never descends into a long flat
// part just to learn that it is too wide, and may settle without laying
// anything out. From a part it cannot pass over the test reads the rest of
// the candidate's stream (from `candidateAt`); the candidate is then the
// parts passed over followed by that stream, which the reading has made in
// part already.
// Where the walk passed over single pieces only, reading the candidate from
// its start costs no more than the walk did: the reading then starts there.
struct Decision {
  enum Stage : std::uint8_t { Start, Walk, Read, ReadFallbackStart, Done };
  Stage stage = Start;
  bool verdict = false;
  Cursor walk;
  struct Passed {
    DocRef doc;  // null: an annotation's end
    long long nest;
  };
  std::vector<Passed> passed;  // in order
  long long passedWidth = 0;
  bool passedWhole = false;  // a part of more than one piece passed over
  // The two documents laid out from the Union (each made once), and where
  // the predicate's reading of each stands.
  std::optional<StreamCell> candidateCell, fallbackCell, candidateAt, fallbackAt;
  StreamRef start;  // where an unbounded reading began
  long long widthLeft = 0;     // on the line, after what was passed over or read
  long long widthAtStart = 0;  // at the Union
  long long minNest = 0;
  bool haveMin = false;
};

// Lays out from the state (L, C, cursor).
class Stepper {
 public:
  Stepper(CtxRef cx, long long l, long long c, Cursor at) : cx_(std::move(cx)), l_(l), c_(c), at_(std::move(at)) {}

  platform::LazyStep<StreamRef> operator()() {
    for (;;) {
      if (chosen_) {
        if (!chosen_->isMade()) return platform::LazyWait(*chosen_);
        return finish(chosen_->get());
      }
      if (dec_) {
        if (auto w = decide(*dec_)) return *w;
        chosen_ = dec_->verdict ? *dec_->candidateCell : fallback(*dec_);
        dec_.reset();
        at_ = {};
        continue;
      }
      if (auto w = advance(at_, c_, cx_->pw, true)) return *w;
      if (!at_.doc) {
        if (at_.pipe) return finish(sAnnPop(stepCell(cx_, l_, c_, Cursor{nullptr, 0, at_.pipe->rest})));
        if (!cx_->tail) return finish(sEmpty());
        chosen_ = cx_->tail;
        continue;
      }
      const DocNode& d = *at_.doc;
      if (StreamRef e = pieceElement(d, c_, [this](long long c) { return next(c); })) return finish(std::move(e));
      switch (d.kind) {
        case DocKind::Line:
          pending_.push_back(at_.nest);
          l_ = at_.nest;
          c_ = at_.nest;
          at_.doc = nullptr;
          break;
        case DocKind::Union:
          dec_ = std::make_shared<Decision>();
          break;
        case DocKind::Annotated: {
          const auto& a = static_cast<const AnnNode&>(d);
          return finish(sAnnPush(a.a, stepCell(cx_, l_, c_, Cursor{a.x, at_.nest, undoAnn(at_.pipe)})));
        }
        default:  // Empty
          at_.doc = nullptr;
          break;
      }
    }
  }

 private:
  using Step = platform::LazyStep<StreamRef>;

  StreamCell next(long long c) const { return stepCell(cx_, l_, c, Cursor{nullptr, 0, at_.pipe}); }

  // The element e preceded by the line breaks met before it: a break
  // followed by the end or by another break has no indentation.
  Step finish(StreamRef e) {
    for (std::size_t k = pending_.size(); k-- > 0;) {
      const bool bare = e->kind == StreamKind::SEmpty || e->kind == StreamKind::SLine;
      e = sLine(bare ? 0 : pending_[k], StreamCell::ready(std::move(e)));
    }
    return Step(std::in_place_index<0>, std::move(e));
  }

  // The Union's documents, laid out from here (at_ stays on the Union while
  // the choice is made).
  Cursor branch(bool first) const { return Cursor{first ? pairOf(at_.doc).x : pairOf(at_.doc).y, at_.nest, at_.pipe}; }

  StreamCell fallback(Decision& dc) {
    if (!dc.fallbackCell) dc.fallbackCell = stepCell(cx_, l_, c_, branch(false));
    return *dc.fallbackCell;
  }

  // Runs the choice; returns a wait when a cell must be made first, else
  // leaves the verdict (and, when it is the candidate, the candidate) in dc.
  std::optional<Step> decide(Decision& dc) {
    const Ctx& cx = *cx_;
    for (;;) {
      switch (dc.stage) {
        case Decision::Start:
          if (cx.kind == PredKind::Custom) {
            dc.candidateCell = stepCell(cx_, l_, c_, branch(true));
            dc.stage = Decision::Read;
            break;
          }
          if (cx.kind != PredKind::Unbounded) {
            dc.widthLeft = remainingWidth(cx.lineLength, cx.ribbonFraction, l_, c_);
            if (dc.widthLeft < 0) return settle(dc, false);
            dc.widthAtStart = dc.widthLeft;
          }
          dc.walk = branch(true);
          dc.stage = Decision::Walk;
          break;
        case Decision::Walk:
          if (auto w = walk(dc)) return w;
          break;
        case Decision::Read:
        case Decision::ReadFallbackStart:
          if (cx.kind == PredKind::Custom) return custom(dc);
          return read(dc);
        case Decision::Done:
          return std::nullopt;
      }
      if (dc.stage == Decision::Done) return std::nullopt;
    }
  }

  std::optional<Step> settle(Decision& dc, bool v) {
    dc.verdict = v;
    if (v && !dc.candidateCell) dc.candidateCell = candidate(dc);
    dc.stage = Decision::Done;
    return std::nullopt;
  }

  // The candidate, and in dc.candidateAt where its reading goes on: the
  // entries the walk passed over, then its stream from where the walk
  // stands; or, when it passed over single pieces only, its stream from the
  // start.
  StreamCell candidate(Decision& dc) {
    if (!dc.passedWhole) {
      dc.candidateAt = stepCell(cx_, l_, c_, branch(true));
      dc.widthLeft = dc.widthAtStart;
      return *dc.candidateAt;
    }
    dc.candidateAt = stepCell(cx_, l_, wadd(c_, dc.passedWidth), dc.walk);
    PipeRef passed;
    for (std::size_t k = dc.passed.size(); k-- > 0;) {
      const Decision::Passed& e = dc.passed[k];
      passed = e.doc ? cons(e.nest, e.doc, std::move(passed)) : undoAnn(std::move(passed));
    }
    auto withTail = std::make_shared<Ctx>(*cx_);
    withTail->tail = dc.candidateAt;
    return stepCell(withTail, l_, c_, Cursor{nullptr, 0, std::move(passed)});
  }

  // Passes over the candidate's parts whose lead is known; returns a wait,
  // or leaves the verdict or the stage Read.
  std::optional<Step> walk(Decision& dc) {
    const Ctx& cx = *cx_;
    for (;;) {
      Cursor& at = dc.walk;
      if (auto w = advance(at, wadd(c_, dc.passedWidth), cx.pw, true, true)) return Step(*w);
      if (!at.doc && at.pipe) {  // an annotation closes: no width
        dc.passed.push_back({nullptr, 0});
        at.pipe = at.pipe->rest;
        continue;
      }
      if (!at.doc && !cx.tail) return settle(dc, true);  // the document ends on this line
      const Lead lead = at.doc ? at.doc->lead : Lead::Unknown;
      if (lead == Lead::Fail) return settle(dc, false);
      if (lead == Lead::Unknown || (lead == Lead::Line && cx.kind == PredKind::Smart)) {
        // The smart test reads on past the line break.
        if (lead == Lead::Line && wsub(dc.widthLeft, at.doc->leadWidth) < 0) return settle(dc, false);
        dc.candidateCell = candidate(dc);
        dc.stage = Decision::Read;
        return std::nullopt;
      }
      const long long left = cx.kind == PredKind::Unbounded ? 0 : wsub(dc.widthLeft, at.doc->leadWidth);
      if (left < 0) return settle(dc, false);
      if (lead == Lead::Line) return settle(dc, true);
      dc.widthLeft = left;
      dc.passedWidth = wadd(dc.passedWidth, at.doc->leadWidth);
      if (at.doc->kind != DocKind::Empty) dc.passed.push_back({at.doc, at.nest});
      if (at.doc->kind != DocKind::Char && at.doc->kind != DocKind::Text && at.doc->kind != DocKind::Empty)
        dc.passedWhole = true;
      at.doc = nullptr;
    }
  }

  std::optional<Step> custom(Decision& dc) {
    if (!dc.candidateCell->isMade()) return Step(platform::LazyWait(*dc.candidateCell));
    StreamCell f = fallback(dc);
    LeadFn lead = [f]() { return leadingLineIndentation(f.get()); };
    return settle(dc, cx_->custom(l_, c_, lead, dc.candidateCell->get()));
  }

  // Reads the candidate's stream from dc.candidateAt as the predicate requires.
  std::optional<Step> read(Decision& dc) {
    const Ctx& cx = *cx_;
    for (;;) {
      if (dc.stage == Decision::ReadFallbackStart) {  // the smart predicate's look at the fallback's start
        if (!dc.fallbackAt->isMade()) return Step(platform::LazyWait(*dc.fallbackAt));
        StreamRef s = dc.fallbackAt->get();
        if (s->kind == StreamKind::SAnnPush || s->kind == StreamKind::SAnnPop) {
          dc.fallbackAt = *s->rest;
          continue;
        }
        dc.minNest = (s->kind == StreamKind::SLine && s->n < c_) ? s->n : c_;
        dc.haveMin = true;
        dc.stage = Decision::Read;
      }
      if (!dc.candidateAt->isMade()) return Step(platform::LazyWait(*dc.candidateAt));
      StreamRef s = dc.candidateAt->get();
      if (cx.kind == PredKind::Unbounded) {
        if (!dc.start) dc.start = s;
        const std::uint8_t known = s->firstLineFails.load(std::memory_order_relaxed);
        if (known != 0 || s->kind == StreamKind::SFail || s->kind == StreamKind::SEmpty ||
            s->kind == StreamKind::SLine) {
          const bool ok = known != 0 ? known == 2 : s->kind != StreamKind::SFail;
          dc.start->firstLineFails.store(ok ? 2 : 1, std::memory_order_relaxed);
          return settle(dc, ok);
        }
        dc.candidateAt = *s->rest;
        continue;
      }
      switch (s->kind) {
        case StreamKind::SFail:
          return settle(dc, false);
        case StreamKind::SEmpty:
          return settle(dc, true);
        case StreamKind::SChar:
          dc.widthLeft = wsub(dc.widthLeft, 1);
          break;
        case StreamKind::SText:
          dc.widthLeft = wsub(dc.widthLeft, s->n);
          break;
        case StreamKind::SLine:
          if (cx.kind != PredKind::Smart) return settle(dc, true);
          if (!dc.haveMin) {
            dc.fallbackAt = fallback(dc);
            dc.stage = Decision::ReadFallbackStart;
            continue;
          }
          if (dc.minNest < s->n) {
            dc.widthLeft = wsub(cx.lineLength, s->n);
            break;
          }
          return settle(dc, true);
        case StreamKind::SAnnPush:
        case StreamKind::SAnnPop:
          break;
      }
      if (dc.widthLeft < 0) return settle(dc, false);
      dc.candidateAt = *s->rest;
    }
  }

  CtxRef cx_;
  long long l_, c_;
  Cursor at_;
  std::vector<long long> pending_;
  std::optional<StreamCell> chosen_;
  std::shared_ptr<Decision> dec_;  // while a Union's choice is made
};

StreamCell stepCell(const CtxRef& cx, long long l, long long c, Cursor at) {
  return StreamCell::resumable(Stepper(cx, l, c, std::move(at)));
}

// Lays out d with the predicate `kind` (the unbounded one on an unbounded
// page, unless the predicate is the caller's).
StreamRef start(PredKind kind, const PageWidth& pw, const DocRef& d, Predicate custom = {}) {
  auto cx = std::make_shared<Ctx>(Ctx{kind, 0, 0, std::move(custom), pw, std::nullopt});
  if (const AvailablePerLine* a = pw.available()) {
    cx->lineLength = a->lineLength;
    cx->ribbonFraction = a->ribbonFraction;
  } else if (kind != PredKind::Custom) {
    cx->kind = PredKind::Unbounded;
  }
  return stepCell(cx, 0, 0, Cursor{d, 0, nullptr}).get();
}

// The compact layout: fallbacks, default documents, no indentation, no
// annotations.
class CompactStepper {
 public:
  CompactStepper(long long c, Cursor at) : c_(c), at_(std::move(at)) {}

  platform::LazyStep<StreamRef> operator()() {
    static const PageWidth unbounded{Unbounded{}};
    for (;;) {
      if (auto w = advance(at_, c_, unbounded, false)) return *w;
      if (!at_.doc) return done(sEmpty());  // the compact pipe holds no annotation ends
      const DocNode& d = *at_.doc;
      if (StreamRef e = pieceElement(d, c_, [this](long long c) { return cell(c); })) return done(std::move(e));
      switch (d.kind) {
        case DocKind::Line:
          return done(sLine(0, cell(0)));
        case DocKind::Union:
          at_.doc = pairOf(at_.doc).y;
          break;
        case DocKind::Annotated:
          at_.doc = static_cast<const AnnNode&>(d).x;
          break;
        default:  // Empty
          at_.doc = nullptr;
          break;
      }
    }
  }

 private:
  static platform::LazyStep<StreamRef> done(StreamRef s) {
    return platform::LazyStep<StreamRef>(std::in_place_index<0>, std::move(s));
  }
  StreamCell cell(long long c) const { return StreamCell::resumable(CompactStepper(c, Cursor{nullptr, 0, at_.pipe})); }

  long long c_;
  Cursor at_;
};

}  // namespace

StreamRef layoutBestFit(Predicate p, const PageWidth& pw, const DocRef& d) {
  return start(PredKind::Custom, pw, d, std::move(p));
}

StreamRef layoutPretty(const LayoutOptions& o, const DocRef& d) { return start(PredKind::Pretty, o.layoutPageWidth, d); }

StreamRef layoutSmart(const LayoutOptions& o, const DocRef& d) { return start(PredKind::Smart, o.layoutPageWidth, d); }

StreamRef layoutCompact(const DocRef& d) { return StreamCell::resumable(CompactStepper(0, Cursor{d, 0, nullptr})).get(); }

bool fits(long long n, StreamRef s) {
  for (;;) {
    if (n < 0) return false;
    switch (s->kind) {
      case StreamKind::SFail:
        return false;
      case StreamKind::SEmpty:
      case StreamKind::SLine:
        return true;
      case StreamKind::SChar:
        n = wsub(n, 1);
        break;
      case StreamKind::SText:
        n = wsub(n, s->n);
        break;
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop:
        break;
    }
    s = s->rest->get();
  }
}

bool firstLineFails(StreamRef s) {
  for (;;) {
    if (const std::uint8_t known = s->firstLineFails.load(std::memory_order_relaxed)) return known == 1;
    switch (s->kind) {
      case StreamKind::SFail:
        return true;
      case StreamKind::SEmpty:
      case StreamKind::SLine:
        return false;
      default:
        break;
    }
    s = s->rest->get();
  }
}

std::optional<long long> leadingLineIndentation(StreamRef s) {
  while (s->kind == StreamKind::SAnnPush || s->kind == StreamKind::SAnnPop) s = s->rest->get();
  if (s->kind == StreamKind::SLine) return s->n;
  return std::nullopt;
}

void renderShowS(StreamRef s, std::string& out) {
  for (;;) {
    switch (s->kind) {
      case StreamKind::SFail:
        panicUncaughtFail();
      case StreamKind::SEmpty:
        return;
      case StreamKind::SChar:
        platform::utf8::append(out, s->c);
        break;
      case StreamKind::SText:
        out += s->t.view();
        break;
      case StreamKind::SLine:
        out += '\n';
        if (s->n > 0) out.append(static_cast<std::size_t>(s->n), ' ');
        break;
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop:
        break;
    }
    s = s->rest->get();
  }
}

}  // namespace galleyset::internal::raw
