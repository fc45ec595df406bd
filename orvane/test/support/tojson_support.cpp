// The typed-encoding tests' checks of the two roads' bytes, compiled once.

#include "../tojson_support.hpp"

#include <gtest/gtest.h>

namespace tojson_support {

void sameAtChunkSize(const std::string& out, const std::string& first, std::size_t n) {
  EXPECT_EQ(out, first) << "chunk size " << n;
}

std::string bothRoads(const std::string& value, std::string bytes) {
  EXPECT_EQ(value, bytes);
  return bytes;
}

}  // namespace tojson_support
