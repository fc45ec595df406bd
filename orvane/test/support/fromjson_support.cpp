// The typed decoding tests' helpers that take no type argument.

#include "../fromjson_support.hpp"

#include <Data/Orvane/Parser/Internal.hpp>

#include <stdexcept>

namespace fromjson_support {

Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}

void notDecoded(std::string_view text, const std::string& failure) { ADD_FAILURE() << text << ": " << failure; }

void check(const std::vector<Case>& cases) {
  for (const Case& k : cases) EXPECT_EQ(k.decode(k.input), k.expected) << k.input;
}

}  // namespace fromjson_support
