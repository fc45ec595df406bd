// JSON literals, checked by the compiler.
#include <Data/Orvane.hpp>
#include <Data/Orvane/QQ/Simple.hpp>  // _orvane

#include <iostream>

int main() {
  using namespace orvane::literals;
  // A text that is not one JSON value fails to compile.
  orvane::Value v = R"({"name": "demo", "ports": [80, 443]})"_orvane;
  std::cout << orvane::encodeStrict(v).toString() << "\n";
  std::cout << std::boolalpha << (v == orvane::throwDecodeStrict<orvane::Value>(R"({"ports":[80,443],"name":"demo"})"))
            << "\n";
}
