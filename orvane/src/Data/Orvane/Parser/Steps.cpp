// The string step's outcome when a plain body did not close in the bytes at
// hand (see Steps.hpp).
#include <Data/Orvane/Parser/Steps.hpp>

#include <platform/text/utf8.hpp>

namespace orvane::internal::parsing {

// Turns the stop that stringEnd reported into a result, relying on s.off already standing at the
// stopping byte.
Tok stringOutcome(const In& in, StrScan& s, StringStop stop, Text& text, std::uint64_t& after, TokFail& f,
                  TextArena* arena) {
  switch (stop) {
    case StringStop::quote: {
      // Set before decoding, since a refused body is reported here too: bodyStart 1 and off 5 give
      // a 4-byte body and after 6.
      after = s.off + 1;
      const std::span<const std::uint8_t> body(in.ptr(s.bodyStart), static_cast<std::size_t>(s.off - s.bodyStart));
      std::optional<Text> t = stringText(body, s.scan, arena);
      if (!t) {
        f = {after, failedReading(platform::DecodeError::invalidUtf8().message())};
        return Tok::fail;
      }
      text = std::move(*t);
      return Tok::ok;
    }
    case StringStop::control: f = {s.off, std::string("Failed reading: unescaped control character")}; return Tok::fail;
    case StringStop::end: break;
  }
  // The scan state in s is kept, so a later call resumes at s.off.
  if (!in.complete) return Tok::more;
  // For complete input, "ab left open gets msgNoEnd, but one with a backslash or a byte from 0x80
  // up gets notEnoughInputMessage.
  f = {in.end, std::string(s.scan.slow ? platform::parser::notEnoughInputMessage : msgNoEnd)};
  return Tok::fail;
}

}  // namespace orvane::internal::parsing
