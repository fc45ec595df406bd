// A std::variant that is not described: whichever alternative decodes.
#include <Data/Orvane.hpp>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

using Port = std::variant<int, std::string>;  // 8080 or "http"

int main() {
  auto ports = orvane::throwDecodeStrict<std::vector<Port>>(R"([8080, "http", 443])");
  for (const Port& p : ports)
    std::cout << (std::holds_alternative<int>(p) ? "number " : "name ") << orvane::encodeStrict(p).toString() << "\n";
  std::cout << orvane::eitherDecodeStrict<Port>("true").left() << "\n";
}
