// What the format fixes for sizes and counts: dimensions are signed, the
// number of values is not checked against them, and values are written as
// their low bits. A product of dimensions beyond 64 bits is refused.
#include <Data/IDX.hpp>

#include <platform/show.hpp>

#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <vector>

// The decoded array of an image given byte by byte, or "no result".
std::string decoded(const std::vector<std::uint8_t>& image) {
  const auto d = plexfile::decodeIDX(platform::Bytes::copy(std::span<const std::uint8_t>(image)));
  return d ? platform::show(*d) : "no result";
}

int main() {
  using plexfile::IDXContentType;
  // A dimension field is a signed 32-bit number: FF FF FF FF is -1, and a
  // count of 0 or below means no elements; (-1, -1) multiplies to 1.
  std::cout << decoded({0, 0, 0x08, 1, 0xFF, 0xFF, 0xFF, 0xFF}) << "\n";
  std::cout << decoded({0, 0, 0x08, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7}) << "\n";

  // Values are written as their low bits: 300 as an unsigned byte is 0x2C,
  // -1 is 0xFF, 70000 as a short is 0x1170.
  const plexfile::IDXData cut = plexfile::IDXInts{IDXContentType::IDXUnsignedByte, {2}, {300, -1}};
  std::cout << platform::show(*plexfile::decodeIDX(plexfile::encodeIDX(cut).toStrict())) << "\n";
  const plexfile::IDXData shorts = plexfile::IDXInts{IDXContentType::IDXShort, {1}, {70000}};
  std::cout << platform::show(*plexfile::decodeIDX(plexfile::encodeIDX(shorts).toStrict())) << "\n";

  // The number of values is not compared with the dimensions: all three
  // are written, and reading takes the two the dimensions announce.
  const plexfile::IDXData extra = plexfile::IDXInts{IDXContentType::IDXUnsignedByte, {2}, {1, 2, 3}};
  const platform::Bytes image = plexfile::encodeIDX(extra).toStrict();
  std::cout << image.size() << " bytes, read back " << platform::show(*plexfile::decodeIDX(image)) << "\n";

  // Four dimensions of 65536 multiply to 2^64: refused, though the count
  // would wrap to 0. One dimension of 0 empties the array wherever it is.
  std::vector<std::uint8_t> huge{0, 0, 0x08, 4};
  for (int i = 0; i < 4; ++i) huge.insert(huge.end(), {0, 1, 0, 0});
  std::cout << decoded(huge) << "\n";
  huge.insert(huge.end(), {0, 0, 0, 0});
  huge[3] = 5;
  std::cout << decoded(huge) << "\n";
}
