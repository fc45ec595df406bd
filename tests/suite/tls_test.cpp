// Every thread of a program pays for the static TLS of each library it
// links, from the top of its stack, whether the thread uses the library or
// not: the thirteen libraries together keep theirs within 8 KiB (their
// caches are made on a thread's first use, on the heap).

#include "suite_libraries.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SuiteTls, TheThirteenLibrariesTakeAtMost8KiBOfEachThread) {
  const suite_test::TlsSizes sizes = suite_test::tlsSizes();
  std::size_t sum = 0;
  std::string each;
  for (const char* lib : suite_test::suiteLibraries) {
    const auto it = sizes.libraries.find(lib);
    ASSERT_NE(it, sizes.libraries.end()) << "lib" << lib << ".so is not loaded";
    sum += it->second;
    each += std::string(" ") + lib + " " + std::to_string(it->second);
  }
  EXPECT_LE(sum, 8u * 1024) << "bytes of TLS per library:" << each;
}

}  // namespace
