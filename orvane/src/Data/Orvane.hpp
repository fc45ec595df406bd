#pragma once
// JSON values, parsing, encoding and typed encoding and decoding: the
// library's public modules in one header, and its front door: `encode`,
// `encodeFile`, the decoders and the exception `OrvaneException`.
//
//   struct Point { int x; int y; };
//   PLATFORM_RECORD(Point, "Geometry", x, y)
//   platform::LazyBytes b = orvane::encode(Point{1, 2});   // {"x":1,"y":2}
//   orvane::encodeFile("point.json", Point{1, 2});

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <platform/bytes.hpp>
#include <platform/export.hpp>
#include <platform/file.hpp>
#include <platform/sink.hpp>

#include <functional>
#include <string>

namespace orvane {

// ---- encoding -------------------------------------------------------------------

// The value's bytes (its toEncoding), nothing before or after them.
template <class T>
platform::LazyBytes encode(const T& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finish();
}
// The same bytes in one piece.
template <class T>
platform::Bytes encodeStrict(const T& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finishStrict();
}

// Writes the bytes of `encode` to the file at `path` as they are produced.
// The old contents are replaced only once all bytes are written: a failure
// on the way (of the encoder or of the file system) leaves the old file
// whole and reaches the caller (platform::IOError for the file system).
namespace internal {
// Runs `write` into a sink whose chunks stream into the file.
ORVANE_API void encodeFileWith(const std::string& path, const std::function<void(platform::Sink&)>& write);
// The whole file as strict bytes; platform::IOError naming the path when it
// cannot be opened or read.
ORVANE_API platform::Bytes readFileStrict(const std::string& path);
}  // namespace internal

template <class T>
void encodeFile(const std::string& path, const T& x) {
  internal::encodeFileWith(path, [&](platform::Sink& s) { toEncoding(s, x); });
}

}  // namespace orvane
