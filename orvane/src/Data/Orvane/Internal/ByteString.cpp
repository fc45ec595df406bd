// Short byte strings and views of shared buffers: making bytes from a buffer,
// and their printed and lifted forms.
#include "ByteString.hpp"

#include <cstring>

namespace orvane::internal {

// Copies the bytes, so the source span may end before this object does.
ShortByteString::ShortByteString(std::span<const std::uint8_t> b) : b_(b.begin(), b.end()) {}

BufferRef bufferOf(const platform::Bytes& b) {
  auto keep = std::make_shared<const platform::Bytes>(b);
  // The address comes from the kept copy, not from b, and must be read before keep is moved into
  // the owner on the next line.
  const std::uint8_t* address = keep->data();
  return BufferRef{std::shared_ptr<const void>(std::move(keep)), address};
}

platform::Bytes mkBS(BufferRef buf, long long len) {
  // Checked before the cast, which would turn a negative length into a huge size.
  if (len <= 0 || buf.address == nullptr) return platform::Bytes();
  return platform::Bytes(std::move(buf.owner), buf.address, static_cast<std::size_t>(len));
}

// The length is passed explicitly because the literal may contain zero bytes. The bytes are copied
// out of it.
ShortByteString unsafePackLenLiteral(long long n, const std::uint8_t* address) {
  if (n <= 0 || address == nullptr) return ShortByteString();
  return ShortByteString({address, static_cast<std::size_t>(n)});
}

LiftedBytes liftSBS(const ShortByteString& s) {
  return LiftedBytes{s.length(), platform::Bytes(s.span())};
}

// Builds a call expression that recreates the bytes. Byte 65 splits into 1, 0 and 1 and is written
// as \101; 255 gives \377.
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

// One character per byte, with no UTF-8 decoding.
void platform::Show<orvane::internal::ShortByteString>::showsPrec(int, const orvane::internal::ShortByteString& s,
                                                                  std::string& out) {
  std::u32string cs(s.data(), s.data() + s.size());
  platform::showLitString(cs, out);
}
