#pragma once
// Reading and writing IDX array and label files, by bytes and by path, and
// cutting arrays into rows paired with labels.
//
// Malformed input is no error to the decoders: they give no result.
// Errors (IDXError, platform::IOError) are raised for input/output
// failures, values the writer cannot encode and arrays without dimensions.

#include <Data/IDX/Internal.hpp>

#include <platform/text/bytes.hpp>
#include <platform/system/file.hpp>

#include <string>
#include <utility>

namespace plexfile {

// Decodes one data-file image from the start of the bytes; bytes after it
// are ignored.
PLEXFILE_API std::optional<IDXData> decodeIDX(const platform::LazyBytes& bytes);
PLEXFILE_API std::optional<IDXLabels> decodeIDXLabels(const platform::LazyBytes& bytes);

// Read the file in chunks as decoding goes. A file that cannot be opened
// raises platform::IOError.
PLEXFILE_API std::optional<IDXData> decodeIDXFile(const std::string& path);
PLEXFILE_API std::optional<IDXLabels> decodeIDXLabelsFile(const std::string& path);

// The image as lazy bytes, produced piece by piece as they are consumed; a
// writer error (IDXError) is raised when the piece concerned is produced.
PLEXFILE_API platform::LazyBytes encodeIDX(const IDXData& d);
PLEXFILE_API platform::LazyBytes encodeIDXLabels(const IDXLabels& l);

// Write the image to the path. A regular file is replaced only once the
// whole image is written; on any failure the old file stays as it was.
PLEXFILE_API void encodeIDXFile(const IDXData& d, const std::string& path);
PLEXFILE_API void encodeIDXLabelsFile(const IDXLabels& l, const std::string& path);

// The rows of an array along its first dimension (views of its values);
// raises IDXError for an array without dimensions.
PLEXFILE_API Rows<std::int64_t> partitionedIntData(const IDXData& d);
PLEXFILE_API Rows<double> partitionedDoubleData(const IDXData& d);

// Rows paired with labels, in label order: label i with row i.
template <class T>
class LabeledRows {
 public:
  LabeledRows(IntVector labels, Rows<T> rows) : labels_(std::move(labels)), rows_(std::move(rows)) {}
  std::size_t size() const noexcept { return rows_.size(); }
  bool empty() const noexcept { return rows_.empty(); }
  std::pair<std::int64_t, platform::UVector<T>> operator[](std::size_t i) const { return {labels_[i], rows_[i]}; }

 private:
  IntVector labels_;
  Rows<T> rows_;
};

// Nothing when the number of labels differs from the row count.
PLEXFILE_API std::optional<LabeledRows<std::int64_t>> labeledIntData(const IDXLabels& l, const IDXData& d);
PLEXFILE_API std::optional<LabeledRows<double>> labeledDoubleData(const IDXLabels& l, const IDXData& d);

}  // namespace plexfile
