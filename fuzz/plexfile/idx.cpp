// The IDX reader over any bytes: data and label files decode or give
// nothing; a decoded file is written, read back and written again to the
// same bytes (bytes, not values, so that NaN elements compare). The same
// bytes cut into small chunks (their size taken from the first byte)
// decode to the same outcome.
#include <Data/IDX.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

// The input in chunks of 1 to 8 bytes.
platform::LazyBytes inChunks(const platform::Bytes& input) {
  const std::size_t size = input.empty() ? 1 : input[0] % 8 + 1;
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < input.size(); i += size) chunks.push_back(input.slice(i, size));
  return platform::LazyBytes::fromChunks(chunks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Bytes input = platform::Bytes::copy(std::span<const std::uint8_t>(data, size));
  const auto whole = plexfile::decodeIDX(platform::LazyBytes(input));
  const auto cut = plexfile::decodeIDX(inChunks(input));
  require(whole.has_value() == cut.has_value() &&
              (!whole || plexfile::encodeIDX(*whole).toStrict() == plexfile::encodeIDX(*cut).toStrict()),
          "the same outcome from chunks");
  if (const auto& d = whole) {
    const platform::Bytes out = plexfile::encodeIDX(*d).toStrict();
    const auto back = plexfile::decodeIDX(platform::LazyBytes(out));
    require(back && plexfile::encodeIDX(*back).toStrict() == out, "data written and read back");
  }
  if (const auto l = plexfile::decodeIDXLabels(platform::LazyBytes(input))) {
    const platform::Bytes out = plexfile::encodeIDXLabels(*l).toStrict();
    const auto back = plexfile::decodeIDXLabels(platform::LazyBytes(out));
    require(back && plexfile::encodeIDXLabels(*back).toStrict() == out, "labels written and read back");
  }
  return 0;
}
