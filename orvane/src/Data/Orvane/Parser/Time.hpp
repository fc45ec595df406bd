#pragma once
// Date and time parsing inside decoding: `run` applies a text parser of
// Data/Microlex/Time.hpp to the whole text of a JSON string or object key
// and gives a decoding computation that succeeds with the value or fails
// with "could not parse date: " and the parser's failure (its labels joined
// by " > ", then ": ", then its message). The text must be consumed whole.
//
//   namespace tp = orvane::timeparser;
//   orvane::Parser<platform::Day> d = tp::run(tp::day(), "2020-02-29");
//   tp::run(tp::day(), "2020-02-30");  // fails: "could not parse date:
//                                      //   Failed reading: invalid date"
//
// The text is parsed once, when `run` is applied; the computation it gives
// may run any number of times, at any path, with the same outcome.

#include <Data/Microlex/Time.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/core/export.hpp>
#include <platform/text/parser.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::timeparser {

// The parsers of the same names (year is not among them).
using microlex::day;
using microlex::localTime;
using microlex::month;
using microlex::quarter;
using microlex::timeOfDay;
using microlex::timeZone;
using microlex::utcTime;
using microlex::zonedTime;

template <class T>
using TextParser = microlex::TextParser<T>;

inline constexpr std::string_view failurePrefix = "could not parse date: ";

namespace detail {
// "could not parse date: " + labels joined by " > " + ": " + message (the
// bare message when there are no labels).
ORVANE_API std::string dateFailureMessage(const platform::parser::State& s);
// Raised for a run that asks for more input although the text is complete,
// which no parser of the module does.
[[noreturn]] ORVANE_API void partialOnCompleteText();
}  // namespace detail

template <class T>
Parser<T> run(const TextParser<T>& p, std::string_view text) {
  namespace P = platform::parser;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  P::State s(bytes, true);
  std::optional<T> v = p(s);
  if (s.suspended()) detail::partialOnCompleteText();
  if (v) {
    if (s.pos() == bytes.size()) return Parser<T>::pure(std::move(*v));
    s.failMessage(std::string(P::endOfInputMessage));  // leftover input, no labels
  }
  return parseFail<T>(detail::dateFailureMessage(s));
}

}  // namespace orvane::timeparser
