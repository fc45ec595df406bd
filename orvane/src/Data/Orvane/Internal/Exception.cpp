#include "Exception.hpp"

namespace orvane {

std::string displayException(const OrvaneException& e) { return "orvane: " + e.message(); }

}  // namespace orvane
