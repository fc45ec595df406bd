// A described struct that holds itself through a std::vector: saved and
// read back like any other, to a depth of brickle::nestingLimit levels.
#include <Data/Serialize.hpp>
#include <platform/describe.hpp>     // PLATFORM_RECORD
#include <platform/either.hpp>       // platform::Either, what decode gives
#include <platform/text/bytes.hpp>   // platform::Bytes, what encode gives

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Folder {
  std::string name;
  std::vector<Folder> children;
  friend bool operator==(const Folder&, const Folder&) = default;
};
PLATFORM_RECORD(Folder, "App", name, children)

int count(const Folder& f) {
  int n = 1;
  for (const Folder& c : f.children) n += count(c);
  return n;
}

int main() {
  const Folder home{"home", {{"docs", {{"letters", {}}}}, {"music", {}}}};
  const platform::Bytes bytes = brickle::encode(home);
  const platform::Either<std::string, Folder> back = brickle::decode<Folder>(bytes);
  std::printf("%zu bytes, %d folders, equal: %s\n", bytes.size(), count(back.right()),
              back.right() == home ? "yes" : "no");

  // A chain deeper than the limit: the encoder refuses it with
  // platform::Error, and input that claims one is refused by the decoder.
  Folder deep{"leaf", {}};
  for (int i = 0; i < brickle::nestingLimit; ++i) deep = Folder{"d", {deep}};
  try {
    (void)brickle::encode(deep);
  } catch (const platform::Error& e) {
    std::printf("encode: %s\n", e.what());
  }
  platform::Bytes claim;
  for (int i = 0; i <= brickle::nestingLimit; ++i)
    claim = claim + brickle::encode(std::string("d")) + brickle::encode(std::uint64_t{1});
  const auto refused = brickle::decode<Folder>(claim);
  std::printf("decode: %s", refused.left().c_str());
}
