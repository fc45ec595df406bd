#pragma once
// Text from bytes known to be ASCII.

#include <platform/text/bytes.hpp>
#include <platform/text/text.hpp>

#include <span>

namespace orvane::internal {

// A new text holding a copy of the bytes, unchecked: every byte must be
// below 0x80 (the callers make sure of it). The empty input gives the empty
// text; the result shares nothing with the input.
inline platform::Text unsafeDecodeASCII(std::span<const std::uint8_t> b) {
  if (b.empty()) return platform::Text();
  return platform::Text::unchecked(platform::Bytes::copy(b));
}

}  // namespace orvane::internal
