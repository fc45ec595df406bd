// The renderers' internal-fault reports (unpaired pops, empty style stacks,
// unconsumed input), each naming where it arose and asking for a bug report.
#include "Galleyset/Render/Util/Panic.hpp"

namespace galleyset {

namespace {

constexpr const char* kModule = "Galleyset.Render.Util.Panic";
constexpr const char* kFile = "Galleyset/Render/Util/Panic";
constexpr const char* kReport = "Please report this as a bug";

[[noreturn]] void raise(const std::string& message, int line, int startColumn, int endColumn) {
  throw FatalError(message, RaiseSite{"error", packageIdentifier, kModule, kFile, line,
                                      startColumn, line, endColumn});
}

// The two stack messages share one builder and therefore one raise site.
[[noreturn]] void panicStyleStack(const char* verb) {
  raise(std::string(verb) + " an empty style stack! " + kReport + ".", 38, 15, 20);
}

}  // namespace

void panicUncaughtFail() {
  raise(std::string("\xC2\xBBSFail\xC2\xAB must not appear in a rendered "
                    "\xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! ") +
            kReport,
        13, 21, 26);
}

void panicUnpairedPop() {
  raise(std::string("An unpaired style terminator was encountered. This is a bug in the layout "
                    "algorithm! ") +
            kReport,
        18, 20, 25);
}

void panicSimpleDocTreeConversionFailed() {
  raise(std::string("Conversion from SimpleDocStream to SimpleDocTree failed! ") + kReport, 24,
        38, 43);
}

void panicInputNotFullyConsumed() {
  raise(std::string("Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! ") +
            kReport,
        30, 30, 35);
}

void panicPeekedEmpty() { panicStyleStack("Peeked"); }

void panicPoppedEmpty() { panicStyleStack("Popped"); }

}  // namespace galleyset
