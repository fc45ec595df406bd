// The heap that decoding a file takes: the file's bytes, the decoded values
// (8 bytes an element) and little more, whatever the element type. Counted
// by replacing the global allocation functions, so this file is an
// executable of its own; the replacements call malloc, so the count holds
// under AddressSanitizer (which serves malloc itself) and under qemu.
#include <Data/IDX.hpp>

#include <heap_in_use.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

namespace {

using heap_in_use::transient;

using plexfile::IDXContentType;

// 2^19 elements: the decoded values take 4 MiB, so a second copy of them
// or of the bytes shows well above the 1 MiB of slack.
constexpr long long count = 1 << 19;

plexfile::IDXData sample(IDXContentType t) {
  const plexfile::IntVector dims{count / 64, 64};
  if (t == IDXContentType::IDXFloat || t == IDXContentType::IDXDouble)
    return plexfile::IDXDoubles{t, dims, plexfile::DoubleVector::generate(count, [](long long i) {
                                  return static_cast<double>(i % 1000) * 0.25;
                                })};
  return plexfile::IDXInts{t, dims, plexfile::IntVector::generate(count, [](long long i) { return i % 97; })};
}

}  // namespace


TEST(IDXMemory, DecodingAFileTakesItsBytesAndTheValues) {
  const auto dir = std::filesystem::temp_directory_path() / ("idx_memory_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.idx").string();
  const long long slack = 1 << 20;
  for (IDXContentType t : {IDXContentType::IDXUnsignedByte, IDXContentType::IDXSignedByte, IDXContentType::IDXShort,
                           IDXContentType::IDXInt, IDXContentType::IDXFloat, IDXContentType::IDXDouble}) {
    const plexfile::IDXData d = sample(t);
    plexfile::encodeIDXFile(d, path);
    const auto fileBytes = static_cast<long long>(std::filesystem::file_size(path));
    bool same = false;
    const long long taken = transient([&] { same = plexfile::decodeIDXFile(path) == d; });
    EXPECT_TRUE(same) << plexfile::contentTypeName(t);
    EXPECT_GE(taken, 8 * count) << plexfile::contentTypeName(t);  // the count sees the values' block
    EXPECT_LE(taken, fileBytes + 8 * count + slack) << plexfile::contentTypeName(t);
  }
  const plexfile::IDXLabels labels{plexfile::IntVector::generate(count, [](long long i) { return i % 10; })};
  plexfile::encodeIDXLabelsFile(labels, path);
  const auto fileBytes = static_cast<long long>(std::filesystem::file_size(path));
  const long long taken = transient([&] {
    const auto back = plexfile::decodeIDXLabelsFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->labels, labels.labels);
  });
  EXPECT_GE(taken, 8 * count);
  EXPECT_LE(taken, fileBytes + 8 * count + slack);
  std::filesystem::remove_all(dir);
}
