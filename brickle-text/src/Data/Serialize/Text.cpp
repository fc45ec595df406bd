// Serialising strict and lazy text as their UTF-8 bytes; reading strict text
// refuses bytes that are not UTF-8, lazy text is decoded as it is reached.
#include "Text.hpp"

namespace brickle {

using platform::Bytes;
using platform::Text;

namespace {
// Strict decoding: a fault is raised, never replaced by a substitute, and
// only once the decode has succeeded.
Get<Text> strictText(const Bytes& b) {
  if (std::optional<Text> t = Text::fromUtf8(b)) return pureGet(std::move(*t));
  return Get<Text>(internal::raiseLaterNode(
      std::any(Text()), std::make_exception_ptr(platform::DecodeException(platform::DecodeError::invalidUtf8()))));
}
}  // namespace

Put Serialize<Text>::put(const Text& t) { return Serialize<Bytes>::put(t.encodeUtf8()); }
Get<Text> Serialize<Text>::get() {
  static const Get<Text> g = Serialize<Bytes>::get().bind(strictText);
  return g;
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
