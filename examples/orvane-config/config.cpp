// Reads a JSON file into a described struct, changes a field and writes it
// back: the example of the README, with a sample file made first.
#include <Data/Orvane.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

struct Config {
  std::string name;
  int retries;
  std::optional<double> timeout;
  std::vector<std::string> hosts;
};
PLATFORM_RECORD(Config, "Example", name, retries, timeout, hosts)

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "config.json";
  if (argc <= 1) orvane::encodeFile(path, Config{"demo", 2, 1.5, {"a.example", "b.example"}});

  // The README example starts here.
  auto read = orvane::eitherDecodeFileStrict<Config>(path);
  if (read.isLeft()) {
    std::cerr << read.left() << '\n';  // e.g. Error in $.retries: parsing Int failed, ...
    return 1;
  }
  Config config = read.right();
  config.retries += 1;
  orvane::encodeFile(path, config);  // {"name":"demo","retries":3,...}
  // The README example ends here.

  std::cout << orvane::encodeStrict(config).toString() << '\n';
  if (argc <= 1) std::remove(path.c_str());
  return 0;
}
