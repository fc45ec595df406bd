#pragma once
// Reading printed forms back: a list-of-successes reader.
//
// `platform::Read<T>` is specialised per type with
//   static Readings<T> readsPrec(int prec, std::string_view in);
// giving every reading of one T at the front of `in` at precedence `prec`,
// each with the unread rest. Callers use `platform::readsPrec<T>(prec, in)`
// and `platform::read<T>(text)` (the whole text, white space aside, read in
// exactly one way).
//
// Tokens are lexed after skipping white space; any number of redundant
// parentheses may enclose a form (inside them the precedence restarts at 0).
// Limits, beyond which a reading fails (never a crash):
//   readParenLimit    redundant parentheses around one form (counted in a
//                     loop, no recursion; a form that opens with "(" of its
//                     own, a tuple, costs time quadratic in their number);
//   readNestingLimit  nested platform::readsPrec calls, which only a
//                     recursive type's own reader can make deep.
//
// Given here: bool, integers (decimal, 0x hex, 0o octal; a negative number
// reads bare at precedence 6 or lower, or in parentheses; out of range is no
// reading), char32_t, std::u32string, UTF-8 std::string, std::vector,
// std::optional, std::pair, std::tuple, Either, These, Identity, Const, and
// helpers for constructor forms (readConstructor, readRecord, readNullary).

#include <platform/values/either.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/text/utf8.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

inline constexpr std::size_t readParenLimit = 10000;
inline constexpr int readNestingLimit = 1000;

namespace detail {
inline int& nesting() {
  thread_local int depth = 0;
  return depth;
}
struct NestingGuard {
  bool ok;
  NestingGuard() : ok(++nesting() <= readNestingLimit) {}
  ~NestingGuard() { --nesting(); }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};
}  // namespace detail

template <class T>
Readings<T> readsPrec(int prec, std::string_view in) {
  detail::NestingGuard guard;
  if (!guard.ok) return {};
  return Read<T>::readsPrec(prec, in);
}

// ---- lexing ------------------------------------------------------------------

namespace lex {

constexpr bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isIdentStart(char c) { return isAlpha(c) || c == '_'; }
constexpr bool isIdentChar(char c) { return isAlpha(c) || isDigit(c) || c == '_' || c == '\''; }
constexpr bool isSymbolChar(char c) {
  return std::string_view("!#$%&*+./<=>?@\\^|-~:").find(c) != std::string_view::npos;
}

constexpr std::string_view skipSpace(std::string_view in) {
  std::size_t i = 0;
  while (i < in.size() && isSpace(in[i])) ++i;
  return in.substr(i);
}

// True when only white space is left.
constexpr bool atEnd(std::string_view in) { return skipSpace(in).empty(); }

// One punctuation character: ( ) [ ] { } , ; `
constexpr std::optional<std::string_view> punct(std::string_view in, char c) {
  in = skipSpace(in);
  if (in.empty() || in[0] != c) return std::nullopt;
  return in.substr(1);
}

struct Token {
  std::string_view text;
  std::string_view rest;
};

constexpr std::optional<Token> identifier(std::string_view in) {
  in = skipSpace(in);
  if (in.empty() || !isIdentStart(in[0])) return std::nullopt;
  std::size_t n = 1;
  while (n < in.size() && isIdentChar(in[n])) ++n;
  return Token{in.substr(0, n), in.substr(n)};
}

// The identifier `name` as a whole token.
constexpr std::optional<std::string_view> ident(std::string_view in, std::string_view name) {
  auto t = identifier(in);
  if (!t || t->text != name) return std::nullopt;
  return t->rest;
}

// The operator symbol `sym` as a whole token (a run of symbol characters).
constexpr std::optional<std::string_view> symbol(std::string_view in, std::string_view sym) {
  in = skipSpace(in);
  std::size_t n = 0;
  while (n < in.size() && isSymbolChar(in[n])) ++n;
  if (n == 0 || in.substr(0, n) != sym) return std::nullopt;
  return in.substr(n);
}

// A number token: integer digits in a base, or a decimal with a fraction or
// an exponent (which integer readers reject).
struct Number {
  std::string_view digits;  // integer part
  int base = 10;
  bool fractional = false;  // had a fraction or an exponent
  std::string_view rest;
};

inline std::optional<Number> number(std::string_view in) {
  in = skipSpace(in);
  if (in.empty() || !isDigit(in[0])) return std::nullopt;
  auto isBaseDigit = [](char c, int base) {
    if (base == 16) return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (base == 8) return c >= '0' && c <= '7';
    return isDigit(c);
  };
  if (in.size() >= 3 && in[0] == '0') {
    int base = (in[1] == 'x' || in[1] == 'X') ? 16 : (in[1] == 'o' || in[1] == 'O') ? 8 : 0;
    if (base != 0 && isBaseDigit(in[2], base)) {
      std::size_t n = 3;
      while (n < in.size() && isBaseDigit(in[n], base)) ++n;
      return Number{in.substr(2, n - 2), base, false, in.substr(n)};
    }
  }
  std::size_t n = 1;
  while (n < in.size() && isDigit(in[n])) ++n;
  Number r{in.substr(0, n), 10, false, {}};
  if (n + 1 < in.size() && in[n] == '.' && isDigit(in[n + 1])) {
    n += 2;
    while (n < in.size() && isDigit(in[n])) ++n;
    r.fractional = true;
  }
  if (n < in.size() && (in[n] == 'e' || in[n] == 'E')) {
    std::size_t m = n + 1;
    if (m < in.size() && (in[m] == '+' || in[m] == '-')) ++m;
    if (m < in.size() && isDigit(in[m])) {
      while (m < in.size() && isDigit(in[m])) ++m;
      n = m;
      r.fractional = true;
    }
  }
  r.rest = in.substr(n);
  return r;
}

// The magnitude of an integer token, or nothing when it exceeds `limit`.
inline std::optional<unsigned long long> magnitude(const Number& t, unsigned long long limit) {
  if (t.fractional) return std::nullopt;
  unsigned long long v = 0;
  for (char c : t.digits) {
    unsigned d = isDigit(c) ? unsigned(c - '0') : (c >= 'a' ? unsigned(c - 'a' + 10) : unsigned(c - 'A' + 10));
    const auto base = static_cast<unsigned long long>(t.base);
    if (v > (limit - d) / base) return std::nullopt;
    v = v * base + d;
  }
  return v;
}

namespace detail {
inline constexpr std::array<std::pair<std::string_view, char32_t>, 34> asciiNames{{
    {"NUL", 0},   {"SOH", 1},   {"STX", 2},   {"ETX", 3},   {"EOT", 4},   {"ENQ", 5},   {"ACK", 6},
    {"BEL", 7},   {"BS", 8},    {"HT", 9},    {"LF", 10},   {"VT", 11},   {"FF", 12},   {"CR", 13},
    {"SO", 14},   {"SI", 15},   {"DLE", 16},  {"DC1", 17},  {"DC2", 18},  {"DC3", 19},  {"DC4", 20},
    {"NAK", 21},  {"SYN", 22},  {"ETB", 23},  {"CAN", 24},  {"EM", 25},   {"SUB", 26},  {"ESC", 27},
    {"FS", 28},   {"GS", 29},   {"RS", 30},   {"US", 31},   {"SP", 32},   {"DEL", 127},
}};

struct LitChar {
  char32_t c;
  std::size_t length;
};

// One character of a literal at the front of `in`, escapes resolved; `in`
// starts after the opening quote. An ill-formed UTF-8 byte reads as U+FFFD.
inline std::optional<LitChar> litChar(std::string_view in) {
  if (in.empty()) return std::nullopt;
  if (in[0] != '\\') {
    if (auto d = utf8::decodeOne(in)) return LitChar{d->codePoint, d->length};
    return LitChar{utf8::replacementChar, 1};
  }
  if (in.size() < 2) return std::nullopt;
  const char e = in[1];
  switch (e) {
    case 'a': return LitChar{7, 2};
    case 'b': return LitChar{8, 2};
    case 'f': return LitChar{12, 2};
    case 'n': return LitChar{10, 2};
    case 'r': return LitChar{13, 2};
    case 't': return LitChar{9, 2};
    case 'v': return LitChar{11, 2};
    case '\\': return LitChar{'\\', 2};
    case '"': return LitChar{'"', 2};
    case '\'': return LitChar{'\'', 2};
    default: break;
  }
  if (e == '^') {
    if (in.size() >= 3 && in[2] >= '@' && in[2] <= '_') return LitChar{char32_t(in[2] - '@'), 3};
    return std::nullopt;
  }
  int base = 0;
  std::size_t start = 1;
  if (isDigit(e)) {
    base = 10;
  } else if (e == 'o' || e == 'x') {
    base = e == 'o' ? 8 : 16;
    start = 2;
  }
  if (base != 0) {
    std::size_t i = start;
    char32_t v = 0;
    for (; i < in.size(); ++i) {
      const char c = in[i];
      unsigned d;
      if (isDigit(c)) d = unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
      else break;
      if (d >= unsigned(base)) break;
      v = v * char32_t(base) + d;
      if (v > 0x10FFFF) return std::nullopt;
    }
    if (i == start) return std::nullopt;
    return LitChar{v, i};
  }
  // ASCII control names, longest first (SOH before SO).
  std::optional<LitChar> best;
  for (const auto& [name, c] : asciiNames) {
    if (in.substr(1, name.size()) == name && (!best || name.size() + 1 > best->length))
      best = LitChar{c, name.size() + 1};
  }
  return best;
}
}  // namespace detail

// A string literal: double quotes, escapes, empty escapes \& and gaps
// (a backslash, white space, a backslash).
inline std::optional<std::pair<std::u32string, std::string_view>> stringLiteral(std::string_view in) {
  in = skipSpace(in);
  if (in.empty() || in[0] != '"') return std::nullopt;
  in.remove_prefix(1);
  std::u32string out;
  while (true) {
    if (in.empty()) return std::nullopt;
    if (in[0] == '"') return std::make_pair(std::move(out), in.substr(1));
    if (in[0] == '\\' && in.size() >= 2) {
      if (in[1] == '&') {
        in.remove_prefix(2);
        continue;
      }
      if (isSpace(in[1])) {
        std::size_t i = 2;
        while (i < in.size() && isSpace(in[i])) ++i;
        if (i >= in.size() || in[i] != '\\') return std::nullopt;
        in.remove_prefix(i + 1);
        continue;
      }
    }
    auto c = detail::litChar(in);
    if (!c) return std::nullopt;
    out.push_back(c->c);
    in.remove_prefix(c->length);
  }
}

// A character literal: 'c', with the same escapes (no \& and no gaps).
inline std::optional<std::pair<char32_t, std::string_view>> charLiteral(std::string_view in) {
  in = skipSpace(in);
  if (in.size() < 3 || in[0] != '\'') return std::nullopt;
  in.remove_prefix(1);
  if (in[0] == '\'') return std::nullopt;
  auto c = detail::litChar(in);
  if (!c) return std::nullopt;
  in.remove_prefix(c->length);
  if (in.empty() || in[0] != '\'') return std::nullopt;
  return std::make_pair(c->c, in.substr(1));
}

}  // namespace lex

// ---- combinators ---------------------------------------------------------------

// Reads `inner(prec, text)` inside any number of redundant parentheses; inside
// parentheses the precedence is 0.
template <class F>
auto readParens(int prec, std::string_view in, F&& inner) -> decltype(inner(prec, in)) {
  decltype(inner(prec, in)) out;
  // after[k]: the text after k "(". One more "(" than the limit may open
  // the form itself (a tuple); k stays within the limit.
  std::vector<std::string_view> after{in};
  while (true) {
    auto r = lex::punct(after.back(), '(');
    if (!r) break;
    if (after.size() > readParenLimit + 1) return out;
    after.push_back(*r);
  }
  const std::size_t tries = after.size() < readParenLimit + 1 ? after.size() : readParenLimit + 1;
  for (std::size_t k = 0; k < tries; ++k) {
    for (auto& [v, rest] : inner(k == 0 ? prec : 0, after[k])) {
      std::string_view r = rest;
      bool ok = true;
      for (std::size_t j = 0; j < k && ok; ++j) {
        auto c = lex::punct(r, ')');
        if (c) r = *c;
        else ok = false;
      }
      if (ok) out.emplace_back(std::move(v), r);
    }
  }
  return out;
}

namespace detail {
template <class Tuple, std::size_t... I>
auto unwrap(Tuple&& t, std::index_sequence<I...>) {
  return std::make_tuple(std::move(*std::get<I>(t))...);
}
}  // namespace detail

// Reads values of Ts in order: before value I, `before(I, text)` consumes
// what precedes it (or fails with nothing); each value is read at `prec`.
// Every combination of readings is kept.
template <class... Ts, class Before>
Readings<std::tuple<Ts...>> readSequence(std::string_view in, int prec, Before&& before) {
  using Partial = std::tuple<std::optional<Ts>...>;
  std::vector<std::pair<Partial, std::string_view>> states;
  states.emplace_back(Partial{}, in);
  auto stepAt = [&](auto index) {
    constexpr std::size_t I = decltype(index)::value;
    using T = std::tuple_element_t<I, std::tuple<Ts...>>;
    std::vector<std::pair<Partial, std::string_view>> next;
    for (auto& [partial, rest] : states) {
      auto s = before(I, rest);
      if (!s) continue;
      auto rs = platform::readsPrec<T>(prec, *s);
      for (std::size_t j = 0; j < rs.size(); ++j) {
        if (j + 1 == rs.size()) {
          std::get<I>(partial) = std::move(rs[j].first);
          next.emplace_back(std::move(partial), rs[j].second);
        } else {
          Partial copy = partial;
          std::get<I>(copy) = std::move(rs[j].first);
          next.emplace_back(std::move(copy), rs[j].second);
        }
      }
    }
    states = std::move(next);
  };
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (stepAt(std::integral_constant<std::size_t, I>{}), ...);
  }(std::index_sequence_for<Ts...>{});
  Readings<std::tuple<Ts...>> out;
  out.reserve(states.size());
  for (auto& [partial, rest] : states)
    out.emplace_back(detail::unwrap(std::move(partial), std::index_sequence_for<Ts...>{}), rest);
  return out;
}

// A nullary constructor `Name`, at any precedence.
template <class T, class Make>
Readings<T> readNullary(int prec, std::string_view in, std::string_view name, Make&& make) {
  return readParens(prec, in, [&](int, std::string_view s) {
    Readings<T> out;
    if (auto r = lex::ident(s, name)) out.emplace_back(make(), *r);
    return out;
  });
}

// A positional constructor `Name a b`: accepted at precedence 10 or lower,
// arguments at 11; `make(tuple)` builds the value. With no arguments it is a
// nullary constructor.
template <class T, class... Ts, class Make>
Readings<T> readConstructor(int prec, std::string_view in, std::string_view name, Make&& make) {
  return readParens(prec, in, [&](int d, std::string_view s) {
    Readings<T> out;
    if (sizeof...(Ts) > 0 && d > appPrec) return out;
    auto r = lex::ident(s, name);
    if (!r) return out;
    for (auto& [t, rest] : readSequence<Ts...>(*r, appPrec1, [](std::size_t, std::string_view x) {
           return std::optional<std::string_view>(x);
         }))
      out.emplace_back(make(std::move(t)), rest);
    return out;
  });
}

// A record `Name {field = value, ...}`: accepted at precedence 11 or lower,
// values at 0; `labels` names the fields in order. A record without fields
// is its name alone.
template <class T, class... Ts, class Make>
Readings<T> readRecord(int prec, std::string_view in, std::string_view name,
                       const std::array<std::string_view, sizeof...(Ts)>& labels, Make&& make) {
  if constexpr (sizeof...(Ts) == 0) {
    return readNullary<T>(prec, in, name, [&] { return make(std::tuple<>{}); });
  } else {
    return readParens(prec, in, [&](int d, std::string_view s) {
      Readings<T> out;
      if (d > appPrec1) return out;
      auto r = lex::ident(s, name);
      if (r) r = lex::punct(*r, '{');
      if (!r) return out;
      auto before = [&](std::size_t i, std::string_view x) -> std::optional<std::string_view> {
        if (i > 0) {
          auto c = lex::punct(x, ',');
          if (!c) return std::nullopt;
          x = *c;
        }
        auto l = lex::ident(x, labels[i]);
        if (!l) return std::nullopt;
        return lex::symbol(*l, "=");
      };
      for (auto& [t, rest] : readSequence<Ts...>(*r, 0, before)) {
        if (auto e = lex::punct(rest, '}')) out.emplace_back(make(std::move(t)), *e);
      }
      return out;
    });
  }
}

// A bracketed, comma-separated list, elements read at precedence 0. Element
// readings with one result each are extended in place.
template <class T>
Readings<std::vector<T>> readList(int prec, std::string_view in) {
  return readParens(prec, in, [](int, std::string_view s) {
    Readings<std::vector<T>> done;
    auto open = lex::punct(s, '[');
    if (!open) return done;
    if (auto close = lex::punct(*open, ']')) done.emplace_back(std::vector<T>{}, *close);
    std::vector<std::pair<std::vector<T>, std::string_view>> states;
    states.emplace_back(std::vector<T>{}, *open);
    while (!states.empty()) {
      std::vector<std::pair<std::vector<T>, std::string_view>> next;
      for (auto& [xs, rest] : states) {
        auto rs = platform::readsPrec<T>(0, rest);
        for (std::size_t j = 0; j < rs.size(); ++j) {
          std::vector<T> ys = (j + 1 == rs.size()) ? std::move(xs) : xs;
          ys.push_back(std::move(rs[j].first));
          const std::string_view r = rs[j].second;
          if (auto close = lex::punct(r, ']')) {
            if (auto comma = lex::punct(r, ','); comma) {
              done.emplace_back(ys, *close);
              next.emplace_back(std::move(ys), *comma);
            } else {
              done.emplace_back(std::move(ys), *close);
            }
          } else if (auto comma = lex::punct(r, ',')) {
            next.emplace_back(std::move(ys), *comma);
          }
        }
      }
      states = std::move(next);
    }
    return done;
  });
}

// The whole text, white space aside, read in exactly one way.
template <class T>
std::optional<T> read(std::string_view in) {
  std::optional<T> found;
  for (auto& [v, rest] : readsPrec<T>(0, in)) {
    if (!lex::atEnd(rest)) continue;
    if (found) return std::nullopt;  // ambiguous
    found.emplace(std::move(v));
  }
  return found;
}

// ---- instances -----------------------------------------------------------------

template <>
struct Read<bool> {
  static Readings<bool> readsPrec(int prec, std::string_view in) {
    return readParens(prec, in, [](int, std::string_view s) {
      Readings<bool> out;
      if (auto r = lex::ident(s, "True")) out.emplace_back(true, *r);
      else if (auto f = lex::ident(s, "False")) out.emplace_back(false, *f);
      return out;
    });
  }
};

template <class T>
struct Read<T, std::enable_if_t<isShowInteger<T>>> {
  static Readings<T> readsPrec(int prec, std::string_view in) {
    return readParens(prec, in, [](int d, std::string_view s) {
      (void)d;
      Readings<T> out;
      using U = std::make_unsigned_t<T>;
      constexpr auto maxMag = static_cast<unsigned long long>(std::numeric_limits<T>::max());
      if (auto t = lex::number(s)) {
        if (auto m = lex::magnitude(*t, maxMag)) out.emplace_back(static_cast<T>(*m), t->rest);
        return out;
      }
      if constexpr (std::is_signed_v<T>) {
        if (d > 6) return out;
        auto minus = lex::symbol(s, "-");
        if (!minus) return out;
        auto t = lex::number(*minus);
        if (!t) return out;
        if (auto m = lex::magnitude(*t, maxMag + 1)) {
          // Two's complement negation in the unsigned type: no overflow.
          out.emplace_back(static_cast<T>(static_cast<U>(U(0) - static_cast<U>(*m))), t->rest);
        }
      }
      return out;
    });
  }
};

template <>
struct Read<char32_t> {
  static Readings<char32_t> readsPrec(int prec, std::string_view in) {
    return readParens(prec, in, [](int, std::string_view s) {
      Readings<char32_t> out;
      if (auto c = lex::charLiteral(s)) out.emplace_back(c->first, c->second);
      return out;
    });
  }
};

// A string literal, or a bracketed list of character literals.
template <>
struct Read<std::u32string> {
  static Readings<std::u32string> readsPrec(int prec, std::string_view in) {
    auto out = readParens(prec, in, [](int, std::string_view s) {
      Readings<std::u32string> lit;
      if (auto c = lex::stringLiteral(s)) lit.emplace_back(std::move(c->first), c->second);
      return lit;
    });
    for (auto& [cs, rest] : readList<char32_t>(prec, in)) out.emplace_back(std::u32string(cs.begin(), cs.end()), rest);
    return out;
  }
};

// UTF-8 text: surrogate code points in the literal become U+FFFD.
template <>
struct Read<std::string> {
  static Readings<std::string> readsPrec(int prec, std::string_view in) {
    Readings<std::string> out;
    for (auto& [s, rest] : Read<std::u32string>::readsPrec(prec, in)) out.emplace_back(utf8::encode(s), rest);
    return out;
  }
};

template <class T, class A>
struct Read<std::vector<T, A>> {
  static Readings<std::vector<T, A>> readsPrec(int prec, std::string_view in) {
    if constexpr (std::is_same_v<A, std::allocator<T>>) {
      return readList<T>(prec, in);
    } else {
      Readings<std::vector<T, A>> out;
      for (auto& [v, rest] : readList<T>(prec, in)) out.emplace_back(std::vector<T, A>(v.begin(), v.end()), rest);
      return out;
    }
  }
};

template <class T>
struct Read<std::optional<T>> {
  static Readings<std::optional<T>> readsPrec(int prec, std::string_view in) {
    auto out = readNullary<std::optional<T>>(prec, in, "Nothing", [] { return std::optional<T>(); });
    auto just = readConstructor<std::optional<T>, T>(
        prec, in, "Just", [](std::tuple<T>&& t) { return std::optional<T>(std::move(std::get<0>(t))); });
    for (auto& r : just) out.push_back(std::move(r));
    return out;
  }
};

namespace detail {
template <class... Ts>
Readings<std::tuple<Ts...>> readTuple(int prec, std::string_view in) {
  return readParens(prec, in, [](int, std::string_view s) {
    Readings<std::tuple<Ts...>> out;
    auto open = lex::punct(s, '(');
    if (!open) return out;
    auto before = [](std::size_t i, std::string_view x) -> std::optional<std::string_view> {
      if (i == 0) return x;
      return lex::punct(x, ',');
    };
    for (auto& [t, rest] : readSequence<Ts...>(*open, 0, before))
      if (auto close = lex::punct(rest, ')')) out.emplace_back(std::move(t), *close);
    return out;
  });
}
}  // namespace detail

template <class... Ts>
struct Read<std::tuple<Ts...>> {
  static Readings<std::tuple<Ts...>> readsPrec(int prec, std::string_view in) {
    return detail::readTuple<Ts...>(prec, in);
  }
};

template <class A, class B>
struct Read<std::pair<A, B>> {
  static Readings<std::pair<A, B>> readsPrec(int prec, std::string_view in) {
    Readings<std::pair<A, B>> out;
    for (auto& [t, rest] : detail::readTuple<A, B>(prec, in))
      out.emplace_back(std::pair<A, B>(std::move(std::get<0>(t)), std::move(std::get<1>(t))), rest);
    return out;
  }
};

template <class L, class R>
struct Read<Either<L, R>> {
  using E = Either<L, R>;
  static Readings<E> readsPrec(int prec, std::string_view in) {
    auto out = readConstructor<E, L>(prec, in, "Left",
                                     [](std::tuple<L>&& t) { return E::makeLeft(std::move(std::get<0>(t))); });
    for (auto& r : readConstructor<E, R>(prec, in, "Right",
                                         [](std::tuple<R>&& t) { return E::makeRight(std::move(std::get<0>(t))); }))
      out.push_back(std::move(r));
    return out;
  }
};

template <class A, class B>
struct Read<These<A, B>> {
  using T = These<A, B>;
  static Readings<T> readsPrec(int prec, std::string_view in) {
    auto out = readConstructor<T, A>(prec, in, "This",
                                     [](std::tuple<A>&& t) { return T::makeThis(std::move(std::get<0>(t))); });
    for (auto& r : readConstructor<T, B>(prec, in, "That",
                                         [](std::tuple<B>&& t) { return T::makeThat(std::move(std::get<0>(t))); }))
      out.push_back(std::move(r));
    for (auto& r : readConstructor<T, A, B>(prec, in, "These", [](std::tuple<A, B>&& t) {
           return T::makeThese(std::move(std::get<0>(t)), std::move(std::get<1>(t)));
         }))
      out.push_back(std::move(r));
    return out;
  }
};

template <class X>
struct Read<Identity<X>> {
  static Readings<Identity<X>> readsPrec(int prec, std::string_view in) {
    return readConstructor<Identity<X>, X>(prec, in, "Identity",
                                           [](std::tuple<X>&& t) { return Identity<X>{std::move(std::get<0>(t))}; });
  }
};

template <class C, class X>
struct Read<Const<C, X>> {
  static Readings<Const<C, X>> readsPrec(int prec, std::string_view in) {
    return readConstructor<Const<C, X>, C>(
        prec, in, "Const", [](std::tuple<C>&& t) { return Const<C, X>{std::move(std::get<0>(t))}; });
  }
};

}  // namespace platform
