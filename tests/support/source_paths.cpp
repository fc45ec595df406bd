/*
 * Builds absolute folder paths from the compiled-in root.
 */
#include "source_paths.hpp"

namespace suite_test {

// The path conversion also runs through here; relative must not be null.
SourcePath::operator std::string() const { return std::string(SUITE_SOURCE_ROOT) + "/" + relative; }

}  // namespace suite_test
