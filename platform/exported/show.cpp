// Writing a printed form to a stream (platform/forms/show.hpp). Every
// library carries this code and exports it.

#include <platform/forms/show.hpp>

#include <ostream>
#include <string>

namespace platform::detail {

std::ostream& streamText(std::ostream& os, const std::string& text) { return os << text; }

}  // namespace platform::detail
