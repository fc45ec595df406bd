#pragma once
// The pieces the tokenizers share: negation of a token number, and the
// tokenizer core that both the token streams and the direct decoding loop
// run.

#include <Data/Orvane/Decoding/Tokens.hpp>
#include <Data/Orvane/Internal/Strings.hpp>
#include <Data/Orvane/Parser/Scan.hpp>

#include <platform/text/bytes.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstdint>
#include <string>

namespace orvane::internal {

// The same form with its integer or coefficient negated and the exponent
// kept (zero stays zero): NumScientific (15, 2) gives (-15, 2).
ORVANE_API tokens::Number negateNumber(const tokens::Number& n);

}  // namespace orvane::internal

// ---- the tokenizer core ----------------------------------------------------------
//
// One state machine for strict and lazy input. `step` reads one token from
// a cursor in a given state (what the grammar expects there) and leaves the
// cursor after it; the caller keeps the stack of open containers and picks
// the next state. The token streams memoise each step in a chain node; the
// decoding entry points run the steps in a loop and build no nodes.

namespace orvane::internal::tokenizer {

using internal::Cursor;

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
