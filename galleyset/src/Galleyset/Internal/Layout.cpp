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

#include <platform/utf8.hpp>

namespace galleyset::internal::raw {

namespace {

long long wadd(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b));
}
long long wsub(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b));
}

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

enum class PredKind : std::uint8_t { Pretty, Smart, Unbounded, Custom };
struct Ctx {
  PredKind kind;
  long long w = 0;
  double r = 0;
  Predicate custom;
  PageWidth pw;
};
using CtxRef = std::shared_ptr<const Ctx>;

StreamCell stepCell(const CtxRef& cx, long long l, long long c, bool hasCur, long long ci, DocRef cd, PipeRef pipe);

// Lays out from the state (L, C, current entry, pipeline).
class Stepper {
 public:
  Stepper(CtxRef cx, long long l, long long c, bool hasCur, long long ci, DocRef cd, PipeRef pipe)
      : cx_(std::move(cx)), l_(l), c_(c), hasCur_(hasCur), ci_(ci), cd_(std::move(cd)), pipe_(std::move(pipe)) {}

  platform::LazyStep<StreamRef> operator()() {
    for (;;) {
      if (chosen_) {
        if (!chosen_->isMade()) return platform::LazyWait(*chosen_);
        return finish(chosen_->get());
      }
      if (deciding_) {
        std::optional<bool> verdict;
        if (auto w = decide(verdict)) return *w;
        chosen_ = *verdict ? *p_ : fallback();
        deciding_ = false;
        continue;
      }
      if (!hasCur_) {
        if (!pipe_) return finish(sEmpty());
        if (pipe_->undo) return finish(sAnnPop(stepCell(cx_, l_, c_, false, 0, nullptr, pipe_->rest)));
        ci_ = pipe_->nest;
        cd_ = pipe_->doc;
        pipe_ = pipe_->rest;
        hasCur_ = true;
      }
      if (cd_->deferred) {
        const auto& lazy = static_cast<const DeferredNode&>(*cd_).v;
        if (!lazy.isMade()) return platform::LazyWait(lazy);
        cd_ = lazy.get();
        continue;
      }
      switch (cd_->kind) {
        case DocKind::Fail:
          return finish(sFail());
        case DocKind::Empty:
          hasCur_ = false;
          break;
        case DocKind::Char:
          return finish(sChar(static_cast<const CharNode&>(*cd_).c,
                              stepCell(cx_, l_, wadd(c_, 1), false, 0, nullptr, pipe_)));
        case DocKind::Text: {
          const auto& t = static_cast<const TextNode&>(*cd_);
          return finish(sText(t.n, t.t, stepCell(cx_, l_, wadd(c_, t.n), false, 0, nullptr, pipe_)));
        }
        case DocKind::Line:
          pending_.push_back(ci_);
          l_ = ci_;
          c_ = ci_;
          hasCur_ = false;
          break;
        case DocKind::FlatAlt:
          cd_ = pairOf(cd_).x;
          break;
        case DocKind::Cat:
          pipe_ = cons(ci_, pairOf(cd_).y, pipe_);
          cd_ = pairOf(cd_).x;
          break;
        case DocKind::Nest: {
          const auto& n = static_cast<const NestNode&>(*cd_);
          ci_ = wadd(ci_, n.i);
          cd_ = n.x;
          break;
        }
        case DocKind::Union:
          p_ = stepCell(cx_, l_, c_, true, ci_, pairOf(cd_).x, pipe_);
          fDoc_ = pairOf(cd_).y;
          deciding_ = true;
          stage_ = 0;
          break;
        case DocKind::Column:
          cd_ = static_cast<const IntFnNode&>(*cd_).f(c_);
          break;
        case DocKind::WithPageWidth:
          cd_ = static_cast<const PageFnNode&>(*cd_).f(cx_->pw);
          break;
        case DocKind::Nesting:
          cd_ = static_cast<const IntFnNode&>(*cd_).f(ci_);
          break;
        case DocKind::Annotated: {
          const auto& a = static_cast<const AnnNode&>(*cd_);
          return finish(sAnnPush(a.a, stepCell(cx_, l_, c_, true, ci_, a.x, undoAnn(pipe_))));
        }
      }
    }
  }

 private:
  // The element e preceded by the line breaks met before it: a break
  // followed by the end or by another break has no indentation.
  platform::LazyStep<StreamRef> finish(StreamRef e) {
    for (std::size_t k = pending_.size(); k-- > 0;) {
      const bool bare = e->kind == StreamKind::SEmpty || e->kind == StreamKind::SLine;
      e = sLine(bare ? 0 : pending_[k], StreamCell::ready(std::move(e)));
    }
    return platform::LazyStep<StreamRef>(std::in_place_index<0>, std::move(e));
  }

  StreamCell fallback() {
    if (!f_) f_ = stepCell(cx_, l_, c_, true, ci_, fDoc_, pipe_);
    return *f_;
  }

  // Reads the candidate as the predicate requires; returns a wait when a
  // cell must be made first, else sets the verdict.
  std::optional<platform::LazyStep<StreamRef>> decide(std::optional<bool>& verdict) {
    const Ctx& cx = *cx_;
    if (cx.kind == PredKind::Custom) {
      if (!p_->isMade()) return platform::LazyStep<StreamRef>(platform::LazyWait(*p_));
      StreamCell f = fallback();
      LeadFn lead = [f]() { return leadingLineIndentation(f.get()); };
      verdict = cx.custom(l_, c_, lead, p_->get());
      return std::nullopt;
    }
    if (stage_ == 0) {
      if (cx.kind != PredKind::Unbounded) {
        n_ = remainingWidth(cx.w, cx.r, l_, c_);
        if (n_ < 0) {
          verdict = false;
          return std::nullopt;
        }
      }
      cur_ = *p_;
      stage_ = 1;
    }
    for (;;) {
      if (stage_ == 2) {  // the smart predicate's look at the fallback's start
        if (!fcur_->isMade()) return platform::LazyStep<StreamRef>(platform::LazyWait(*fcur_));
        StreamRef s = fcur_->get();
        if (s->kind == StreamKind::SAnnPush || s->kind == StreamKind::SAnnPop) {
          fcur_ = *s->rest;
          continue;
        }
        minNest_ = (s->kind == StreamKind::SLine && s->n < c_) ? s->n : c_;
        haveMin_ = true;
        stage_ = 1;
      }
      if (!cur_->isMade()) return platform::LazyStep<StreamRef>(platform::LazyWait(*cur_));
      StreamRef s = cur_->get();
      if (cx.kind == PredKind::Unbounded) {
        if (!start_) start_ = s;
        const std::uint8_t known = s->firstLineFails.load(std::memory_order_relaxed);
        if (known != 0 || s->kind == StreamKind::SFail || s->kind == StreamKind::SEmpty ||
            s->kind == StreamKind::SLine) {
          const bool ok = known != 0 ? known == 2 : s->kind != StreamKind::SFail;
          start_->firstLineFails.store(ok ? 2 : 1, std::memory_order_relaxed);
          verdict = ok;
          return std::nullopt;
        }
        cur_ = *s->rest;
        continue;
      }
      switch (s->kind) {
        case StreamKind::SFail:
          verdict = false;
          return std::nullopt;
        case StreamKind::SEmpty:
          verdict = true;
          return std::nullopt;
        case StreamKind::SChar:
          n_ = wsub(n_, 1);
          break;
        case StreamKind::SText:
          n_ = wsub(n_, s->n);
          break;
        case StreamKind::SLine:
          if (cx.kind != PredKind::Smart) {
            verdict = true;
            return std::nullopt;
          }
          if (!haveMin_) {
            fcur_ = fallback();
            stage_ = 2;
            continue;
          }
          if (minNest_ < s->n) {
            n_ = wsub(cx.w, s->n);
            break;
          }
          verdict = true;
          return std::nullopt;
        case StreamKind::SAnnPush:
        case StreamKind::SAnnPop:
          break;
      }
      if (cx.kind != PredKind::Unbounded && n_ < 0) {
        verdict = false;
        return std::nullopt;
      }
      cur_ = *s->rest;
    }
  }

  CtxRef cx_;
  long long l_, c_;
  bool hasCur_;
  long long ci_;
  DocRef cd_;
  PipeRef pipe_;
  std::vector<long long> pending_;
  // At a Union: the candidates and the predicate's progress.
  bool deciding_ = false;
  int stage_ = 0;
  std::optional<StreamCell> p_, f_, chosen_, cur_, fcur_;
  DocRef fDoc_;
  StreamRef start_;  // where an unbounded decision began reading
  long long n_ = 0;
  long long minNest_ = 0;
  bool haveMin_ = false;
};

StreamCell stepCell(const CtxRef& cx, long long l, long long c, bool hasCur, long long ci, DocRef cd, PipeRef pipe) {
  return StreamCell::resumable(Stepper(cx, l, c, hasCur, ci, std::move(cd), std::move(pipe)));
}

StreamRef start(Ctx cx, const DocRef& d) {
  auto ref = std::make_shared<const Ctx>(std::move(cx));
  return stepCell(ref, 0, 0, true, 0, d, nullptr).get();
}

// The compact layout: fallbacks, default documents, no indentation, no
// annotations.
class CompactStepper {
 public:
  CompactStepper(long long c, DocRef cd, PipeRef pipe) : c_(c), cd_(std::move(cd)), pipe_(std::move(pipe)) {}

  platform::LazyStep<StreamRef> operator()() {
    for (;;) {
      if (!cd_) {
        if (!pipe_) return done(sEmpty());
        cd_ = pipe_->doc;
        pipe_ = pipe_->rest;
      }
      if (cd_->deferred) {
        const auto& lazy = static_cast<const DeferredNode&>(*cd_).v;
        if (!lazy.isMade()) return platform::LazyWait(lazy);
        cd_ = lazy.get();
        continue;
      }
      switch (cd_->kind) {
        case DocKind::Fail:
          return done(sFail());
        case DocKind::Empty:
          cd_ = nullptr;
          break;
        case DocKind::Char:
          return done(sChar(static_cast<const CharNode&>(*cd_).c, cell(wadd(c_, 1))));
        case DocKind::Text: {
          const auto& t = static_cast<const TextNode&>(*cd_);
          return done(sText(t.n, t.t, cell(wadd(c_, t.n))));
        }
        case DocKind::Line:
          return done(sLine(0, cell(0)));
        case DocKind::FlatAlt:
          cd_ = pairOf(cd_).x;
          break;
        case DocKind::Cat:
          pipe_ = cons(0, pairOf(cd_).y, pipe_);
          cd_ = pairOf(cd_).x;
          break;
        case DocKind::Nest:
          cd_ = static_cast<const NestNode&>(*cd_).x;
          break;
        case DocKind::Union:
          cd_ = pairOf(cd_).y;
          break;
        case DocKind::Column:
          cd_ = static_cast<const IntFnNode&>(*cd_).f(c_);
          break;
        case DocKind::WithPageWidth:
          cd_ = static_cast<const PageFnNode&>(*cd_).f(PageWidth(Unbounded{}));
          break;
        case DocKind::Nesting:
          cd_ = static_cast<const IntFnNode&>(*cd_).f(0);
          break;
        case DocKind::Annotated:
          cd_ = static_cast<const AnnNode&>(*cd_).x;
          break;
      }
    }
  }

 private:
  static platform::LazyStep<StreamRef> done(StreamRef s) {
    return platform::LazyStep<StreamRef>(std::in_place_index<0>, std::move(s));
  }
  StreamCell cell(long long c) const { return StreamCell::resumable(CompactStepper(c, nullptr, pipe_)); }

  long long c_;
  DocRef cd_;
  PipeRef pipe_;
};

}  // namespace

StreamRef layoutBestFit(Predicate p, const PageWidth& pw, const DocRef& d) {
  Ctx cx{PredKind::Custom, 0, 0, std::move(p), pw};
  return start(std::move(cx), d);
}

StreamRef layoutPretty(const LayoutOptions& o, const DocRef& d) {
  const PageWidth& pw = o.layoutPageWidth;
  if (const AvailablePerLine* a = pw.available()) return start(Ctx{PredKind::Pretty, a->lineLength, a->ribbonFraction, {}, pw}, d);
  return start(Ctx{PredKind::Unbounded, 0, 0, {}, pw}, d);
}

StreamRef layoutSmart(const LayoutOptions& o, const DocRef& d) {
  const PageWidth& pw = o.layoutPageWidth;
  if (const AvailablePerLine* a = pw.available()) return start(Ctx{PredKind::Smart, a->lineLength, a->ribbonFraction, {}, pw}, d);
  return start(Ctx{PredKind::Unbounded, 0, 0, {}, pw}, d);
}

StreamRef layoutCompact(const DocRef& d) { return StreamCell::resumable(CompactStepper(0, d, nullptr)).get(); }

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
