// Enumerations as strings, and as the keys of a map.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>  // PLATFORM_ENUM, PLATFORM_RECORD
#include <platform/show.hpp>      // platform::show, platform::Show

#include <iostream>
#include <map>
#include <string>

enum class Level { Debug, Info, Warn };
PLATFORM_ENUM(Level, "App", Debug, Info, Warn)

// A map keyed by Level is written as a JSON object only when Level has a
// key form: these two say "the key is the enumerator's name". Without
// them a std::map<Level, ...> is written as an array of [key, value]
// pairs, and decoding one does not compile ("the key type of this map has
// no FromJSONKey").
template <>
struct orvane::ToJSONKey<Level> {
  static ToJSONKeyFunction<Level> toJSONKey() { return genericToJSONKey<Level>(defaultJSONKeyOptions()); }
};
template <>
struct orvane::FromJSONKey<Level> {
  static FromJSONKeyFunction<Level> fromJSONKey() { return genericFromJSONKey<Level>(defaultJSONKeyOptions()); }
};

struct Logging {
  Level level;
  std::map<Level, std::string> files;
};
PLATFORM_RECORD(Logging, "App", level, files)

int main() {
  auto l = orvane::throwDecodeStrict<Logging>(R"({"level": "Info", "files": {"Warn": "warn.log", "Debug": "debug.log"}})");
  std::cout << platform::show(l.level) << ", " << l.files.size() << " files\n";
  std::cout << orvane::encodeStrict(l).toString() << "\n";
  std::cout << orvane::eitherDecodeStrict<Level>(R"("Error")").left() << "\n";
}
