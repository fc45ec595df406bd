// Read a JSON file into a struct, change it, write it back.
#include <Data/Orvane.hpp>        // decoders, encoders, encodeFile
#include <platform/describe.hpp>  // PLATFORM_RECORD

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

struct Config {
  std::string name;
  int retries;
  std::vector<std::string> hosts;
};
// Describes the struct once: its name, a module name for messages, and
// every field in declaration order. That is all its codecs need.
PLATFORM_RECORD(Config, "App", name, retries, hosts)

int main() {
  std::ofstream("config.json") << R"({"name": "demo", "retries": 1, "hosts": ["a.example"]})";

  platform::Either<std::string, Config> read = orvane::eitherDecodeFileStrict<Config>("config.json");
  if (read.isLeft()) {
    std::cout << read.left() << "\n";
    return 1;
  }
  Config c = read.right();
  std::cout << c.name << " retries " << c.retries << " on " << c.hosts.size() << " host(s)\n";

  c.retries += 2;
  c.hosts.push_back("b.example");
  orvane::encodeFile("config.json", c);  // the old file is replaced only once the new one is whole

  std::cout << std::ifstream("config.json").rdbuf() << "\n";
}
