#pragma once
// The exception of "raises an error" in orvane: misuse of an operation (a
// count below one, a fold of an empty structure, a demand for a failed fixed
// point). Decoding failures are values, never this.

#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <string>

namespace orvane {

class ORVANE_API CallError : public platform::Error {
 public:
  explicit CallError(const std::string& message) : platform::Error(message) {}
  explicit CallError(const char* message) : platform::Error(message) {}
};

}  // namespace orvane
