#pragma once
// Incremental parser combinators over bytes and over UTF-8 text.
//
// A parser sees the input received so far, a position in it and whether the
// input is complete. Run through `parse`, a parser that needs input that has
// not arrived makes the result Partial; `feed` supplies the next piece (an
// empty piece means that no more will come) and the parser is run again
// from the start over the longer input. Parsers are deterministic functions
// of the bytes and the completeness flag, and every primitive that reaches
// the end of the received bytes asks for more instead of deciding early, so
// restarting gives exactly the outcome of one run over the whole input,
// however the input is split. A parser that does much work per run (a whole
// document's grammar) keeps its progress when it suspends (State::keep) and
// picks it up in the next run at the same position (State::resume), so it
// resumes where it stopped instead of starting again; the combinators
// around it re-run, which costs little when they consume little.
//
// A failure carries the position of the refused input, the context labels
// that the failure passed through, outermost first, and a message. The
// facility's own messages:
//   "Failed reading: " + reason   a parser refused the input (fail, satisfy,
//                                 satisfyWith, takeWhile1, ...)
//   "string"                      a literal did not match
//   "not enough input"            input is needed and the input is complete
//                                 (reported at the end of the input)
//   "endOfInput"                  endOfInput found input left
//
// Parsers are written as lambdas over a State that return std::optional: a
// value is success, nothing is failure or suspension, recorded in the State.
//
//   using namespace platform::parser;
//   const Parser<int> twoDigits([](State& s) -> std::optional<int> {
//     auto d1 = digit(s); if (!d1) return std::nullopt;
//     auto d2 = digit(s); if (!d2) return std::nullopt;
//     return (*d1 - '0') * 10 + (*d2 - '0');
//   });
//
// No combinator recurses in proportion to the input: repetition loops.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <platform/text/bytes.hpp>
#include <platform/values/either.hpp>
#include <platform/text/utf8.hpp>

namespace platform::parser {

inline constexpr std::string_view notEnoughInputMessage = "not enough input";
inline constexpr std::string_view endOfInputMessage = "endOfInput";
inline constexpr std::string_view failedReadingPrefix = "Failed reading: ";

// The value of a parser that yields nothing of interest.
using Unit = std::monostate;

// The progress a parser keeps when a run suspends, for the next run.
class Suspension {
 public:
  virtual ~Suspension() = default;
};

// The progress kept in one run, by parser identity and starting position.
// Taking an entry removes it, so exactly one later run resumes it (a copy of
// a partial result fed again runs from the start: the same outcome).
class SuspensionStore {
 public:
  std::unique_ptr<Suspension> take(const void* id, std::size_t pos) {
    std::lock_guard<std::mutex> g(m_);
    for (auto& e : entries_) {
      if (e.id == id && e.pos == pos && e.kept) return std::move(e.kept);
    }
    return nullptr;
  }
  void put(const void* id, std::size_t pos, std::unique_ptr<Suspension> kept) {
    std::lock_guard<std::mutex> g(m_);
    for (auto& e : entries_) {
      if (e.id == id && e.pos == pos) {
        e.kept = std::move(kept);
        return;
      }
    }
    entries_.push_back(Entry{id, pos, std::move(kept)});
  }
 private:
  struct Entry {
    const void* id;
    std::size_t pos;
    std::unique_ptr<Suspension> kept;
  };
  std::mutex m_;
  std::vector<Entry> entries_;
};

// The input and the outcome so far of one run.
class State {
 public:
  State(std::span<const std::uint8_t> input, bool complete, SuspensionStore* before = nullptr,
        std::shared_ptr<SuspensionStore>* now = nullptr)
      : input_(input), complete_(complete), before_(before), now_(now) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // ---- input
  std::span<const std::uint8_t> input() const { return input_; }
  std::size_t pos() const { return pos_; }
  void setPos(std::size_t p) { pos_ = p; }
  void advance(std::size_t n) { pos_ += n; }
  bool complete() const { return complete_; }
  std::size_t available() const { return input_.size() - pos_; }
  const std::uint8_t* cursor() const { return input_.data() + pos_; }

  // True when n bytes follow the position. Otherwise the run suspends when
  // more input may come, or fails with the missing-input failure, and the
  // answer is false.
  bool demand(std::size_t n) {
    if (available() >= n) return true;
    if (status_ != Status::ok) return false;
    if (!complete_) {
      status_ = Status::suspended;
    } else {
      failAt(input_.size(), std::string(notEnoughInputMessage));
    }
    return false;
  }

  // Whether the position is at the end of the input: suspends (nothing)
  // when it is at the end of the bytes received and more may come.
  std::optional<bool> atEnd() {
    if (available() > 0) return false;
    if (complete_) return true;
    if (status_ == Status::ok) status_ = Status::suspended;
    return std::nullopt;
  }

  // ---- failing; each returns nothing so that `return s.fail(...)` fits any
  // parser body.
  std::nullopt_t fail(std::string_view reason) {
    std::string m(failedReadingPrefix);
    m += reason;
    return failAt(pos_, std::move(m));
  }
  std::nullopt_t failMessage(std::string message) { return failAt(pos_, std::move(message)); }
  std::nullopt_t failAt(std::size_t position, std::string message) {
    if (status_ == Status::ok) {
      status_ = Status::failed;
      failPos_ = position;
      message_ = std::move(message);
      labels_.clear();
    }
    return std::nullopt;
  }

  bool failed() const { return status_ == Status::failed; }
  bool suspended() const { return status_ == Status::suspended; }
  bool ok() const { return status_ == Status::ok; }

  // Forgets a failure (not a suspension), for alternatives.
  void recover() {
    if (status_ == Status::failed) {
      status_ = Status::ok;
      labels_.clear();
      message_.clear();
    }
  }

  // Puts a label in front of the current failure's labels.
  void addLabel(std::string_view name) {
    if (status_ == Status::failed) labels_.emplace_back(name);
  }

  // Resumption: the progress that parser `id` kept when the run before
  // this one suspended it, having started at `start` (nothing when there is
  // none: start afresh). The input then was a prefix of this run's input.
  std::unique_ptr<Suspension> resume(const void* id, std::size_t start) {
    return before_ ? before_->take(id, start) : nullptr;
  }
  // Keeps the progress of parser `id`, started at `start`, that suspends
  // this run (dropped when the run is not resumed).
  void keep(const void* id, std::size_t start, std::unique_ptr<Suspension> progress) {
    if (!now_) return;
    if (!*now_) *now_ = std::make_shared<SuspensionStore>();
    (*now_)->put(id, start, std::move(progress));
  }

  std::size_t failurePos() const { return failPos_; }
  const std::string& message() const { return message_; }
  // Labels outermost first.
  std::vector<std::string> labels() const {
    return std::vector<std::string>(labels_.rbegin(), labels_.rend());
  }

 private:
  enum class Status { ok, failed, suspended };
  std::span<const std::uint8_t> input_;
  std::size_t pos_ = 0;
  bool complete_;
  Status status_ = Status::ok;
  std::size_t failPos_ = 0;
  std::string message_;
  std::vector<std::string> labels_;  // innermost first
  SuspensionStore* before_;
  std::shared_ptr<SuspensionStore>* now_;  // made on the first keep
};

// A parser yielding T: an immutable, cheaply copied handle to a function
// from the State to an optional T.
template <class T>
class Parser {
 public:
  using value_type = T;

  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, Parser> &&
             std::is_invocable_r_v<std::optional<T>, const std::remove_cvref_t<F>&, State&>)
  Parser(F&& f)  // NOLINT: implicit from a lambda on purpose
      : impl_(std::make_shared<const Fn<std::remove_cvref_t<F>>>(std::forward<F>(f))) {}

  // Runs the parser at the State's position. A body that yields nothing
  // without recording why fails with "Failed reading: empty".
  std::optional<T> operator()(State& s) const {
    std::optional<T> r = impl_->run(s);
    if (!r && s.ok()) s.fail("empty");
    return r;
  }

 private:
  struct Impl {
    virtual ~Impl() = default;
    virtual std::optional<T> run(State& s) const = 0;
  };
  template <class F>
  struct Fn final : Impl {
    template <class G>
    explicit Fn(G&& g) : f(std::forward<G>(g)) {}
    std::optional<T> run(State& s) const override { return f(s); }
    F f;
  };
  std::shared_ptr<const Impl> impl_;
};

template <class F>
Parser(F) -> Parser<typename std::invoke_result_t<const F&, State&>::value_type>;

// ---------------------------------------------------------------- results

// The outcome of a run: Done (value, rest), Partial (waiting for input) or
// Fail (rest from the failure position, labels outermost first, message).
template <class T>
class Result {
 public:
  enum class Kind { done, partial, fail };

  Kind kind() const { return kind_; }
  bool isDone() const { return kind_ == Kind::done; }
  bool isPartial() const { return kind_ == Kind::partial; }
  bool isFail() const { return kind_ == Kind::fail; }
  // True when Done.
  explicit operator bool() const { return isDone(); }

  // Done: the value (std::bad_optional_access otherwise).
  const T& value() const { return value_.value(); }
  T& value() { return value_.value(); }
  // Done: the position after the value; Fail: the failure's position.
  std::size_t position() const { return pos_; }
  // Done and Fail: the input from position() on.
  std::span<const std::uint8_t> rest() const {
    return std::span<const std::uint8_t>(input_).subspan(pos_);
  }
  std::string_view restText() const {
    auto r = rest();
    return std::string_view(reinterpret_cast<const char*>(r.data()), r.size());
  }
  // Fail: labels outermost first, and the message.
  const std::vector<std::string>& contexts() const { return contexts_; }
  const std::string& message() const { return message_; }

  // Fail: the labels joined by " > ", then ": ", then the message; the bare
  // message when there are no labels.
  std::string failureText() const {
    if (contexts_.empty()) return message_;
    std::string out;
    for (std::size_t i = 0; i < contexts_.size(); ++i) {
      if (i > 0) out += " > ";
      out += contexts_[i];
    }
    out += ": ";
    out += message_;
    return out;
  }

  // Supplies the next piece of input; an empty piece means the input is
  // complete. A Partial result runs again over the longer input; Done and
  // Fail keep their outcome and add the piece to their rest.
  Result feed(std::span<const std::uint8_t> piece) const& {
    Result copy = *this;
    return std::move(copy).feed(piece);
  }
  Result feed(std::span<const std::uint8_t> piece) && {
    if (kind_ != Kind::partial) {
      input_.insert(input_.end(), piece.begin(), piece.end());
      return std::move(*this);
    }
    input_.insert(input_.end(), piece.begin(), piece.end());
    return run(parser_, std::move(input_), piece.empty(), std::move(kept_));
  }
  Result feed(std::string_view piece) const& { return feed(bytesOf(piece)); }
  Result feed(std::string_view piece) && { return std::move(*this).feed(bytesOf(piece)); }

  // Runs p from the start of `input`; parsers resume the progress they
  // kept in `before` (a run over a prefix of input).
  static Result run(const Parser<T>& p, std::vector<std::uint8_t> input, bool complete,
                    std::shared_ptr<SuspensionStore> before = nullptr) {
    Result r(p);
    std::shared_ptr<SuspensionStore> now;
    State s(std::span<const std::uint8_t>(input), complete, before.get(), &now);
    std::optional<T> v = p(s);
    before.reset();
    if (s.suspended()) {
      r.kind_ = Kind::partial;
      r.kept_ = std::move(now);
    } else if (v) {
      r.kind_ = Kind::done;
      r.value_ = std::move(v);
      r.pos_ = s.pos();
    } else {
      r.kind_ = Kind::fail;
      r.pos_ = s.failurePos();
      r.contexts_ = s.labels();
      r.message_ = s.message();
    }
    r.input_ = std::move(input);
    return r;
  }

 private:
  explicit Result(Parser<T> p) : parser_(std::move(p)) {}
  static std::span<const std::uint8_t> bytesOf(std::string_view t) {
    return {reinterpret_cast<const std::uint8_t*>(t.data()), t.size()};
  }

  Parser<T> parser_;
  Kind kind_ = Kind::partial;
  std::vector<std::uint8_t> input_;
  std::size_t pos_ = 0;
  std::optional<T> value_;
  std::vector<std::string> contexts_;
  std::string message_;
  std::shared_ptr<SuspensionStore> kept_;  // Partial: progress for the next run
};

// Done: the value; Fail: failureText(); Partial: "incomplete input".
template <class T>
Either<std::string, T> eitherResult(const Result<T>& r) {
  if (r.isDone()) return Either<std::string, T>::makeRight(r.value());
  if (r.isFail()) return Either<std::string, T>::makeLeft(r.failureText());
  return Either<std::string, T>::makeLeft("incomplete input");
}

// Done: the value; otherwise nothing.
template <class T>
std::optional<T> maybeResult(const Result<T>& r) {
  if (r.isDone()) return r.value();
  return std::nullopt;
}

// Runs p over a first piece of input; more may follow through feed().
template <class T>
Result<T> parse(const Parser<T>& p, std::span<const std::uint8_t> first) {
  return Result<T>::run(p, std::vector<std::uint8_t>(first.begin(), first.end()), false);
}
template <class T>
Result<T> parse(const Parser<T>& p, std::string_view first) {
  return Result<T>::run(p, std::vector<std::uint8_t>(first.begin(), first.end()), false);
}

// Runs p over complete input: the result is Done or Fail, never Partial.
template <class T>
Result<T> parseOnly(const Parser<T>& p, std::span<const std::uint8_t> input) {
  return Result<T>::run(p, std::vector<std::uint8_t>(input.begin(), input.end()), true);
}
template <class T>
Result<T> parseOnly(const Parser<T>& p, std::string_view input) {
  return Result<T>::run(p, std::vector<std::uint8_t>(input.begin(), input.end()), true);
}

// Runs p over pieces drawn from `next` (nothing = the input is complete)
// as long as it asks for more.
template <class T, class Next>
Result<T> parseWith(const Parser<T>& p, Next&& next) {
  Result<T> r = parse(p, std::span<const std::uint8_t>());
  while (r.isPartial()) {
    std::optional<std::span<const std::uint8_t>> piece = next();
    if (!piece) {
      r = std::move(r).feed(std::span<const std::uint8_t>());
    } else if (!piece->empty()) {
      r = std::move(r).feed(*piece);
    }
  }
  return r;
}

// Runs p over lazy bytes, drawing chunks only as p asks for them; after the
// last chunk the input is complete, so the result is Done or Fail.
template <class T>
Result<T> parseLazy(const Parser<T>& p, const LazyBytes& input) {
  LazyBytes rest = input;
  Bytes current;
  return parseWith(p, [&]() -> std::optional<std::span<const std::uint8_t>> {
    auto next = rest.uncons();
    if (!next) return std::nullopt;
    current = std::move(next->first);
    rest = std::move(next->second);
    return current.span();
  });
}

// ---------------------------------------------------------------- basics

template <class T>
Parser<T> pure(T x) {
  return Parser<T>([x = std::move(x)](State&) -> std::optional<T> { return x; });
}

// Fails with "Failed reading: " + reason.
template <class T = Unit>
Parser<T> fail(std::string reason) {
  return Parser<T>([r = std::move(reason)](State& s) -> std::optional<T> { return s.fail(r); });
}

// Puts `name` in front of the labels of a failure passing out of p
// (the `<?>` of the combinator vocabulary).
template <class T>
Parser<T> label(Parser<T> p, std::string name) {
  return Parser<T>([p = std::move(p), n = std::move(name)](State& s) -> std::optional<T> {
    std::optional<T> r = p(s);
    if (!r) s.addLabel(n);
    return r;
  });
}

// Ordered choice: q runs from the position where p began if p fails; a
// suspension of p suspends the whole.
template <class T>
Parser<T> operator|(Parser<T> p, Parser<T> q) {
  return Parser<T>([p = std::move(p), q = std::move(q)](State& s) -> std::optional<T> {
    const std::size_t start = s.pos();
    std::optional<T> r = p(s);
    if (r || !s.failed()) return r;
    s.recover();
    s.setPos(start);
    return q(s);
  });
}

template <class T, class F>
auto map(Parser<T> p, F f) {
  using R = std::decay_t<std::invoke_result_t<const F&, T&&>>;
  return Parser<R>([p = std::move(p), f = std::move(f)](State& s) -> std::optional<R> {
    std::optional<T> r = p(s);
    if (!r) return std::nullopt;
    return f(std::move(*r));
  });
}

// Runs p, then the parser that f makes from p's value.
template <class T, class F>
auto bind(Parser<T> p, F f) {
  using Q = std::decay_t<std::invoke_result_t<const F&, T&&>>;
  using R = typename Q::value_type;
  return Parser<R>([p = std::move(p), f = std::move(f)](State& s) -> std::optional<R> {
    std::optional<T> r = p(s);
    if (!r) return std::nullopt;
    return f(std::move(*r))(s);
  });
}

// p then q, keeping q's value (`*>`).
template <class A, class B>
Parser<B> seqRight(Parser<A> p, Parser<B> q) {
  return Parser<B>([p = std::move(p), q = std::move(q)](State& s) -> std::optional<B> {
    if (!p(s)) return std::nullopt;
    return q(s);
  });
}

// p then q, keeping p's value (`<*`).
template <class A, class B>
Parser<A> seqLeft(Parser<A> p, Parser<B> q) {
  return Parser<A>([p = std::move(p), q = std::move(q)](State& s) -> std::optional<A> {
    std::optional<A> r = p(s);
    if (!r || !q(s)) return std::nullopt;
    return r;
  });
}

// p, or x without consuming anything when p fails.
template <class T>
Parser<T> option(T x, Parser<T> p) {
  return p | pure(std::move(x));
}

namespace detail {
// Appends p's values to out while p succeeds; a failing attempt is undone.
// An attempt that consumes nothing ends the loop (it would repeat forever).
template <class T, class Sink>
bool repeat(const Parser<T>& p, State& s, Sink&& sink, const Parser<Unit>* sep) {
  for (;;) {
    const std::size_t start = s.pos();
    if (sep && !(*sep)(s)) {
      if (!s.failed()) return false;
      s.recover();
      s.setPos(start);
      return true;
    }
    std::optional<T> r = p(s);
    if (!r) {
      if (!s.failed()) return false;
      s.recover();
      s.setPos(start);
      return true;
    }
    if (s.pos() == start) return true;
    sink(std::move(*r));
  }
}
template <class T>
Parser<Unit> discard(Parser<T> p) {
  return Parser<Unit>([p = std::move(p)](State& s) -> std::optional<Unit> {
    if (!p(s)) return std::nullopt;
    return Unit{};
  });
}
}  // namespace detail

// Zero or more p.
template <class T>
Parser<std::vector<T>> many(Parser<T> p) {
  return Parser<std::vector<T>>([p = std::move(p)](State& s) -> std::optional<std::vector<T>> {
    std::vector<T> out;
    if (!detail::repeat(p, s, [&](T&& x) { out.push_back(std::move(x)); }, nullptr))
      return std::nullopt;
    return out;
  });
}

// One or more p.
template <class T>
Parser<std::vector<T>> many1(Parser<T> p) {
  return Parser<std::vector<T>>([p = std::move(p)](State& s) -> std::optional<std::vector<T>> {
    std::optional<T> first = p(s);
    if (!first) return std::nullopt;
    std::vector<T> out;
    out.push_back(std::move(*first));
    if (!detail::repeat(p, s, [&](T&& x) { out.push_back(std::move(x)); }, nullptr))
      return std::nullopt;
    return out;
  });
}

// Skips zero or more p.
template <class T>
Parser<Unit> skipMany(Parser<T> p) {
  return Parser<Unit>([p = std::move(p)](State& s) -> std::optional<Unit> {
    if (!detail::repeat(p, s, [](T&&) {}, nullptr)) return std::nullopt;
    return Unit{};
  });
}

// One or more p separated by sep; a separator not followed by p is left
// unconsumed.
template <class T, class S>
Parser<std::vector<T>> sepBy1(Parser<T> p, Parser<S> sep) {
  return Parser<std::vector<T>>(
      [p = std::move(p), sep = detail::discard(std::move(sep))](State& s)
          -> std::optional<std::vector<T>> {
        std::optional<T> first = p(s);
        if (!first) return std::nullopt;
        std::vector<T> out;
        out.push_back(std::move(*first));
        if (!detail::repeat(p, s, [&](T&& x) { out.push_back(std::move(x)); }, &sep))
          return std::nullopt;
        return out;
      });
}

// Zero or more p separated by sep.
template <class T, class S>
Parser<std::vector<T>> sepBy(Parser<T> p, Parser<S> sep) {
  return sepBy1(std::move(p), std::move(sep)) | pure(std::vector<T>{});
}

// Exactly n p.
template <class T>
Parser<std::vector<T>> count(std::size_t n, Parser<T> p) {
  return Parser<std::vector<T>>([n, p = std::move(p)](State& s) -> std::optional<std::vector<T>> {
    std::vector<T> out;
    for (std::size_t i = 0; i < n; ++i) {
      std::optional<T> r = p(s);
      if (!r) return std::nullopt;
      out.push_back(std::move(*r));
    }
    return out;
  });
}

// Succeeds at the end of the input; fails with "endOfInput" (no labels)
// where input is left.
inline Parser<Unit> endOfInput() {
  return Parser<Unit>([](State& s) -> std::optional<Unit> {
    std::optional<bool> e = s.atEnd();
    if (!e) return std::nullopt;
    if (!*e) return s.failMessage(std::string(endOfInputMessage));
    return Unit{};
  });
}

// Whether the input has ended; never fails.
inline Parser<bool> atEnd() {
  return Parser<bool>([](State& s) -> std::optional<bool> { return s.atEnd(); });
}

// ---------------------------------------------------------------- bytes

template <class Pred>
Parser<std::uint8_t> satisfy(Pred pred) {
  return Parser<std::uint8_t>([pred = std::move(pred)](State& s) -> std::optional<std::uint8_t> {
    if (!s.demand(1)) return std::nullopt;
    const std::uint8_t b = *s.cursor();
    if (!pred(b)) return s.fail("satisfy");
    s.advance(1);
    return b;
  });
}

// Applies f to the next byte and consumes it when pred holds of the result.
template <class F, class Pred>
auto satisfyWith(F f, Pred pred) {
  using R = std::invoke_result_t<const F&, std::uint8_t>;
  return Parser<R>([f = std::move(f), pred = std::move(pred)](State& s) -> std::optional<R> {
    if (!s.demand(1)) return std::nullopt;
    R r = f(*s.cursor());
    if (!pred(r)) return s.fail("satisfyWith");
    s.advance(1);
    return r;
  });
}

inline Parser<std::uint8_t> anyWord8() {
  return satisfy([](std::uint8_t) { return true; });
}

// The byte b, labelled with its decimal value.
inline Parser<std::uint8_t> word8(std::uint8_t b) {
  return label(satisfy([b](std::uint8_t x) { return x == b; }), std::to_string(b));
}

namespace detail {
// An empty optional whose unused payload is initialised, so that copies of
// it do not read indeterminate bytes (GCC 12 warns about those).
template <class T>
std::optional<T> none() {
  std::optional<T> r(T{});
  r.reset();
  return r;
}
}  // namespace detail

// The next byte without consuming it, or nothing at the end of the input.
inline Parser<std::optional<std::uint8_t>> peekWord8() {
  return Parser<std::optional<std::uint8_t>>(
      [](State& s) -> std::optional<std::optional<std::uint8_t>> {
        std::optional<bool> e = s.atEnd();
        if (!e) return std::nullopt;
        if (*e) return detail::none<std::uint8_t>();
        return std::optional<std::uint8_t>(*s.cursor());
      });
}

// The next byte without consuming it; fails at the end of the input.
inline Parser<std::uint8_t> peekWord8_() {
  return Parser<std::uint8_t>([](State& s) -> std::optional<std::uint8_t> {
    if (!s.demand(1)) return std::nullopt;
    return *s.cursor();
  });
}

// Matches the literal's bytes; "string" at the first difference, consuming
// nothing.
inline Parser<std::string> string(std::string literal) {
  return Parser<std::string>([lit = std::move(literal)](State& s) -> std::optional<std::string> {
    const std::size_t avail = s.available();
    const std::size_t n = avail < lit.size() ? avail : lit.size();
    const std::uint8_t* p = s.cursor();
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != static_cast<std::uint8_t>(lit[i])) return s.failMessage("string");
    }
    if (!s.demand(lit.size())) return std::nullopt;
    s.advance(lit.size());
    return lit;
  });
}
inline Parser<std::string> string(std::span<const std::uint8_t> literal) {
  return string(std::string(literal.begin(), literal.end()));
}

// The next n bytes.
inline Parser<std::vector<std::uint8_t>> take(std::size_t n) {
  return Parser<std::vector<std::uint8_t>>(
      [n](State& s) -> std::optional<std::vector<std::uint8_t>> {
        if (!s.demand(n)) return std::nullopt;
        std::vector<std::uint8_t> out(s.cursor(), s.cursor() + n);
        s.advance(n);
        return out;
      });
}

namespace detail {
// Length of the run of bytes passing pred from the position; nothing when
// the run reaches the end of the received bytes and more may come.
template <class Pred>
std::optional<std::size_t> byteRun(State& s, const Pred& pred) {
  const std::uint8_t* p = s.cursor();
  const std::size_t avail = s.available();
  std::size_t i = 0;
  while (i < avail && pred(p[i])) ++i;
  if (i == avail && !s.complete()) {
    s.demand(avail + 1);  // suspends: the run may go on in the next piece
    return std::nullopt;
  }
  return i;
}
}  // namespace detail

// The longest run of bytes passing pred (possibly empty).
template <class Pred>
Parser<std::vector<std::uint8_t>> takeWhile(Pred pred) {
  return Parser<std::vector<std::uint8_t>>(
      [pred = std::move(pred)](State& s) -> std::optional<std::vector<std::uint8_t>> {
        std::optional<std::size_t> n = detail::byteRun(s, pred);
        if (!n) return std::nullopt;
        std::vector<std::uint8_t> out(s.cursor(), s.cursor() + *n);
        s.advance(*n);
        return out;
      });
}

// As takeWhile, at least one byte ("Failed reading: takeWhile1"; at the end
// of complete input, the missing-input failure).
template <class Pred>
Parser<std::vector<std::uint8_t>> takeWhile1(Pred pred) {
  return Parser<std::vector<std::uint8_t>>(
      [pred = std::move(pred)](State& s) -> std::optional<std::vector<std::uint8_t>> {
        if (!s.demand(1)) return std::nullopt;
        std::optional<std::size_t> n = detail::byteRun(s, pred);
        if (!n) return std::nullopt;
        if (*n == 0) return s.fail("takeWhile1");
        std::vector<std::uint8_t> out(s.cursor(), s.cursor() + *n);
        s.advance(*n);
        return out;
      });
}

template <class Pred>
Parser<Unit> skipWhile(Pred pred) {
  return Parser<Unit>([pred = std::move(pred)](State& s) -> std::optional<Unit> {
    std::optional<std::size_t> n = detail::byteRun(s, pred);
    if (!n) return std::nullopt;
    s.advance(*n);
    return Unit{};
  });
}

constexpr bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

namespace detail {
// Reads a run of ASCII digits as a magnitude of at most `limit`. The run
// and its failures are those of takeWhile1; a value above the limit fails
// at the first digit with "Failed reading: decimal overflow".
inline std::optional<std::uint64_t> digits(State& s, std::uint64_t limit) {
  if (!s.demand(1)) return std::nullopt;
  std::optional<std::size_t> n = byteRun(s, isDigit);
  if (!n) return std::nullopt;
  if (*n == 0) return s.fail("takeWhile1");
  const std::uint8_t* p = s.cursor();
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < *n; ++i) {
    const std::uint64_t d = static_cast<std::uint64_t>(p[i] - '0');
    if (d > limit || v > (limit - d) / 10) return s.fail("decimal overflow");
    v = v * 10 + d;
  }
  s.advance(*n);
  return v;
}
}  // namespace detail

// One or more ASCII digits as an unsigned or signed integer.
template <std::integral T>
  requires(!std::same_as<T, bool>)
Parser<T> decimal() {
  return Parser<T>([](State& s) -> std::optional<T> {
    std::optional<std::uint64_t> v =
        detail::digits(s, static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
    if (!v) return std::nullopt;
    return static_cast<T>(*v);
  });
}

// An optional '-' or '+' and one or more ASCII digits. A sign not followed
// by a digit fails as decimal does at the sign.
template <std::integral T>
  requires(!std::same_as<T, bool>)
Parser<T> signedDecimal() {
  return Parser<T>([](State& s) -> std::optional<T> {
    const std::size_t start = s.pos();
    if (!s.demand(1)) return std::nullopt;
    const std::uint8_t c = *s.cursor();
    constexpr std::uint64_t max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if ((c == '-' && std::is_signed_v<T>) || c == '+') {
      s.advance(1);
      // The magnitude of the most negative value is one above max.
      std::optional<std::uint64_t> v = detail::digits(s, c == '-' ? max + 1 : max);
      if (v) {
        if (c == '+' || *v == 0) return static_cast<T>(*v);
        return static_cast<T>(-static_cast<T>(*v - 1) - 1);
      }
      if (!s.failed()) return std::nullopt;
      s.recover();
      s.setPos(start);
    }
    std::optional<std::uint64_t> v = detail::digits(s, max);
    if (!v) return std::nullopt;
    return static_cast<T>(*v);
  });
}

// ---------------------------------------------------------------- text

// Printed form of a character as a label: the character between
// apostrophes, with escapes for the apostrophe, the backslash, control
// characters and everything past U+007E.
inline std::string showChar(char32_t c) {
  static constexpr const char* names[] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",  "b",  "t",  "n",
      "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out = "'";
  if (c < 0x20) {
    out += '\\';
    out += names[c];
  } else if (c == '\'' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x7F) {
    out += static_cast<char>(c);
  } else if (c == 0x7F) {
    out += "\\DEL";
  } else {
    out += '\\';
    out += std::to_string(static_cast<std::uint32_t>(c));
  }
  out += '\'';
  return out;
}

namespace text {

namespace detail {
struct Char {
  char32_t c;
  std::size_t len;
};
// Decodes the character at the position. Nothing when the bytes received
// end inside a sequence that may be completed (or at the end of the
// received bytes): the run suspends or fails as State::demand does. An
// ill-formed byte reads as U+FFFD of length 1.
inline std::optional<Char> next(State& s) {
  if (!s.demand(1)) return std::nullopt;
  const std::uint8_t* p = s.cursor();
  const std::uint8_t b0 = p[0];
  if (b0 < 0x80) return Char{b0, 1};
  std::size_t len = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3;
  else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4;
  else return Char{utf8::replacementChar, 1};
  const std::size_t avail = s.available();
  if (avail < len) {
    bool prefix = true;
    for (std::size_t i = 1; i < avail; ++i) prefix = prefix && (p[i] & 0xC0) == 0x80;
    if (prefix && !s.complete()) {
      s.demand(len);  // suspends
      return std::nullopt;
    }
    return Char{utf8::replacementChar, 1};
  }
  auto d = utf8::decodeOne(std::string_view(reinterpret_cast<const char*>(p), len));
  if (!d) return Char{utf8::replacementChar, 1};
  return Char{d->codePoint, d->length};
}

// Byte length of the run of characters passing pred; nothing when it
// reaches the end of the received bytes and more may come.
template <class Pred>
std::optional<std::size_t> charRun(State& s, const Pred& pred) {
  const std::size_t start = s.pos();
  for (;;) {
    std::optional<bool> e = s.atEnd();
    if (!e) {
      s.setPos(start);
      return std::nullopt;
    }
    if (*e) break;
    std::optional<Char> c = next(s);
    if (!c) {
      s.setPos(start);
      return std::nullopt;
    }
    if (!pred(c->c)) break;
    s.advance(c->len);
  }
  const std::size_t n = s.pos() - start;
  s.setPos(start);
  return n;
}

inline std::string slice(const State& s, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(s.cursor()), n);
}
}  // namespace detail

template <class Pred>
Parser<char32_t> satisfy(Pred pred) {
  return Parser<char32_t>([pred = std::move(pred)](State& s) -> std::optional<char32_t> {
    std::optional<detail::Char> c = detail::next(s);
    if (!c) return std::nullopt;
    if (!pred(c->c)) return s.fail("satisfy");
    s.advance(c->len);
    return c->c;
  });
}

inline Parser<char32_t> anyChar() {
  return satisfy([](char32_t) { return true; });
}

// The character c, labelled with its printed form ("'Q'").
inline Parser<char32_t> character(char32_t c) {
  return label(satisfy([c](char32_t x) { return x == c; }), showChar(c));
}

// The next character without consuming it, or nothing at the end.
inline Parser<std::optional<char32_t>> peekChar() {
  return Parser<std::optional<char32_t>>([](State& s) -> std::optional<std::optional<char32_t>> {
    std::optional<bool> e = s.atEnd();
    if (!e) return std::nullopt;
    if (*e) return parser::detail::none<char32_t>();
    std::optional<detail::Char> c = detail::next(s);
    if (!c) return std::nullopt;
    return std::optional<char32_t>(c->c);
  });
}

// The next character without consuming it; fails at the end.
inline Parser<char32_t> peekChar_() {
  return Parser<char32_t>([](State& s) -> std::optional<char32_t> {
    std::optional<detail::Char> c = detail::next(s);
    if (!c) return std::nullopt;
    return c->c;
  });
}

// The UTF-8 text of the longest run of characters passing pred.
template <class Pred>
Parser<std::string> takeWhile(Pred pred) {
  return Parser<std::string>([pred = std::move(pred)](State& s) -> std::optional<std::string> {
    std::optional<std::size_t> n = detail::charRun(s, pred);
    if (!n) return std::nullopt;
    std::string out = detail::slice(s, *n);
    s.advance(*n);
    return out;
  });
}

template <class Pred>
Parser<std::string> takeWhile1(Pred pred) {
  return Parser<std::string>([pred = std::move(pred)](State& s) -> std::optional<std::string> {
    if (!s.demand(1)) return std::nullopt;
    std::optional<std::size_t> n = detail::charRun(s, pred);
    if (!n) return std::nullopt;
    if (*n == 0) return s.fail("takeWhile1");
    std::string out = detail::slice(s, *n);
    s.advance(*n);
    return out;
  });
}

template <class Pred>
Parser<Unit> skipWhile(Pred pred) {
  return Parser<Unit>([pred = std::move(pred)](State& s) -> std::optional<Unit> {
    std::optional<std::size_t> n = detail::charRun(s, pred);
    if (!n) return std::nullopt;
    s.advance(*n);
    return Unit{};
  });
}

// The literal text's UTF-8 bytes; as the byte-level string.
inline Parser<std::string> string(std::string literal) {
  return parser::string(std::move(literal));
}

constexpr bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace text

}  // namespace platform::parser
