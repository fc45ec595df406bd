// The typed entry points of orvane held to the value road: the whole
// document parsed to a Value by the eager parser, then the type's parseJSON
// run over it from the top of the document, a failure shown as the entry
// points show it. Outcomes are compared as text: "ok " and the value's
// encoding, "nothing" for an empty optional, or the failure text. Shared by
// the agreement tests and the JSON fuzz target.
#pragma once

#include <map>
#include <unordered_map>
#include <Data/Orvane.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// The outcomes of the value road on one document for one type.
struct ValueRoadOutcome {
  std::string strict;  // the strict either forms (and the text thrown)
  std::string lazy;    // the lazy either forms: a syntax failure shows the unparsed rest
  std::string maybe;   // the forms that drop the failure
};

template <class T>
std::string okText(const T& x) {
  return "ok " + orvane::encodeStrict(x).toString();
}
// A hash map in key order: two equal maps built in different orders
// iterate differently.
template <class K, class V, class H, class E, class A>
  requires std::totally_ordered<K>
std::string okText(const std::unordered_map<K, V, H, E, A>& m) {
  return okText(std::map<K, V>(m.begin(), m.end()));
}
template <class T>
std::string outcomeText(const platform::Either<std::string, T>& e) {
  return e.isLeft() ? e.left() : okText(e.right());
}
template <class T>
std::string outcomeText(const std::optional<T>& m) {
  return m ? okText(*m) : std::string("nothing");
}
// The value's text, or the message of the OrvaneException that f throws.
template <class F>
std::string thrownText(F&& f) {
  try {
    return okText(f());
  } catch (const orvane::OrvaneException& e) {
    return e.message();
  }
}

template <class T>
ValueRoadOutcome valueRoad(std::string_view doc) {
  using namespace orvane;
  const internal::ParseResult r = internal::jsonEOF_().runStrict(doc);
  if (!r.ok) {
    const platform::LazyBytes input(platform::Bytes::copy(doc));
    return {formatError(JSONPath{}, internal::strictSyntaxMessage(r.contexts, r.message)),
            formatError(JSONPath{}, internal::lazySyntaxMessage(r.contexts, r.message, input, r.position)), "nothing"};
  }
  const auto p = [](const Value& v) { return parseJSON<T>(v); };
  const IResult<T> full = iparse(p, r.value);
  const std::string either = full.isSuccess() ? okText(full.value()) : formatError(full.path(), full.message());
  return {either, either, outcomeText(parseMaybe(p, r.value))};
}

// doc in pieces of n bytes (the last one shorter).
inline platform::LazyBytes inPieces(std::string_view doc, std::size_t n) {
  std::vector<platform::Bytes> pieces;
  for (std::size_t at = 0; at < doc.size(); at += n) pieces.push_back(platform::Bytes::copy(doc.substr(at, n)));
  return platform::LazyBytes::fromChunks(pieces);
}

// Lazy input with a label for the disagreement lines.
struct LazyInput {
  std::string label;
  platform::LazyBytes bytes;
};

// Every typed entry point on doc beside the value road: one line per entry
// point whose outcome differs, naming it with both outcomes. The lazy forms
// run over doc whole and over each of the given cuts of it.
template <class T>
std::vector<std::string> typedRoadDisagreements(std::string_view doc, const std::vector<LazyInput>& cuts) {
  using namespace orvane;
  const ValueRoadOutcome want = valueRoad<T>(doc);
  std::vector<std::string> out;
  const auto check = [&](const std::string& got, const std::string& expected, const std::string& where) {
    if (got != expected) out.push_back(where + ": got " + got + "; want " + expected);
  };
  const std::span<const std::uint8_t> bytes = internal::bytesOf(doc);
  check(outcomeText(eitherDecodeStrict<T>(bytes)), want.strict, "eitherDecodeStrict");
  check(outcomeText(eitherDecodeStrict_<T>(bytes)), want.strict, "eitherDecodeStrict_");
  check(outcomeText(decodeStrict<T>(bytes)), want.maybe, "decodeStrict");
  check(outcomeText(decodeStrict_<T>(bytes)), want.maybe, "decodeStrict_");
  check(thrownText([&] { return throwDecodeStrict<T>(bytes); }), want.strict, "throwDecodeStrict");
  check(thrownText([&] { return throwDecodeStrict_<T>(bytes); }), want.strict, "throwDecodeStrict_");
  check(outcomeText(eitherDecode<T>(doc)), want.lazy, "eitherDecode");
  check(thrownText([&] { return throwDecode<T>(doc); }), want.lazy, "throwDecode");
  check(outcomeText(decode<T>(doc)), want.maybe, "decode");
  for (const LazyInput& in : cuts) {
    const std::string where = " " + in.label;
    check(outcomeText(eitherDecode<T>(in.bytes)), want.lazy, "eitherDecode" + where);
    check(outcomeText(eitherDecode_<T>(in.bytes)), want.lazy, "eitherDecode_" + where);
    check(outcomeText(decode<T>(in.bytes)), want.maybe, "decode" + where);
    check(outcomeText(decode_<T>(in.bytes)), want.maybe, "decode_" + where);
    check(thrownText([&] { return throwDecode<T>(in.bytes); }), want.lazy, "throwDecode" + where);
    check(thrownText([&] { return throwDecode_<T>(in.bytes); }), want.lazy, "throwDecode_" + where);
  }
  return out;
}

// doc in pieces of each of the sizes.
inline std::vector<LazyInput> cutsOf(std::string_view doc, std::span<const std::size_t> pieceSizes) {
  std::vector<LazyInput> out;
  for (const std::size_t n : pieceSizes) out.push_back({"in pieces of " + std::to_string(n), inPieces(doc, n)});
  return out;
}

}  // namespace suite_test
