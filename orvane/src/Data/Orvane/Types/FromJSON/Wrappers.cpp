// The failures of decoding a std::variant: no alternative decodes the value,
// or the value is not the null of a monostate.
#include <Data/Orvane/Types/FromJSON/Wrappers.hpp>

namespace orvane::internal {

IError noAlternativeFailure(IError last) {
  last.message = "parsing std::variant failed, no alternative decodes the value (the last: " + last.message + ")";
  return last;
}

IError notNullAlternative(const Value& v, const ParseContext& c) {
  return c.failure(c.wantsMessage() ? contextMessage("std::monostate", typeMismatchMessage("Null", v)) : std::string());
}

}  // namespace orvane::internal
