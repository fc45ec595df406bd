#include <Data/Orvane/Parser/Scan.hpp>

#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/text/utf8.hpp>

namespace orvane::internal {

bool Cursor::fetch() {
  auto u = rest.uncons();
  if (!u) return false;
  chunk = std::move(u->first);
  off = 0;
  rest = std::move(u->second);
  return true;
}

bool slowStringBytes(std::span<const std::uint8_t>& body, bool escapes, std::string& spill) {
  if (!escapes) return platform::utf8::isValid(body.data(), body.size());
  if (!unescapeInto(body, spill)) return false;
  body = {reinterpret_cast<const std::uint8_t*>(spill.data()), spill.size()};
  return true;
}

}  // namespace orvane::internal
