#pragma once
// The tape writer's entry point (TapeWriter.cpp): complete input written
// as a tape document (Internal/Tape/Document.hpp).

#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <platform/core/export.hpp>

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane::internal {

// The limits of the slot fields, the widths of their words by default; the
// writer fails on a document past any (the parse machine then takes it).
struct TapeLimits {
  std::uint64_t count = 0xFFFFFFFFu;   // members or elements of one container
  std::uint64_t span = 0xFFFFFFFFu;    // slots of one container
  std::uint64_t length = 0xFFFFFFFFu;  // bytes of one string or key
};

// The tape writer over complete input: the value (and, with eof, nothing but
// whitespace after it) into a tape document, within limits. A repeated key
// fails it, whatever the caller's policy: the machine then settles it. ok:
// the value (the document's first handle) and the position after it (after
// the whitespace, with eof), as the machine gives them.
struct TapeOutcome {
  bool ok = false;
  Value value;
  std::size_t position = 0;
};
ORVANE_API TapeOutcome writeTape(std::span<const std::uint8_t> input, bool eof, const TapeLimits& limits = {});

}  // namespace orvane::internal
