#pragma once
// Parsers over UTF-8 text: characters, character runs and literal texts (namespace `text`).
// The facility as a whole, and its contract: <platform/text/parser.hpp>.

#include <platform/text/parser/bytes.hpp>

namespace platform::parser {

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
