// The out-of-line parts of text (platform/text/text.hpp): the decoding
// error's forms, lenient construction from UTF-8, packing code points,
// making lazy chunks on demand and strict decoding of lazy bytes. Every
// library carries this code and exports it.

#include <platform/text/text.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Keeps text as bytes of valid UTF-8, so input is checked or repaired on the way in and later
// steps can wrap bytes unchecked. The strict path returns text or throws DecodeException, while
// the lenient one repairs from the first bad byte on. Lazy text is a thin layer over LazyBytes:
// generators run as chunks are asked for, and decodeUtf8 moves a sequence split between chunks
// into the later one, so that each chunk it yields is valid by itself and uncons can wrap it
// without another check.
Text::Text(std::string_view s) {
  const std::size_t ok = utf8::validPrefix(s);
  if (ok == s.size()) {
    bytes_ = Bytes::copy(s);
  } else {
    std::string out(s.substr(0, ok));
    utf8::appendLenient(out, s.substr(ok));
    bytes_ = Bytes::adopt(std::move(out));
  }
}

DecodeError DecodeError::invalidUtf8() { return DecodeError{std::string(invalidUtf8Description), std::nullopt}; }

std::string DecodeError::message() const {
  std::string m = description;
  if (offendingByte) {
    static constexpr char hex[] = "0123456789abcdef";
    m += " (byte 0x";
    // High half first: byte 0xC3 gives c3.
    m.push_back(hex[*offendingByte >> 4]);
    m.push_back(hex[*offendingByte & 0xF]);
    m += ")";
  }
  return m;
}

bool operator==(const DecodeError& a, const DecodeError& b) {
  return a.description == b.description && a.offendingByte == b.offendingByte;
}

// The base is built before error_, so message() reads e before it is moved from.
DecodeException::DecodeException(DecodeError e) : Error(e.message()), error_(std::move(e)) {}

Text::Text(std::string&& s) {
  if (utf8::isValid(s)) {
    bytes_ = Bytes::adopt(std::move(s));
  } else {
    *this = Text(std::string_view(s));
  }
}

Text Text::pack(std::u32string_view cps) {
  if (cps.empty()) return Text();
  std::string out;
  // A lower bound, as each code point takes at least one byte.
  out.reserve(cps.size());
  for (char32_t c : cps) utf8::append(out, c);
  out.shrink_to_fit();
  return unchecked(Bytes::adopt(std::move(out)));
}

Text Text::singleton(char32_t c) {
  std::string out;
  utf8::append(out, c);
  return unchecked(Bytes::adopt(std::move(out)));
}

Text Text::decodeUtf8(const Bytes& b) {
  if (auto t = fromUtf8(b)) return std::move(*t);
  throw DecodeException(DecodeError::invalidUtf8());
}

Text Text::decodeUtf8Lenient(const Bytes& b) {
  if (auto t = fromUtf8(b)) return std::move(*t);
  return Text(b.charView());
}

std::pair<Text, Text> Text::splitAt(std::size_t n) const noexcept {
  const std::size_t k = byteOffsetOf(n);
  return {sliceBytes(0, k), sliceBytes(k)};
}

std::u32string Text::unpack() const {
  std::u32string out;
  out.reserve(size());
  for (char32_t c : *this) out.push_back(c);
  return out;
}

Text Text::concat(std::initializer_list<Text> pieces) { return concat<std::initializer_list<Text>>(pieces); }

LazyText LazyText::fromChunks(std::initializer_list<Text> chunks) {
  return fromChunks<std::initializer_list<Text>>(chunks);
}

LazyText LazyText::cons(const Text& chunk, LazyText rest) {
  return LazyText(LazyBytes::cons(chunk.bytes(), std::move(rest.bytes_)));
}

LazyText LazyText::generate(Generator gen) {
  if (!gen) return LazyText();
  // Shared, so that copies of the closure advance one generator instead of each having its own.
  auto g = std::make_shared<Generator>(std::move(gen));
  return LazyText(LazyBytes::generate([g]() -> std::optional<Bytes> {
    if (auto t = (*g)()) return t->bytes();
    return std::nullopt;
  }));
}

LazyText LazyText::decodeUtf8(const LazyBytes& in) {
  struct State {
    LazyBytes rest;
    Bytes carry;  // an incomplete sequence at the end of the last chunk
    bool done = false;
    bool failed = false;  // every later use raises the error again
  };
  // Chunks C3 and A9 show the path: C3 alone has no valid prefix, is carried and leaves an empty
  // chunk, so the loop goes on; the next round joins them to C3 A9, which is valid and returned.
  auto st = std::make_shared<State>(State{in, Bytes(), false, false});
  return LazyText(LazyBytes::generate([st]() -> std::optional<Bytes> {
    auto fail = [&]() -> std::optional<Bytes> {
      st->failed = true;
      throw DecodeException(DecodeError::invalidUtf8());
    };
    // Tested before done, as a truncated end sets both flags and must raise again on a later call,
    // not report a normal end.
    if (st->failed) return fail();
    while (!st->done) {
      auto u = st->rest.uncons();
      if (!u) {
        st->done = true;
        // Carried bytes with no chunk left to complete them are a truncated sequence.
        if (!st->carry.empty()) return fail();
        return std::nullopt;
      }
      st->rest = std::move(u->second);
      Bytes chunk = st->carry.empty() ? std::move(u->first) : st->carry + u->first;
      st->carry = Bytes();
      const std::size_t ok = utf8::validPrefix(chunk.data(), chunk.size());
      if (ok < chunk.size()) {
        // Keep a possibly incomplete sequence (at most 3 bytes, ending the
        // chunk) for the next chunk; anything else is a fault.
        Bytes tail = chunk.drop(ok);
        if (!incompletePrefix(tail)) return fail();
        st->carry = tail;
        chunk = chunk.take(ok);
      }
      if (!chunk.empty()) return chunk;
    }
    return std::nullopt;
  }));
}

std::optional<std::pair<Text, LazyText>> LazyText::uncons() const {
  auto u = bytes_.uncons();
  if (!u) return std::nullopt;
  return std::make_pair(Text::unchecked(std::move(u->first)), LazyText(std::move(u->second)));
}

std::vector<Text> LazyText::chunks() const {
  std::vector<Text> out;
  forEachChunk([&](const Text& t) { out.push_back(t); });
  return out;
}

std::uint64_t LazyText::length() const {
  std::uint64_t n = 0;
  forEachChunk([&](const Text& t) { n += t.length(); });
  return n;
}

bool LazyText::incompletePrefix(const Bytes& b) {
  if (b.empty() || b.size() >= 4) return false;
  const std::size_t len = utf8::sequenceLength(b[0]);
  // A tail as long as its lead byte asks for is malformed, not short: E2 82 still wants a third
  // byte and may pass, E2 82 41 may not.
  if (len <= b.size() || b[0] < 0xC2 || b[0] > 0xF4) return false;
  for (std::size_t k = 1; k < b.size(); ++k)
    if (!utf8::isContinuation(b[k])) return false;
  if (b.size() >= 2) {
    const std::uint8_t b0 = b[0], b1 = b[1];
    // No later byte can mend these pairs: E0 80 and F0 80 start overlong forms, ED A0 a surrogate,
    // F4 90 a value above 0x10FFFF. Refusing them now raises the error at this chunk rather than
    // at the next.
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) ||
        (b0 == 0xF4 && b1 > 0x8F))
      return false;
  }
  return true;
}

}  // namespace platform
