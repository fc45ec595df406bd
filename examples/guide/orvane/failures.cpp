// What a failed decode says, and the three ways to receive it.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Host {
  std::string name;
  unsigned short port;
};
PLATFORM_RECORD(Host, "App", name, port)

int main() {
  const std::string text = R"({"hosts": [{"name": "a", "port": 80}, {"name": "b", "port": 70000}]})";
  using Doc = std::map<std::string, std::vector<Host>>;

  // 1. Nothing on failure.
  std::optional<Doc> maybe = orvane::decodeStrict<Doc>(text);
  std::cout << "decodeStrict: " << (maybe ? "a value" : "nothing") << "\n";

  // 2. The failure's text: where in the document ($ is its root), and why.
  platform::Either<std::string, Doc> either = orvane::eitherDecodeStrict<Doc>(text);
  std::cout << "eitherDecodeStrict: " << either.left() << "\n";

  // 3. An exception carrying that text.
  try {
    orvane::throwDecodeStrict<Doc>(R"({"hosts": [{"name": "a"}]})");
  } catch (const orvane::OrvaneException& e) {
    std::cout << "throwDecodeStrict: " << e.message() << "\n";
  }

  // Bad syntax is reported the same way.
  std::cout << orvane::eitherDecodeStrict<Doc>(R"({"hosts": [}")").left() << "\n";

  // Files: a missing or unreadable file throws platform::IOError.
  try {
    orvane::eitherDecodeFileStrict<Doc>("no-such-file.json");
  } catch (const platform::IOError&) {
    std::cout << "platform::IOError\n";
  }
}
