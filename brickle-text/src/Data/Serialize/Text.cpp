#include "Text.hpp"

namespace brickle {

using platform::Bytes;
using platform::Text;

namespace {
// Strict decoding: a fault raises DecodeException, never a substitute.
Text strictText(const Bytes& b) {
  if (std::optional<Text> t = Text::fromUtf8(b)) return std::move(*t);
  throw platform::DecodeException(platform::DecodeError::invalidUtf8());
}
}  // namespace

Put Serialize<Text>::put(const Text& t) { return Serialize<Bytes>::put(t.encodeUtf8()); }
Get<Text> Serialize<Text>::get() {
  static const Get<Text> g = Serialize<Bytes>::get().map(strictText);
  return g;
}
void Serialize<Text>::write(platform::Sink& s, const Text& t) { Serialize<Bytes>::write(s, t.encodeUtf8()); }
std::optional<Text> Serialize<Text>::read(internal::Cursor& c) {
  std::optional<std::span<const std::uint8_t>> b = readLengthFrame(c);
  if (!b) return std::nullopt;
  if (platform::utf8::validPrefix(b->data(), b->size()) != b->size())
    throw platform::DecodeException(platform::DecodeError::invalidUtf8());
  return Text::unchecked(Bytes::copy(*b));
}

Put Serialize<platform::LazyText>::put(const platform::LazyText& t) {
  return Serialize<platform::LazyBytes>::put(t.encodeUtf8());
}
Get<platform::LazyText> Serialize<platform::LazyText>::get() {
  // Decoded as the consumer reaches the chunk.
  static const Get<platform::LazyText> g =
      Serialize<platform::LazyBytes>::get().map([](const platform::LazyBytes& b) { return platform::LazyText::decodeUtf8(b); });
  return g;
}

}  // namespace brickle
