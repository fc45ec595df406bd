#pragma once
// Fatal errors raised when a laid-out stream breaks one of its invariants
// (a failure marker reaching a renderer, an unpaired annotation end, an
// empty style stack, a tree conversion that leaves input behind).

#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <optional>
#include <string>

namespace galleyset {

// Where a fatal error was raised: the raising operation, the package, the
// module, the source file (without extension) and the line/column span.
struct RaiseSite {
  std::string function;
  std::string package;
  std::string module;
  std::string file;
  int startLine = 0;
  int startColumn = 0;
  int endLine = 0;
  int endColumn = 0;

  friend bool operator==(const RaiseSite&, const RaiseSite&) = default;
};

// The package identifier recorded in every raise site of the library.
inline constexpr const char* packageIdentifier = "galleyset";

// The library's fatal error: a message and, for the panics and the example
// renderers, the raise-site record.
class GALLEYSET_API FatalError : public platform::Error {
 public:
  explicit FatalError(const std::string& message) : platform::Error(message) {}
  FatalError(const std::string& message, RaiseSite site)
      : platform::Error(message), site_(std::move(site)) {}
  const std::optional<RaiseSite>& site() const noexcept { return site_; }

 private:
  std::optional<RaiseSite> site_;
};

[[noreturn]] GALLEYSET_API void panicUncaughtFail();
[[noreturn]] GALLEYSET_API void panicUnpairedPop();
[[noreturn]] GALLEYSET_API void panicSimpleDocTreeConversionFailed();
[[noreturn]] GALLEYSET_API void panicInputNotFullyConsumed();
[[noreturn]] GALLEYSET_API void panicPeekedEmpty();
[[noreturn]] GALLEYSET_API void panicPoppedEmpty();

}  // namespace galleyset
