// The failure message of a date or time parsed inside decoding (its labels
// joined), and the refusal of a parse left partial on complete text.
#include "Time.hpp"

#include <Data/Orvane/Types/Internal/CallError.hpp>

#include <string>
#include <vector>

namespace orvane::timeparser::detail {

std::string dateFailureMessage(const platform::parser::State& s) {
  std::string out(failurePrefix);
  const std::vector<std::string> labels = s.labels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) out += " > ";
    out += labels[i];
  }
  if (!labels.empty()) out += ": ";
  out += s.message();
  return out;
}

void partialOnCompleteText() {
  throw CallError("Data.Orvane.Parser.Time.run: partial result on complete input");
}

}  // namespace orvane::timeparser::detail
