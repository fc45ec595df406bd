// The heap that decoding a file takes: the file's bytes, the decoded values
// (8 bytes an element) and little more, whatever the element type. Counted
// by replacing the global allocation functions, so this file is an
// executable of its own; the replacements call malloc, so the count holds
// under AddressSanitizer (which serves malloc itself) and under qemu.
#include <Data/IDX.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void* take(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const long long now = inUse.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + 16;
}

void give(void* p) noexcept {
  if (!p) return;
  char* q = static_cast<char*>(p) - 16;
  inUse.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(q)));
  std::free(q);
}

// The most heap f takes beyond what is in use when it starts.
template <class F>
long long transient(F&& f) {
  const long long base = inUse.load();
  peak.store(base);
  f();
  return peak.load() - base;
}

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

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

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
