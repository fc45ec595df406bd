// The scanners the JSON value parser offers on the parser facility (spaces,
// strings, digit runs, numbers), and the failure texts of whole-input
// decoding.
#include <Data/Orvane/Parser/Internal.hpp>

#include <Data/Orvane/Parser/Steps.hpp>

#include <platform/text/parser.hpp>
#include <platform/text/utf8.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::internal {

using namespace parsing;

// ---- scanners on the facility ------------------------------------------------------

namespace {

// The facility parser of a step over the state, made once.
template <class T, auto Step>
const platform::parser::Parser<T>& facilityOf() {
  static const platform::parser::Parser<T> p([](platform::parser::State& s) -> std::optional<T> { return Step(s); });
  return p;
}

std::optional<Text> stringBody(platform::parser::State& s) {
  StrScan scan{s.pos(), s.pos(), {}};
  Text t;
  std::uint64_t after = 0;
  TokFail f;
  const Tok r = scanString(stateInput(s), scan, t, after, f, nullptr);
  return tokenOutcome(s, r, f, after, std::move(t));
}

std::optional<Text> quotedString(platform::parser::State& s) {
  const bool some = s.demand(1);
  if (!some || *s.cursor() != '"') {
    if (some) s.fail("satisfy");
    s.addLabel("34");
    return std::nullopt;
  }
  s.advance(1);
  return stringBody(s);
}

using RunEnd = const std::uint8_t* (*)(const std::uint8_t*, const std::uint8_t*);

// The run from the position up to the byte `End` finds in the bytes
// received; suspends when the run reaches their end and more may come.
template <RunEnd End>
std::optional<Bytes> takeRun(platform::parser::State& s) {
  const std::uint8_t* const p = s.cursor();
  const std::size_t n = s.available();
  const auto i = static_cast<std::size_t>(End(p, p + n) - p);
  if (i == n && !s.complete()) {
    suspend(s);
    return std::nullopt;
  }
  Bytes run = i == 0 ? Bytes() : Bytes(std::span<const std::uint8_t>(p, i));
  s.advance(i);
  return run;
}

std::optional<platform::parser::Unit> spaceRun(platform::parser::State& s) {
  if (!takeRun<spaceEnd>(s)) return std::nullopt;
  return platform::parser::Unit{};
}

// The end of the run of digits from p (e when it reaches e).
const std::uint8_t* digitsEnd(const std::uint8_t* p, const std::uint8_t* e) {
  while (p != e && isDigit(*p)) ++p;
  return p;
}

// Past the plain run: up to the first quotation mark no backslash escapes.
const std::uint8_t* escapedRunEnd(const std::uint8_t* p, const std::uint8_t* e) {
  StringScan scan{true, false, false};
  stringRest(p, e, scan);
  return p;
}

std::optional<Integer> integerDigits(platform::parser::State& s) {
  if (!s.demand(1)) return std::nullopt;
  std::optional<Bytes> run = takeRun<digitsEnd>(s);
  if (!run) return std::nullopt;
  const NumberScan n = scanNumber(run->span().data(), run->span().data() + run->size());
  TokFail f{s.pos(), {}};
  Integer i;
  std::int64_t exponent = 0;
  if (n.stop != NumberScan::Stop::done) f.message = n.stop == NumberScan::Stop::noDigit ? msgTakeWhile1 : msgLeadingZero;
  else if (decimalParts(run->span().data(), n, false, i, exponent, f.message) == NumberRefusal::none) return i;
  return tokenOutcome<Integer>(s, Tok::fail, f, 0, {});
}

std::optional<Decimal> decimalNumber(platform::parser::State& s) {
  if (!s.demand(1)) return std::nullopt;
  const In in = stateInput(s);
  std::uint64_t off = s.pos();
  Decimal d;
  std::uint64_t after = 0;
  // No number byte at all: the integer part finds no digit.
  TokFail f{s.pos(), std::string(msgTakeWhile1)};
  Tok r = scanNumberRun(in, off);
  if (r == Tok::ok) r = off == s.pos() ? Tok::fail : readNumber(in, s.pos(), off, d, after, f);
  return tokenOutcome(s, r, f, after, std::move(d));
}

}  // namespace

const platform::parser::Parser<platform::parser::Unit>& skipSpace() { return facilityOf<platform::parser::Unit, spaceRun>(); }
const platform::parser::Parser<Text>& jstring_() { return facilityOf<Text, stringBody>(); }
const platform::parser::Parser<Text>& jstring() { return facilityOf<Text, quotedString>(); }
const platform::parser::Parser<Bytes>& scanDigits() { return facilityOf<Bytes, takeRun<digitsEnd>>(); }
const platform::parser::Parser<Bytes>& scanStringFast() { return facilityOf<Bytes, takeRun<plainEnd>>(); }
const platform::parser::Parser<Bytes>& finishStringSlow() { return facilityOf<Bytes, takeRun<escapedRunEnd>>(); }
const platform::parser::Parser<Integer>& integerPart() { return facilityOf<Integer, integerDigits>(); }
const platform::parser::Parser<Decimal>& scientific() { return facilityOf<Decimal, decimalNumber>(); }

// ---- whole-input decoding -------------------------------------------------------------

std::string strictSyntaxMessage(const std::vector<std::string>& contexts, const std::string& message) {
  if (contexts.empty()) return message;
  std::string out = contexts[0];
  for (std::size_t i = 1; i < contexts.size(); ++i) out += " > " + contexts[i];
  return out + ": " + message;
}

std::string formatErrorLine(std::span<const std::uint8_t> rest) {
  std::string view;
  for (const std::uint8_t b : rest.first(std::min<std::size_t>(rest.size(), 100))) {
    if (b == '\t' || b == '\r' || b == ' ' || b == '"' || b == '/' || b == '\\') continue;
    if (b == '\n') break;
    platform::utf8::append(view, b);
  }
  return view.empty() ? std::string() : " at '" + view + "'";
}

std::string formatErrorLine(const platform::LazyBytes& input, std::size_t from) {
  Cursor c(input);
  std::string head;
  c.take(from, nullptr);
  c.take(100, &head);
  return formatErrorLine(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
}

std::string lazySyntaxMessage(const std::vector<std::string>& contexts, const std::string& message,
                              const platform::LazyBytes& input, std::size_t position) {
  return (contexts.empty() ? message : message + ". Expecting " + contexts.front()) + formatErrorLine(input, position);
}

}  // namespace orvane::internal
