// A described struct is written and read back with no code of its own:
// PLATFORM_RECORD describes it once, and brickle derives its codec.
#include <Data/Serialize.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Sample {
  std::int32_t id;
  std::string name;
  std::vector<double> readings;
  friend bool operator==(const Sample&, const Sample&) = default;
};
PLATFORM_RECORD(Sample, "App", id, name, readings)

int main() {
  const std::vector<Sample> samples{{7, "north", {1.5, -2.0}}, {8, "south", {}}};
  const platform::Bytes bytes = brickle::encode(samples);
  std::printf("%zu bytes:", bytes.size());
  for (std::uint8_t b : bytes.take(16)) std::printf(" %02x", b);
  std::printf(" ...\n");

  const auto back = brickle::decode<std::vector<Sample>>(bytes);  // Either<std::string, T>
  if (back.isLeft()) {
    std::printf("failed: %s\n", back.left().c_str());
    return 1;
  }
  const std::vector<Sample>& got = back.right();
  std::printf("%zu samples, first %s with %zu readings, equal: %s\n", got.size(), got[0].name.c_str(),
              got[0].readings.size(), got == samples ? "yes" : "no");
}
