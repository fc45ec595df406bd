// Writes an array file and a label file, reads them back, and pairs each
// row of the array with its label.
#include <Data/IDX.hpp>

#include <platform/show.hpp>

#include <cstdio>
#include <iostream>

int main() {
  using plexfile::IDXContentType;
  // Three 2x2 images of unsigned bytes: dimensions {3, 2, 2}, values row by row.
  const plexfile::IDXData images = plexfile::IDXInts{
      IDXContentType::IDXUnsignedByte, {3, 2, 2}, {0, 255, 255, 0, 9, 9, 9, 9, 1, 2, 3, 4}};
  const plexfile::IDXLabels labels{{7, 0, 4}};

  plexfile::encodeIDXFile(images, "images.idx");  // value first, then the path
  plexfile::encodeIDXLabelsFile(labels, "labels.idx");

  const auto data = plexfile::decodeIDXFile("images.idx");
  const auto names = plexfile::decodeIDXLabelsFile("labels.idx");
  if (!data || !names) {
    std::cout << "not an IDX file\n";
    return 1;
  }
  std::cout << platform::show(*data) << "\n";
  std::cout << "type " << platform::show(plexfile::idxType(*data)) << ", integral " << std::boolalpha
            << plexfile::isIDXIntegral(*data) << ", dimensions " << platform::show(plexfile::idxDimensions(*data))
            << "\n";

  // Rows along the first dimension, each a view of the shared values.
  for (const auto& row : plexfile::partitionedIntData(*data)) std::cout << platform::show(row) << "\n";

  // Label i with row i; nothing when the counts differ.
  if (const auto pairs = plexfile::labeledIntData(*names, *data)) {
    for (std::size_t i = 0; i < pairs->size(); ++i) {
      const auto [label, row] = (*pairs)[i];
      std::cout << "label " << label << ": " << platform::show(row) << "\n";
    }
  }
  std::remove("images.idx");
  std::remove("labels.idx");
}
