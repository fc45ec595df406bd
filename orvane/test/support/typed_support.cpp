// The typed decoding and encoding tests' helpers that take no type
// argument, compiled once (in one unit: each unit parses the headers anew).

#include "../fromjson_support.hpp"
#include "../tojson_support.hpp"

#include <Data/Orvane/Parser/Internal.hpp>

#include <gtest/gtest.h>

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

namespace tojson_support {

void sameAtChunkSize(const std::string& out, const std::string& first, std::size_t n) {
  EXPECT_EQ(out, first) << "chunk size " << n;
}

std::string bothRoads(const std::string& value, std::string bytes) {
  EXPECT_EQ(value, bytes);
  return bytes;
}

}  // namespace tojson_support
