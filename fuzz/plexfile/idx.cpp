// The IDX reader over any bytes: data and label files decode or give
// nothing; a decoded file is written, read back and written again to the
// same bytes (bytes, not values, so that NaN elements compare).
#include <Data/IDX.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Bytes input = platform::Bytes::copy(std::span<const std::uint8_t>(data, size));
  if (const auto d = plexfile::decodeIDX(platform::LazyBytes(input))) {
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
