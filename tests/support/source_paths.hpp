// Where the repository's folders are, for the test programs and benchmarks.
// SUITE_DATA_DIR and SUITE_TEST_DIR expand to a SourcePath, whose text is
// made at run time, so that no compile of a test carries the clone's
// absolute path: a clone in another folder reuses the compiler cache's
// objects, and only source_paths.cpp knows where the clone lives.
#pragma once

#include <filesystem>
#include <string>

namespace suite_test {

// A folder given relative to the repository's root; converts to its
// absolute path.
struct SourcePath {
  const char* relative;
  operator std::string() const;
  operator std::filesystem::path() const { return std::string(*this); }
};

}  // namespace suite_test
