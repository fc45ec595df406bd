// Files: platform::writeFile replaces a file only once its new contents
// are whole, and platform::readFileLazy reads one in pieces as the decoder
// asks for them. A program that links brickle alone can call both.
#include <Data/Serialize.hpp>
#include <platform/file.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

// Hands writeFile the given bytes in one piece, then nothing.
platform::ChunkProducer once(platform::Bytes bytes) {
  return [bytes, done = false]() mutable -> std::optional<platform::Bytes> {
    if (done) return std::nullopt;
    done = true;
    return bytes;
  };
}

int main() {
  const std::vector<std::uint32_t> readings{3, 1, 4, 1, 5, 9, 2, 6};
  platform::writeFile("readings.bin", once(brickle::encode(readings)));

  // Read back in pieces of 8 bytes: the decoder asks for each in turn.
  platform::LazyBytes input = platform::readFileLazy("readings.bin", 8);
  auto back = brickle::decodeLazy<std::vector<std::uint32_t>>(input);
  std::size_t pieces = 0;
  for (const platform::Bytes& piece : input) pieces += piece.size() > 0 ? 1 : 0;
  std::printf("%zu readings, last %u, read in %zu pieces\n", back.right().size(),
              static_cast<unsigned>(back.right().back()), pieces);

  // A producer that fails half-way leaves the old file as it was.
  bool first = true;
  try {
    platform::writeFile("readings.bin", [&]() -> std::optional<platform::Bytes> {
      if (!first) throw std::runtime_error("the sensor went away");
      first = false;
      return brickle::encode(std::vector<std::uint32_t>{7});
    });
  } catch (const std::runtime_error& e) {
    std::printf("write failed: %s\n", e.what());
  }
  auto kept = brickle::decodeLazy<std::vector<std::uint32_t>>(platform::readFileLazy("readings.bin"));
  std::printf("still %zu readings\n", kept.right().size());

  // A file that cannot be opened throws platform::IOError, naming it.
  try {
    platform::readFileLazy("no-such-dir/readings.bin");
  } catch (const platform::IOError& e) {
    std::printf("IOError: %s\n", e.what());
  }
}
