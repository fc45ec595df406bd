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

#include <platform/text/parser/text.hpp>
