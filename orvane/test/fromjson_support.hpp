#pragma once
// Helpers of the typed decoding tests: JSON text to a Value, outcomes as
// "Error in <path>: <message>" (or "ok"), and tables of such cases.

#include <Data/Orvane/Types/FromJSON.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fromjson_support {

using namespace orvane;

// The helpers that take no type argument are compiled once, in the orvane
// test-support library (support/typed_support.cpp).

// A test's own JSON text as a Value (bad text throws).
Value J(std::string_view text);
// Reports that text did not decode, with the failure shown.
void notDecoded(std::string_view text, const std::string& failure);

template <class R>
std::string shown(const IResult<R>& r) {
  return r.isSuccess() ? "ok" : formatError(r.path(), r.message());
}
// "Error in <path>: <message>", or "ok".
template <class T>
std::string outcome(std::string_view text) {
  return shown(ifromJSON<T>(J(text)));
}
template <class T>
T ok(std::string_view text) {
  IResult<T> r = ifromJSON<T>(J(text));
  if (r.isFailure()) notDecoded(text, formatError(r.path(), r.message()));
  return std::move(r).value();
}
template <class R>
std::string run(const Parser<R>& p) {
  return shown(p.run(ParseContext()));
}

struct Case {
  std::string (*decode)(std::string_view);
  const char* input;
  const char* expected;
};
template <class T>
Case kase(const char* in, const char* out) {
  return Case{&outcome<T>, in, out};
}

// Each case decodes to its expected outcome.
void check(const std::vector<Case>& cases);

}  // namespace fromjson_support
