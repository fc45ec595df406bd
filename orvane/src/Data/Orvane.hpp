#pragma once
// JSON values, parsing, encoding and typed encoding and decoding: the
// library's public modules in one header, and its front door: `encode`,
// `encodeFile`, the decoders and the exception `OrvaneException`.
// Four module headers add what most programs do not need:
// <Data/Orvane/Collections.hpp> (std::list, std::deque, the sets, the
// platform's lists, sequences, trees and sets), <Data/Orvane/Functors.hpp>
// (Compose, the functor Sum, Product and These1, the fixed points Fix, Mu
// and Nu), <Data/Orvane/Time.hpp>
// (DotNetTime and the time types complete; their instances are here, for a
// unit that includes the time type's own header) and
// <Data/Orvane/KeyMap/Interfaces.hpp> (KeyMap in the container interfaces).
// The codecs of the platform's hash and integer maps, unboxed vectors and
// arrays are here; a unit using one includes the container's own header.
//
//   struct Point { int x; int y; };
//   PLATFORM_RECORD(Point, "Geometry", x, y)
//   platform::LazyBytes b = orvane::encode(Point{1, 2});   // {"x":1,"y":2}
//   orvane::encodeFile("point.json", Point{1, 2});

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/Common.hpp>

#include <platform/text/bytes.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/system/file.hpp>
#include <platform/text/sink.hpp>

#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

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
T valueOrThrow(platform::Either<std::string, T>&& r) {
  if (r.isLeft()) throw OrvaneException(r.left());
  return std::move(r).right();
}
inline std::span<const std::uint8_t> bytesOf(std::string_view s) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The two roads of the entry points, run in the library for any T: the
// direct road by `read` (see Types/FromJSON/Direct.hpp; null when T has
// none), and when it refuses the text the value road, the document parsed
// into a Value and decoded by `decode`, for the outcome and its failure
// text (decode: internal::decodeDocumentInto<T>). Each leaves the value in
// the std::optional<T> at `out`.
using DocumentReader = bool (*)(Reader& r, void* out);
// Whether the value was decoded (failures dropped: decoders are told that
// neither their path nor their message will be read).
ORVANE_API bool decodeStrictInto(const ValueParser& p, std::span<const std::uint8_t> in, DocumentReader read,
                                 DocumentDecoder decode, void* out);
ORVANE_API bool decodeLazyInto(const ValueParser& p, const platform::LazyBytes& in, DocumentReader read,
                               DocumentDecoder decode, void* out);
// The failure text, or nothing when the value was decoded.
ORVANE_API std::optional<std::string> eitherDecodeStrictInto(const ValueParser& p, std::span<const std::uint8_t> in,
                                                             DocumentReader read, DocumentDecoder decode, void* out);
ORVANE_API std::optional<std::string> eitherDecodeLazyInto(const ValueParser& p, const platform::LazyBytes& in,
                                                           DocumentReader read, DocumentDecoder decode, void* out);

// A type decoded in place (see inPlaceDecoder, inPlaceReader): its two
// roads straight into an existing T (`read` null when it has no direct
// one), and `reset`, which makes that T default again between them.
struct InPlaceDocument {
  InPlaceRead read;
  InPlaceDecode decode;
  void (*reset)(void* out);
};
// Whether the document was decoded into the default T at `out` (by the
// value road alone unless `direct`; failures dropped as above).
ORVANE_API bool decodeStrictInPlace(const ValueParser& p, std::span<const std::uint8_t> in, const InPlaceDocument& d,
                                    bool direct, void* out);
ORVANE_API bool decodeLazyInPlace(const ValueParser& p, const platform::LazyBytes& in, const InPlaceDocument& d,
                                  bool direct, void* out);
// The failure text, or nothing when the document was decoded into the
// default T at `out`.
ORVANE_API std::optional<std::string> eitherDecodeStrictInPlace(const ValueParser& p, std::span<const std::uint8_t> in,
                                                                const InPlaceDocument& d, bool direct, void* out);
ORVANE_API std::optional<std::string> eitherDecodeLazyInPlace(const ValueParser& p, const platform::LazyBytes& in,
                                                              const InPlaceDocument& d, bool direct, void* out);
// Whether the entry points decode T in place: both its roads go straight
// into an existing T (or it has no direct road at all).
template <class T>
inline constexpr bool documentInPlace = [] {
  if constexpr (hasInPlaceDecoder<T> && std::is_default_constructible_v<T>) {
    if constexpr (hasInPlaceReader<T>())
      return true;
    else
      return !ReadsDirectly<T>;
  } else {
    return false;
  }
}();
template <class T>
void resetValue(void* out) {
  T& x = *static_cast<T*>(out);
  if constexpr (std::is_nothrow_default_constructible_v<T>) {
    x.~T();
    ::new (out) T();
  } else {
    x = T();
  }
}
template <class T>
struct InPlaceDocumentOf {
  static constexpr InPlaceDocument value{inPlaceReader<T>(), inPlaceDecoder<T>(), &resetValue<T>};
};

// T's two roads.
template <class T>
bool readDocumentInto(Reader& r, void* out) {
  return readAt<T>(r, *static_cast<std::optional<T>*>(out));
}
// T's direct road, or null when it has none (a type decoded in place: its
// own entry, which only says that the road is taken).
template <class T>
constexpr DocumentReader documentReader() {
  if constexpr (documentInPlace<T>)
    return inPlaceReader<T>();
  else if constexpr (ReadsDirectly<T>)
    return &readDocumentInto<T>;
  else
    return nullptr;
}

// The outcome from the destination: the value moved once, straight into the Either.
template <class T>
platform::Either<std::string, T> eitherOf(DependentOn<T, std::optional<std::string>>&& failure, std::optional<T>& x) {
  if (failure) return platform::Either<std::string, T>(platform::Left<std::string&&>(std::move(*failure)));
  return platform::Either<std::string, T>(platform::Right<T&&>(std::move(*x)));
}

// The direct road first (see Types/FromJSON/Direct.hpp); the value road
// when it refuses the text. `road` is the direct one, or null for the value
// road alone (the ...ViaValue forms).
template <class T>
std::optional<T> decodeLazy(const ValueParser& p, const platform::LazyBytes& in,
                            DocumentReader road = documentReader<T>()) {
  if constexpr (documentInPlace<T>) {
    std::optional<T> x(std::in_place);
    if (!decodeLazyInPlace(p, in, InPlaceDocumentOf<T>::value, road != nullptr, &*x)) x.reset();
    return x;
  } else {
    std::optional<T> x;
    if (!decodeLazyInto(p, in, road, &decodeDocumentInto<T>, &x)) x.reset();
    return x;
  }
}
template <class T>
std::optional<T> decodeStrict(const ValueParser& p, std::span<const std::uint8_t> in,
                              DocumentReader road = documentReader<T>()) {
  if constexpr (documentInPlace<T>) {
    std::optional<T> x(std::in_place);
    if (!decodeStrictInPlace(p, in, InPlaceDocumentOf<T>::value, road != nullptr, &*x)) x.reset();
    return x;
  } else {
    std::optional<T> x;
    if (!decodeStrictInto(p, in, road, &decodeDocumentInto<T>, &x)) x.reset();
    return x;
  }
}
// A type decoded in place goes straight into the Right of its outcome.
template <class T>
platform::Either<std::string, T> eitherDecodeLazy(const ValueParser& p, const platform::LazyBytes& in,
                                                  DocumentReader road = documentReader<T>()) {
  if constexpr (documentInPlace<T>) {
    return platform::Either<std::string, T>::filledRight(
        [&](T& x) { return eitherDecodeLazyInPlace(p, in, InPlaceDocumentOf<T>::value, road != nullptr, &x); });
  } else {
    std::optional<T> x;
    return eitherOf(eitherDecodeLazyInto(p, in, road, &decodeDocumentInto<T>, &x), x);
  }
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(const ValueParser& p, std::span<const std::uint8_t> in,
                                                    DocumentReader road = documentReader<T>()) {
  if constexpr (documentInPlace<T>) {
    return platform::Either<std::string, T>::filledRight(
        [&](T& x) { return eitherDecodeStrictInPlace(p, in, InPlaceDocumentOf<T>::value, road != nullptr, &x); });
  } else {
    std::optional<T> x;
    return eitherOf(eitherDecodeStrictInto(p, in, road, &decodeDocumentInto<T>, &x), x);
  }
}

// The value road alone.
template <class T>
std::optional<T> decodeLazyViaValue(const ValueParser& p, const platform::LazyBytes& in) {
  return decodeLazy<T>(p, in, nullptr);
}
template <class T>
std::optional<T> decodeStrictViaValue(const ValueParser& p, std::span<const std::uint8_t> in) {
  return decodeStrict<T>(p, in, nullptr);
}
template <class T>
platform::Either<std::string, T> eitherDecodeLazyViaValue(const ValueParser& p, const platform::LazyBytes& in) {
  return eitherDecodeLazy<T>(p, in, nullptr);
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrictViaValue(const ValueParser& p, std::span<const std::uint8_t> in) {
  return eitherDecodeStrict<T>(p, in, nullptr);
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
