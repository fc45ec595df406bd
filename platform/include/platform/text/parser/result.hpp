#pragma once
// The outcome of a run (`Result<T>`: Done, Partial, Fail) and the running of a parser (`parse`, `feed`, `parseOnly`).
// The facility as a whole, and its contract: <platform/text/parser.hpp>.

#include <platform/text/parser/state.hpp>

namespace platform::parser {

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

}  // namespace platform::parser
