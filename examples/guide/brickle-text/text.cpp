// Unicode text in the binary format: a 64-bit byte count, then the UTF-8
// bytes, the same frame as a byte string.
#include <Data/Serialize/Text.hpp>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
  const platform::Text word("naïve");
  const platform::Bytes b = brickle::encode(word);
  for (std::uint8_t byte : b) std::printf("%02x ", byte);
  std::printf("\n");
  std::printf("back: %s\n", brickle::decode<platform::Text>(b).right().str().c_str());

  // Text takes part in every container codec.
  const std::vector<platform::Text> words{"one", "три"};
  const auto list = brickle::decode<std::vector<platform::Text>>(brickle::encode(words)).right();
  std::printf("%zu words, the second %zu code points\n", list.size(), list[1].length());

  // Bytes that are not UTF-8 are framed correctly, so reading does not fail,
  // but strict text raises when the value is built.
  const platform::Bytes bad = brickle::encode(platform::Bytes::copy(std::string_view("\xff\xfe")));
  try {
    (void)brickle::decode<platform::Text>(bad);
  } catch (const platform::DecodeException& e) {
    std::printf("DecodeException: %s\n", e.what());
  }
}
