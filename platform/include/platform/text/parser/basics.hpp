#pragma once
// The combinators that consume nothing of their own: values, failure, choice, sequencing, repetition, labels and positions.
// The facility as a whole, and its contract: <platform/text/parser.hpp>.

#include <platform/text/parser/result.hpp>

namespace platform::parser {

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

}  // namespace platform::parser
