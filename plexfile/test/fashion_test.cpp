// Decodes a real image data set shipped as IDX files (gzip-compressed).
#include <Data/IDX.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace plexfile;

namespace {

const std::string dataDir = "/usr/share/datasets/fashion-mnist";

// Stream buffer iterators take every byte as it is, without the whitespace skipping of formatted
// input, which binary data needs.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(FashionData, DecodesPairsAndRewritesTheTestSet) {
  if (!std::filesystem::exists(dataDir + "/t10k-images-idx3-ubyte.gz")) GTEST_SKIP() << "data set not installed";
  // The process id keeps test runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("fashion_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string images = (dir / "images").string(), labels = (dir / "labels").string();
  ASSERT_EQ(std::system(("gzip -dc " + dataDir + "/t10k-images-idx3-ubyte.gz > " + images).c_str()), 0);
  ASSERT_EQ(std::system(("gzip -dc " + dataDir + "/t10k-labels-idx1-ubyte.gz > " + labels).c_str()), 0);

  const auto data = decodeIDXFile(images);
  const auto labs = decodeIDXLabelsFile(labels);
  ASSERT_TRUE(data.has_value());
  ASSERT_TRUE(labs.has_value());
  EXPECT_EQ(idxType(*data), IDXContentType::IDXUnsignedByte);
  const auto dims = idxDimensions(*data);
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_EQ(dims[0], 10000);
  EXPECT_EQ(dims[1], 28);
  EXPECT_EQ(dims[2], 28);
  ASSERT_EQ(labs->labels.size(), 10000u);
  for (auto l : labs->labels) ASSERT_TRUE(l >= 0 && l <= 9);

  const auto pairs = labeledIntData(*labs, *data);
  ASSERT_TRUE(pairs.has_value());
  ASSERT_EQ(pairs->size(), 10000u);
  // Each row flattens the two inner dimensions: 10000 * 28 * 28 values over 10000 rows gives 784.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*pairs)[i].first, labs->labels[i]);
    EXPECT_EQ((*pairs)[i].second.size(), 784u);
  }

  const std::string rewritten = (dir / "rewritten").string();
  encodeIDXFile(*data, rewritten);
  // Whole-file equality covers the header as well: the reader skips the first two bytes and the
  // writer puts zeros there, so this also needs zeros in the source file.
  EXPECT_EQ(readAll(rewritten), readAll(images));
  // The label writer's own leading bytes are zero; the rest is identical.
  encodeIDXLabelsFile(*labs, rewritten);
  // readIDXLabels skips the first four bytes without keeping them, so the comparison starts at
  // offset 4, with the count. Sizes are checked first because this form of std::equal reads as
  // many elements from b as a has.
  auto a = readAll(rewritten), b = readAll(labels);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(std::equal(a.begin() + 4, a.end(), b.begin() + 4));
  std::filesystem::remove_all(dir);
}
