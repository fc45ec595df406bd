// The entry points compiled once for every type: reading and writing files,
// and the direct and value roads of decoding with the fallback between them.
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

// ---- the two roads of the entry points ---------------------------------------------------

namespace {

// The direct road over one buffer: the whole input as one value (only
// whitespace after it). A decoder that throws here is run again by the
// value road, which may stop at a syntax failure before reaching it.
bool readDocument(std::span<const std::uint8_t> in, DocumentReader read, void* out) {
  if (!read) return false;
  try {
    Reader r(in);
    return read(r, out) && r.atEnd();
  } catch (...) {
    return false;
  }
}
// Lazy input piece by piece; what its pieces throw reaches the caller.
bool readDocument(const platform::LazyBytes& in, DocumentReader read, void* out) {
  if (!read) return false;
  Reader r(in);
  bool ok = false;
  try {
    ok = read(r, out) && r.atEnd();
  } catch (...) {
  }
  r.rethrowInputFailure();
  return ok;
}

// Decoders are told that neither the failure's path nor its message will
// be read.
bool decodeDropped(const ParseResult& r, DocumentDecoder decode, void* out) {
  return r.ok && !decode(r.value, ParseContext(nullptr, false, 0, false), out);
}
std::optional<std::string> decodeFailure(const Value& v, DocumentDecoder decode, void* out) {
  std::optional<IError> e = decode(v, ParseContext(), out);
  if (!e) return std::nullopt;
  return formatError(e->path, e->message);
}

// The value road after the direct one refused: the failure text, or
// nothing when the value was decoded.
std::optional<std::string> strictValueRoad(const ValueParser& p, std::span<const std::uint8_t> in, DocumentDecoder decode,
                                           void* out) {
  ParseResult r = p.runStrict(in);
  if (!r.ok) return formatError(JSONPath{}, strictSyntaxMessage(r.contexts, r.message));
  return decodeFailure(r.value, decode, out);
}
std::optional<std::string> lazyValueRoad(const ValueParser& p, const platform::LazyBytes& in, DocumentDecoder decode,
                                         void* out) {
  ParseResult r = p.runLazy(in);
  if (!r.ok) return formatError(JSONPath{}, lazySyntaxMessage(r.contexts, r.message, in, r.position));
  return decodeFailure(r.value, decode, out);
}

// A type decoded in place: the direct road into the default T at `out`
// (when taken); on a refusal that T is made default again for the value
// road.
template <class In>
bool readInPlace(const In& in, const InPlaceDocument& d, bool direct, void* out) {
  if (!direct || !d.read) return false;
  if (readDocument(in, d.read, out)) return true;
  d.reset(out);
  return false;
}

}  // namespace

bool decodeStrictInto(const ValueParser& p, std::span<const std::uint8_t> in, DocumentReader read,
                      DocumentDecoder decode, void* out) {
  return readDocument(in, read, out) || decodeDropped(p.runStrict(in), decode, out);
}
bool decodeLazyInto(const ValueParser& p, const platform::LazyBytes& in, DocumentReader read, DocumentDecoder decode,
                    void* out) {
  return readDocument(in, read, out) || decodeDropped(p.runLazy(in), decode, out);
}
std::optional<std::string> eitherDecodeStrictInto(const ValueParser& p, std::span<const std::uint8_t> in,
                                                  DocumentReader read, DocumentDecoder decode, void* out) {
  if (readDocument(in, read, out)) return std::nullopt;
  return strictValueRoad(p, in, decode, out);
}
std::optional<std::string> eitherDecodeLazyInto(const ValueParser& p, const platform::LazyBytes& in,
                                                DocumentReader read, DocumentDecoder decode, void* out) {
  if (readDocument(in, read, out)) return std::nullopt;
  return lazyValueRoad(p, in, decode, out);
}

bool decodeStrictInPlace(const ValueParser& p, std::span<const std::uint8_t> in, const InPlaceDocument& d, bool direct,
                         void* out) {
  return readInPlace(in, d, direct, out) || decodeDropped(p.runStrict(in), d.decode, out);
}
bool decodeLazyInPlace(const ValueParser& p, const platform::LazyBytes& in, const InPlaceDocument& d, bool direct,
                       void* out) {
  return readInPlace(in, d, direct, out) || decodeDropped(p.runLazy(in), d.decode, out);
}
std::optional<std::string> eitherDecodeStrictInPlace(const ValueParser& p, std::span<const std::uint8_t> in,
                                                     const InPlaceDocument& d, bool direct, void* out) {
  if (readInPlace(in, d, direct, out)) return std::nullopt;
  return strictValueRoad(p, in, d.decode, out);
}
std::optional<std::string> eitherDecodeLazyInPlace(const ValueParser& p, const platform::LazyBytes& in,
                                                   const InPlaceDocument& d, bool direct, void* out) {
  if (readInPlace(in, d, direct, out)) return std::nullopt;
  return lazyValueRoad(p, in, d.decode, out);
}

}  // namespace orvane::internal
