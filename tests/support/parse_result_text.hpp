// A JSON parse outcome as one comparable line, for the parser tests:
// "ok <value> @<position>" or "fail @<position> [<labels>] <message>".
#pragma once

#include <Data/Orvane/Parser.hpp>

#include <platform/forms/show.hpp>

#include <string>

namespace suite_test {

inline std::string describe(const orvane::internal::ParseResult& r) {
  if (r.ok) return "ok " + platform::show(r.value) + " @" + std::to_string(r.position);
  std::string out = "fail @" + std::to_string(r.position) + " [";
  for (std::size_t i = 0; i < r.contexts.size(); ++i) out += (i ? "|" : "") + r.contexts[i];
  return out + "] " + r.message;
}

}  // namespace suite_test
