#pragma once
// The incremental decoder `Get`, its outcome `Result`, the input flag `More`,
// the fixed-width and byte-string readers and the runners.
//
//   auto g = brickle::getWord16be().bind([](std::uint16_t n) {
//     return brickle::getBytes(n); });
//   platform::Either<std::string, platform::Bytes> r = brickle::runGet(g, input);
//
//   brickle::Result<std::uint32_t> p = brickle::runGetPartial(brickle::getWord32le(), first);
//   if (p.isPartial()) p = p.feed(next);   // an empty chunk ends the input
//
// A decoder is an immutable tree of steps run by a machine with an explicit
// stack of frames (bind, label, choice, look-ahead), so neither long inputs
// nor long sequences recurse on the native stack. A suspended `Partial`
// holds a copy of the machine, so it can be resumed any number of times,
// each resumption independent of the others. Decoded values travel the
// machine as std::any (T must be copyable); mapping is applied when the
// decoder runs.

#include <platform/containers/array.hpp>
#include <platform/text/bytes.hpp>
#include <platform/values/either.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <algorithm>
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace brickle {

using Unit = std::monostate;

// Whether input may follow the bytes received; `count` is the number of
// bytes still to come, when known.
struct More {
  bool complete = true;
  std::optional<std::int64_t> count;
  // The count still to come: 0 for Complete and for an unknown count.
  std::int64_t toCome() const noexcept { return complete ? 0 : count.value_or(0); }
  friend bool operator==(const More& a, const More& b) noexcept {
    return a.complete == b.complete && (a.complete || a.count == b.count);
  }
};
inline More Complete() { return More{true, std::nullopt}; }
inline More Incomplete(std::optional<std::int64_t> count = std::nullopt) { return More{false, count}; }

namespace internal {

struct GState {
  platform::Bytes input;
  std::optional<platform::LazyBytes> buffer;  // present inside a backtracking point
  More more;
  std::int64_t read = 0;
  std::uint64_t zeros = 0;  // list elements read so far that took no input
  // The first error of a value whose building was put off (see
  // raiseLaterNode); dropped with the branch that made it when a choice or
  // a repetition gives its input back.
  std::exception_ptr deferred;
};

// What a primitive step does with the state: take `consumed` bytes and
// yield a value, ask for `need` more bytes, or fail with a message.
struct PrimOut {
  enum class Kind { Ok, Need, Fail } kind = Kind::Ok;
  std::any value;
  std::size_t consumed = 0;
  std::int64_t extraRead = 0;  // added to the bytes-read count beyond `consumed`
  std::int64_t need = 0;
  std::string message;
  std::exception_ptr deferred;  // Ok: an error to raise once the decode succeeds
};
using Prim = std::function<PrimOut(const GState&)>;

struct GNode;
struct ConsGet;  // Internal/Engine.hpp
using NodeP = std::shared_ptr<const GNode>;
using Cont = std::function<NodeP(const std::any&)>;

// Held input for the direct readers of the Serialize implementations, and
// the list elements read so far in the decode that took no input.
struct Cursor {
  const std::uint8_t* p;
  const std::uint8_t* end;
  std::uint64_t zeros = 0;
  std::size_t left() const noexcept { return static_cast<std::size_t>(end - p); }
};

// List elements that one decode may read without consuming input, all its
// lists together; past this the decode fails, so counts alone can neither
// loop for ever nor build more than this with no input behind it.
inline constexpr std::uint64_t kZeroWidthLimit = std::uint64_t{1} << 20;
inline constexpr const char* kZeroWidthMessage = "Failed reading: too many elements that take no input";

// The running state of a counted loop (the container readers): the count
// still to read and the elements so far. Copies (made when a suspended run
// is resumed) must be cheap after `freeze`.
struct LoopAcc {
  std::uint64_t remaining = 0;
  LoopAcc() = default;
  LoopAcc(const LoopAcc&) = default;
  LoopAcc& operator=(const LoopAcc&) = delete;
  virtual ~LoopAcc() = default;
  virtual std::unique_ptr<LoopAcc> clone() const = 0;
  // The elements so far become shared, so that clones copy none of them.
  virtual void freeze() = 0;
  // Reads elements directly from the cursor's held input while that
  // suffices, advancing it. Stops (consuming nothing of it and counting
  // none of its elements) at an element that needs more input or that the
  // general reader must decide.
  virtual void fast(Cursor& c) = 0;
  // The element in v, moved out of it.
  virtual void push(std::any& v) = 0;
  virtual std::any finish() = 0;
};
struct LoopSpec {
  NodeP element;
  std::function<std::unique_ptr<LoopAcc>(std::uint64_t count)> start;
};
// Owns a LoopAcc; copies clone it.
class AccBox {
 public:
  AccBox() = default;
  explicit AccBox(std::unique_ptr<LoopAcc> a) : a_(std::move(a)) {}
  AccBox(const AccBox& o) : a_(o.a_ ? o.a_->clone() : nullptr) {}
  AccBox(AccBox&&) noexcept = default;
  AccBox& operator=(const AccBox& o) {
    if (this != &o) a_ = o.a_ ? o.a_->clone() : nullptr;
    return *this;
  }
  AccBox& operator=(AccBox&&) noexcept = default;
  LoopAcc* operator->() const noexcept { return a_.get(); }
  explicit operator bool() const noexcept { return a_ != nullptr; }

 private:
  std::unique_ptr<LoopAcc> a_;
};

struct GNode {
  enum class Kind { Pure, Fail, Prim, Bind, Label, Choice, LookAhead, Isolate, Many, Loop, Fields, Nest } kind;
  std::any value;
  std::string text;
  Prim prim;
  std::function<bool(const std::any&)> keep;  // LookAhead: keep the consumption for this value
  std::int64_t count = 0;                      // Isolate
  std::uint64_t loopCount = 0;                 // Loop
  std::shared_ptr<const LoopSpec> loop;        // Loop
  const ConsGet* fields = nullptr;             // Fields: the constructor (static storage)
  NodeP a, b;
  Cont k;
  GNode() = default;
  GNode(const GNode&) = delete;
  GNode& operator=(const GNode&) = delete;
  // Long chains of steps (and steps held by continuations) are released
  // through a queue, never recursively.
  BRICKLE_API ~GNode();
};

BRICKLE_API NodeP pureNode(std::any v);
BRICKLE_API NodeP failNode(std::string message);  // the whole message
BRICKLE_API NodeP primNode(Prim p);
BRICKLE_API NodeP bindNode(NodeP a, Cont k);
// a, then its value through f.
BRICKLE_API NodeP mapNode(NodeP a, std::any (*f)(const std::any& v));
BRICKLE_API NodeP labelNode(std::string name, NodeP a);
BRICKLE_API NodeP choiceNode(NodeP a, NodeP b);
BRICKLE_API NodeP lookAheadNode(NodeP a);
BRICKLE_API NodeP lookAheadIfNode(NodeP a, std::function<bool(const std::any&)> keep);
BRICKLE_API NodeP isolateNode(std::int64_t n, NodeP a);
// Yields a std::vector<std::any> of the successful attempts.
BRICKLE_API NodeP manyNode(NodeP a);
// Reads `count` elements with the loop description's element reader (or its direct path).
BRICKLE_API NodeP loopNode(std::shared_ptr<const LoopSpec> spec, std::uint64_t count);
// Takes nothing and yields the stand-in, putting off `error` (the error of
// building the real value): a decode that then fails gives its failure, one
// that succeeds raises the error when its value is handed over.
BRICKLE_API NodeP raiseLaterNode(std::any standIn, std::exception_ptr error);
// One level of a value that may hold itself: a runs one level deeper, and
// past nestingLimit levels (<Data/Serialize/Class.hpp>) the decode fails.
BRICKLE_API NodeP nestNode(NodeP a);

// The untyped outcome.
struct RawResult {
  enum class Kind { Fail, Partial, Done } kind = Kind::Fail;
  std::string message;
  platform::Bytes rest;
  std::any value;
  std::exception_ptr deferred;  // Done: raised when the value is handed over
  std::function<RawResult(const platform::Bytes&)> resume;
};

BRICKLE_API RawResult runMachine(const NodeP& g, platform::Bytes input, More more);
// Runs g over complete input: true with the value in `out`, or false with
// the failure's text in `message`. Raises the put-off error of a value read
// along the way, as Result::value does.
BRICKLE_API bool runComplete(const NodeP& g, const platform::Bytes& input, std::any& out, std::string& message);
BRICKLE_API NodeP getWord64beNode();

}  // namespace internal

// The outcome of decoding.
template <class T>
class Result {
 public:
  enum class Kind { Fail, Partial, Done };
  explicit Result(internal::RawResult r) : raw_(std::move(r)) {
    if (raw_.kind == internal::RawResult::Kind::Done) value_ = std::any_cast<T>(std::move(raw_.value));
  }
  Kind kind() const noexcept { return static_cast<Kind>(raw_.kind); }
  bool isFail() const noexcept { return kind() == Kind::Fail; }
  bool isPartial() const noexcept { return kind() == Kind::Partial; }
  bool isDone() const noexcept { return kind() == Kind::Done; }
  // True when Done.
  explicit operator bool() const noexcept { return isDone(); }
  // Fail: the formatted message.
  const std::string& message() const noexcept { return raw_.message; }
  // Fail and Done: the remaining bytes.
  const platform::Bytes& rest() const noexcept { return raw_.rest; }
  // Done: the value.
  // Raises platform::Error on another outcome, and the put-off error of a
  // value read along the way (text that is not UTF-8), if any.
  const T& value() const {
    if (!value_) throw platform::Error("Result.value: not Done");
    if (raw_.deferred) std::rethrow_exception(raw_.deferred);
    return *value_;
  }
  // Partial: continues with the next chunk (empty: no more input). May be
  // called more than once; each call continues from the same point.
  // Raises platform::Error on another outcome.
  Result feed(const platform::Bytes& chunk) const {
    if (!isPartial()) throw platform::Error("Result.feed: not Partial");
    return Result(raw_.resume(chunk));
  }

 private:
  internal::RawResult raw_;
  std::optional<T> value_;
};

template <class T>
class Get {
 public:
  using value_type = T;
  explicit Get(internal::NodeP n) : node_(std::move(n)) {}
  const internal::NodeP& node() const noexcept { return node_; }
  // The node, moved out of a decoder that is about to be dropped.
  internal::NodeP takeNode() && noexcept { return std::move(node_); }

  static Get pure(T x) { return Get(internal::pureNode(std::any(std::move(x)))); }

  // Runs this decoder, then the one f returns for its value.
  template <class F>
  auto bind(F f) const -> std::invoke_result_t<F&, const T&> {
    using G = std::invoke_result_t<F&, const T&>;
    return G(internal::bindNode(node_, [f](const std::any& v) mutable { return f(std::any_cast<const T&>(v)).node(); }));
  }
  template <class F>
  auto map(F f) const -> Get<std::invoke_result_t<F&, const T&>> {
    using U = std::invoke_result_t<F&, const T&>;
    return Get<U>(internal::bindNode(
        node_, [f](const std::any& v) mutable { return internal::pureNode(std::any(f(std::any_cast<const T&>(v)))); }));
  }
  template <class U>
  Get<U> replace(U x) const {
    return then(Get<U>::pure(std::move(x)));
  }
  template <class U>
  Get<U> then(const Get<U>& next) const {
    internal::NodeP n = next.node();
    return Get<U>(internal::bindNode(node_, [n](const std::any&) { return n; }));
  }
  template <class U>
  Get keepFirst(const Get<U>& next) const {
    internal::NodeP n = next.node();
    return Get(internal::bindNode(node_, [n](const std::any& v) {
      return internal::bindNode(n, [v](const std::any&) { return internal::pureNode(v); });
    }));
  }
  template <class U, class F>
  auto combine(const Get<U>& other, F f) const -> Get<std::invoke_result_t<F&, const T&, const U&>> {
    using R = std::invoke_result_t<F&, const T&, const U&>;
    return bind([other, f](const T& a) { return other.map([a, f](const U& b) mutable -> R { return f(a, b); }); });
  }
  // Backtracking choice: this decoder, or else q from the same input.
  Get orElse(const Get& q) const { return Get(internal::choiceNode(node_, q.node_)); }
  friend Get operator|(const Get& p, const Get& q) { return p.orElse(q); }

 private:
  internal::NodeP node_;
};

namespace internal {
template <class T, class F>
std::any applyStateless(const std::any& v) {
  F f{};
  return std::any(f(std::any_cast<const T&>(v)));
}
// g.map(f) for a function object without state (a lambda that captures
// nothing), whose step is the library's own: no closure and no
// std::function of its own per use, only the function that applies F.
template <class T, class F>
auto mapStateless(const Get<T>& g, F) -> Get<std::invoke_result_t<F&, const T&>> {
  static_assert(std::is_empty_v<F> && std::is_default_constructible_v<F>);
  return Get<std::invoke_result_t<F&, const T&>>(mapNode(g.node(), &applyStateless<T, F>));
}
}  // namespace internal

template <class F, class A>
auto apGet(const Get<F>& gf, const Get<A>& ga) {
  return gf.combine(ga, [](const F& f, const A& a) { return f(a); });
}

template <class T>
Get<T> pureGet(T x) {
  return Get<T>::pure(std::move(x));
}
// Fails with "Failed reading: " and the text.
template <class T = Unit>
Get<T> failDesc(const std::string& text) {
  return Get<T>(internal::failNode("Failed reading: " + text));
}
template <class T>
Get<T> label(std::string name, const Get<T>& g) {
  return Get<T>(internal::labelNode(std::move(name), g.node()));
}
// Runs g, then gives back all input it consumed.
template <class T>
Get<T> lookAhead(const Get<T>& g) {
  return Get<T>(internal::lookAheadNode(g.node()));
}

// Like lookAhead, but keeps the consumption when the value is present.
template <class T>
Get<std::optional<T>> lookAheadM(const Get<std::optional<T>>& g) {
  return Get<std::optional<T>>(internal::lookAheadIfNode(
      g.node(), [](const std::any& v) { return std::any_cast<const std::optional<T>&>(v).has_value(); }));
}
// Keeps the consumption for a Right, gives it back for a Left.
template <class L, class R>
Get<platform::Either<L, R>> lookAheadE(const Get<platform::Either<L, R>>& g) {
  return Get<platform::Either<L, R>>(internal::lookAheadIfNode(
      g.node(), [](const std::any& v) { return std::any_cast<const platform::Either<L, R>&>(v).isRight(); }));
}
// Runs g on exactly the next n bytes, which it must consume wholly. Inside
// the window the input is complete: a demand beyond it fails at once.
template <class T>
Get<T> isolate(std::int64_t n, const Get<T>& g) {
  return Get<T>(internal::isolateNode(n, g.node()));
}
template <class T>
Get<T> getNested(const Get<std::int64_t>& len, const Get<T>& g) {
  return len.bind([g](std::int64_t n) { return isolate(n, g); });
}
// Zero or more g, until an attempt fails (its input is given back). An
// attempt that succeeds without consuming input ends the repetition too,
// so a non-consuming g cannot loop for ever.
template <class T>
Get<std::vector<T>> many(const Get<T>& g) {
  return Get<std::vector<std::any>>(internal::manyNode(g.node())).map([](const std::vector<std::any>& xs) {
    std::vector<T> out;
    out.reserve(xs.size());
    for (const std::any& x : xs) out.push_back(std::any_cast<const T&>(x));
    return out;
  });
}
template <class T>
Get<std::vector<T>> some(const Get<T>& g) {
  return g.bind([g](const T& x) {
    return many(g).map([x](const std::vector<T>& xs) {
      std::vector<T> out{x};
      out.insert(out.end(), xs.begin(), xs.end());
      return out;
    });
  });
}
// The failing neutral elements of choice.
template <class T = Unit>
Get<T> emptyGet() {
  return Get<T>(internal::failNode("Failed reading: empty"));
}
template <class T = Unit>
Get<T> mzeroGet() {
  return Get<T>(internal::failNode("Failed reading: mzero"));
}

BRICKLE_API Get<platform::Bytes> ensure(std::int64_t n);
// Drops up to n held bytes without asking for input; the count grows by n.
BRICKLE_API Get<Unit> uncheckedSkip(std::int64_t n);
// Up to n held bytes, without consuming or asking for input.
BRICKLE_API Get<platform::Bytes> uncheckedLookAhead(std::int64_t n);
BRICKLE_API Get<std::int64_t> bytesRead();
BRICKLE_API Get<std::int64_t> remaining();
BRICKLE_API Get<bool> isEmpty();
// Drops n bytes, asking for input when fewer are held; n <= 0 drops nothing.
BRICKLE_API Get<Unit> skip(std::int64_t n);

BRICKLE_API Get<std::uint8_t> getWord8();
BRICKLE_API Get<std::int8_t> getInt8();
BRICKLE_API Get<std::uint16_t> getWord16be();
BRICKLE_API Get<std::uint16_t> getWord16le();
BRICKLE_API Get<std::uint16_t> getWord16host();
BRICKLE_API Get<std::uint32_t> getWord32be();
BRICKLE_API Get<std::uint32_t> getWord32le();
BRICKLE_API Get<std::uint32_t> getWord32host();
BRICKLE_API Get<std::uint64_t> getWord64be();
BRICKLE_API Get<std::uint64_t> getWord64le();
BRICKLE_API Get<std::uint64_t> getWord64host();
BRICKLE_API Get<std::uint64_t> getWordhost();
BRICKLE_API Get<std::int16_t> getInt16be();
BRICKLE_API Get<std::int16_t> getInt16le();
BRICKLE_API Get<std::int32_t> getInt32be();
BRICKLE_API Get<std::int32_t> getInt32le();
BRICKLE_API Get<std::int64_t> getInt64be();
BRICKLE_API Get<std::int64_t> getInt64le();

// n bytes sharing the input's storage.
BRICKLE_API Get<platform::Bytes> getBytes(std::int64_t n);
// n bytes, copied.
BRICKLE_API Get<platform::Bytes> getByteString(std::int64_t n);
BRICKLE_API Get<platform::LazyBytes> getLazyByteString(std::int64_t n);
// The short kind is the platform's bytes too: n bytes, copied (the same
// reader as getByteString, with its failures).
BRICKLE_API Get<platform::Bytes> getShortByteString(std::int64_t n);

// ---- container readers ------------------------------------------------------

namespace internal {

// A direct reader: the value from held input, advancing the cursor, or
// nothing (the cursor then means nothing) when the general reader must
// decide: too little input, a failure, anything doubtful.
template <class T>
using FastRead = std::optional<T> (*)(Cursor&);

// Room to reserve for `count` elements of `size` bytes read from `held`
// bytes: at most about twice the held bytes in memory, so a count never
// reserves more than its input could fill.
inline std::size_t reserveFor(std::uint64_t count, std::size_t held, std::size_t size) {
  const std::size_t cap = std::max<std::size_t>(16, held / size * 2);
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, cap));
}
template <class T>
std::size_t reserveFor(std::uint64_t count, std::size_t held) {
  return reserveFor(count, held, sizeof(T));
}

// A std::vector<T> as the library's list reader reaches it (the counted
// loop's elements so far, shared between snapshots once frozen), made once
// per element type: the reader itself is compiled once, in the library.
struct ReadEntry;  // Internal/Engine.hpp
// A record that reads in place, as a list of it reads it: its fields'
// direct-read table and addresses, and the two steps on the vector that
// the library's loop takes (a value-initialised element appended, its
// address; the last element dropped).
struct InPlaceRead {
  const ReadEntry* entries;
  void (*addresses)(void* record, void** at);
  std::size_t count;  // fields
  void* (*grow)(void* xs);
  void (*drop)(void* xs) noexcept;
};
struct ListOps {
  std::size_t size;  // sizeof(T)
  void* (*make)();   // a new empty vector
  void* (*copy)(const void* xs);
  void (*destroy)(void* xs) noexcept;
  void (*reserve)(void* xs, std::size_t n);
  std::size_t (*count)(const void* xs);
  // Up to `remaining` elements read directly from the cursor and appended
  // while the held input suffices; the number read. Stops (the cursor as
  // it was before that element) at an element that needs more input or
  // that the general reader must decide. Null without a direct reader.
  std::uint64_t (*fast)(void* xs, Cursor& c, std::uint64_t remaining);
  void* (*peek)(std::any& x);                  // the T that x holds
  void (*push)(void* xs, void* x);             // the T at x moved in and appended
  // The first element (the next ones `size` apart), or null where the
  // vector has no elements of its own to point at (std::vector<bool>),
  // which appends a list's copies by `append` instead.
  const void* (*data)(const void* xs);
  void (*append)(void* xs, const void* more);
  std::any (*finish)(void* xs);                // the vector, moved out
  // Elements read in place by the library's loop instead of `fast`, or null.
  const InPlaceRead* inPlace = nullptr;
};

template <class T>
void* makeList() {
  return new std::vector<T>();
}
template <class T>
void* copyList(const void* xs) {
  return new std::vector<T>(*static_cast<const std::vector<T>*>(xs));
}
template <class T>
void destroyList(void* xs) noexcept {
  delete static_cast<std::vector<T>*>(xs);
}
template <class T>
void reserveList(void* xs, std::size_t n) {
  static_cast<std::vector<T>*>(xs)->reserve(n);
}
template <class T>
std::size_t countList(const void* xs) {
  return static_cast<const std::vector<T>*>(xs)->size();
}
template <class T, FastRead<T> Read>
std::uint64_t fastList(void* xs, Cursor& c, std::uint64_t remaining) {
  auto& out = *static_cast<std::vector<T>*>(xs);
  std::uint64_t n = 0;
  while (n != remaining) {
    const Cursor start = c;
    std::optional<T> v = Read(c);
    if (!v || (c.p == start.p && ++c.zeros > kZeroWidthLimit)) {
      c = start;
      break;
    }
    out.push_back(std::move(*v));
    ++n;
  }
  return n;
}
// Every push of the list reader moves a T in, so one growth path per
// element type serves them all: an element just read is moved out of its
// std::any (a value that holds itself is never copied level by level), and
// the library appends a snapshot's elements by this push too, from a copy
// of the snapshot's vector, one element at a time.
template <class T>
void* peekList(std::any& x) {
  return std::any_cast<T>(&x);
}
template <class T>
void pushList(void* xs, void* x) {
  static_cast<std::vector<T>*>(xs)->push_back(std::move(*static_cast<T*>(x)));
}
template <class T>
const void* dataList(const void* xs) {
  return static_cast<const std::vector<T>*>(xs)->data();
}
inline void appendBools(void* xs, const void* more) {
  const auto& m = *static_cast<const std::vector<bool>*>(more);
  static_cast<std::vector<bool>*>(xs)->insert(static_cast<std::vector<bool>*>(xs)->end(), m.begin(), m.end());
}
template <class T>
std::any finishList(void* xs) {
  return std::any(std::move(*static_cast<std::vector<T>*>(xs)));
}
// The entry of std::vector<T>, with the direct reader Read if one is given.
template <class T, FastRead<T>... Read>
struct ListOpsOf {
  static constexpr ListOps value{sizeof(T),
                                 &makeList<T>,
                                 &copyList<T>,
                                 &destroyList<T>,
                                 &reserveList<T>,
                                 &countList<T>,
                                 [] {
                                   if constexpr (sizeof...(Read) == 0)
                                     return static_cast<std::uint64_t (*)(void*, Cursor&, std::uint64_t)>(nullptr);
                                   else
                                     return &fastList<T, Read...>;
                                 }(),
                                 &peekList<T>,
                                 &pushList<T>,
                                 [] {
                                   if constexpr (std::is_same_v<T, bool>)
                                     return static_cast<const void* (*)(const void*)>(nullptr);
                                   else
                                     return &dataList<T>;
                                 }(),
                                 std::is_same_v<T, bool> ? &appendBools : nullptr,
                                 &finishList<T>};
};

// The list form: the 8-byte count, then that many elements by `element`
// (or, while the held input suffices, by the entry's direct reader).
BRICKLE_API NodeP listNode(NodeP element, const ListOps& ops);

template <class T, FastRead<T>... Read>
Get<std::vector<T>> listOf(const Get<T>& g) {
  return Get<std::vector<T>>(listNode(g.node(), ListOpsOf<T, Read...>::value));
}

// Exactly n elements, no count ahead of them (a fixed-size array): the same
// loop as a list's, so long arrays suspend and resume as lists do and their
// elements that take no input count against the same limit.
BRICKLE_API NodeP fixedListNode(NodeP element, const ListOps& ops, std::uint64_t n);
template <class T, FastRead<T>... Read>
Get<std::vector<T>> fixedListOf(const Get<T>& g, std::uint64_t n) {
  return Get<std::vector<T>>(fixedListNode(g.node(), ListOpsOf<T, Read...>::value, n));
}

// Direct read of n elements with no count ahead of them; nothing reserved
// beyond what the held input could fill.
template <class T, class R>
std::optional<std::vector<T>> readElementsDirect(Cursor& c, std::uint64_t n, R elem) {
  std::vector<T> out;
  out.reserve(reserveFor<T>(n, c.left()));
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint8_t* start = c.p;
    std::optional<T> v = elem(c);
    if (!v) return std::nullopt;
    if (c.p == start && ++c.zeros > kZeroWidthLimit) return std::nullopt;
    out.push_back(std::move(*v));
  }
  return out;
}

// Direct list read: the count, then each element.
template <class T, class R>
std::optional<std::vector<T>> readListDirect(Cursor& c, R elem) {
  if (c.left() < 8) return std::nullopt;
  std::uint64_t n = 0;
  for (int i = 0; i < 8; ++i) n = (n << 8) | c.p[i];
  c.p += 8;
  return readElementsDirect<T>(c, n, std::move(elem));
}

}  // namespace internal

// Counted lists: the 8-byte big-endian count, then that many elements.
// Nothing is reserved from the count: elements are read as they arrive.
template <class T>
Get<std::vector<T>> getListOf(const Get<T>& g) {
  return internal::listOf<T>(g);
}
template <class A, class B>
Get<std::pair<A, B>> getTwoOf(const Get<A>& a, const Get<B>& b) {
  return a.combine(b, [](const A& x, const B& y) { return std::pair<A, B>(x, y); });
}
namespace internal {
// A std::optional<T> as the library's optional reader makes it, once per
// T: the reader itself (the tag, then nothing or the value) is compiled
// once, in the library.
struct MaybeOps {
  std::any (*none)();
  std::any (*some)(const std::any& x);  // x holds a T
};
template <class T>
std::any noneOf() {
  return std::any(std::in_place_type<std::optional<T>>);
}
// Made in the std::any's own room: no optional moved in.
template <class T>
std::any someOf(const std::any& x) {
  return std::any(std::in_place_type<std::optional<T>>, std::in_place, std::any_cast<const T&>(x));
}
template <class T>
struct MaybeOpsOf {
  static constexpr MaybeOps value{&noneOf<T>, &someOf<T>};
};
BRICKLE_API NodeP maybeNode(NodeP element, const MaybeOps& ops);
}  // namespace internal
// Tag 00: absent; any other tag: present.
template <class T>
Get<std::optional<T>> getMaybeOf(const Get<T>& g) {
  return Get<std::optional<T>>(internal::maybeNode(g.node(), internal::MaybeOpsOf<T>::value));
}
// Tag 00: left; any other tag: right.
template <class L, class R>
Get<platform::Either<L, R>> getEitherOf(const Get<L>& l, const Get<R>& r) {
  using E = platform::Either<L, R>;
  return getWord8().bind([l, r](std::uint8_t tag) {
    if (tag == 0) return l.map([](const L& x) { return E::makeLeft(x); });
    return r.map([](const R& x) { return E::makeRight(x); });
  });
}

namespace internal {
template <class T>
platform::Seq<T> toSeq(const std::vector<T>& xs) {
  return platform::Seq<T>::fromList(xs);
}
template <class K, class C = std::less<K>>
platform::OrdSet<K, C> toSet(const std::vector<K>& xs) {
  return platform::OrdSet<K, C>::fromList(xs);
}
inline platform::IntSet toIntSet(const std::vector<std::int64_t>& xs) { return platform::IntSet::fromList(xs); }
template <class K, class V, class C = std::less<K>>
platform::OrdMap<K, V, C> toMap(const std::vector<std::pair<K, V>>& xs) {
  return platform::OrdMap<K, V, C>::fromList(xs);
}
template <class V>
platform::IntMap<V> toIntMap(const std::vector<std::pair<std::int64_t, V>>& xs) {
  return platform::IntMap<V>::fromList(xs);
}
// The array of the bounds holding the first range-size elements; built
// only from the elements read, so bounds alone never allocate. Fewer
// elements than the range holds raise the array type's own error.
template <class A>
A toArray(const std::pair<typename A::index_type, typename A::index_type>& b,
          const std::vector<typename A::value_type>& xs) {
  return A::listArray(b, xs);
}
}  // namespace internal

// The count, then the elements front to back.
template <class T>
Get<platform::Seq<T>> getSeqOf(const Get<T>& g) {
  return getListOf(g).map(internal::toSeq<T>);
}
// Elements in any order; repeats collapse.
template <class K>
Get<platform::OrdSet<K>> getSetOf(const Get<K>& g) {
  return getListOf(g).map([](const std::vector<K>& xs) { return internal::toSet<K>(xs); });
}
BRICKLE_API Get<platform::IntSet> getIntSetOf(const Get<std::int64_t>& g);
// Entries in any order; for a repeated key the last value holds.
template <class K, class V>
Get<platform::OrdMap<K, V>> getMapOf(const Get<K>& k, const Get<V>& v) {
  return getListOf(getTwoOf(k, v)).map([](const std::vector<std::pair<K, V>>& xs) { return internal::toMap<K, V>(xs); });
}
template <class V>
Get<platform::IntMap<V>> getIntMapOf(const Get<std::int64_t>& k, const Get<V>& v) {
  return getListOf(getTwoOf(k, v)).map(internal::toIntMap<V>);
}
// The label, then the list of sub-trees. The reader for the sub-trees is
// made as each level is reached, and levels nest on the decoder's own
// stack, never on the native one.
template <class T>
Get<platform::Tree<T>> getTreeOf(const Get<T>& g) {
  return g.bind([g](const T& label) {
    return getListOf(getTreeOf(g)).map(
        [label](const std::vector<platform::Tree<T>>& ts) { return platform::Tree<T>(label, ts); });
  });
}
// The bounds, then the list of elements; elements past the range are
// dropped.
template <class A>
Get<A> getIArrayOf(const Get<typename A::index_type>& gi, const Get<typename A::value_type>& ge) {
  using I = typename A::index_type;
  using E = typename A::value_type;
  return getTwoOf(gi, gi).bind([ge](const std::pair<I, I>& b) {
    return getListOf(ge).map([b](const std::vector<E>& xs) { return internal::toArray<A>(b, xs); });
  });
}

// Runners.
template <class T>
platform::Either<std::string, T> runGet(const Get<T>& g, const platform::Bytes& input) {
  std::any v;
  std::string message;
  if (internal::runComplete(g.node(), input, v, message))
    return platform::Either<std::string, T>::makeRight(std::any_cast<T>(std::move(v)));
  return platform::Either<std::string, T>::makeLeft(std::move(message));
}
template <class T>
platform::Either<std::string, std::pair<T, platform::Bytes>> runGetState(const Get<T>& g,
                                                                         const platform::Bytes& input,
                                                                         std::int64_t offset) {
  using E = platform::Either<std::string, std::pair<T, platform::Bytes>>;
  const platform::Bytes in = offset <= 0 ? input : input.drop(static_cast<std::uint64_t>(offset) > input.size()
                                                                  ? input.size()
                                                                  : static_cast<std::size_t>(offset));
  Result<T> r(internal::runMachine(g.node(), in, Complete()));
  if (r.isDone()) return E::makeRight({r.value(), r.rest()});
  if (r.isFail()) return E::makeLeft(r.message());
  return E::makeLeft("Failed reading: Internal error: unexpected Partial.");
}
template <class T>
Result<T> runGetChunk(const Get<T>& g, std::optional<std::int64_t> count, const platform::Bytes& input) {
  return Result<T>(internal::runMachine(g.node(), input, Incomplete(count)));
}
template <class T>
Result<T> runGetPartial(const Get<T>& g, const platform::Bytes& input) {
  return runGetChunk(g, std::nullopt, input);
}

namespace internal {
// Feeds the chunks of a lazy byte string to the decoder: one chunk or none
// as complete input, more as incomplete input with the count still to come,
// then empty chunks until the outcome is Done or Fail. `unfed` receives the
// chunks never fed.
BRICKLE_API RawResult runLazy(const NodeP& g, const platform::LazyBytes& input, std::vector<platform::Bytes>& unfed);
}  // namespace internal

template <class T>
platform::Either<std::string, T> runGetLazy(const Get<T>& g, const platform::LazyBytes& input) {
  std::vector<platform::Bytes> unfed;
  internal::RawResult r = internal::runLazy(g.node(), input, unfed);
  // The value moved out (Result<T> would hand over a copy), with the
  // put-off error raised first, as Result::value does.
  if (r.kind == internal::RawResult::Kind::Done) {
    if (r.deferred) std::rethrow_exception(r.deferred);
    return platform::Either<std::string, T>::makeRight(std::any_cast<T>(std::move(r.value)));
  }
  if (r.kind == internal::RawResult::Kind::Fail) return platform::Either<std::string, T>::makeLeft(std::move(r.message));
  return platform::Either<std::string, T>::makeLeft("Failed reading: Internal error: unexpected Partial.");
}
template <class T>
platform::Either<std::string, std::pair<T, platform::LazyBytes>> runGetLazyState(const Get<T>& g,
                                                                                 const platform::LazyBytes& input) {
  using E = platform::Either<std::string, std::pair<T, platform::LazyBytes>>;
  std::vector<platform::Bytes> unfed;
  Result<T> r(internal::runLazy(g.node(), input, unfed));
  if (r.isDone()) {
    unfed.insert(unfed.begin(), r.rest());
    return E::makeRight({r.value(), platform::LazyBytes::fromChunks(unfed)});
  }
  if (r.isFail()) return E::makeLeft(r.message());
  return E::makeLeft("Failed reading: Internal error: unexpected Partial.");
}

}  // namespace brickle

// Textual forms, the same at every precedence: "Fail \"msg\"",
// "Partial _", "Done <value> \"<remaining bytes as characters>\"".
template <class T>
struct platform::Show<brickle::Result<T>> {
  static void showsPrec(int, const brickle::Result<T>& r, std::string& out) {
    if (r.isFail()) {
      out += "Fail ";
      platform::showLitUtf8(r.message(), out);
    } else if (r.isPartial()) {
      out += "Partial _";
    } else {
      out += "Done ";
      platform::showsPrec(0, r.value(), out);
      out += ' ';
      std::u32string cs(r.rest().begin(), r.rest().end());
      platform::showLitString(cs, out);
    }
  }
};
