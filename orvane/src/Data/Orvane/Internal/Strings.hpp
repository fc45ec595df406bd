#pragma once
// String bodies for both JSON readers (the value parser and the tokenizer):
// where a run of plain bytes ends, the texts of one document placed in
// shared slabs, and a body to its text.

#include <platform/text/bytes.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/simd.hpp>
#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <span>

namespace orvane::internal {

// The first byte in [p, e) that ends a plain run: a quotation mark, a
// backslash, a byte below 0x20 or one of 0x80 and above (e when none does).
SUITE_INLINE inline const std::uint8_t* plainEnd(const std::uint8_t* p, const std::uint8_t* e) noexcept {
  return platform::detail::simd::find<platform::detail::simd::Class::stringStop>(p, e);
}
// The first quotation mark or backslash in [p, e).
SUITE_INLINE inline const std::uint8_t* quoteOrBackslash(const std::uint8_t* p,
                                                                  const std::uint8_t* e) noexcept {
  return platform::detail::simd::find<platform::detail::simd::Class::quoteOrBackslash>(p, e);
}

// The texts of one document up to `maxShared` bytes are placed one after
// another in shared slabs instead of one allocation each; a text keeps its
// slab (at most `slabSize` bytes) alive. Making one costs a copy and one
// count on the slab's owner.
class ORVANE_API TextArena {
 public:
  static constexpr std::size_t slabSize = 16384;  // a size class of the region cache
  static constexpr std::size_t maxShared = 256;
  // Room for n bytes (n <= maxShared): fill them, then `take` how many.
  std::uint8_t* room(std::size_t n) {
    if (end_ - at_ < static_cast<std::ptrdiff_t>(n)) [[unlikely]]
      newSlab();
    return at_;
  }
  platform::Bytes take(std::size_t n) {
    const std::uint8_t* at = at_;
    at_ += n;
    return platform::Bytes(owner_, at, n);
  }

 private:
  void newSlab();
  platform::detail::OwnerRef owner_;  // the slab's owner, at its start
  std::uint8_t* at_ = nullptr;        // the slab's free room
  std::uint8_t* end_ = nullptr;
};

// A text of n bytes the caller has checked: in the arena when there is one
// and they fit, otherwise in an allocation of their own.
inline platform::Text plainText(const std::uint8_t* p, std::size_t n, TextArena* arena) {
  if (n == 0) return platform::Text();
  if (arena != nullptr && n <= TextArena::maxShared) {
    std::memcpy(arena->room(n), p, n);
    return platform::Text::unchecked(arena->take(n));
  }
  return platform::Text::unchecked(platform::Bytes(std::span<const std::uint8_t>(p, n)));
}

// The text of a string body (without its quotation marks): with `escapes`,
// escapes decoded and the rest checked as by unescapeRaw; without, the body
// holds no backslash and is only checked to be well-formed UTF-8. Nothing
// when the body is refused. Placed as plainText places texts.
ORVANE_API std::optional<platform::Text> bodyText(std::span<const std::uint8_t> body, bool escapes, TextArena* arena);

}  // namespace orvane::internal
