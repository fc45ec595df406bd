#pragma once
// Parsers over single bytes and byte runs.
// The facility as a whole, and its contract: <platform/text/parser.hpp>.

#include <platform/text/parser/basics.hpp>

namespace platform::parser {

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

}  // namespace platform::parser
