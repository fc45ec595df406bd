// Helpers shared by the suite's test programs: reading data files of the
// repository, catching the text of a raised error, and printing any value
// that has a printed form in GoogleTest messages.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace suite_test {

// The whole contents of a file, as bytes in a string.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path inside the repository's data/ folder.
inline std::filesystem::path dataPath(std::string_view relative) {
  return std::filesystem::path(SUITE_DATA_DIR) / relative;
}

// The message of the exception of type E that f raises, or "no error".
template <class E, class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace suite_test
