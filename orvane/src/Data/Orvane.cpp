#include "Orvane.hpp"

namespace orvane::internal {

void encodeFileWith(const std::string& path, const std::function<void(platform::Sink&)>& write) {
  platform::writeFilePushed(path, [&](const platform::ChunkConsumer& put) {
    platform::Sink s(platform::Sink::Options{}, put);
    write(s);
    s.finishChunks();
  });
}

platform::Bytes readFileStrict(const std::string& path) { return platform::readFileLazy(path).toStrict(); }

}  // namespace orvane::internal
