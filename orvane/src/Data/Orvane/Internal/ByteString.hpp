#pragma once
// Short byte strings and the pieces that generated code uses to rebuild
// byte strings (escaped object keys) from bytes compiled into the program.

#include <platform/text/bytes.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <platform/detail/stdmemory.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::internal {

// A compact, immutable byte array that holds its bytes itself.
class ORVANE_API ShortByteString {
 public:
  ShortByteString() = default;
  explicit ShortByteString(std::span<const std::uint8_t> b);
  // The bytes of s (no encoding step: each char is one byte).
  static ShortByteString fromString(std::string_view s) {
    return ShortByteString({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  }

  std::size_t size() const noexcept { return b_.size(); }
  long long length() const noexcept { return static_cast<long long>(b_.size()); }
  bool empty() const noexcept { return b_.size() == 0; }
  const std::uint8_t* data() const noexcept { return b_.data(); }
  std::span<const std::uint8_t> span() const noexcept { return {b_.data(), b_.size()}; }
  std::string_view charView() const noexcept {
    return {reinterpret_cast<const char*>(b_.data()), b_.size()};
  }

  friend bool operator==(const ShortByteString&, const ShortByteString&) = default;
  friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) noexcept {
    return platform::Bytes::compareBytes(a.span(), b.span());
  }

 private:
  std::vector<std::uint8_t> b_;
};

// The two fields of a strict byte string's buffer: an address and the
// object that keeps the memory at that address alive.
struct BufferRef {
  std::shared_ptr<const void> owner;
  const std::uint8_t* address = nullptr;
};

// The strict byte string over buf with len bytes; nothing is copied. A
// negative length gives the empty string.
ORVANE_API platform::Bytes mkBS(BufferRef buf, long long len);

// The buffer of b: its first byte's address, owned by a shared copy of b.
ORVANE_API BufferRef bufferOf(const platform::Bytes& b);

// k(buffer, length) for the byte string's buffer and length; the bytes are
// not copied (the buffer's owner shares the byte string's storage).
template <class F>
decltype(auto) withBS(const platform::Bytes& b, F&& k) {
  return std::forward<F>(k)(bufferOf(b), static_cast<long long>(b.size()));
}

// A short byte string holding a copy of the n bytes at address, in one
// allocation and one block copy. The caller guarantees that n bytes lie
// there; a negative n gives the empty string.
ORVANE_API ShortByteString unsafePackLenLiteral(long long n, const std::uint8_t* address);

// The expression that generated code evaluates to rebuild a short byte
// string: `function` applied to the integer literal `length` and the bytes
// literal `literal` (offset 0, `length` bytes).
struct LiftedBytes {
  // The global name of the operation applied.
  static constexpr std::string_view function = "Data.Orvane.Internal.ByteString.unsafePackLenLiteral";
  long long length = 0;
  platform::Bytes literal;

  // What the expression yields when it runs.
  ShortByteString evaluate() const { return unsafePackLenLiteral(length, literal.data()); }
  // The expression as C++ source, calling the operation by its fully
  // qualified name, so it means the same wherever it is placed:
  //   ::orvane::internal::unsafePackLenLiteral(3, reinterpret_cast<const std::uint8_t*>("\141\142\143"))
  ORVANE_API std::string cppSource() const;
};

// The expression that rebuilds s from a copy of its bytes.
ORVANE_API LiftedBytes liftSBS(const ShortByteString& s);

}  // namespace orvane::internal

// Printed as the quoted string of its bytes, each byte one character.
template <>
struct ORVANE_API platform::Show<orvane::internal::ShortByteString> {
  static void showsPrec(int, const orvane::internal::ShortByteString& s, std::string& out);
};
