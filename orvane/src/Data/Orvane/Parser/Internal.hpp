#pragma once
// The JSON text parser: one value from bytes, whole or arriving in pieces,
// under an object builder that decides what an object with repeated keys
// becomes.
//
// The grammar runs on an explicit stack (no native recursion, any depth),
// scanning a contiguous buffer; input in pieces is resumed where it stopped,
// keeping only the bytes of an unfinished token. Every way of cutting the
// input gives the outcome of one piece. The parsers are also parsers of the
// platform facility (`platform::parser::Parser<Value>`), so they compose
// with its combinators.
//
// Failures carry the position of the refused byte, context labels outermost
// first and a message:
//   "Failed reading: not a valid json value"   first byte of a value
//   "string"                                   a literal does not match
//   "Failed reading: satisfy"                  separator; key quote ("34")
//   "Failed reading: satisfyWith"              missing ':' ("':'", ":")
//   "Failed reading: takeWhile1"               no digit where one must be
//   "Failed reading: leading zero"             after the digit run
//   "Failed reading: exponent out of range"    at the 'e': the exponent
//                                              leaves the 64-bit range
//   "Failed reading: string without end"       plain string, input ended
//   "Failed reading: unescaped control character"
//   "Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"
//                                              after the closing quote
//   "Failed reading: " + builder's text        after the object's '}'
//   "not enough input"                         input ended (at its end)
//   "endOfInput"                               bytes after the document

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>
#include <Data/Orvane/Types/Internal/Result.hpp>

#include <platform/text/bytes.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The parsers are handed out as parsers of the platform facility by
// reference only, so its declarations do: composing them with its
// combinators takes <platform/text/parser.hpp>, which this header leaves out to
// keep the headers that include it light.
namespace platform::parser {
class State;
template <class T>
class Parser;
}  // namespace platform::parser

namespace orvane::internal {

using Member = std::pair<Key, Value>;

// An object builder: the members of one object, the last member of the text
// first (never empty), to the object's map or a failure text.
using ObjectBuilder = std::function<platform::Either<std::string, ValueMap>(const std::vector<Member>&)>;

// The outcome of a direct run over complete or lazy input.
struct ParseResult {
  bool ok = false;
  Value value;                        // ok: the value
  std::size_t position = 0;           // ok: after the value; failure: where it arose
  std::vector<std::string> contexts;  // failure: labels, outermost first
  std::string message;                // failure: the message

  // Labels joined by " > ", then ": ", then the message; the bare message
  // without labels.
  ORVANE_API std::string failureText() const;
  // True when a value was parsed.
  explicit operator bool() const noexcept { return ok; }
};

class ValueParser;
// p's run over complete input by the parse machine alone, never the tape
// writer (for tests that compare the two roads).
ORVANE_API ParseResult runMachine(const ValueParser& p, std::span<const std::uint8_t> input);

// One of the value parsers: a grammar instance for one builder, with or
// without the end of input required after the value. Cheap to copy.
class ORVANE_API ValueParser {
 public:
  struct Impl;
  explicit ValueParser(std::shared_ptr<const Impl> impl) noexcept;

  // Over complete input held in one buffer.
  ParseResult runStrict(std::span<const std::uint8_t> input) const;
  ParseResult runStrict(std::string_view input) const;
  // Over complete input shared with the result: the on-demand build keeps
  // slices of it for pending strings instead of a copy of the whole input.
  ParseResult runStrict(const platform::Bytes& input) const;
  // Over lazy input, drawing pieces only as the grammar asks for them.
  ParseResult runLazy(const platform::LazyBytes& input) const;

  // The same parser on the platform facility.
  const platform::parser::Parser<Value>& parser() const noexcept;
  operator const platform::parser::Parser<Value>&() const noexcept { return parser(); }  // NOLINT
  // (A template, so that only its callers, who hold a State, need the
  // facility's definitions.)
  template <class State = platform::parser::State>
  DependentOn<State, std::optional<Value>> operator()(State& s) const {
    return parser()(s);
  }

 private:
  friend ParseResult runMachine(const ValueParser& p, std::span<const std::uint8_t> input);
  // The Impl, held as an owner of no fixed type: a shared pointer to Impl
  // would be built in every unit that includes this header.
  std::shared_ptr<const void> impl_;
  const Impl& impl() const noexcept { return *static_cast<const Impl*>(impl_.get()); }
};

// ---- the generic parsers ------------------------------------------------------

// The eager build: every value complete when handed on.
ORVANE_API ValueParser jsonWith_(ObjectBuilder builder);
// The on-demand build; equal values, failures and positions to jsonWith_.
ORVANE_API ValueParser jsonWith(ObjectBuilder builder);

// The longest run of TAB, LF, CR and SPACE; never fails.
ORVANE_API const platform::parser::Parser<std::monostate>& skipSpace();

// ---- the ready-made value parsers (primed names are the eager build) ---------

ORVANE_API const ValueParser& json();
ORVANE_API const ValueParser& value();
ORVANE_API const ValueParser& json_();
ORVANE_API const ValueParser& value_();
ORVANE_API const ValueParser& jsonLast();
ORVANE_API const ValueParser& jsonLast_();
ORVANE_API const ValueParser& jsonAccum();
ORVANE_API const ValueParser& jsonAccum_();
ORVANE_API const ValueParser& jsonNoDup();
ORVANE_API const ValueParser& jsonNoDup_();
// json / json_, then whitespace, then the end of the input.
ORVANE_API const ValueParser& jsonEOF();
ORVANE_API const ValueParser& jsonEOF_();

// ---- builders -------------------------------------------------------------------

// The map of the members ms[base, end) in text order, keeping the first
// (keepFirst) or the last value of a repeated key: sorted, then built in
// linear time into one flat leaf. The members are moved out and ms is cut
// back to base. With a region, the leaf is placed there.
ORVANE_API ValueMap membersMap(std::vector<Member>& ms, std::size_t base, bool keepFirst,
                               platform::detail::Region* region = nullptr);

// Every key to an Array of its values in the reverse of the list order (text
// order for the parser's member lists).
ORVANE_API ValueMap fromListAccum(const std::vector<Member>& members);
// The map when no key repeats; otherwise "found duplicate key: " and the
// smallest repeated key in its quoted form.
ORVANE_API platform::Either<std::string, ValueMap> parseListNoDup(const std::vector<Member>& members);

// ---- scanners on the facility -------------------------------------------------

// A number: optional sign ('+' accepted), integer part (leading-zero rule),
// optional fraction, optional exponent (given back when unreadable).
ORVANE_API const platform::parser::Parser<platform::Decimal>& scientific();
// A string literal from its opening quotation mark (label "34").
ORVANE_API const platform::parser::Parser<platform::Text>& jstring();
// A string body and its closing quotation mark.
ORVANE_API const platform::parser::Parser<platform::Text>& jstring_();

// The pieces of the number and string scans, for parsers of their own:
// the longest run of digits (possibly empty; never fails);
ORVANE_API const platform::parser::Parser<platform::Bytes>& scanDigits();
// one or more digits under the leading-zero rule ("takeWhile1",
// "leading zero"), as an integer;
ORVANE_API const platform::parser::Parser<platform::Integer>& integerPart();
// the longest run of string bytes 0x20-0x7F other than '"' and '\' (never
// fails);
ORVANE_API const platform::parser::Parser<platform::Bytes>& scanStringFast();
// the escape-aware scan up to the first quotation mark no backslash escapes,
// which stays unconsumed (never fails; at the end of complete input, the
// bytes taken so far).
ORVANE_API const platform::parser::Parser<platform::Bytes>& finishStringSlow();

// ---- whole-input decoding -----------------------------------------------------

// The rendering of a syntax failure on strict input: labels joined by " > ",
// ": ", the message (the bare message without labels).
ORVANE_API std::string strictSyntaxMessage(const std::vector<std::string>& contexts, const std::string& message);
// On lazy input: the message, ". Expecting " and the outermost label when
// there is one, then formatErrorLine of the input from the failure's
// position on.
ORVANE_API std::string lazySyntaxMessage(const std::vector<std::string>& contexts, const std::string& message,
                                         const platform::LazyBytes& input, std::size_t position);
// A view of the first 100 bytes of the rest: TAB, CR, SPACE, '"', '/' and
// '\' dropped, cut at the first LF; " at '" view "'" or empty. Each byte
// stands for the character of its code (written as UTF-8). Of lazy input,
// the rest from byte `from` on (pieces drawn as needed).
ORVANE_API std::string formatErrorLine(const platform::LazyBytes& input, std::size_t from = 0);
ORVANE_API std::string formatErrorLine(std::span<const std::uint8_t> rest);

// How a conversion's outcome becomes the result of the decoding forms:
// Result<T> gives std::optional<T> (messages dropped), IResult<T> gives
// Either<(JSONPath, message), T>; a conversion that already gives a
// std::optional or an Either of (path, message) is passed through.
template <class R>
struct DecodeOutcome {
  using Optional = R;
  using Either = R;
  static Optional optional(R r) { return r; }
  static Either either(R r) { return r; }
  static Either syntax(std::string message) {
    using L = std::decay_t<decltype(std::declval<R>().left())>;
    return R::makeLeft(L{typename L::first_type{}, std::move(message)});
  }
};
template <class T, template <class> class R>
struct ResultOutcome {
  using Optional = std::optional<T>;
  static Optional optional(R<T> r) {
    if (!r.isSuccess()) return std::nullopt;
    return std::move(r).value();
  }
};
template <class T>
struct DecodeOutcome<Result<T>> : ResultOutcome<T, Result> {};
template <class T>
struct DecodeOutcome<IResult<T>> : ResultOutcome<T, IResult> {
  using Either = platform::Either<std::pair<JSONPath, std::string>, T>;
  static Either either(IResult<T> r) {
    if (!r.isSuccess()) return Either::makeLeft({r.path(), r.message()});
    return Either::makeRight(std::move(r).value());
  }
  static Either syntax(std::string message) { return Either::makeLeft({DependentOn<T, JSONPath>{}, std::move(message)}); }
};

template <class Conv>
using ConvOutcome = DecodeOutcome<std::decay_t<decltype(std::declval<Conv&>()(std::declval<const Value&>()))>>;

// Runs p over the input and converts its value with conv; nothing for a
// syntax or a conversion failure. Input left after the value is ignored.
template <class Conv>
typename ConvOutcome<Conv>::Optional decodeStrictWith(const ValueParser& p, Conv conv,
                                                      std::span<const std::uint8_t> input) {
  ParseResult r = p.runStrict(input);
  if (!r.ok) return {};
  return ConvOutcome<Conv>::optional(conv(r.value));
}
template <class Conv>
typename ConvOutcome<Conv>::Optional decodeWith(const ValueParser& p, Conv conv, const platform::LazyBytes& input) {
  ParseResult r = p.runLazy(input);
  if (!r.ok) return {};
  return ConvOutcome<Conv>::optional(conv(r.value));
}

// Either the conversion's failure (path, message), a syntax failure (the
// empty path and the strict or lazy syntax message), or the value.
template <class Conv>
typename ConvOutcome<Conv>::Either eitherDecodeStrictWith(const ValueParser& p, Conv conv,
                                                          std::span<const std::uint8_t> input) {
  ParseResult r = p.runStrict(input);
  if (!r.ok) return ConvOutcome<Conv>::syntax(strictSyntaxMessage(r.contexts, r.message));
  return ConvOutcome<Conv>::either(conv(r.value));
}
template <class Conv>
typename ConvOutcome<Conv>::Either eitherDecodeWith(const ValueParser& p, Conv conv, const platform::LazyBytes& input) {
  ParseResult r = p.runLazy(input);
  if (!r.ok) return ConvOutcome<Conv>::syntax(lazySyntaxMessage(r.contexts, r.message, input, r.position));
  return ConvOutcome<Conv>::either(conv(r.value));
}

}  // namespace orvane::internal

// The public names (Data/Orvane/Parser.hpp adds the facility's combinators).
namespace orvane {

using internal::json;
using internal::json_;
using internal::jsonAccum;
using internal::jsonAccum_;
using internal::jsonEOF;
using internal::jsonEOF_;
using internal::jsonLast;
using internal::jsonLast_;
using internal::jsonNoDup;
using internal::jsonNoDup_;
using internal::ParseResult;
using internal::value;
using internal::value_;
using internal::ValueParser;

}  // namespace orvane
