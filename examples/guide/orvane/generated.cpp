// Codecs written by the compiler under options fixed as a type.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>  // ORVANE_DERIVE_JSON, orvane::mintcast
#include <platform/describe.hpp>

#include <iostream>
#include <string>
#include <variant>

namespace app {
struct Start {
  std::string jobName;
};
PLATFORM_RECORD(Start, "App", jobName)
struct Stop {
  int exitCode;
};
PLATFORM_RECORD(Stop, "App", exitCode)
using Event = std::variant<Start, Stop>;
PLATFORM_SUM(Event, "App")
}  // namespace app

// Every setting of orvane::Options, as a type: here lower-case tags in a
// "kind" member (a record's fields beside it; other contents would go
// under "data"), and unknown members refused.
namespace mc = orvane::mintcast;
using EventOptions = mc::DefaultOptions
    ::withConstructorTagModifier<mc::mod::Lower>
    ::withSumEncoding<mc::TaggedObject<"kind", "data">>
    ::withRejectUnknownFields<true>;
ORVANE_DERIVE_JSON(EventOptions, app::Start)
ORVANE_DERIVE_JSON(EventOptions, app::Stop)
ORVANE_DERIVE_JSON(EventOptions, app::Event)

int main() {
  const app::Event e = app::Stop{3};
  std::cout << orvane::encodeStrict(e).toString() << "\n";
  auto back = orvane::throwDecodeStrict<app::Event>(R"({"kind": "start", "jobName": "nightly"})");
  std::cout << std::get<app::Start>(back).jobName << "\n";
  std::cout << orvane::eitherDecodeStrict<app::Event>(R"({"kind": "stop", "exitCode": 0, "signal": 9})").left()
            << "\n";
}
