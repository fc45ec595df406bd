// Decoding failures are values: decode and runGet give Left with a
// message, which names the labels the failing decoder was inside.
#include <Data/Serialize.hpp>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

// Prints a failure message line by line, so that its layout shows.
void report(const char* what, const std::string& message) {
  std::printf("%s:\n", what);
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) std::printf("  |%s%s\n", line.empty() ? "" : " ", line.c_str());
}

int main() {
  const platform::Bytes two = brickle::encode(std::uint16_t{0x0102});

  report("uint32 from 2 bytes", brickle::decode<std::uint32_t>(two).left());
  report("labelled", brickle::runGet(brickle::label("header", brickle::getWord32be()), two).left());
  report("expect 7", brickle::runGet(brickle::expect(std::uint16_t{7}), two).left());

  // decode does not insist that all input is used; runGetState gives the rest.
  const auto state = brickle::runGetState(brickle::getWord8(), two, 0);
  std::printf("one byte read, %zu left\n", state.right().second.size());
}
