#include "ByteString.hpp"

#include <cstring>

namespace orvane::internal {

platform::Bytes mkBS(BufferRef buf, long long len) {
  if (len <= 0 || buf.address == nullptr) return platform::Bytes();
  return platform::Bytes(std::move(buf.owner), buf.address, static_cast<std::size_t>(len));
}

ShortByteString unsafePackLenLiteral(long long n, const std::uint8_t* address) {
  if (n <= 0 || address == nullptr) return ShortByteString();
  return ShortByteString({address, static_cast<std::size_t>(n)});
}

LiftedBytes liftSBS(const ShortByteString& s) {
  return LiftedBytes{s.length(), platform::Bytes(s.span())};
}

std::string LiftedBytes::cppSource() const {
  std::string out = "::orvane::internal::unsafePackLenLiteral(";
  out += std::to_string(length);
  out += ", reinterpret_cast<const std::uint8_t*>(\"";
  // Three-digit octal escapes: an escape never takes in the byte after it.
  for (std::uint8_t b : literal) {
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + (b >> 6)));
    out.push_back(static_cast<char>('0' + ((b >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (b & 7)));
  }
  out += "\"))";
  return out;
}

}  // namespace orvane::internal
