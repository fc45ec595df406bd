#pragma once
// The tokenizer core that both the token streams and the direct decoding
// loop run.

#include <Data/Orvane/Decoding/Tokens.hpp>
#include <Data/Orvane/Internal/Strings.hpp>

#include <platform/text/bytes.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// ---- the tokenizer core ----------------------------------------------------------
//
// One state machine for strict and lazy input. `step` reads one token from
// a cursor in a given state (what the grammar expects there) and leaves the
// cursor after it; the caller keeps the stack of open containers and picks
// the next state. The token streams memoise each step in a chain node; the
// decoding entry points run the steps in a loop and build no nodes.

namespace orvane::internal::tokenizer {

// A position: the current chunk and the offset of the next byte in it, then
// the chunks after it (none for strict input). An offset at the chunk's end
// means the next chunk has not been asked for yet.
struct Cursor {
  platform::Bytes chunk;
  std::size_t off = 0;
  platform::LazyBytes rest;

  Cursor() = default;
  explicit Cursor(platform::Bytes strict) : chunk(std::move(strict)) {}
  explicit Cursor(const platform::LazyBytes& lazy) : rest(lazy) {}

  // Whether a byte is at hand, fetching the next chunk when this one is
  // used up.
  bool fill() { return off < chunk.size() || fetch(); }
  ORVANE_API bool fetch();
  std::uint8_t peek() const noexcept { return chunk[off]; }

  // The input from here on.
  platform::Bytes strictRest() const { return chunk.drop(off); }
  platform::LazyBytes lazyRest() const { return platform::LazyBytes::cons(chunk.drop(off), rest); }
};

// What the grammar expects: a value (after whitespace), or the next step
// inside an array or object.
enum class State : std::uint8_t { Value, ArrayFirst, ArrayNext, RecordFirst, RecordNext };

using Kind = tokens::detail::Kind;

using internal::TextArena;

struct Event {
  Kind kind = Kind::TkErr;
  tokens::Lit lit = tokens::Lit::LitNull;
  platform::Text text;  // TkText, or the key of TkPair
  tokens::Number number;
  // Errors: a made message, or "Unexpected " + the excerpt at `at`
  // ("end-of-input" when nothing is left there) + `suffix`, built only when
  // read.
  std::string message;
  const char* suffix = nullptr;
  Cursor at;
  // Where texts are made (nullptr: each its own allocation).
  TextArena* arena = nullptr;

  ORVANE_API std::string errorText() const;
};

// One token from `c` in state `s`.
ORVANE_API void step(State s, Cursor& c, Event& out);

// Whether nothing but tab, line feed, carriage return and space follows
// (chunks are examined in order up to the first other byte).
ORVANE_API bool onlySpaceLeft(Cursor c);


// The token streams of strict and of lazy input: the first token is read
// now, every further one when its predecessor's successor is first read.
ORVANE_API tokens::Tokens<platform::Bytes, std::string> strictChain(platform::Bytes input);
ORVANE_API tokens::Tokens<platform::LazyBytes, std::string> lazyChain(platform::LazyBytes input);

}  // namespace orvane::internal::tokenizer
