// The text arena's blocks (from the thread's chunk cache) and the decoding of
// a string body with escapes into a Text.
#include <Data/Orvane/Internal/Strings.hpp>

#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/detail/chunkcache.hpp>
#include <platform/text/utf8.hpp>

namespace orvane::internal {

static_assert(platform::detail::ChunkCache::classBytes(TextArena::blockSize) == TextArena::blockSize);

// The blocks come from the thread's region chunk cache and go back to the
// cache of the thread that drops the last text of one.
void TextArena::newBlock() {
  auto* p = static_cast<std::uint8_t*>(platform::detail::takeChunk(blockSize));
  block_ = std::shared_ptr<std::uint8_t[]>(p, [](std::uint8_t* b) { platform::detail::giveChunk(b, blockSize); });
  used_ = 0;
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
  std::shared_ptr<std::uint8_t[]> buf = platform::Bytes::allocate(n);
  const std::optional<std::size_t> len = unescapeRaw(body, buf.get());
  if (!len) return std::nullopt;
  if (*len == 0) return platform::Text();
  const std::uint8_t* data = buf.get();
  return platform::Text::unchecked(platform::Bytes(std::shared_ptr<const void>(std::move(buf)), data, *len));
}

}  // namespace orvane::internal
