// The encoder's builder (a tree of writes, concatenations, deferred parts and
// flushes, unlinked without recursion) and the Put operations over it.
#include "Put.hpp"

#include <platform/core/error.hpp>

using platform::Bytes;

#include <deque>
#include <optional>

namespace brickle {

// One node type serves all four kinds: write is set only for Write, left and right only for Cat,
// make only for Defer, and Flush uses none of them. Builders share nodes freely, so a node's
// fields are filled in before it is wrapped in a Builder and stay fixed until it is being torn
// down.
struct Builder::Node {
  enum class Kind { Write, Cat, Defer, Flush } kind;
  Write write;
  std::shared_ptr<const Node> left, right;
  std::function<Builder()> make;

  explicit Node(Kind k) : kind(k) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    // Deep concatenations are unlinked with a work list, not recursively.
    std::vector<std::shared_ptr<const Node>> work;
    if (left) work.push_back(std::move(left));
    if (right) work.push_back(std::move(right));
    while (!work.empty()) {
      std::shared_ptr<const Node> n = std::move(work.back());
      work.pop_back();
      // A count of one means the work list holds the last reference, so the children can be moved
      // out before n dies; its own destructor then finds both null and goes no deeper. A node
      // still shared keeps its children, since other builders reach them through it.
      if (n.use_count() == 1) {
        auto* m = const_cast<Node*>(n.get());
        if (m->left) work.push_back(std::move(m->left));
        if (m->right) work.push_back(std::move(m->right));
      }
    }
  }
};

Builder Builder::write(Write w) {
  auto n = std::make_shared<Node>(Node::Kind::Write);
  n->write = std::move(w);
  return Builder(std::move(n));
}

Builder Builder::defer(std::function<Builder()> make) {
  auto n = std::make_shared<Node>(Node::Kind::Defer);
  n->make = std::move(make);
  return Builder(std::move(n));
}

Builder Builder::flush() {
  // A flush step carries no data, so one node can stand in any number of trees.
  static const Builder f(std::make_shared<Node>(Node::Kind::Flush));
  return f;
}

Builder operator+(const Builder& a, const Builder& b) {
  // Dropping an empty side means a Cat node never has a null child, which step relies on when it
  // pushes both without a check.
  if (a.node_ == nullptr) return b;
  if (b.node_ == nullptr) return a;
  auto n = std::make_shared<Builder::Node>(Builder::Node::Kind::Cat);
  n->left = a.node_;
  n->right = b.node_;
  return Builder(std::move(n));
}

namespace {

// Runs one step of a builder walk: a leaf writes into the sink, the others
// push what they stand for onto the stack (next step last).
void step(std::vector<std::shared_ptr<const Builder::Node>>& stack, platform::Sink& sink,
          const std::function<std::shared_ptr<const Builder::Node>(const Builder&)>& nodeOf) {
  std::shared_ptr<const Builder::Node> n = std::move(stack.back());
  stack.pop_back();
  switch (n->kind) {
    case Builder::Node::Kind::Write:
      n->write(sink);
      break;
    case Builder::Node::Kind::Flush:
      sink.flush();
      break;
    case Builder::Node::Kind::Cat:
      // The right side goes in first so that the left is popped first. For (a+b)+c the stack holds
      // c, a+b, then c, b, a, and the output is a, b, c.
      stack.push_back(n->right);
      stack.push_back(n->left);
      break;
    case Builder::Node::Kind::Defer: {
      // The made builder is not kept in the node, so make is called again on each walk. It may be
      // empty, and its null node must not reach the stack, where step would dereference it.
      auto inner = nodeOf(n->make());
      if (inner) stack.push_back(std::move(inner));
      break;
    }
  }
}

}  // namespace


void Builder::run(platform::Sink& s) const {
  if (!node_) return;
  std::vector<std::shared_ptr<const Node>> stack{node_};
  // node_ is private to Builder, so the free function step gets at it through this lambda, which
  // has a member's access.
  auto nodeOf = [](const Builder& b) { return b.node_; };
  while (!stack.empty()) step(stack, s, nodeOf);
}

platform::Bytes Builder::toStrict() const {
  platform::Sink s;
  run(s);
  return s.finishStrict();
}

platform::LazyBytes Builder::toLazy() const {
  if (!node_) return {};
  // The walk's whole state between chunks, owned by the generator: it pauses once a chunk is ready
  // and resumes from the same stack and sink.
  struct State {
    std::vector<std::shared_ptr<const Node>> stack;
    platform::Sink sink;
    std::deque<platform::Bytes> ready;
    bool finished = false;
  };
  auto st = std::make_shared<State>();
  st->stack.push_back(node_);
  return platform::LazyBytes::generate([st]() -> std::optional<platform::Bytes> {
    auto nodeOf = [](const Builder& b) { return b.node_; };
    for (;;) {
      if (!st->ready.empty()) {
        platform::Bytes b = std::move(st->ready.front());
        st->ready.pop_front();
        return b;
      }
      if (st->stack.empty()) {
        // The sink is finished exactly once, when the stack first runs empty; the loop then hands
        // out what that queued, and only afterwards reports the end.
        if (st->finished) return std::nullopt;
        st->finished = true;
        for (auto& c : st->sink.finishChunks()) st->ready.push_back(std::move(c));
        continue;
      }
      step(st->stack, st->sink, nodeOf);
      for (auto& c : st->sink.takeReady()) st->ready.push_back(std::move(c));
    }
  });
}

Put emptyPut() {
  static const Put e = Put::pure(Unit{});
  return e;
}

Put operator+(const Put& a, const Put& b) { return a.then(b); }

Put concatPuts(const std::vector<Put>& ps) {
  Builder b;
  for (const Put& p : ps) b = b + p.unPut.builder;
  return tell(std::move(b));
}

Put repeatPut(std::int64_t count, const Put& p) {
  if (count <= 0) throw platform::Error("stimes: positive multiplier expected");
  // Balanced doubling keeps the tree shallow: log(count) levels.
  Builder acc, pow = p.unPut.builder;
  // Takes count bit by bit, lowest first. For 5 (binary 101), acc becomes p, pow grows to 2p and
  // then 4p, and acc ends as p+4p. Both sides of a doubling are the same node, so the tree stays
  // small while the output is written in full.
  for (std::uint64_t c = static_cast<std::uint64_t>(count); c != 0; c >>= 1) {
    if (c & 1) acc = acc + pow;
    // The guard skips a doubling after the top bit, which nothing would use.
    if (c > 1) pow = pow + pow;
  }
  return tell(std::move(acc));
}

Put tell(Builder b) { return Put(PairS<Unit>{platform::Lazy<Unit>::ready(Unit{}), std::move(b)}); }
Put putBuilder(Builder b) { return tell(std::move(b)); }
Put flush() {
  static const Put f = tell(Builder::flush());
  return f;
}

platform::Bytes runPut(const Put& p) { return p.unPut.builder.toStrict(); }
platform::LazyBytes runPutLazy(const Put& p) { return p.unPut.builder.toLazy(); }

namespace {
template <class T>
Put be(T x) {
  return tell(Builder::write([x](platform::Sink& s) { s.writeBe(x); }));
}
template <class T>
Put le(T x) {
  return tell(Builder::write([x](platform::Sink& s) { s.writeLe(x); }));
}
template <class T>
Put host(T x) {
  return tell(Builder::write([x](platform::Sink& s) { s.writeHost(x); }));
}
}  // namespace

Put putWord8(std::uint8_t x) { return be(x); }
Put putInt8(std::int8_t x) { return be(x); }
Put putWord16be(std::uint16_t x) { return be(x); }
Put putWord16le(std::uint16_t x) { return le(x); }
Put putWord16host(std::uint16_t x) { return host(x); }
Put putWord32be(std::uint32_t x) { return be(x); }
Put putWord32le(std::uint32_t x) { return le(x); }
Put putWord32host(std::uint32_t x) { return host(x); }
Put putWord64be(std::uint64_t x) { return be(x); }
Put putWord64le(std::uint64_t x) { return le(x); }
Put putWord64host(std::uint64_t x) { return host(x); }
// Same path as putWord64host: the width comes from the 64-bit parameter, not from the platform's
// word size.
Put putWordhost(std::uint64_t x) { return host(x); }
Put putInt16be(std::int16_t x) { return be(x); }
Put putInt16le(std::int16_t x) { return le(x); }
Put putInt16host(std::int16_t x) { return host(x); }
Put putInt32be(std::int32_t x) { return be(x); }
Put putInt32le(std::int32_t x) { return le(x); }
Put putInt32host(std::int32_t x) { return host(x); }
Put putInt64be(std::int64_t x) { return be(x); }
Put putInt64le(std::int64_t x) { return le(x); }
Put putInt64host(std::int64_t x) { return host(x); }
Put putInthost(std::int64_t x) { return host(x); }

Put putByteString(const platform::Bytes& b) {
  if (b.empty()) return emptyPut();
  return tell(Builder::write([b](platform::Sink& s) { s.append(b); }));
}

Put putShortByteString(const platform::Bytes& b) {
  if (b.empty()) return emptyPut();
  return tell(Builder::write([b](platform::Sink& s) { s.appendCopy(b.span()); }));
}

Put putLazyByteString(const platform::LazyBytes& b) {
  return tell(Builder::write([b](platform::Sink& s) { s.append(b); }));
}

Put putNested(std::function<Put(std::int64_t)> len, const Put& p) {
  Builder inner = p.unPut.builder;
  // The length comes ahead of the bytes it counts, so inner is run to the end in a sink of its own
  // and held in memory; the same bytes are then written, not produced a second time. With a len
  // that writes 16 bits big-endian, a three-byte output gives 00 03 and then the three bytes.
  // Flushes within inner end chunks of that private sink only.
  return tell(Builder::defer([len = std::move(len), inner]() {
    Bytes b = inner.toStrict();
    return len(static_cast<std::int64_t>(b.size())).then(putByteString(b)).unPut.builder;
  }));
}

}  // namespace brickle
