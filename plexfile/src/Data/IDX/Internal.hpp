#pragma once
// The IDX data model, its byte layout, writer and reader.
//
// An IDX data file holds one typed n-dimensional array; a label file holds
// one label per item. Both are big-endian throughout.

#include <platform/text/bereader.hpp>
#include <platform/text/bewriter.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>
#include <platform/containers/uvector.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace plexfile {

// Raised for values the writer cannot encode, arrays that cannot be cut
// into rows, and input/output failures (see platform::IOError).
class PLEXFILE_API IDXError : public platform::Error {
 public:
  using platform::Error::Error;
};

using IntVector = platform::UVector<std::int64_t>;
using DoubleVector = platform::UVector<double>;

// The element types a file can declare, in declared order.
enum class IDXContentType : std::uint8_t {
  IDXUnsignedByte,
  IDXSignedByte,
  IDXShort,
  IDXInt,
  IDXFloat,
  IDXDouble,
};

// The one-byte file code of a content type (0x08, 0x09, 0x0B to 0x0E).
PLEXFILE_API std::uint8_t contentTypeCode(IDXContentType t) noexcept;
// The content type of a file code, if it names one.
PLEXFILE_API std::optional<IDXContentType> contentTypeFromCode(std::uint8_t code) noexcept;
PLEXFILE_API const char* contentTypeName(IDXContentType t) noexcept;

// An array with integral values. Nothing ties the number of values to the
// dimensions, or the content type to the variant.
struct IDXInts {
  IDXContentType type;
  IntVector dimensions;
  IntVector values;
};

// An array with real values.
struct IDXDoubles {
  IDXContentType type;
  IntVector dimensions;
  DoubleVector values;
};

// Doubles compare by IEEE equality: a NaN makes an array unequal to itself.
PLEXFILE_API bool operator==(const IDXInts& a, const IDXInts& b) noexcept;
PLEXFILE_API bool operator==(const IDXDoubles& a, const IDXDoubles& b) noexcept;

// One array: IDXInts or IDXDoubles.
using IDXData = std::variant<IDXInts, IDXDoubles>;

// One label per item, in item order.
struct IDXLabels {
  IntVector labels;
};

// ---- accessors ---------------------------------------------------------------

PLEXFILE_API IDXContentType idxType(const IDXData& d) noexcept;
PLEXFILE_API IntVector idxDimensions(const IDXData& d);
// By the variant alone, whatever the content type says.
PLEXFILE_API bool isIDXIntegral(const IDXData& d) noexcept;
PLEXFILE_API bool isIDXReal(const IDXData& d) noexcept;
// Doubles round to the nearest integer, ties to even; NaN gives 0 and values
// beyond the 64-bit range saturate.
PLEXFILE_API IntVector idxIntContent(const IDXData& d);
PLEXFILE_API DoubleVector idxDoubleContent(const IDXData& d);

// ---- writer -------------------------------------------------------------------

PLEXFILE_API void writeIDXContentType(platform::BeWriter& w, IDXContentType t);
// Raises IDXError for a real content type.
PLEXFILE_API void putIntegral(platform::BeWriter& w, IDXContentType t, std::int64_t x);
// Raises IDXError for an integral content type.
PLEXFILE_API void putReal(platform::BeWriter& w, IDXContentType t, double x);
// The data-file image. Raises IDXError when the value cannot be written:
// more than 255 dimensions, a dimension outside the 32-bit range, or a
// content type that does not suit the variant (with at least one value).
PLEXFILE_API void writeIDXData(platform::BeWriter& w, const IDXData& d);
// The label-file image: four zero bytes, the count and each label's low
// 8 bits. Raises IDXError for more than 2^31 - 1 labels.
PLEXFILE_API void writeIDXLabels(platform::BeWriter& w, const IDXLabels& l);

// The two halves of writeIDXData, for writers that produce the image in
// pieces: the header (checked first), then the values [from, to).
PLEXFILE_API void writeIDXHeader(platform::BeWriter& w, const IDXData& d);
PLEXFILE_API void writeIDXValues(platform::BeWriter& w, const IDXData& d, std::size_t from, std::size_t to);
PLEXFILE_API std::size_t valueCount(const IDXData& d) noexcept;
// The same for label images.
PLEXFILE_API void writeIDXLabelsHeader(platform::BeWriter& w, const IDXLabels& l);
PLEXFILE_API void writeIDXLabelValues(platform::BeWriter& w, const IDXLabels& l, std::size_t from, std::size_t to);

// ---- reader -------------------------------------------------------------------

PLEXFILE_API std::optional<IDXContentType> readIDXContentType(platform::BeReader& r);
// The element readers, big-endian: on a shortage nothing, with the
// reader holding the failure.
inline std::optional<std::int8_t> getInt8(platform::BeReader& r) { return r.i8(); }
inline std::optional<std::int16_t> getInt16(platform::BeReader& r) { return r.i16(); }
inline std::optional<std::int32_t> getInt32(platform::BeReader& r) { return r.i32(); }
inline std::optional<float> getFloat(platform::BeReader& r) { return r.f32(); }
inline std::optional<double> getDouble(platform::BeReader& r) { return r.f64(); }
// Reads one data-file image; on failure the reader holds the failure
// ("not enough bytes", "Unrecognized IDX content type: N", or
// "IDX element count overflows" for dimensions, none of them 0, whose
// product leaves the 64-bit range).
PLEXFILE_API std::optional<IDXData> readIDXData(platform::BeReader& r);
PLEXFILE_API std::optional<IDXLabels> readIDXLabels(platform::BeReader& r);

// ---- rows ---------------------------------------------------------------------

// The rows of an array along its first dimension, each a view of the shared
// values. A row that would reach past the values raises IDXError when used.
template <class T>
class Rows {
 public:
  Rows(platform::UVector<T> values, std::int64_t count, std::int64_t length)
      : values_(std::move(values)), count_(count), length_(length) {}

  std::size_t size() const noexcept { return static_cast<std::size_t>(count_); }
  bool empty() const noexcept { return count_ == 0; }

  platform::UVector<T> operator[](std::size_t i) const {
    const auto start = static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(length_);
    const auto len = static_cast<std::uint64_t>(length_);
    const auto have = static_cast<std::uint64_t>(values_.size());
    if (i >= size() || start > have || len > have - start) {
      throw IDXError("invalid slice (" + std::to_string(start) + "," + std::to_string(len) + "," +
                     std::to_string(have) + ")");
    }
    return values_.slice(static_cast<long long>(start), static_cast<long long>(len));
  }

  // Its traits as before the base: an input iterator to the standard
  // library's older algorithms, a forward one to the ranges.
  class iterator : public platform::ForwardIteratorBase<iterator, platform::UVector<T>, platform::UVector<T>,
                                                        std::input_iterator_tag> {
   public:
    using iterator_concept = std::forward_iterator_tag;
    iterator() = default;
    iterator(const Rows* rows, std::size_t i) : rows_(rows), i_(i) {}
    platform::UVector<T> operator*() const { return (*rows_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

   private:
    const Rows* rows_ = nullptr;
    std::size_t i_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

 private:
  platform::UVector<T> values_;
  std::int64_t count_;
  std::int64_t length_;
};

// Row count and row length of an array; raises IDXError ("index out of
// bounds") for an array without dimensions.
struct RowShape {
  std::int64_t count;
  std::int64_t length;
};
PLEXFILE_API RowShape rowShape(const IDXData& d);

// Cuts an array into rows with a content accessor (idxIntContent or
// idxDoubleContent), worked out once for all rows.
template <class Content>
auto partitionedData(Content content, const IDXData& d) {
  const RowShape shape = rowShape(d);
  auto values = content(d);
  using T = typename decltype(values)::value_type;
  return Rows<T>(std::move(values), shape.count, shape.length);
}

}  // namespace plexfile

template <>
struct platform::Show<plexfile::IDXContentType> {
  static void showsPrec(int, plexfile::IDXContentType t, std::string& out) {
    out += plexfile::contentTypeName(t);
  }
};

template <>
struct platform::Show<plexfile::IDXData> {
  PLEXFILE_API static void showsPrec(int prec, const plexfile::IDXData& d, std::string& out);
};
