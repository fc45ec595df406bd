// Reads a JSON file into a described struct, changes a field and writes it
// back: the README's example, built and run by the tests, on a file that
// is missing (the failure handled) and on one that it writes first.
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

// The README's program: 0 when the file was updated, 1 when its text is
// not a Config, 2 when it cannot be read or written.
int update(const std::string& path) {
  try {
    auto read = orvane::eitherDecodeFileStrict<Config>(path);
    if (read.isLeft()) { std::fprintf(stderr, "%s\n", read.left().c_str()); return 1; }
    Config c = read.right();
    c.retries += 2;
    orvane::encodeFile(path, c);
  } catch (const platform::IOError& e) {  // a missing or unreadable file
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "config.json";
  std::remove(path.c_str());
  if (update(path) != 2) return 1;  // no file yet

  orvane::encodeFile(path, Config{"demo", 1, {"a.example"}});  // a file to start from
  if (update(path) != 0) return 1;
  const auto again = orvane::decodeFileStrict<Config>(path);
  std::remove(path.c_str());
  if (!again) return 1;
  std::printf("%s\n", orvane::encodeStrict(*again).toString().c_str());
  return again->retries == 3 && again->hosts == std::vector<std::string>{"a.example"} ? 0 : 1;
}
