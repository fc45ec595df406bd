// Malformed input is no error: the decoders give no result. Exceptions
// are for input/output failures (platform::IOError), values the writer
// cannot encode and arrays that cannot be cut into rows (plexfile::IDXError).
#include <Data/IDX.hpp>

#include <platform/show.hpp>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

int main() {
  using plexfile::IDXContentType;
  // The bytes of a file in memory: encodeIDX gives lazy bytes, decodeIDX reads them.
  const plexfile::IDXData d = plexfile::IDXDoubles{IDXContentType::IDXDouble, {2}, {0.5, -1.25}};
  const platform::Bytes bytes = plexfile::encodeIDX(d).toStrict();
  std::printf("%zu bytes, header", bytes.size());
  for (std::size_t i = 0; i < 8; ++i) std::printf(" %02x", bytes[i]);  // 00 00, type 0e, 1 dimension, size 2
  std::printf("\n");
  std::cout << platform::show(*plexfile::decodeIDX(bytes)) << "\n";

  std::cout << "cut short: " << (plexfile::decodeIDX(bytes.take(10)) ? "decoded" : "no result") << "\n";

  try {
    (void)plexfile::decodeIDXFile("no-such-dir/images.idx");
  } catch (const platform::IOError& e) {
    std::cout << "IOError: " << e.what() << "\n";
  }
  const plexfile::IDXData mixed = plexfile::IDXInts{IDXContentType::IDXFloat, {1}, {3}};  // integers typed as floats
  try {
    (void)plexfile::encodeIDX(mixed).toStrict();  // the writer has no form for them
  } catch (const plexfile::IDXError& e) {
    std::cout << "IDXError: " << e.what() << "\n";
  }
  const plexfile::IDXData flat = plexfile::IDXInts{IDXContentType::IDXInt, {}, {}};  // no dimensions
  try {
    (void)plexfile::partitionedIntData(flat);
  } catch (const plexfile::IDXError& e) {
    std::cout << "IDXError: " << e.what() << "\n";
  }
}
