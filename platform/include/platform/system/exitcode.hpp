#pragma once
// A program's exit status: success, or failure holding a machine integer.
// Printed as "ExitSuccess" or "ExitFailure 3" (the code at precedence 11, so
// "ExitFailure (-1)"), in parentheses at precedence 11 and above.

#include <platform/forms/show.hpp>

#include <optional>
#include <string>

namespace platform {

class ExitCode {
 public:
  ExitCode() = default;  // success
  static ExitCode ExitSuccess() { return ExitCode(); }
  static ExitCode ExitFailure(long long code) { return ExitCode(code); }

  bool isSuccess() const noexcept { return !failure_; }
  // The failure code; nothing for success.
  std::optional<long long> failureCode() const noexcept { return failure_; }

  friend bool operator==(const ExitCode&, const ExitCode&) = default;

 private:
  explicit ExitCode(long long code) : failure_(code) {}
  std::optional<long long> failure_;
};

template <>
struct Show<ExitCode> {
  static void showsPrec(int prec, const ExitCode& e, std::string& out) {
    if (e.isSuccess()) {
      out.append("ExitSuccess");
      return;
    }
    ShowCon("ExitFailure", prec, out).arg(*e.failureCode()).done();
  }
};

}  // namespace platform
