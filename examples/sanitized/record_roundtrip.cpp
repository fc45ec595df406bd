// Decodes and encodes described records in a program built with
// -fsanitize=address,undefined against the unsanitized libraries of dist/,
// as a user's own sanitized test run is. GCC keeps every null check under
// -fsanitize=null: a codec that decides at compile time by comparing an
// address with null does not compile there, so this program is the check
// that none does, for the described codecs and the generated ones.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD, PLATFORM_ENUM

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Level { Low, High };
PLATFORM_ENUM(Level, "App", Low, High)

struct Endpoint {
  std::string host;
  int port;
};
PLATFORM_RECORD(Endpoint, "App", host, port)

struct Service {
  std::string name;
  Level level;
  std::vector<Endpoint> endpoints;
  std::optional<long long> limit;
};
PLATFORM_RECORD(Service, "App", name, level, endpoints, limit)

// The same shape with codecs written by the compiler.
struct Strict {
  std::string name;
  std::vector<int> ports;
};
PLATFORM_RECORD(Strict, "App", name, ports)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions::withRejectUnknownFields<true>, Strict)

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s\n", what);
    ++failures;
  }
}

// Decodes `text` as T, lazily and whole, and checks it writes back as
// `text` (which is compact).
template <class T>
void roundTrip(std::string_view text, const char* what) {
  const auto whole = orvane::eitherDecodeStrict<T>(text);
  if (whole.isLeft()) {
    std::fprintf(stderr, "%s: %s\n", what, whole.left().c_str());
    ++failures;
    return;
  }
  expect(orvane::encodeStrict(whole.right()).toString() == text, what);
  const auto lazy = orvane::decode<T>(platform::LazyBytes(platform::Bytes::copy(text)));
  expect(lazy && orvane::encodeStrict(*lazy).toString() == text, what);
}

}  // namespace

int main() {
  roundTrip<Service>(R"({"name":"api","level":"High","endpoints":[{"host":"a.example","port":80}],"limit":5})",
                     "a described record");
  roundTrip<Service>(R"({"name":"api","level":"Low","endpoints":[],"limit":null})", "a record without its limit");
  roundTrip<Strict>(R"({"name":"s","ports":[1,2]})", "a generated record");

  const auto bad = orvane::eitherDecodeStrict<Service>(std::string_view(R"({"name":"api","level":"Mid"})"));
  expect(bad.isLeft() && bad.left().find("$.level") != std::string::npos, "a bad value names its path");
  const auto unknown = orvane::eitherDecodeStrict<Strict>(std::string_view(R"({"name":"s","ports":[],"x":1})"));
  expect(unknown.isLeft(), "an unknown field is refused");

  if (failures == 0) std::printf("records decoded and encoded\n");
  return failures == 0 ? 0 : 1;
}
