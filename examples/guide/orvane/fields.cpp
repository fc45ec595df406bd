// Optional fields, and JSON names that differ from the C++ names.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>  // ORVANE_DERIVE_JSON, the options as a type
#include <platform/describe.hpp>

#include <iostream>
#include <optional>
#include <string>

struct Server {
  std::string hostName;
  int port;
  std::optional<std::string> proxy;  // may be absent or null
};
PLATFORM_RECORD(Server, "App", hostName, port, proxy)

// The fields are named in snake case in the file ("host_name"), and an
// absent proxy is left out when writing.
using ServerOptions = orvane::mintcast::DefaultOptions
    ::withFieldLabelModifier<orvane::mintcast::mod::CamelTo2<'_'>>
    ::withOmitNothingFields<true>;
ORVANE_DERIVE_JSON(ServerOptions, Server)  // at global scope, after the description

int main() {
  auto s = orvane::throwDecodeStrict<Server>(R"({"host_name": "db", "port": 5432})");
  std::cout << s.hostName << ":" << s.port << " proxy: " << s.proxy.value_or("(none)") << "\n";
  std::cout << orvane::encodeStrict(s).toString() << "\n";

  s.proxy = "socks.example";
  std::cout << orvane::encodeStrict(s).toString() << "\n";
}
