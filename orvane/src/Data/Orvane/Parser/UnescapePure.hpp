#pragma once
// The body of a JSON string literal (without its quotation marks) to text:
// escapes decoded and every other byte checked to be well-formed UTF-8, in
// one pass into one buffer.

#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvane::internal {

// The text, or platform::DecodeError::invalidUtf8() for every fault (an
// unknown escape, a bad or unpaired \u surrogate, a cut escape, ill-formed
// UTF-8). Never throws on bad input.
ORVANE_API platform::Either<platform::DecodeError, platform::Text> unescapeText(std::span<const std::uint8_t> body);
ORVANE_API platform::Either<platform::DecodeError, platform::Text> unescapeText(std::string_view body);

// The same work writing into `out` (resized to the text's length on
// success); false on a fault.
ORVANE_API bool unescapeInto(std::span<const std::uint8_t> body, std::string& out);

// The same work writing into out[0, body.size()); the length written, or
// nothing on a fault.
ORVANE_API std::optional<std::size_t> unescapeRaw(std::span<const std::uint8_t> body, std::uint8_t* out);

// Whether unescapeRaw takes the body: the same checks, nothing written (a
// string passed over).
ORVANE_API bool unescapable(std::span<const std::uint8_t> body);

// The body from p up to its closing quotation mark, copied to out with its
// escapes decoded and checked as UTF-8 in one pass (the work of unescapeRaw
// and of the search for the mark together), when the mark comes before
// `last` and the body is taken: the mark, with the length written in
// `written`. nullptr when the mark does not come before last, or the body
// holds a byte below 0x20 or any fault (or a block read past the mark
// does): a text so left is for the caller's general steps, which word any
// fault. The bytes before p must be none or end with an ASCII byte; out
// takes last - p bytes (more than the text may be written).
ORVANE_API const std::uint8_t* unescapeToQuote(const std::uint8_t* p, const std::uint8_t* last, std::uint8_t* out,
                                               std::size_t& written) noexcept;

}  // namespace orvane::internal
