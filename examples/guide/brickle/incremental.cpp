// Input that arrives in pieces: runGetPartial starts a decoder on what is
// there, and a Partial result is fed the next piece (an empty piece means
// the input has ended).
#include <Data/Serialize.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main() {
  // A message: a 16-bit length, then that many bytes.
  const auto message = brickle::getWord16be().bind([](std::uint16_t n) { return brickle::getBytes(n); });
  const std::vector<platform::Bytes> pieces{platform::Bytes::copy(std::string_view("\x00\x05he", 4)),
                                            platform::Bytes::copy(std::string_view("ll")),
                                            platform::Bytes::copy(std::string_view("o!"))};

  auto r = brickle::runGetPartial(message, pieces[0]);
  std::size_t next = 1;
  while (r.isPartial()) {
    std::printf("partial after %zu piece(s)\n", next);
    r = r.feed(next < pieces.size() ? pieces[next++] : platform::Bytes());
  }
  if (r.isFail()) {
    std::printf("failed: %s\n", r.message().c_str());
    return 1;
  }
  std::printf("done: \"%s\", %zu byte(s) left over\n", r.value().toString().c_str(), r.rest().size());

  // The same input, ended too early (the first line of the message).
  auto cut = brickle::runGetPartial(message, pieces[0]).feed(platform::Bytes());
  std::printf("ended early: %s\n", cut.message().substr(0, cut.message().find('\n')).c_str());
}
