#pragma once
// The library's exception: one field, the message. Printed as
// `OrvaneException "message"` (the message in its quoted, escaped form,
// parenthesised at precedence 11 and above); displayed as "orvane: message".

#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <string>

namespace orvane {

class ORVANE_API OrvaneException : public platform::Error {
 public:
  explicit OrvaneException(std::string message) : platform::Error(message), message_(std::move(message)) {}
  const std::string& message() const noexcept { return message_; }
  friend bool operator==(const OrvaneException& a, const OrvaneException& b) { return a.message_ == b.message_; }

 private:
  std::string message_;
};

// "orvane: " and the message unchanged.
ORVANE_API std::string displayException(const OrvaneException& e);

}  // namespace orvane

template <>
struct ORVANE_API platform::Show<orvane::OrvaneException> {
  static void showsPrec(int prec, const orvane::OrvaneException& e, std::string& out);
};
