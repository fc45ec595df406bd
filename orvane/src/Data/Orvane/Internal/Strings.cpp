// The text arena's slabs (from the thread's region cache) and the decoding of
// a string body with escapes into a Text.
#include <Data/Orvane/Internal/Strings.hpp>

#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/detail/regioncache.hpp>
#include <platform/text/utf8.hpp>

namespace orvane::internal {

static_assert(platform::detail::RegionCache::classBytes(TextArena::slabSize) == TextArena::slabSize);

// The slabs come from the thread's region cache and go back to the
// cache of the thread that drops the last text of one.
namespace {
// The owner of an arena's slab, at the slab's start; its texts follow.
void freeSlab(platform::detail::BytesOwner* o) noexcept { platform::detail::giveSlab(static_cast<void*>(o), TextArena::slabSize); }
}  // namespace

void TextArena::newSlab() {
  void* p = platform::detail::takeSlab(slabSize);
  auto* o = ::new (p) platform::detail::BytesOwner();
  o->free = &freeSlab;
  owner_ = platform::detail::OwnerRef::adopt(o);
  at_ = static_cast<std::uint8_t*>(p) + sizeof(platform::detail::BytesOwner);
  end_ = static_cast<std::uint8_t*>(p) + slabSize;
}

std::optional<platform::Text> bodyText(std::span<const std::uint8_t> body, bool escapes, TextArena* arena) {
  const std::size_t n = body.size();
  if (!escapes) {
    if (!platform::utf8::isValid(body.data(), n)) return std::nullopt;
    return plainText(body.data(), n, arena);
  }
  // Unescaped text is never longer than its body.
  if (arena != nullptr && n <= TextArena::maxShared) {
    const std::optional<std::size_t> len = unescapeRaw(body, arena->room(n));
    if (!len) return std::nullopt;
    if (*len == 0) return platform::Text();
    return platform::Text::unchecked(arena->take(*len));
  }
  platform::Bytes::Buffer buf = platform::Bytes::buffer(n);
  const std::optional<std::size_t> len = unescapeRaw(body, buf.data);
  if (!len) return std::nullopt;
  if (*len == 0) return platform::Text();
  return platform::Text::unchecked(platform::Bytes(std::move(buf.owner), buf.data, *len));
}

}  // namespace orvane::internal
