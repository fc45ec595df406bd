// The decoder's machinery: the nodes of a Get computation (freed with a work
// queue, never recursively) and the loop that runs them over strict or fed input.
#include "Get.hpp"

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Internal/Engine.hpp>

#include <platform/system/stack.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace brickle {
namespace internal {

namespace {
// The parts of a node that can own further nodes, directly or captured in a continuation, a
// primitive or a loop spec. Moving them here leaves the dying node's own members with nothing to
// release recursively.
struct Released {
  NodeP a, b;
  Cont k;
  Prim prim;
  std::shared_ptr<const LoopSpec> loop;
};
}  // namespace

GNode::~GNode() {
  // The outermost destruction on a thread owns the queue; nested ones add
  // their parts to it and return. The queue allocates only when a nested
  // node is actually released.
  thread_local std::vector<Released>* active = nullptr;
  // Emptied before anything is released: when this body ends, the member destructors of the node
  // find null pointers and empty functions, so a long chain of nodes costs no native stack.
  Released mine{std::move(a), std::move(b), std::move(k), std::move(prim), std::move(loop)};
  if (active != nullptr) {
    active->push_back(std::move(mine));
    return;
  }
  // The order matters here. The queue must be published in active before mine is cleared, because
  // clearing it may run ~GNode for the children, which then push their parts instead of recursing.
  std::vector<Released> queue;
  active = &queue;
  mine = Released{};
  while (!queue.empty()) {
    // Moved out before pop_back, so that r is destroyed at the end of this pass, outside any
    // operation on the vector. Its destruction may push more entries, which is why the loop tests
    // the queue again each time.
    Released r = std::move(queue.back());
    queue.pop_back();
  }
  // The pointer refers to a local, so it is cleared before the queue goes out of scope; a later
  // destruction on this thread starts a queue of its own.
  active = nullptr;
}

namespace {
// A node of the kind, its fields set by `fill`: the one shape of the node
// factories below.
template <class Fill>
NodeP makeNode(GNode::Kind kind, Fill fill) {
  auto n = std::make_shared<GNode>();
  n->kind = kind;
  fill(*n);
  return n;
}
}  // namespace

NodeP pureNode(std::any v) {
  return makeNode(GNode::Kind::Pure, [&](GNode& n) { n.value = std::move(v); });
}
NodeP failNode(std::string message) {
  return makeNode(GNode::Kind::Fail, [&](GNode& n) { n.text = std::move(message); });
}
NodeP primNode(Prim p) {
  return makeNode(GNode::Kind::Prim, [&](GNode& n) { n.prim = std::move(p); });
}
NodeP bindNode(NodeP a, Cont k) {
  return makeNode(GNode::Kind::Bind, [&](GNode& n) {
    n.a = std::move(a);
    n.k = std::move(k);
  });
}
// The mapping is a bind whose continuation wraps f's result in a Pure node, so each run makes one
// small node and the machine needs no kind for maps.
NodeP mapNode(NodeP a, std::any (*f)(const std::any& v)) {
  return bindNode(std::move(a), [f](const std::any& v) { return pureNode(f(v)); });
}
NodeP labelNode(std::string name, NodeP a) {
  return makeNode(GNode::Kind::Label, [&](GNode& n) {
    n.text = std::move(name);
    n.a = std::move(a);
  });
}
NodeP choiceNode(NodeP a, NodeP b) {
  return makeNode(GNode::Kind::Choice, [&](GNode& n) {
    n.a = std::move(a);
    n.b = std::move(b);
  });
}
// On success the input a consumed stays consumed only if keep is set and accepts the value;
// otherwise the machine rewinds. A null keep also changes the failure case: the input goes back to
// where it stood, while with a keep the failure passes on with the input as it is.
NodeP lookAheadIfNode(NodeP a, std::function<bool(const std::any&)> keep) {
  return makeNode(GNode::Kind::LookAhead, [&](GNode& n) {
    n.a = std::move(a);
    n.keep = std::move(keep);
  });
}
NodeP lookAheadNode(NodeP a) { return lookAheadIfNode(std::move(a), nullptr); }
// The count is not checked here: a negative one fails when the machine evaluates the node.
NodeP isolateNode(std::int64_t count, NodeP a) {
  return makeNode(GNode::Kind::Isolate, [&](GNode& n) {
    n.a = std::move(a);
    n.count = count;
  });
}
NodeP manyNode(NodeP a) {
  return makeNode(GNode::Kind::Many, [&](GNode& n) { n.a = std::move(a); });
}
// The spec is shared and the count belongs to the node, so one spec serves loops of different
// lengths.
NodeP loopNode(std::shared_ptr<const LoopSpec> spec, std::uint64_t count) {
  return makeNode(GNode::Kind::Loop, [&](GNode& n) {
    n.loop = std::move(spec);
    n.loopCount = count;
  });
}

namespace {

// The vectors of elements shared by the snapshots of a suspended list
// read, newest first; released iteratively.
struct FrozenCell {
  const ListOps* ops;
  void* xs;
  std::shared_ptr<const FrozenCell> prev;
  FrozenCell(const ListOps* o, void* x, std::shared_ptr<const FrozenCell> p) : ops(o), xs(x), prev(std::move(p)) {}
  FrozenCell(const FrozenCell&) = delete;
  FrozenCell& operator=(const FrozenCell&) = delete;
  ~FrozenCell() {
    ops->destroy(xs);
    std::shared_ptr<const FrozenCell> t = std::move(prev);
    // A cell's tail is taken out before the cell is dropped, so each destructor run finds no tail
    // and the depth stays at one. The walk stops at the first cell someone else still holds; that
    // holder releases the rest.
    while (t && t.use_count() == 1) {
      std::shared_ptr<const FrozenCell> next = std::move(const_cast<FrozenCell*>(t.get())->prev);
      t = std::move(next);
    }
  }
};

// A list's elements so far: the current vector, and those frozen by
// earlier suspensions.
class ListAcc final : public LoopAcc {
 public:
  explicit ListAcc(const ListOps& ops) : ops_(&ops), cur_(ops.make()) {}
  // Only cur_ is copied; the frozen cells are shared. Since suspend freezes first, the copy made
  // on each resume is of an empty vector, and a list fed in many small chunks is not copied again
  // for every chunk.
  ListAcc(const ListAcc& o) : LoopAcc(o), ops_(o.ops_), cur_(o.ops_->copy(o.cur_)), frozen_(o.frozen_), frozenSize_(o.frozenSize_) {}
  ListAcc& operator=(const ListAcc&) = delete;
  ~ListAcc() override { ops_->destroy(cur_); }
  std::unique_ptr<LoopAcc> clone() const override { return std::make_unique<ListAcc>(*this); }
  // The replacement vector is made first and cur_ is handed to the cell only once the cell exists,
  // so a failed allocation leaves the accumulator as it was. An empty vector is not frozen, which
  // keeps suspensions without new elements from lengthening the chain.
  void freeze() override {
    const std::size_t n = ops_->count(cur_);
    if (n == 0) return;
    void* fresh = ops_->make();
    try {
      frozen_ = std::make_shared<const FrozenCell>(ops_, cur_, frozen_);
    } catch (...) {
      ops_->destroy(fresh);
      throw;
    }
    frozenSize_ += n;
    cur_ = fresh;
  }
  // Reads as many elements as the direct reader can and lowers remaining by that number; what is
  // left goes one by one through the general reader. The in-place reader is preferred when the
  // table has one. With neither, nothing is read and the whole list takes the general road.
  void fast(Cursor& c) override {
    if (ops_->fast == nullptr && ops_->inPlace == nullptr) return;
    // Space is reserved once, while the list is still empty, from the count, the bytes at hand and
    // the element size together, since the count alone comes from the input.
    if (frozen_ == nullptr && ops_->count(cur_) == 0) ops_->reserve(cur_, reserveFor(remaining, c.left(), ops_->size));
    remaining -= ops_->inPlace != nullptr ? readRecordsInPlace(*ops_->inPlace, cur_, c, remaining)
                                          : ops_->fast(cur_, c, remaining);
  }
  void push(std::any& v) override { ops_->push(cur_, ops_->peek(v)); }
  // Without a suspension the current vector is finished directly. Otherwise the pieces are joined:
  // with vectors of 3 and then 2 elements frozen and 4 in cur_, space for 9 is reserved and the
  // parts are appended in the order 3, 2, 4. The cells link newest first, hence the walk in
  // reverse.
  std::any finish() override {
    if (frozen_ == nullptr) return ops_->finish(cur_);
    std::vector<const FrozenCell*> cells;
    for (const FrozenCell* f = frozen_.get(); f != nullptr; f = f->prev.get()) cells.push_back(f);
    void* out = ops_->make();
    try {
      ops_->reserve(out, frozenSize_ + ops_->count(cur_));
      for (auto it = cells.rbegin(); it != cells.rend(); ++it) append(out, (*it)->xs, false);
      append(out, cur_, true);
      std::any v = ops_->finish(out);
      ops_->destroy(out);
      return v;
    } catch (...) {
      ops_->destroy(out);
      throw;
    }
  }

 private:
  // The elements of `more` appended to `out` by the entry's push: moved
  // out of this accumulator's own vector, copied from a snapshot's (shared)
  // through a copy of it.
  void append(void* out, void* more, bool own) const {
    // A table without element addresses appends the whole vector by its own function, and own
    // plays no part.
    if (ops_->data == nullptr) {
      ops_->append(out, more);
      return;
    }
    const std::size_t n = ops_->count(more);
    if (n == 0) return;
    // Push may move from the element it is given, and a frozen vector can still be needed by
    // another resume of the same snapshot, so its elements are pushed from a copy.
    void* from = own ? more : ops_->copy(more);
    try {
      auto* at = static_cast<unsigned char*>(const_cast<void*>(ops_->data(from)));
      for (std::size_t i = 0; i < n; ++i) ops_->push(out, at + i * ops_->size);
    } catch (...) {
      if (!own) ops_->destroy(from);
      throw;
    }
    if (!own) ops_->destroy(from);
  }

  const ListOps* ops_;
  void* cur_;
  std::shared_ptr<const FrozenCell> frozen_;
  std::size_t frozenSize_ = 0;
};

}  // namespace

namespace {

// The counted loop over `element`'s values, gathered by the entry `ops`.
std::shared_ptr<const LoopSpec> listLoop(NodeP element, const ListOps& ops) {
  auto spec = std::make_shared<LoopSpec>();
  spec->element = std::move(element);
  const ListOps* o = &ops;
  spec->start = [o](std::uint64_t n) -> std::unique_ptr<LoopAcc> {
    auto a = std::make_unique<ListAcc>(*o);
    a->remaining = n;
    return a;
  };
  return spec;
}

}  // namespace

// The form is a 64-bit big-endian count, then the elements. The spec is built once and captured;
// each decode only makes a loop node with the count it has just read.
NodeP listNode(NodeP element, const ListOps& ops) {
  std::shared_ptr<const LoopSpec> sp = listLoop(std::move(element), ops);
  return bindNode(getWord64beNode(), [sp](const std::any& v) { return loopNode(sp, std::any_cast<std::uint64_t>(v)); });
}

NodeP maybeNode(NodeP element, const MaybeOps& ops) {
  const MaybeOps* o = &ops;
  return bindNode(getWord8().node(), [element, o](const std::any& t) {
    // Zero means absent and any other tag byte means present, so a tag of 2 reads like a tag of 1.
    // The direct reader of optional records in Generic.hpp makes the same test, and the two must
    // agree.
    if (std::any_cast<std::uint8_t>(t) == 0) return pureNode(o->none());
    return bindNode(element, [o](const std::any& x) { return pureNode(o->some(x)); });
  });
}

// No count is read from the input; n is fixed when the node is made.
NodeP fixedListNode(NodeP element, const ListOps& ops, std::uint64_t n) {
  return loopNode(listLoop(std::move(element), ops), n);
}

NodeP recordGetNode(const ConsGet& spec) {
  // A constructor without fields is built once, here, and the Pure node hands that value to each
  // run. Such a spec must have a build function, as its in-place table is not consulted. For the
  // others the spec is kept by address and must outlive the node.
  if (spec.count == 0) return pureNode(spec.build(nullptr));
  // The first field's decoder is made now, the others as the decode
  // reaches them.
  return makeNode(GNode::Kind::Fields, [&](GNode& n) {
    n.fields = &spec;
    n.a = spec.fields[0]();
  });
}

NodeP nestNode(NodeP a) {
  return makeNode(GNode::Kind::Nest, [&](GNode& n) { n.a = std::move(a); });
}

namespace {
// The levels of values that hold themselves that the running thread's
// direct reads and writes are in (Class.hpp); the decoder's machine sets
// them to its own count around the direct reads it makes, and learns
// whether one was refused for the count.
struct Levels {
  // Both direct reads and direct writes on this thread count here; each successful enter call must
  // be paired with one leaveLevel.
  int depth = 0;
  // Set only when a read is refused for the level limit, not when the native stack runs low. In
  // the second case the machine can still decode the value, so it must not be reported as too
  // deep.
  bool refusedDeep = false;
};
constinit thread_local Levels levels;
const std::string& tooDeepMessage() {
  static const std::string m = "Failed reading: nested deeper than " + std::to_string(nestingLimit) + " levels";
  return m;
}
}  // namespace

// A refused entry has not raised the depth, so it must not be followed by leaveLevel. With a limit
// of L, L nested entries succeed and the next one is refused.
bool enterReadLevel() noexcept {
  if (levels.depth >= nestingLimit) {
    levels.refusedDeep = true;
    return false;
  }
  if (platform::stack::nearlyExhausted()) return false;
  ++levels.depth;
  return true;
}
// A writer has no other road to fall back on, so both limits throw. The depth is raised only after
// the two checks, which leaves it unchanged when one of them throws.
void enterWriteLevel() {
  if (levels.depth >= nestingLimit)
    throw platform::Error("brickle: nesting deeper than " + std::to_string(nestingLimit) + " levels while encoding");
  if (platform::stack::nearlyExhausted())
    throw platform::Error("brickle: value nested too deeply for the native stack while encoding");
  ++levels.depth;
}
void leaveLevel() noexcept { --levels.depth; }

NodeP raiseLaterNode(std::any standIn, std::exception_ptr error) {
  return primNode([v = std::move(standIn), e = std::move(error)](const GState&) {
    PrimOut o;
    o.value = v;
    o.deferred = e;
    return o;
  });
}

namespace {

using platform::Bytes;
using platform::LazyBytes;
using Buffer = std::optional<LazyBytes>;

// Two's-complement addition: the bytes-read count and the count still to
// come are plain 64-bit counters that uncheckedSkip and the caller's count
// can drive to any value, so they wrap rather than overflow.
std::int64_t wrapAdd(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// An absent buffer means arrivals are not being recorded, and it stays absent whatever it is
// joined with.
Buffer appendBuf(const Buffer& a, const Buffer& b) {
  if (!a || !b) return std::nullopt;
  return *a + *b;
}
Bytes bytesOf(const Buffer& b) { return b ? b->toStrict() : Bytes(); }

// An immutable list, newest first, shared between the snapshots of a
// suspended run so that a suspension copies no elements. Released
// iteratively.
template <class T>
class PList {
  // The tail is released by the same loop as in FrozenCell, so a long list is freed without deep
  // recursion.
  struct Cell {
    T head;
    std::shared_ptr<const Cell> tail;
    Cell(T h, std::shared_ptr<const Cell> t) : head(std::move(h)), tail(std::move(t)) {}
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    ~Cell() {
      std::shared_ptr<const Cell> t = std::move(tail);
      while (t && t.use_count() == 1) {
        std::shared_ptr<const Cell> next = std::move(const_cast<Cell*>(t.get())->tail);
        t = std::move(next);
      }
    }
  };
  std::shared_ptr<const Cell> cells_;
  std::size_t size_ = 0;

 public:
  // The old head is moved into the new cell rather than copied, so its use count does not rise;
  // ownedNewest depends on a count of 1 meaning that no other list holds the cell.
  void push(T x) {
    // (made non-const, so that a list no snapshot shares may give its
    // elements up: see `addresses`)
    cells_ = std::make_shared<Cell>(std::move(x), std::move(cells_));
    ++size_;
  }
  std::size_t size() const noexcept { return size_; }
  // How many of the newest elements no other list (a suspended run's
  // snapshot) holds: the cells up to the first one shared.
  std::size_t ownedNewest() const noexcept {
    // The walk must end at the first shared cell even if older cells have a count of 1, since they
    // are reachable through the shared one. With 5 elements of which a snapshot holds the oldest
    // 3, the result is 2.
    std::size_t n = 0;
    for (const std::shared_ptr<const Cell>* c = &cells_; *c != nullptr && c->use_count() == 1; c = &(*c)->tail) ++n;
    return n;
  }
  // The elements' addresses, oldest first, into out[0, size()); the
  // ownedNewest() last ones may be moved from.
  void addresses(T** out) const {
    // The cells run newest first, so the array is filled from its end: for 3 elements out[2],
    // out[1], out[0].
    std::size_t i = size_;
    for (const Cell* c = cells_.get(); c != nullptr; c = c->tail.get()) out[--i] = const_cast<T*>(&c->head);
  }
  // The elements oldest first.
  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(size_);
    for (const Cell* c = cells_.get(); c != nullptr; c = c->tail.get()) out.push_back(c->head);
    std::reverse(out.begin(), out.end());
    return out;
  }
};

// A frame of the machine's continuation stack.
struct Frame {
  enum class Kind { Bind, Label, Choice, Choice2, Look, Isolate, Many, Loop, Fields, Nest } kind;
  // Keeps the node alive while its part runs. It is null for Choice2, which needs nothing more
  // from the choice.
  NodeP node;
  // The input when the frame was entered, to go back to; for Isolate it is the input after the
  // isolated part.
  Bytes s0;
  // The enclosing branch's record of arrived chunks, set aside while the machine's buffer records
  // those of this branch alone; the two are joined when the frame is left.
  Buffer b0;
  // In the other kinds that use it, this is the bytes-read count on entry, and in Loop the count
  // before the current element.
  std::int64_t w0 = 0;         // Fields: the field being read
  More m0;                     // Isolate: the caller's flag
  PList<std::any> acc;         // Many, Fields: the values so far
  AccBox loop;                 // Loop: the elements so far
  std::exception_ptr d0;       // Choice, Many: the deferred error before the branch
};

// The whole state of a run is held by value, so copying a Machine gives an independent run from
// the same point; resuming relies on this.
struct Machine {
  GState st;
  std::vector<Frame> stack;
  int nesting = 0;  // the Nest frames on the stack
};

// The thread's direct levels set to the machine's count for the direct
// reads of one loop step, and put back after.
class LevelsHandedOver {
 public:
  // The refusal flag starts false, so it reports only this step. The saved values come back in the
  // destructor, also when an element's reader throws, and an enclosing direct read on the same
  // thread keeps its own depth.
  explicit LevelsHandedOver(int depth) noexcept : saved_(levels) { levels = Levels{depth, false}; }
  LevelsHandedOver(const LevelsHandedOver&) = delete;
  LevelsHandedOver& operator=(const LevelsHandedOver&) = delete;
  ~LevelsHandedOver() { levels = saved_; }
  // Whether a direct read was refused for the count.
  bool refusedDeep() const noexcept { return levels.refusedDeep; }

 private:
  Levels saved_;
};

// Chunks received during one demand, oldest first.
struct Demand {
  NodeP retry;                // the step that asked, run again once enough bytes arrived
  // The bytes still missing. It ends at zero or below, since a chunk may bring more than was asked
  // for.
  std::int64_t shortfall = 0;
  PList<Bytes> pieces;  // the oldest is the input at the start of the demand
  Buffer b0;
};

// The message comes first, then the labels, outermost first. Message m with labels a and b gives
// "m", then "From:", a tab and "a", then "b" on a line of its own after a tab, then an empty line.
std::string formatFailure(const std::vector<std::string>& labels, const std::string& message) {
  std::string out = message;
  out += '\n';
  if (labels.empty()) {
    out += "Empty call stack";
  } else {
    out += "From:\t";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i != 0) out += "\n\t";
      out += labels[i];
    }
    out += '\n';
  }
  out += '\n';
  return out;
}

// The first piece was already held when the demand began and belongs to the input, not to the
// arrivals, so it is left out. With one piece or none there is nothing to add.
Buffer extendByArrivals(const Buffer& b0, const std::vector<Bytes>& pieces) {
  if (!b0) return std::nullopt;
  if (pieces.size() <= 1) return b0;
  return *b0 + LazyBytes::fromChunks(std::vector<Bytes>(pieces.begin() + 1, pieces.end()));
}

// What the machine does next: Eval runs node, Return hands value to the top frame, Unwind carries
// labels and message down the stack, and Loop takes another step of the loop in the top frame.
struct Control {
  enum class Mode { Eval, Return, Unwind, Loop } mode;
  NodeP node;
  std::any value;
  std::vector<std::string> labels;
  std::string message;
};

RawResult drive(Machine m, Control c);

RawResult suspend(Machine m, Demand d) {
  // This must come before the snapshot is made: every resume copies the machine, and the
  // accumulators in it copy whatever is not frozen.
  for (Frame& f : m.stack)
    if (f.loop) f.loop->freeze();
  auto snapshot = std::make_shared<const std::pair<Machine, Demand>>(std::move(m), std::move(d));
  RawResult r;
  r.kind = RawResult::Kind::Partial;
  // The snapshot is copied and never changed, so one partial result can be resumed several times,
  // with different chunks, each time from the same point.
  r.resume = [snapshot](const Bytes& chunk) -> RawResult {
    Machine m = snapshot->first;
    Demand d = snapshot->second;
    // An empty chunk means the end of input. The step fails, but through the machine, so an
    // enclosing choice or repetition can still recover, and the pieces received so far are put
    // back into the input first.
    if (chunk.empty()) {
      const std::vector<Bytes> all = d.pieces.toVector();
      m.st.input = Bytes::concat(all);
      m.st.buffer = extendByArrivals(d.b0, all);
      return drive(std::move(m), Control{Control::Mode::Unwind, nullptr, {}, {"demandInput"}, "too few bytes"});
    }
    const auto len = static_cast<std::int64_t>(chunk.size());
    if (m.st.more.count) m.st.more.count = wrapAdd(*m.st.more.count, -len);  // may go negative
    d.shortfall -= len;
    d.pieces.push(chunk);
    // With 3 bytes held and 8 needed the shortfall is 5; chunks of 2 and 4 bytes take it to 3 and
    // then to -1. Only now are the pieces joined, once for the whole demand, and the step that
    // asked runs again from its start on 9 bytes.
    if (d.shortfall <= 0) {
      const std::vector<Bytes> all = d.pieces.toVector();
      m.st.input = Bytes::concat(all);
      m.st.buffer = extendByArrivals(d.b0, all);
      return drive(std::move(m), Control{Control::Mode::Eval, d.retry, {}, {}, {}});
    }
    return suspend(std::move(m), std::move(d));
  };
  return r;
}

// Runs the computation with an explicit stack of frames, so the depth of nested nodes uses memory
// and not the native stack. Each pass performs one step of the mode in c, until the stack is empty
// on Return or Unwind, or a step lacks input and the run is suspended.
RawResult drive(Machine m, Control c) {
  GState& st = m.st;
  for (;;) {
    switch (c.mode) {
      case Control::Mode::Eval: {
        // This reference is valid only while c.node or a frame holds the node. The branches below
        // either push a frame with c.node first or build the new Control completely from n before
        // the assignment releases the node.
        const GNode& n = *c.node;
        switch (n.kind) {
          case GNode::Kind::Pure:
            c = Control{Control::Mode::Return, nullptr, n.value, {}, {}};
            break;
          case GNode::Kind::Fail:
            c = Control{Control::Mode::Unwind, nullptr, {}, {}, n.text};
            break;
          case GNode::Kind::Prim: {
            // A primitive sees the state as const and reports what it took. One that lacks input
            // has therefore changed nothing and can simply be run again.
            PrimOut o = n.prim(st);
            if (o.kind == PrimOut::Kind::Ok) {
              st.input = st.input.drop(o.consumed);
              // The input moves by what was consumed, while the count also takes extraRead: an
              // uncheckedSkip of 10 with 4 bytes held consumes 4 and adds 6, so the count rises by
              // 10.
              st.read = wrapAdd(st.read, wrapAdd(static_cast<std::int64_t>(o.consumed), o.extraRead));
              // The earliest deferred error is kept, and later ones are dropped.
              if (o.deferred && !st.deferred) st.deferred = std::move(o.deferred);
              c = Control{Control::Mode::Return, nullptr, std::move(o.value), {}, {}};
            } else if (o.kind == PrimOut::Kind::Fail) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {}, std::move(o.message)};
            } else if (st.more.complete) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {"demandInput"}, "too few bytes"};
            } else {
              Demand d{c.node, o.need, {}, st.buffer};
              d.pieces.push(st.input);
              return suspend(std::move(m), std::move(d));
            }
            break;
          }
          case GNode::Kind::Bind:
            m.stack.push_back(Frame{Frame::Kind::Bind, c.node, {}, {}, 0, {}, {}, {}, {}});
            c.node = n.a;
            break;
          case GNode::Kind::Label:
            m.stack.push_back(Frame{Frame::Kind::Label, c.node, {}, {}, 0, {}, {}, {}, {}});
            c.node = n.a;
            break;
          case GNode::Kind::Choice:
          case GNode::Kind::LookAhead:
          case GNode::Kind::Many:
            m.stack.push_back(Frame{n.kind == GNode::Kind::Choice   ? Frame::Kind::Choice
                                    : n.kind == GNode::Kind::Many ? Frame::Kind::Many
                                                                  : Frame::Kind::Look,
                                    c.node, st.input, st.buffer, st.read, {}, {}, {}, st.deferred});
            // Emptied so that from here on it holds only the chunks that arrive inside this
            // branch; going back means the saved input followed by exactly these.
            st.buffer = LazyBytes();
            c.node = n.a;
            break;
          case GNode::Kind::Loop:
            m.stack.push_back(Frame{Frame::Kind::Loop, c.node, {}, {}, 0, {}, {}, AccBox(n.loop->start(n.loopCount)), {}});
            c.mode = Control::Mode::Loop;
            break;
          case GNode::Kind::Fields:
            m.stack.push_back(Frame{Frame::Kind::Fields, c.node, {}, {}, 0, {}, {}, {}, {}});
            c.node = n.a;
            break;
          case GNode::Kind::Nest:
            // A refused level pushes no frame and so is not counted; nesting stays equal to the
            // number of Nest frames.
            if (m.nesting >= nestingLimit) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {}, tooDeepMessage()};
              break;
            }
            ++m.nesting;
            m.stack.push_back(Frame{Frame::Kind::Nest, c.node, {}, {}, 0, {}, {}, {}, {}});
            c.node = n.a;
            break;
          case GNode::Kind::Isolate: {
            if (n.count < 0) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {},
                          "Failed reading: Attempted to isolate a negative number of bytes"};
              break;
            }
            const auto have = static_cast<std::int64_t>(st.input.size());
            // The isolated part starts only when all its bytes are at hand, and until then this
            // same node is retried.
            if (n.count > have) {
              if (st.more.complete) {
                c = Control{Control::Mode::Unwind, nullptr, {}, {"demandInput"}, "too few bytes"};
                break;
              }
              Demand d{c.node, n.count - have, {}, st.buffer};
              d.pieces.push(st.input);
              return suspend(std::move(m), std::move(d));
            }
            const auto k = static_cast<std::size_t>(n.count);
            // With a count of 4 and 10 bytes held, the inner computation sees 4 and the frame
            // keeps the other 6.
            m.stack.push_back(Frame{Frame::Kind::Isolate, c.node, st.input.drop(k), {}, st.read, st.more, {}, {}, {}});
            st.input = st.input.take(k);
            // Marked complete so that an inner read past the end fails instead of asking for a
            // chunk that would land outside the isolated part.
            st.more = Complete();
            c.node = n.a;
            break;
          }
        }
        break;
      }
      case Control::Mode::Loop: {
        // The top frame is a loop: read what the direct path can, then one
        // element by the general reader.
        Frame& f = m.stack.back();
        if (f.loop->remaining != 0 && !st.input.empty()) {
          // The tally of elements that took no input goes into the cursor and comes back after the
          // read, so the direct and the general road draw on one budget.
          Cursor cur{st.input.data(), st.input.data() + st.input.size(), st.zeros};
          bool deep = false;
          {
            LevelsHandedOver handed(m.nesting);
            f.loop->fast(cur);
            deep = handed.refusedDeep();
          }
          st.zeros = cur.zeros;
          // Everything before the cursor is dropped as read, so the direct reader must leave it
          // just after the last element it counted.
          if (const auto k = static_cast<std::size_t>(cur.p - st.input.data()); k != 0) {
            st.input = st.input.drop(k);
            st.read = wrapAdd(st.read, static_cast<std::int64_t>(k));
          }
          // An element the direct read found nested past the limit in the
          // input at hand: the general reader would find it so too.
          if (deep) {
            c = Control{Control::Mode::Unwind, nullptr, {}, {}, tooDeepMessage()};
            break;
          }
        }
        if (f.loop->remaining == 0) {
          // Finished before the pop, since f refers to the frame inside the stack.
          std::any v = f.loop->finish();
          m.stack.pop_back();
          c = Control{Control::Mode::Return, nullptr, std::move(v), {}, {}};
          break;
        }
        // Kept so that the return of this element can tell whether it consumed anything.
        f.w0 = st.read;
        c = Control{Control::Mode::Eval, f.node->loop->element, {}, {}, {}};
        break;
      }
      case Control::Mode::Return: {
        if (m.stack.empty()) {
          RawResult r;
          r.kind = RawResult::Kind::Done;
          r.value = std::move(c.value);
          r.rest = st.input;
          r.deferred = st.deferred;
          return r;
        }
        Frame f = std::move(m.stack.back());
        m.stack.pop_back();
        // A kind that leaves c alone passes the same value on to the next frame, as Label does;
        // the others replace c with a new step or a failure.
        switch (f.kind) {
          case Frame::Kind::Bind:
            c = Control{Control::Mode::Eval, f.node->k(c.value), {}, {}, {}};
            break;
          case Frame::Kind::Label:
            break;
          case Frame::Kind::Choice:
          case Frame::Kind::Choice2:
            st.buffer = appendBuf(f.b0, st.buffer);
            break;
          case Frame::Kind::Look:
            if (f.node->keep && f.node->keep(c.value)) {
              st.buffer = appendBuf(f.b0, st.buffer);
              break;
            }
            // The rewind needs the buffer while it still holds only this branch's chunks, so it
            // comes before the join with b0 on the next line.
            st.input = Bytes::concat({f.s0, bytesOf(st.buffer)});
            st.buffer = appendBuf(f.b0, st.buffer);
            st.read = f.w0;
            break;
          case Frame::Kind::Isolate:
            // Restored before the check, since the failure needs the caller's flag too. No chunk
            // can have arrived meanwhile, as the inner run was marked complete, so the saved flag
            // is still right.
            st.more = f.m0;
            if (!st.input.empty()) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {}, "Failed reading: not all bytes parsed in isolate"};
              break;
            }
            st.input = f.s0;
            // Set from the count and not left to the inner steps, because uncheckedSkip can move
            // the count without moving the input.
            st.read = wrapAdd(f.w0, f.node->count);
            break;
          case Frame::Kind::Loop: {
            f.loop->push(c.value);
            --f.loop->remaining;
            // An element that takes no bytes would let a huge count run on without using any
            // input, so such elements are tallied and limited. The tally is part of the state and
            // runs on across lists.
            if (st.read == f.w0 && ++st.zeros > kZeroWidthLimit) {
              c = Control{Control::Mode::Unwind, nullptr, {}, {}, kZeroWidthMessage};
              break;
            }
            m.stack.push_back(std::move(f));
            c = Control{Control::Mode::Loop, nullptr, {}, {}, {}};
            break;
          }
          case Frame::Kind::Fields: {
            // The field's value kept; the next field, or the constructor
            // built from them all.
            const ConsGet& spec = *f.node->fields;
            f.acc.push(std::move(c.value));
            // For this kind w0 is the index of the field just read, not a byte count.
            const auto next = static_cast<std::size_t>(f.w0) + 1;
            if (next < spec.count) {
              f.w0 = static_cast<std::int64_t>(next);
              m.stack.push_back(std::move(f));
              c = Control{Control::Mode::Eval, spec.fields[next](), {}, {}, {}};
              break;
            }
            // Up to 16 field pointers stay on the native stack; a larger constructor takes a
            // vector.
            constexpr std::size_t kHeld = 16;
            std::any* held[kHeld];
            std::vector<std::any*> many;
            std::any** values = held;
            if (spec.count > kHeld) {
              many.resize(spec.count);
              values = many.data();
            }
            f.acc.addresses(values);
            // The constructor takes its fields' values over: those that a
            // suspended run's snapshot holds too stay as they are, copied
            // first.
            std::vector<std::any> copies;
            // Suppose a record of 5 fields was suspended while reading the fourth: the snapshot
            // shares the first 3 values, ownedNewest gives 2, and those 3 are copied so that
            // another resume still finds them.
            if (const std::size_t shared = spec.count - f.acc.ownedNewest(); shared != 0) {
              // Reserved in full, because the addresses of earlier copies are stored while later
              // ones are added, and a reallocation would leave them dangling.
              copies.reserve(shared);
              for (std::size_t j = 0; j < shared; ++j) values[j] = &copies.emplace_back(*values[j]);
            }
            // Exactly one of inPlace and build is set in the tables from Generic.hpp: records that
            // can be default-made and assigned take the first.
            c = Control{Control::Mode::Return, nullptr,
                         spec.inPlace != nullptr ? buildRecord(*spec.inPlace, spec.count, values) : spec.build(values),
                         {}, {}};
            break;
          }
          case Frame::Kind::Nest:
            --m.nesting;
            break;
          case Frame::Kind::Many: {
            st.buffer = appendBuf(f.b0, st.buffer);
            // The value of an attempt that consumed nothing is not kept.
            if (st.read == f.w0) {  // nothing consumed: stop rather than loop
              c = Control{Control::Mode::Return, nullptr, std::any(f.acc.toVector()), {}, {}};
              break;
            }
            f.acc.push(std::move(c.value));
            NodeP d = f.node->a;
            // Each repetition gets a new starting point, so a later failure gives back only the
            // last attempt and keeps the values before it.
            m.stack.push_back(Frame{Frame::Kind::Many, f.node, st.input, st.buffer, st.read, {}, std::move(f.acc), {}, st.deferred});
            st.buffer = LazyBytes();
            c = Control{Control::Mode::Eval, d, {}, {}, {}};
            break;
          }
        }
        break;
      }
      case Control::Mode::Unwind: {
        if (m.stack.empty()) {
          RawResult r;
          r.kind = RawResult::Kind::Fail;
          r.message = formatFailure(c.labels, c.message);
          r.rest = Bytes::concat({st.input, bytesOf(st.buffer)});
          return r;
        }
        Frame f = std::move(m.stack.back());
        m.stack.pop_back();
        switch (f.kind) {
          // The continuation is dropped, as there is no value to give it.
          case Frame::Kind::Bind:
            break;
          case Frame::Kind::Label:
            // Unwinding meets the innermost label first, so each one goes to the front: label b
            // inside label a ends as a, b.
            c.labels.insert(c.labels.begin(), f.node->text);
            break;
          case Frame::Kind::Choice: {
            // The first branch's failure is dropped; the second branch starts
            // from the same input, with every chunk that arrived meanwhile.
            st.input = Bytes::concat({f.s0, bytesOf(st.buffer)});
            st.read = f.w0;
            // An error deferred inside the abandoned branch goes with it.
            st.deferred = f.d0;
            NodeP q = f.node->b;
            // The buffer is not emptied for the second branch: if that fails too, the input is
            // rebuilt from s0 and every chunk that arrived during either branch.
            m.stack.push_back(Frame{Frame::Kind::Choice2, nullptr, f.s0, f.b0, f.w0, {}, {}, {}, {}});
            c = Control{Control::Mode::Eval, q, {}, {}, {}};
            break;
          }
          case Frame::Kind::Choice2:
            // As in a rewind on success, the buffer is read before it is joined with b0.
            st.input = Bytes::concat({f.s0, bytesOf(st.buffer)});
            st.buffer = appendBuf(f.b0, st.buffer);
            break;
          case Frame::Kind::Look:
            if (!f.node->keep) st.input = f.s0;  // lookAheadM/E pass the failure on unchanged
            st.buffer = appendBuf(f.b0, st.buffer);
            break;
          case Frame::Kind::Isolate:
            st.more = f.m0;
            break;
          case Frame::Kind::Loop:
          case Frame::Kind::Fields:
            break;
          case Frame::Kind::Nest:
            // Lowered here as well as on Return, so a failure caught further out finds the right
            // depth.
            --m.nesting;
            break;
          case Frame::Kind::Many:
            // The failed attempt is given back; the repetition succeeds.
            st.input = Bytes::concat({f.s0, bytesOf(st.buffer)});
            st.buffer = appendBuf(f.b0, st.buffer);
            st.read = f.w0;
            st.deferred = f.d0;
            c = Control{Control::Mode::Return, nullptr, std::any(f.acc.toVector()), {}, {}};
            break;
        }
        break;
      }
    }
  }
}

}  // namespace

RawResult runMachine(const NodeP& g, platform::Bytes input, More more) {
  Machine m;
  m.st.input = std::move(input);
  m.st.more = more;
  return drive(std::move(m), Control{Control::Mode::Eval, g, {}, {}, {}});
}

// On success only out is written, on failure only message. A deferred error is thrown from here,
// after the whole decode has succeeded, and out is then left untouched.
bool runComplete(const NodeP& g, const platform::Bytes& input, std::any& out, std::string& message) {
  RawResult r = runMachine(g, input, Complete());
  switch (r.kind) {
    case RawResult::Kind::Done:
      if (r.deferred) std::rethrow_exception(r.deferred);
      out = std::move(r.value);
      return true;
    case RawResult::Kind::Fail:
      message = std::move(r.message);
      return false;
    case RawResult::Kind::Partial:
      break;
  }
  message = "Failed reading: Internal error: unexpected Partial.";
  return false;
}

RawResult runLazy(const NodeP& g, const platform::LazyBytes& input, std::vector<platform::Bytes>& unfed) {
  std::vector<Bytes> chunks = input.chunks();
  unfed.clear();
  // With a single chunk nothing more can come, so the run is complete from the start and never
  // suspends.
  if (chunks.size() <= 1) return runMachine(g, chunks.empty() ? Bytes() : chunks[0], Complete());
  std::int64_t toCome = 0;
  // Chunks of 4, 3 and 5 bytes start a run on the first 4 with 8 still to come, which lets
  // remaining and isEmpty answer before the rest is fed.
  for (std::size_t i = 1; i < chunks.size(); ++i) toCome += static_cast<std::int64_t>(chunks[i].size());
  RawResult r = runMachine(g, chunks[0], Incomplete(toCome));
  std::size_t next = 1;
  while (r.kind == RawResult::Kind::Partial) {
    // Past the last chunk an empty one is passed, which tells the run that the input has ended;
    // the loop goes on until the result is no longer partial.
    RawResult n = r.resume(next < chunks.size() ? chunks[next] : Bytes());
    r = std::move(n);
    ++next;
  }
  // Chunks the run never asked for are returned apart from the result's rest, which covers only
  // input that was fed.
  if (next < chunks.size()) unfed.assign(chunks.begin() + static_cast<std::ptrdiff_t>(next), chunks.end());
  return r;
}

}  // namespace internal

namespace {

using internal::GState;
using internal::PrimOut;
using platform::Bytes;

PrimOut ok(std::any v, std::size_t consumed) {
  PrimOut o;
  o.value = std::move(v);
  o.consumed = consumed;
  return o;
}
// The number is the shortfall and not the full size: with 3 of 8 bytes held a step asks for 5.
PrimOut need(std::int64_t n) {
  PrimOut o;
  o.kind = PrimOut::Kind::Need;
  o.need = n;
  return o;
}
PrimOut fail(std::string m) {
  PrimOut o;
  o.kind = PrimOut::Kind::Fail;
  o.message = std::move(m);
  return o;
}

std::int64_t held(const GState& s) { return static_cast<std::int64_t>(s.input.size()); }

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // Addition overflows only when both numbers have the same sign, so the sign of b tells at which
  // end to stop.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return r;
}

template <class T, bool bigEndian>
Get<T> fixed() {
  // One node for each type and byte order, made on the first call and shared by the later ones;
  // the primitive captures nothing.
  static const Get<T> g(internal::primNode([](const GState& s) {
    constexpr std::size_t n = sizeof(T);
    if (s.input.size() < n) return need(static_cast<std::int64_t>(n) - held(s));
    using U = std::make_unsigned_t<T>;
    U u = 0;
    const std::uint8_t* p = s.input.data();
    for (std::size_t i = 0; i < n; ++i) {
      // For the bytes 01 02 03 04 the big-endian shifts are 24, 16, 8, 0 and give 0x01020304; the
      // little-endian ones are 0, 8, 16, 24 and give 0x04030201. The value is put together
      // unsigned, so a set top bit does no signed arithmetic, and is converted to T at the end.
      const std::size_t shift = bigEndian ? 8 * (n - 1 - i) : 8 * i;
      u = static_cast<U>(u | static_cast<U>(static_cast<U>(p[i]) << shift));
    }
    return ok(std::any(static_cast<T>(u)), n);
  }));
  return g;
}
constexpr bool kHostBig = std::endian::native == std::endian::big;

const char* const kNegative = "Failed reading: getBytes: negative length requested";

// A negative length fails when the step runs, not when it is made. The function make is called
// only once all n bytes are held, so it never runs for an attempt that has to wait.
template <class F>
Get<std::invoke_result_t<F&, const Bytes&>> takeBytes(std::int64_t n, F make) {
  using T = std::invoke_result_t<F&, const Bytes&>;
  return Get<T>(internal::primNode([n, make](const GState& s) mutable {
    if (n < 0) return fail(kNegative);
    if (n > held(s)) return need(n - held(s));
    const auto k = static_cast<std::size_t>(n);
    return ok(std::any(make(s.input.take(k))), k);
  }));
}

}  // namespace

// Yields all the input held, which may be longer than n, and consumes none of it. Zero or a
// negative n succeeds at once.
Get<Bytes> ensure(std::int64_t n) {
  return Get<Bytes>(internal::primNode([n](const GState& s) {
    if (n <= held(s)) return ok(std::any(s.input), 0);
    return need(n - held(s));
  }));
}

// Never asks for more input. A skip of -3 leaves the input alone and lowers the bytes-read count
// by 3; a skip of 10 with 4 bytes held drops the 4 and raises the count by 10.
Get<Unit> uncheckedSkip(std::int64_t n) {
  return Get<Unit>(internal::primNode([n](const GState& s) {
    if (n <= 0) {
      PrimOut o = ok(std::any(Unit{}), 0);
      o.extraRead = n;
      return o;
    }
    const std::size_t k = n > held(s) ? s.input.size() : static_cast<std::size_t>(n);
    PrimOut o = ok(std::any(Unit{}), k);
    o.extraRead = n - static_cast<std::int64_t>(k);
    return o;
  }));
}

// Consumes nothing and does not wait for input, so the result depends on what happens to be held.
Get<Bytes> uncheckedLookAhead(std::int64_t n) {
  return Get<Bytes>(internal::primNode([n](const GState& s) {
    return ok(std::any(n <= 0 ? Bytes() : s.input.take(static_cast<std::size_t>(n))), 0);
  }));
}

Get<std::int64_t> bytesRead() {
  static const Get<std::int64_t> g(internal::primNode([](const GState& s) { return ok(std::any(s.read), 0); }));
  return g;
}

// The bytes held plus those announced as still to come; the sum saturates because the announced
// number can be near the limits of 64 bits.
Get<std::int64_t> remaining() {
  static const Get<std::int64_t> g(
      internal::primNode([](const GState& s) { return ok(std::any(saturatingAdd(held(s), s.more.toCome())), 0); }));
  return g;
}

// Answers from the announced count without asking for a chunk: with nothing held but bytes still
// to come, the input is not empty.
Get<bool> isEmpty() {
  static const Get<bool> g(
      internal::primNode([](const GState& s) { return ok(std::any(s.input.empty() && s.more.toCome() == 0), 0); }));
  return g;
}

// Unlike uncheckedSkip this waits until all n bytes are held, and a zero or negative n leaves the
// bytes-read count unchanged.
Get<Unit> skip(std::int64_t n) {
  return Get<Unit>(internal::primNode([n](const GState& s) {
    if (n <= 0) return ok(std::any(Unit{}), 0);
    if (n > held(s)) return need(n - held(s));
    return ok(std::any(Unit{}), static_cast<std::size_t>(n));
  }));
}

namespace internal {
NodeP getWord64beNode() { return getWord64be().node(); }
}  // namespace internal

Get<std::uint8_t> getWord8() { return fixed<std::uint8_t, true>(); }
Get<std::int8_t> getInt8() { return fixed<std::int8_t, true>(); }
Get<std::uint16_t> getWord16be() { return fixed<std::uint16_t, true>(); }
Get<std::uint16_t> getWord16le() { return fixed<std::uint16_t, false>(); }
Get<std::uint16_t> getWord16host() { return fixed<std::uint16_t, kHostBig>(); }
Get<std::uint32_t> getWord32be() { return fixed<std::uint32_t, true>(); }
Get<std::uint32_t> getWord32le() { return fixed<std::uint32_t, false>(); }
Get<std::uint32_t> getWord32host() { return fixed<std::uint32_t, kHostBig>(); }
Get<std::uint64_t> getWord64be() { return fixed<std::uint64_t, true>(); }
Get<std::uint64_t> getWord64le() { return fixed<std::uint64_t, false>(); }
Get<std::uint64_t> getWord64host() { return fixed<std::uint64_t, kHostBig>(); }
// Reads 64 bits on every platform, whatever the size of a native word.
Get<std::uint64_t> getWordhost() { return fixed<std::uint64_t, kHostBig>(); }
Get<std::int16_t> getInt16be() { return fixed<std::int16_t, true>(); }
Get<std::int16_t> getInt16le() { return fixed<std::int16_t, false>(); }
Get<std::int32_t> getInt32be() { return fixed<std::int32_t, true>(); }
Get<std::int32_t> getInt32le() { return fixed<std::int32_t, false>(); }
Get<std::int64_t> getInt64be() { return fixed<std::int64_t, true>(); }
Get<std::int64_t> getInt64le() { return fixed<std::int64_t, false>(); }

Get<Bytes> getBytes(std::int64_t n) {
  return takeBytes(n, [](const Bytes& b) { return b; });
}
// Copies the taken bytes, so the result does not depend on the storage of the input; getBytes
// hands on the taken piece itself.
Get<Bytes> getByteString(std::int64_t n) {
  return takeBytes(n, [](const Bytes& b) { return Bytes::copy(b.span()); });
}
Get<Bytes> getShortByteString(std::int64_t n) { return getByteString(n); }
Get<platform::LazyBytes> getLazyByteString(std::int64_t n) {
  return takeBytes(n, [](const Bytes& b) { return platform::LazyBytes(Bytes::copy(b.span())); });
}

// The wire form is that of a list; the set is built from the finished list.
Get<platform::IntSet> getIntSetOf(const Get<std::int64_t>& g) { return getListOf(g).map(internal::toIntSet); }

}  // namespace brickle
