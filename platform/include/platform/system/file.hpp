#pragma once
// Whole-file reading and writing by path.
//
// Writing a regular file replaces its old contents only once the new
// contents are complete: the bytes go to a temporary file in the same folder
// (created with the old file's mode, or the default mode for a new file),
// which is renamed over the path at the end. A failure on the way, the
// producer's own included, leaves the old file untouched. A path that names
// something other than a regular file (a terminal, a pipe, a device) is
// written directly.
//
// The functions are compiled once in platform/exported/ and every library
// exports them, so a program that links any one library can call them.

#include <platform/text/bytes.hpp>
#include <platform/core/error.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace platform {

// An input/output failure: the message names the path, the operation and
// the system's reason.
class SUITE_VISIBLE IOError : public Error {
 public:
  using Error::Error;
};

// Yields the next piece of output, or nothing at the end.
using ChunkProducer = std::function<std::optional<Bytes>()>;

// Writes everything `produce` yields to `path` as described above. Throws
// IOError, or whatever `produce` throws.
SUITE_VISIBLE void writeFile(const std::string& path, const ChunkProducer& produce);

// Receives each piece of output in order.
using ChunkConsumer = std::function<void(const Bytes&)>;

// The push form: `push` is called once and hands every piece of output to
// the consumer it is given; the file is written as above (a failure, or an
// exception from `push`, leaves the old file whole).
SUITE_VISIBLE void writeFilePushed(const std::string& path,
                                   const std::function<void(const ChunkConsumer&)>& push);

// Opens `path` for reading (throwing IOError when it cannot be opened) and
// returns its contents as lazy bytes, read in chunks as they are consumed.
// A read error later on throws IOError from the consumer.
SUITE_VISIBLE LazyBytes readFileLazy(const std::string& path, std::size_t chunkSize = 64 * 1024);

}  // namespace platform
