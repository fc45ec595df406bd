#pragma once
// The suite's exception for "raises an error": misuse of an operation, a
// broken invariant or another error signalled by an operation. Each library derives
// its own exception type from it; the message is the exact text raised.

#include <platform/core/export.hpp>

#include <stdexcept>
#include <string>

namespace platform {

class SUITE_VISIBLE Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  explicit Error(const char* message) : std::runtime_error(message) {}
};

}  // namespace platform
