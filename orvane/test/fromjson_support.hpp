#pragma once
// Helpers of the typed decoding tests: JSON text to a Value, outcomes as
// "Error in <path>: <message>" (or "ok"), and tables of such cases.

#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fromjson_support {

using namespace orvane;

inline Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}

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
  if (r.isFailure()) ADD_FAILURE() << text << ": " << formatError(r.path(), r.message());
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

inline void check(const std::vector<Case>& cases) {
  for (const Case& k : cases) EXPECT_EQ(k.decode(k.input), k.expected) << k.input;
}

}  // namespace fromjson_support
