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
#include <Data/Orvane/KeyMap/Interfaces.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/Common.hpp>

#include <platform/bytes.hpp>
#include <platform/either.hpp>
#include <platform/export.hpp>
#include <platform/file.hpp>
#include <platform/sink.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// ---- encoding -------------------------------------------------------------------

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


// ---- decoding -------------------------------------------------------------------
//
// Every decoder parses with jsonEOF (values built on demand) or, in the primed
// forms, jsonEOF_ (built at once); nothing but whitespace may follow the value.
// `decode…` gives nothing on any failure; `eitherDecode…` gives the failure
// text ("Error in $…: message"); `throwDecode…` throws OrvaneException with
// that text. The `Strict` forms run over one buffer, the others over lazy
// bytes piece by piece; the file forms read the whole file first and let
// platform::IOError through.

namespace internal {

template <class T>
struct FromJSONConv {
  Result<T> operator()(const Value& v) const { return fromJSON<T>(v); }
};
// For the entry points that drop the failure: decoders are told that
// neither its path nor its message will be read.
template <class T>
struct DroppedFromJSONConv {
  Result<T> operator()(const Value& v) const {
    IResult<T> r = decodeAt<T>(v, ParseContext(nullptr, false, 0, false));
    if (r.isFailure()) return Result<T>(Error{std::string()});
    return Result<T>::pure(std::move(r).value());
  }
};
template <class T>
struct IFromJSONConv {
  IResult<T> operator()(const Value& v) const { return ifromJSON<T>(v); }
};

template <class T>
platform::Either<std::string, T> formatFailure(platform::Either<std::pair<JSONPath, std::string>, T>&& r) {
  using Out = platform::Either<std::string, T>;
  if (r.isLeft()) return Out::makeLeft(formatError(r.left().first, r.left().second));
  return Out::makeRight(std::move(r).right());
}
template <class T>
T valueOrThrow(platform::Either<std::string, T>&& r) {
  if (r.isLeft()) throw OrvaneException(r.left());
  return std::move(r).right();
}
inline std::span<const std::uint8_t> bytesOf(std::string_view s) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The value road: the document parsed into a Value, then decoded.
template <class T>
std::optional<T> decodeLazyViaValue(const ValueParser& p, const platform::LazyBytes& in) {
  return decodeWith(p, DroppedFromJSONConv<T>{}, in);
}
template <class T>
std::optional<T> decodeStrictViaValue(const ValueParser& p, std::span<const std::uint8_t> in) {
  return decodeStrictWith(p, DroppedFromJSONConv<T>{}, in);
}
template <class T>
platform::Either<std::string, T> eitherDecodeLazyViaValue(const ValueParser& p, const platform::LazyBytes& in) {
  return formatFailure<T>(eitherDecodeWith(p, IFromJSONConv<T>{}, in));
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrictViaValue(const ValueParser& p, std::span<const std::uint8_t> in) {
  return formatFailure<T>(eitherDecodeStrictWith(p, IFromJSONConv<T>{}, in));
}

// The direct road first (see Types/FromJSON/Direct.hpp); the value road
// when it refuses the text, for the outcome and its failure text.
template <class T>
std::optional<T> decodeLazy(const ValueParser& p, const platform::LazyBytes& in) {
  if (std::optional<T> x = readLazy<T>(in)) return x;
  return decodeLazyViaValue<T>(p, in);
}
template <class T>
std::optional<T> decodeStrict(const ValueParser& p, std::span<const std::uint8_t> in) {
  if (std::optional<T> x = readStrict<T>(in)) return x;
  return decodeStrictViaValue<T>(p, in);
}
template <class T>
platform::Either<std::string, T> eitherDecodeLazy(const ValueParser& p, const platform::LazyBytes& in) {
  if (std::optional<T> x = readLazy<T>(in)) return platform::Either<std::string, T>::makeRight(std::move(*x));
  return eitherDecodeLazyViaValue<T>(p, in);
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(const ValueParser& p, std::span<const std::uint8_t> in) {
  if (std::optional<T> x = readStrict<T>(in)) return platform::Either<std::string, T>::makeRight(std::move(*x));
  return eitherDecodeStrictViaValue<T>(p, in);
}

}  // namespace internal

// Lazy bytes (a std::string_view is taken as one piece).
template <class T>
std::optional<T> decode(const platform::LazyBytes& in) { return internal::decodeLazy<T>(jsonEOF(), in); }
template <class T>
std::optional<T> decode_(const platform::LazyBytes& in) { return internal::decodeLazy<T>(jsonEOF_(), in); }
template <class T>
platform::Either<std::string, T> eitherDecode(const platform::LazyBytes& in) {
  return internal::eitherDecodeLazy<T>(jsonEOF(), in);
}
template <class T>
platform::Either<std::string, T> eitherDecode_(const platform::LazyBytes& in) {
  return internal::eitherDecodeLazy<T>(jsonEOF_(), in);
}
template <class T>
T throwDecode(const platform::LazyBytes& in) { return internal::valueOrThrow<T>(eitherDecode<T>(in)); }
template <class T>
T throwDecode_(const platform::LazyBytes& in) { return internal::valueOrThrow<T>(eitherDecode_<T>(in)); }

template <class T>
std::optional<T> decode(std::string_view in) { return decode<T>(platform::LazyBytes(platform::Bytes::copy(in))); }
template <class T>
platform::Either<std::string, T> eitherDecode(std::string_view in) {
  return eitherDecode<T>(platform::LazyBytes(platform::Bytes::copy(in)));
}
template <class T>
T throwDecode(std::string_view in) { return internal::valueOrThrow<T>(eitherDecode<T>(in)); }

// One buffer.
template <class T>
std::optional<T> decodeStrict(std::span<const std::uint8_t> in) { return internal::decodeStrict<T>(jsonEOF(), in); }
template <class T>
std::optional<T> decodeStrict_(std::span<const std::uint8_t> in) { return internal::decodeStrict<T>(jsonEOF_(), in); }
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(std::span<const std::uint8_t> in) {
  return internal::eitherDecodeStrict<T>(jsonEOF(), in);
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrict_(std::span<const std::uint8_t> in) {
  return internal::eitherDecodeStrict<T>(jsonEOF_(), in);
}
template <class T>
T throwDecodeStrict(std::span<const std::uint8_t> in) { return internal::valueOrThrow<T>(eitherDecodeStrict<T>(in)); }
template <class T>
T throwDecodeStrict_(std::span<const std::uint8_t> in) { return internal::valueOrThrow<T>(eitherDecodeStrict_<T>(in)); }

template <class T>
std::optional<T> decodeStrict(std::string_view in) { return decodeStrict<T>(internal::bytesOf(in)); }
template <class T>
std::optional<T> decodeStrict_(std::string_view in) { return decodeStrict_<T>(internal::bytesOf(in)); }
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(std::string_view in) { return eitherDecodeStrict<T>(internal::bytesOf(in)); }
template <class T>
platform::Either<std::string, T> eitherDecodeStrict_(std::string_view in) { return eitherDecodeStrict_<T>(internal::bytesOf(in)); }
template <class T>
T throwDecodeStrict(std::string_view in) { return throwDecodeStrict<T>(internal::bytesOf(in)); }
template <class T>
T throwDecodeStrict_(std::string_view in) { return throwDecodeStrict_<T>(internal::bytesOf(in)); }

template <class T>
std::optional<T> decodeStrict(const platform::Bytes& in) { return decodeStrict<T>(std::span(in.data(), in.size())); }
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(const platform::Bytes& in) {
  return eitherDecodeStrict<T>(std::span(in.data(), in.size()));
}
template <class T>
T throwDecodeStrict(const platform::Bytes& in) { return throwDecodeStrict<T>(std::span(in.data(), in.size())); }

// The whole file at `path`, then as the strict forms.
template <class T>
std::optional<T> decodeFileStrict(const std::string& path) {
  platform::Bytes b = internal::readFileStrict(path);
  return decodeStrict<T>(std::span<const std::uint8_t>(b.data(), b.size()));
}
template <class T>
std::optional<T> decodeFileStrict_(const std::string& path) {
  platform::Bytes b = internal::readFileStrict(path);
  return decodeStrict_<T>(std::span<const std::uint8_t>(b.data(), b.size()));
}
template <class T>
platform::Either<std::string, T> eitherDecodeFileStrict(const std::string& path) {
  platform::Bytes b = internal::readFileStrict(path);
  return eitherDecodeStrict<T>(std::span<const std::uint8_t>(b.data(), b.size()));
}
template <class T>
platform::Either<std::string, T> eitherDecodeFileStrict_(const std::string& path) {
  platform::Bytes b = internal::readFileStrict(path);
  return eitherDecodeStrict_<T>(std::span<const std::uint8_t>(b.data(), b.size()));
}

}  // namespace orvane

// The token road (orvane::decoding) and JSON as text.
#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Text.hpp>
