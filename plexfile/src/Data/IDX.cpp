// The IDX operations over files and bytes: decoding data and labels, pairing
// them into labelled rows, and encoding lazily.
#include "IDX.hpp"

#include <memory>

namespace plexfile {
namespace {

// The reader lives only for this call, and so does any failure message it holds: callers learn
// that decoding failed, not why.
template <class T, class Read>
std::optional<T> decodeWith(const platform::LazyBytes& bytes, Read read) {
  platform::BeReader r(bytes);
  return read(r);
}

constexpr std::size_t pieceBytes = 64 * 1024;

// An image produced piece by piece: the header first, then runs of values
// of about pieceBytes each.
template <class V, class Header, class Values>
platform::LazyBytes encodeLazily(V value, std::size_t count, std::size_t width, Header header, Values values) {
  // Holds its own value, so the lazy bytes do not depend on the caller's argument still existing
  // when they are consumed.
  struct State {
    V value;
    std::size_t count;
    std::size_t step;
    std::size_t next = 0;
    bool started = false;
  };
  // The step counts elements, not bytes: 65536 / 8 gives 8192 doubles a piece, 65536 / 4 gives
  // 16384 ints. The lower bound of 1 keeps every step moving forward.
  auto st = std::make_shared<State>(State{std::move(value), count, std::max<std::size_t>(1, pieceBytes / width)});
  return platform::LazyBytes::generate([st, header, values]() -> std::optional<platform::Bytes> {
    platform::BeWriter w;
    // The first piece carries the header together with the first run of values, so an empty array
    // still yields its header before the end is signalled.
    if (!st->started) {
      st->started = true;
      header(w, st->value);
    } else if (st->next >= st->count) {
      return std::nullopt;
    }
    // With 20000 four-byte values the runs are [0, 16384) and [16384, 20000); the call after that
    // finds next at count and ends the image.
    const std::size_t to = std::min(st->count, st->next + st->step);
    values(w, st->value, st->next, to);
    st->next = to;
    return platform::Bytes::adopt(w.take());
  });
}

// Used only to size pieces; the bytes written per element are decided by writeIDXValues. The
// default covers both one-byte types.
std::size_t elementWidth(IDXContentType t) {
  switch (t) {
    case IDXContentType::IDXShort: return 2;
    case IDXContentType::IDXInt:
    case IDXContentType::IDXFloat: return 4;
    case IDXContentType::IDXDouble: return 8;
    default: return 1;
  }
}

// Each call hands out the head chunk and keeps just the tail, so the producer itself does not hold
// on to chunks already written.
platform::ChunkProducer producerOf(platform::LazyBytes bytes) {
  return [rest = std::move(bytes)]() mutable -> std::optional<platform::Bytes> {
    auto next = rest.uncons();
    if (!next) return std::nullopt;
    rest = std::move(next->second);
    return std::move(next->first);
  };
}

// An array without dimensions raises IDXError from rowShape before the counts are compared. The
// comparison comes ahead of partitionedData, so a mismatch costs no conversion of the values.
template <class T, class Content>
std::optional<LabeledRows<T>> labeled(const IDXLabels& l, const IDXData& d, Content content) {
  const RowShape shape = rowShape(d);
  if (shape.count != l.labels.size()) return std::nullopt;
  return LabeledRows<T>(l.labels, partitionedData(content, d));
}

}  // namespace

std::optional<IDXData> decodeIDX(const platform::LazyBytes& bytes) {
  return decodeWith<IDXData>(bytes, [](platform::BeReader& r) { return readIDXData(r); });
}

std::optional<IDXLabels> decodeIDXLabels(const platform::LazyBytes& bytes) {
  return decodeWith<IDXLabels>(bytes, [](platform::BeReader& r) { return readIDXLabels(r); });
}

std::optional<IDXData> decodeIDXFile(const std::string& path) { return decodeIDX(platform::readFileLazy(path)); }

std::optional<IDXLabels> decodeIDXLabelsFile(const std::string& path) {
  return decodeIDXLabels(platform::readFileLazy(path));
}

platform::LazyBytes encodeIDX(const IDXData& d) {
  return encodeLazily(d, valueCount(d), elementWidth(idxType(d)), writeIDXHeader, writeIDXValues);
}

platform::LazyBytes encodeIDXLabels(const IDXLabels& l) {
  return encodeLazily(l, static_cast<std::size_t>(l.labels.size()), 1, writeIDXLabelsHeader, writeIDXLabelValues);
}

void encodeIDXFile(const IDXData& d, const std::string& path) { platform::writeFile(path, producerOf(encodeIDX(d))); }

void encodeIDXLabelsFile(const IDXLabels& l, const std::string& path) {
  platform::writeFile(path, producerOf(encodeIDXLabels(l)));
}

Rows<std::int64_t> partitionedIntData(const IDXData& d) { return partitionedData(idxIntContent, d); }
Rows<double> partitionedDoubleData(const IDXData& d) { return partitionedData(idxDoubleContent, d); }

// Real arrays are accepted too: idxIntContent rounds their values, so 2.5 becomes 2.
std::optional<LabeledRows<std::int64_t>> labeledIntData(const IDXLabels& l, const IDXData& d) {
  return labeled<std::int64_t>(l, d, idxIntContent);
}

std::optional<LabeledRows<double>> labeledDoubleData(const IDXLabels& l, const IDXData& d) {
  return labeled<double>(l, d, idxDoubleContent);
}

}  // namespace plexfile
