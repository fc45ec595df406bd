// Reads a JSON file into a described struct, changes a field and writes it
// back: the README's example, built and run by the tests.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD

#include <cstdio>
#include <string>
#include <vector>

struct Config {
  std::string name;
  long long retries;
  std::vector<std::string> hosts;
};
PLATFORM_RECORD(Config, "App", name, retries, hosts)

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "config.json";
  orvane::encodeFile(path, Config{"demo", 1, {"a.example"}});  // a file to start from

  auto read = orvane::eitherDecodeFileStrict<Config>(path);
  if (read.isLeft()) { std::fprintf(stderr, "%s\n", read.left().c_str()); return 1; }
  Config c = read.right();
  c.retries += 2;
  orvane::encodeFile(path, c);

  auto again = orvane::decodeFileStrict<Config>(path);
  const bool ok = again && again->retries == 3 && again->hosts == c.hosts;
  std::printf("%s\n", orvane::encodeStrict(c).toString().c_str());
  std::remove(path.c_str());
  return ok ? 0 : 1;
}
