#pragma once
// The parser facility's state and parser type: the run's input and position, suspension of a run, and `Parser<T>`.
// The facility as a whole, and its contract: <platform/text/parser.hpp>.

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

}  // namespace platform::parser
