// The walker: whole values (compact JSON, object members in ascending key
// order, arrays and the key maps' trees walked in order with one frame
// stack and one node stack, no recursion) and a Builder's tree (its parts
// in order, a whole value by the value walker), written through a cursor
// over the sink's current buffer. The strict writers run it unpaused; the
// lazy bytes of a builder run it pausing after a token once 64 KiB are
// written, a chunk at a time as they are read.
#include <Data/Orvane/Encoding/Builder.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Encoding/Builder/Escape.hpp>
#include <Data/Orvane/Encoding/Builder/Node.hpp>
#include <Data/Orvane/Internal/Tape/Document.hpp>
#include <Data/Orvane/Types/Internal/ValueAt.hpp>

#include <platform/detail/digits.hpp>
#include <platform/detail/wbtree.hpp>
#include <platform/text/bytes.hpp>
#include <platform/text/sink.hpp>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <span>
#include <vector>

namespace orvane::builder {

using platform::Sink;
using platform::detail::digits::writeI64;
using detail::escapeKernel;
using detail::quotedThen;

// ---- whole values ------------------------------------------------------------------------

namespace {

using MapStep = platform::detail::wb::WalkStep<Key, Value>;

inline void memberKey(Sink& s, const Key& k) { quotedThen(s, k.unKey().bytes().span(), ':'); }

// A write cursor over the sink's current buffer: each token checks the free
// space once and writes through a local pointer; the sink learns the
// position when a buffer is exchanged and at the end.
class Cursor {
 public:
  // `target`: the total size of the sink's output at which a pausing walk
  // stops (none by default).
  explicit Cursor(Sink& s, std::uint64_t target = ~std::uint64_t{0}) : s_(s), target_(target) { take(1); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() { give(); }

  // In line: the room test is every write's; taking more room is not.
  SUITE_INLINE std::uint8_t* need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) more(n);
    return p_;
  }
  void done(std::uint8_t* q) noexcept { p_ = q; }
  // Whether the sink's output, with what the cursor holds, has reached the
  // target.
  bool full() const noexcept { return reinterpret_cast<std::uintptr_t>(p_) >= limit_; }
  void put(std::uint8_t c) { *need(1) = c; ++p_; }
  SUITE_INLINE void literal(const char* lit, std::size_t n) {
    std::memcpy(need(n), lit, n);
    p_ += n;
  }

  // A writer of the sink itself, between the cursor's writes.
  template <class F>
  void viaSink(F&& f) {
    give();
    f(s_);
    take(1);
  }

  // A quoted string then `after` (0 for none).
  SUITE_INLINE void quoted(std::span<const std::uint8_t> in, std::uint8_t after) {
    const std::size_t n = in.size();
    if (n < (std::size_t{1} << 40) && static_cast<std::size_t>(end_ - p_) >= 6 * n + 3) {
      std::uint8_t* q = p_;
      *q++ = '"';
      q = escapeKernel(q, in.data(), in.data() + n);
      *q++ = '"';
      if (after != 0) *q++ = after;
      p_ = q;
      return;
    }
    viaSink([&](Sink& s) { quotedThen(s, in, after); });
  }

  // The same for a text known plain (Slot::plain): copied with no escape
  // scan.
  SUITE_INLINE void quotedPlain(std::span<const std::uint8_t> in, std::uint8_t after) {
    const std::size_t n = in.size();
    if (static_cast<std::size_t>(end_ - p_) >= n + 3) {
      std::uint8_t* q = p_;
      *q++ = '"';
      q = detail::copyPlain(q, in.data(), n);
      *q++ = '"';
      if (after != 0) *q++ = after;
      p_ = q;
      return;
    }
    quoted(in, after);
  }
  // A text slot's text, plain or not.
  SUITE_INLINE void slotText(const internal::Slot* s, std::uint8_t after) {
    if (s->plain()) {
      quotedPlain(s->bytes(), after);
    } else {
      quoted(s->bytes(), after);
    }
  }

  void number(const platform::Decimal& d) {
    const platform::Integer& c = d.coefficient();
    if (d.base10Exponent() == 0 && c.isSmall()) {
      p_ = writeI64(need(20), c.wrapTo<std::int64_t>());
      return;
    }
    viaSink([&](Sink& s) { scientific(s, d); });
  }

 private:
  SUITE_NOINLINE void more(std::size_t n) {
    give();
    take(n);
  }
  void give() noexcept { s_.advance(static_cast<std::size_t>(p_ - start_)); start_ = p_; }
  // In line: a number written through the sink takes the buffer back once
  // per number.
  SUITE_INLINE void take(std::size_t n) {
    start_ = p_ = s_.ensure(n);
    end_ = p_ + s_.available();
    // The address at which the output reaches the target (compared as a
    // number: it may lie beyond the buffer); only a pausing walk asks.
    if (target_ == ~std::uint64_t{0}) return;
    const std::uint64_t have = s_.size();
    const auto at = reinterpret_cast<std::uintptr_t>(p_);
    if (have >= target_) {
      limit_ = 0;
    } else if (target_ - have >= ~std::uintptr_t{0} - at) {
      limit_ = ~std::uintptr_t{0};
    } else {
      limit_ = at + static_cast<std::uintptr_t>(target_ - have);
    }
  }

  Sink& s_;
  std::uint64_t target_;
  std::uintptr_t limit_ = 0;
  std::uint8_t* start_ = nullptr;
  std::uint8_t* p_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

// The walk keeps one frame per open container: an array's remaining
// elements, or for an object the height of the shared stack of tree nodes
// at which its in-order traversal starts.
struct Walker {
  struct Frame {
    const Value* next;  // arrays: next element; nullptr for an object
    const Value* end;
    std::size_t base;   // objects: bottom of this object's part of `nodes`
  };
  Cursor* o;
  std::vector<Frame> frames;
  std::vector<MapStep> nodes;
  // Whether a value of a parsed document is written from its tape (the
  // strict writers); a pausing walk reads its views, a token at a time.
  bool tapeWalk = false;

  // The walk of a value held by a tape (Internal/Tape/Document.hpp): the slots read
  // through SlotChildren (Types/Internal/ValueAt.hpp), with a frame per
  // open container; an object whose keys do not ascend in text order is
  // walked in key order, its keys sorted on the walk's key order stack.
  struct TapeFrame {
    internal::SlotChildren children;
    bool started;
  };
  std::vector<TapeFrame> tapeFrames;
  internal::KeyOrder order;

  // A number or boolean slot, written from the slot to o (no node made).
  SUITE_INLINE static void slotScalar(Cursor* o, const internal::Slot* v) {
    if (v->kind == Tag::Bool) {
      if (v->boolean()) {
        o->literal("true", 4);
      } else {
        o->literal("false", 5);
      }
      return;
    }
    if (v->exponent() == 0) {
      o->done(writeI64(o->need(20), v->coefficient()));
    } else {
      const platform::Decimal d = v->decimal();
      o->viaSink([&](Sink& s) { scientific(s, d); });
    }
  }

  // The walk writes through a cursor of its own, taking over the sink from
  // the walker's (whose bytes are given first): a local whose address no
  // call takes keeps its position and end in registers, where the walker's
  // cursor, reached by pointer, is read again after every byte stored (a
  // byte store may alias it).
  SUITE_NOINLINE void writeTape(const internal::Slot* v) {
    o->viaSink([&](Sink& s) {
      Cursor c(s);
      writeTapeTo(c, v);
    });
  }
  SUITE_INLINE void writeTapeTo(Cursor& c, const internal::Slot* v) {
    using internal::Slot;
    Cursor* const o = &c;
    tapeFrames.clear();
    for (;;) {
      if (v != nullptr) {
        switch (v->kind) {
          case Tag::String: o->slotText(v, 0); break;
          case Tag::Number:
          case Tag::Bool: slotScalar(o, v); break;
          case Tag::Null: o->literal("null", 4); break;
          case Tag::Array:
          case Tag::Object: {
            const bool object = v->kind == Tag::Object;
            if (v->count() == 0) {
              o->literal(object ? "{}" : "[]", 2);
              break;
            }
            o->put(object ? '{' : '[');
            tapeFrames.push_back(TapeFrame{internal::SlotChildren::open(v, order), false});
            break;
          }
        }
      }
      if (tapeFrames.empty()) return;
      TapeFrame& f = tapeFrames.back();
      const Slot* key = nullptr;
      const Slot* child = f.children.step(order, key);
      if (child == nullptr) {
        o->put(f.children.object ? '}' : ']');
        f.children.close(order);
        tapeFrames.pop_back();
        v = nullptr;
        continue;
      }
      if (f.started) o->put(',');
      f.started = true;
      if (key != nullptr) o->slotText(key, ':');
      v = child;
    }
  }

  // Tree and value nodes are reached by pointer; asking for them ahead of
  // use hides much of the memory latency.
  auto pushStep() {
    return [this](const MapStep& s) {
      nodes.push_back(s);
      __builtin_prefetch(s.at->second.rawNode());
      __builtin_prefetch(s.at->first.unKey().bytes().data());
      __builtin_prefetch(s.right);
    };
  }
  void leftSpine(const ValueMap::Map::Node* n) { MapStep::descend(n, pushStep()); }
  // The next member of the innermost object: its key written, its value
  // returned; nullptr when the object has no more members.
  SUITE_INLINE const Value* nextMember(std::size_t base) {
    if (nodes.size() == base) return nullptr;
    MapStep& top = nodes.back();
    // Inside a flat leaf, the member after this one.
    if (top.end - top.at > 1) __builtin_prefetch(top.at[1].second.rawNode());
    const auto* e = MapStep::next(top, [this] { nodes.pop_back(); }, pushStep());
    o->quoted(e->first.unKey().bytes().span(), ':');
    return &e->second;
  }

  // Writes a scalar, or opens a container and returns its first child;
  // nullptr when v is complete. (One body for both forms of the walk, out
  // of their loops, where the string and number writers are inlined.)
  SUITE_NOINLINE_FLATTEN const Value* open(const Value& v) {
    if (const internal::ValueNode* raw = v.rawNode(); tapeWalk && raw && internal::isSlot(raw)) {
      writeTape(internal::asSlot(raw));
      return nullptr;
    }
    const internal::ValueNode* node = v.node();  // made first when deferred
    if (node == nullptr) {
      o->literal("null", 4);
      return nullptr;
    }
    switch (node->tag()) {
      case Tag::Object: {
        const ValueMap::Map::Node* root = node->get<0>().toMap().root();
        if (root == nullptr) {
          o->literal("{}", 2);
          return nullptr;
        }
        o->put('{');
        const std::size_t base = nodes.size();
        frames.push_back({nullptr, nullptr, base});
        leftSpine(root);
        return nextMember(base);
      }
      case Tag::Array: {
        const ValueVector& a = node->get<1>();
        if (a.size() == 0) {
          o->literal("[]", 2);
          return nullptr;
        }
        o->put('[');
        const Value* first = a.begin();
        const Value* last = a.end();
        for (const Value* q = first + 1; q < last && q < first + 5; ++q) __builtin_prefetch(q->rawNode());
        frames.push_back({first + 1, last, 0});
        return first;
      }
      case Tag::String:
        o->quoted(node->get<2>().bytes().span(), 0);
        return nullptr;
      case Tag::Number:
        o->number(node->get<3>());
        return nullptr;
      case Tag::Bool:
        if (node->get<4>()) {
          o->literal("true", 4);
        } else {
          o->literal("false", 5);
        }
        return nullptr;
      case Tag::Null:
        break;
    }
    o->literal("null", 4);
    return nullptr;
  }

  // Numbers and booleans written in the walk's loop; anything else by
  // open.
  SUITE_INLINE const Value* openInLoop(const Value& v) {
    const internal::ValueNode* node = v.rawNode();
    if (node != nullptr && node->isDeferred) {
      // A tape's number or boolean (the pausing walk reads the tape's
      // values one by one).
      if (internal::isSlot(node)) {
        const internal::Slot* slot = internal::asSlot(node);
        if (slot->kind == Tag::Number || slot->kind == Tag::Bool) {
          slotScalar(o, slot);
          return nullptr;
        }
      }
    } else if (node != nullptr) {
      if (node->tag() == Tag::Number) {
        const platform::Decimal& d = node->get<3>();
        if (d.base10Exponent() == 0 && d.coefficient().isSmall()) {
          o->done(writeI64(o->need(20), d.coefficient().wrapTo<std::int64_t>()));
        } else {
          o->viaSink([&](Sink& s) { scientific(s, d); });
        }
        return nullptr;
      } else if (node->tag() == Tag::Bool) {
        if (node->get<4>()) {
          o->literal("true", 4);
        } else {
          o->literal("false", 5);
        }
        return nullptr;
      }
    }
    return open(v);
  }

  // Writes the value at v and everything after it in the open containers.
  // A pausing walk stops once the cursor is full after a token, v then
  // being where it goes on (nullptr: at a container's next step); returns
  // whether the walk is complete.
  template <bool Pausing>
  bool run(const Value*& at) {
    const Value* v = at;  // in a register while the walk runs
    for (;;) {
      while (v != nullptr) {
        v = openInLoop(*v);
        if constexpr (Pausing) {
          if (o->full()) {
            at = v;
            return false;
          }
        }
      }
      if (frames.empty()) return true;
      Frame& f = frames.back();
      if (f.next != nullptr) {
        if (f.next == f.end) {
          o->put(']');
          frames.pop_back();
        } else {
          o->put(',');
          v = f.next++;
          if (f.end - f.next > 4) __builtin_prefetch(f.next[4].rawNode());
        }
      } else if (nodes.size() == f.base) {
        o->put('}');
        frames.pop_back();
      } else {
        o->put(',');
        v = nextMember(f.base);
      }
      if constexpr (Pausing) {
        if (v == nullptr && o->full()) {
          at = v;
          return false;
        }
      }
    }
  }
};

}  // namespace

void encodeToBuilder(Sink& s, const Value& v) {
  Cursor o(s);
  Walker w{&o, {}, {}, true, {}, {}};
  switch (v.tag()) {
    case Tag::Object:
    case Tag::Array: {
      w.frames.reserve(16);
      w.nodes.reserve(64);
      const Value* at = &v;
      w.run<false>(at);
      break;
    }
    default:
      w.open(v);
  }
}

void array(Sink& s, const ValueVector& v) {
  if (v.size() == 0) {
    emptyArray_(s);
    return;
  }
  s.put('[');
  bool first = true;
  for (const Value& x : v) {
    if (!first) s.put(',');
    first = false;
    encodeToBuilder(s, x);
  }
  s.put(']');
}

void object(Sink& s, const ValueMap& m) {
  if (m.begin() == m.end()) {
    emptyObject_(s);
    return;
  }
  s.put('{');
  bool first = true;
  for (const auto& [k, x] : m) {
    if (!first) s.put(',');
    first = false;
    memberKey(s, k);
    encodeToBuilder(s, x);
  }
  s.put('}');
}

// ---- running a Builder ---------------------------------------------------------------------

using detail::Node;

namespace {

// A leaf other than a whole value, written at once.
inline void runLeaf(const Node& n, Sink& s) {
  switch (n.kind) {
    case Node::Kind::Literal:
      s.append(n.bytes);
      break;
    case Node::Kind::Escaped:
      unquotedBytes(s, n.bytes.span());
      break;
    case Node::Kind::Writer:
      n.fn(s);
      break;
    case Node::Kind::Whole:
    case Node::Kind::Concat:
      break;
  }
}

// The walk of a builder's tree: the parts still to write (the next one
// last) and, inside a whole value, the value walker's open containers. Any
// depth is walked without recursion. The walk reads the tree only; the
// caller keeps it alive.
class TreeWalk {
 public:
  explicit TreeWalk(const Node* top) {
    if (top != nullptr) parts_.push_back(top);
  }
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;

  // Writes into s until the sink's output reaches `target` bytes (stopping
  // after a token or a leaf, so it may go past) or the walk is complete;
  // returns whether it is complete. With no target a whole value is
  // written by the walker's unpaused form.
  bool fill(Sink& s, std::uint64_t target = ~std::uint64_t{0}) {
    const bool pausing = target != ~std::uint64_t{0};
    for (;;) {
      if (inValue_) {
        Cursor o(s, target);
        walker_.o = &o;
        if (pausing ? !walker_.run<true>(at_) : !walker_.run<false>(at_)) return false;
        inValue_ = false;
      }
      if (pausing && s.size() >= target) return parts_.empty();
      if (parts_.empty()) return true;
      const Node* n = parts_.back();
      parts_.pop_back();
      switch (n->kind) {
        case Node::Kind::Concat:
          parts_.push_back(static_cast<const Node*>(n->b.get()));
          parts_.push_back(static_cast<const Node*>(n->a.get()));
          break;
        case Node::Kind::Whole:
          walker_.frames.clear();
          walker_.nodes.clear();
          at_ = &n->value;
          inValue_ = true;
          break;
        default:
          runLeaf(*n, s);
      }
    }
  }

 private:
  std::vector<const Node*> parts_;
  Walker walker_{nullptr, {}, {}, false, {}, {}};
  const Value* at_ = nullptr;
  bool inValue_ = false;
};

// The chunks of a builder made as they are read: each call walks on until
// a chunk of the cut size is written, hands out the pieces of that size,
// and carries a shorter tail over into the next chunk's buffer. The
// generator holds the builder, so the tree outlives the walk. A part that
// throws fails the chunk that needs it; every later call rethrows the same
// exception (the walk cannot go on from the middle of a part).
class LazyChunks {
 public:
  // The contiguous sink's own cut size (64 KiB).
  static constexpr std::size_t kCut = Sink::Options{}.cutSize;

  explicit LazyChunks(std::shared_ptr<const void> root)
      : root_(std::move(root)), walk_(static_cast<const Node*>(root_.get())), sink_(sinkOptions()) {}

  std::optional<platform::Bytes> next() {
    if (failed_) std::rethrow_exception(failed_);
    if (ready_.empty() && !done_) {
      try {
        produce();
      } catch (...) {
        failed_ = std::current_exception();
        throw;
      }
    }
    if (ready_.empty()) return std::nullopt;
    platform::Bytes c = std::move(ready_.front());
    ready_.pop_front();
    return c;
  }

 private:
  static Sink::Options sinkOptions() {
    Sink::Options o;
    o.contiguous = true;
    // One buffer for a chunk and the token that ends it, mostly.
    o.firstChunkSize = kCut + 4096;
    return o;
  }

  void produce() {
    done_ = walk_.fill(sink_, kCut);
    for (const platform::Bytes& c : sink_.finishChunks()) {
      // A spliced part longer than a chunk is handed out in slices.
      for (std::size_t at = 0; at < c.size(); at += kCut) ready_.push_back(c.slice(at, kCut));
    }
    if (!done_ && !ready_.empty() && ready_.back().size() < kCut) {
      // The start of the next chunk.
      sink_.appendCopy(ready_.back().span());
      ready_.pop_back();
    }
  }

  std::shared_ptr<const void> root_;
  TreeWalk walk_;
  Sink sink_;
  std::deque<platform::Bytes> ready_;
  std::exception_ptr failed_;
  bool done_ = false;
};

}  // namespace

void Builder::run(Sink& s) const {
  const Node* const top = static_cast<const Node*>(n_.get());
  if (top == nullptr) return;
  if (top->kind != Node::Kind::Concat && top->kind != Node::Kind::Whole) {
    runLeaf(*top, s);
    return;
  }
  TreeWalk(top).fill(s);
}

platform::LazyBytes Builder::toLazyBytes() const {
  if (n_ == nullptr) return platform::LazyBytes();
  auto chunks = std::make_shared<LazyChunks>(n_);
  return platform::LazyBytes::generate([chunks] { return chunks->next(); });
}

platform::Bytes Builder::toStrictBytes() const {
  Sink s = Sink::growing();
  run(s);
  return s.finishStrict();
}

}  // namespace orvane::builder
