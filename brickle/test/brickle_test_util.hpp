#pragma once
// Helpers of the brickle tests: bytes written as hexadecimal and the text of
// a read that runs out of input.

#include <platform/text/bytes.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace brickle_test {

// The bytes of space-separated hexadecimal numbers ("00 ff 10").
inline platform::Bytes hex(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::uint8_t> out;
  std::string w;
  while (in >> w) out.push_back(static_cast<std::uint8_t>(std::stoul(w, nullptr, 16)));
  return platform::Bytes(out);
}

// The failure text of a read past the end of the input.
inline const std::string kTooFew = "too few bytes\nFrom:\tdemandInput\n\n";

}  // namespace brickle_test
