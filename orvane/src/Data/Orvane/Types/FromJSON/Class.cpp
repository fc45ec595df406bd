// The decoders' failure texts (kind and type mismatches, missing keys, huge
// exponents, prefixes) and the parse of JSON embedded in a string.
#include <Data/Orvane/Types/FromJSON/Class.hpp>

#include <Data/Orvane/Parser/Internal.hpp>

namespace orvane {

// The returned views point at string literals, so they stay valid after v is gone.
std::string_view valueKindName(const Value& v) {
  switch (v.tag()) {
    case Tag::Object:
      return "Object";
    case Tag::Array:
      return "Array";
    case Tag::String:
      return "String";
    case Tag::Number:
      return "Number";
    case Tag::Bool:
      return "Boolean";
    case Tag::Null:
      break;
  }
  return "Null";
}

std::string typeMismatchMessage(std::string_view expected, const Value& v) {
  std::string out = "expected ";
  out += expected;
  out += ", but encountered ";
  out += valueKindName(v);
  return out;
}

std::string unexpectedMessage(const Value& v) {
  std::string out = "unexpected ";
  out += valueKindName(v);
  return out;
}

// An empty message leaves just the prefix, such as "parsing P failed, ", which failureContext puts
// before a computation's own failure.
std::string contextMessage(std::string_view name, std::string_view message) {
  std::string out = "parsing ";
  out.reserve(name.size() + message.size() + 16);
  out += name;
  out += " failed, ";
  out += message;
  return out;
}

std::string printedText(std::string_view utf8) {
  std::string out;
  showQuoted(utf8, out);
  return out;
}

std::string keyNotFoundMessage(const Key& k) {
  std::string out = "key ";
  showQuoted(k.view(), out);
  out += " not found";
  return out;
}

// The limit is spelled out in the text, so it has to change together with maxBoundedExponent,
// which the callers compare against.
std::string exponentTooLargeMessage(std::int64_t e) {
  return "found a number with exponent " + std::to_string(e) + ", but it must not be greater than 1024";
}

namespace internal {
// Works on its own copy, so the failure withContext reads from stays unchanged; only the message
// is rewritten.
IError prefixed(IError e, std::string_view name) {
  e.message = contextMessage(name, e.message);
  return e;
}
}  // namespace internal

platform::Either<std::string, Value> parseEmbeddedJSON(const platform::Text& t) {
  const std::string_view bytes = t.view();
  internal::ParseResult r = internal::jsonEOF().runStrict(bytes);
  if (r.ok) return platform::Right(std::move(r.value));
  // The $ stands for the root of the embedded document; withEmbeddedJSON supplies the outer path
  // by failing at its own context.
  std::string m = "Error in $: " + r.message;
  if (!r.contexts.empty()) m += ". Expecting " + r.contexts.front();
  // Clamped so that the unsigned subtraction below cannot wrap: with 5 bytes and position 7, `at`
  // is 5 and the span is empty.
  const std::size_t at = r.position < bytes.size() ? r.position : bytes.size();
  m += internal::formatErrorLine(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, bytes.size() - at));
  return platform::Left(std::move(m));
}
// Writes one output only: `out` keeps its old value on failure, `failure` on success.
bool parseEmbeddedJSON(const platform::Text& t, Value& out, std::string& failure) {
  platform::Either<std::string, Value> doc = parseEmbeddedJSON(t);
  if (doc.isLeft()) {
    failure = std::move(doc).left();
    return false;
  }
  out = std::move(doc).right();
  return true;
}

}  // namespace orvane
