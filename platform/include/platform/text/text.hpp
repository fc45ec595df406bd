#pragma once
// Immutable Unicode text held as UTF-8.
//
// `Text` is a `Bytes` view whose bytes are always well-formed UTF-8 of
// Unicode scalar values: copies and slices cost O(1) and share storage.
// Every way in either checks the bytes (`fromUtf8`, `decodeUtf8`), repairs
// them (the lenient constructors: each ill-formed byte becomes U+FFFD) or
// writes them from code points (`pack`: surrogates become U+FFFD).
// `LazyText` is a sequence of non-empty `Text` chunks, possibly produced on
// demand.

#include <platform/text/bytes.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/text/utf8.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The decoding error of the text facility: a description and the offending
// byte when one is named. Strict UTF-8 decoding reports every fault with the
// same value (`invalidUtf8()`), which names no byte.
struct DecodeError {
  std::string description;
  std::optional<std::uint8_t> offendingByte;

  static constexpr std::string_view invalidUtf8Description = "platform::decodeUtf8: Invalid UTF-8 stream";
  SUITE_VISIBLE static DecodeError invalidUtf8();

  // The printed form: the description, followed by the byte when one is
  // named.
  SUITE_VISIBLE std::string message() const;
};
SUITE_VISIBLE bool operator==(const DecodeError& a, const DecodeError& b);

// Raised where strictly decoded text is used and its bytes were not UTF-8.
class SUITE_VISIBLE DecodeException : public Error {
 public:
  explicit DecodeException(DecodeError e);
  const DecodeError& error() const noexcept { return error_; }

 private:
  DecodeError error_;
};

class Text {
 public:
  using value_type = char32_t;

  // The empty text (no storage).
  Text() noexcept = default;

  // Lenient construction from UTF-8: each ill-formed byte becomes U+FFFD.
  // Well-formed input is kept as it is.
  Text(const char* s) : Text(std::string_view(s)) {}  // NOLINT: implicit on purpose
  SUITE_VISIBLE Text(std::string_view s);             // NOLINT
  Text(const std::string& s) : Text(std::string_view(s)) {}  // NOLINT
  // Takes over the string's buffer when it is well-formed.
  SUITE_VISIBLE Text(std::string&& s);  // NOLINT

  // Code points to text (`packText`): surrogates and values above U+10FFFF
  // become U+FFFD.
  explicit Text(std::u32string_view cps) : Text(pack(cps)) {}
  SUITE_VISIBLE static Text pack(std::u32string_view cps);
  // Code points from any input range, read once from the front.
  template <class Range>
  static Text packRange(const Range& cps) {
    std::string out;
    for (char32_t c : cps) utf8::append(out, c);
    return unchecked(Bytes::adopt(std::move(out)));
  }
  SUITE_VISIBLE static Text singleton(char32_t c);

  // Strict construction: the text when the bytes are well-formed UTF-8.
  static std::optional<Text> fromUtf8(std::string_view s) {
    if (!utf8::isValid(s)) return std::nullopt;
    return unchecked(Bytes::copy(s));
  }
  // Shares the bytes (no copy) when they are well-formed.
  static std::optional<Text> fromUtf8(const Bytes& b) {
    if (utf8::validPrefix(b.data(), b.size()) != b.size()) return std::nullopt;
    return unchecked(b);
  }
  // Strict decoding that raises `DecodeException` (`DecodeError::invalidUtf8()`).
  SUITE_VISIBLE static Text decodeUtf8(const Bytes& b);
  SUITE_VISIBLE static Text decodeUtf8Lenient(const Bytes& b);
  // Wraps bytes that the caller knows to be well-formed UTF-8; not checked.
  static Text unchecked(Bytes b) noexcept {
    Text t;
    t.bytes_ = std::move(b);
    return t;
  }
  static Text unchecked(std::string_view s) { return unchecked(Bytes::copy(s)); }

  // Size in bytes.
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }
  // Number of code points (one pass over the bytes).
  std::size_t length() const noexcept { return utf8::countCodePoints(bytes_.data(), bytes_.size()); }

  std::string_view view() const noexcept { return bytes_.charView(); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  std::string str() const { return bytes_.toString(); }
  const char* data() const noexcept { return reinterpret_cast<const char*>(bytes_.data()); }
  // The UTF-8 bytes, shared (encoding never fails and copies nothing).
  const Bytes& bytes() const noexcept { return bytes_; }
  const Bytes& encodeUtf8() const noexcept { return bytes_; }
  SUITE_VISIBLE std::u32string unpack() const;

  // Forward iteration by code point.
  class const_iterator : public ForwardIteratorBase<const_iterator, char32_t, char32_t> {
   public:
    const_iterator() = default;
    const_iterator(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}
    char32_t operator*() const noexcept {
      const std::uint8_t b0 = p_[0];
      if (b0 < 0x80) return b0;
      const std::size_t len = utf8::sequenceLength(b0);
      char32_t cp = b0 & (0x7F >> len);
      for (std::size_t k = 1; k < len && p_ + k < end_; ++k) cp = (cp << 6) | (p_[k] & 0x3F);
      return cp;
    }
    const_iterator& operator++() noexcept {
      const std::size_t len = utf8::sequenceLength(*p_);
      p_ += std::min<std::size_t>(len, static_cast<std::size_t>(end_ - p_));
      return *this;
    }
    // Byte offset helper: the position in the text's bytes.
    const std::uint8_t* position() const noexcept { return p_; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.p_ == b.p_; }

   private:
    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
  };
  using iterator = const_iterator;
  const_iterator begin() const noexcept { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  const_iterator end() const noexcept {
    const auto* e = bytes_.data() + bytes_.size();
    return {e, e};
  }

  // The first code point; U+FFFD for the empty text.
  char32_t front() const noexcept { return empty() ? utf8::replacementChar : *begin(); }

  // Slices by byte offsets, sharing storage. An offset inside a sequence
  // moves forward to the next code point boundary, so the result is always
  // well-formed; offsets past the end are clamped.
  Text sliceBytes(std::size_t pos, std::size_t n = static_cast<std::size_t>(-1)) const noexcept {
    const std::size_t sz = size();
    pos = boundaryAtOrAfter(std::min(pos, sz));
    std::size_t end = n > sz - pos ? sz : pos + n;
    end = boundaryAtOrAfter(end);
    return unchecked(bytes_.slice(pos, end - pos));
  }
  // Slices by code points: the first n, all but the first n.
  Text take(std::size_t n) const noexcept { return sliceBytes(0, byteOffsetOf(n)); }
  Text drop(std::size_t n) const noexcept { return sliceBytes(byteOffsetOf(n)); }
  SUITE_VISIBLE std::pair<Text, Text> splitAt(std::size_t n) const noexcept;
  // Byte offset of code point number n (size() when n >= length()).
  std::size_t byteOffsetOf(std::size_t n) const noexcept {
    const std::uint8_t* p = bytes_.data();
    const std::size_t sz = size();
    std::size_t i = 0;
    for (; i < sz && n > 0; --n) i += utf8::sequenceLength(p[i]);
    return std::min(i, sz);
  }

  bool startsWith(std::string_view s) const noexcept { return view().substr(0, s.size()) == s; }
  bool endsWith(std::string_view s) const noexcept {
    return s.size() <= size() && view().substr(size() - s.size()) == s;
  }

  bool sameStorage(const Text& o) const noexcept { return bytes_.sameStorage(o.bytes_); }

  // Equality and order of the UTF-8 bytes (unsigned, shorter first on a
  // common prefix): the lexicographic order of code points.
  friend bool operator==(const Text& a, const Text& b) noexcept { return a.bytes_ == b.bytes_; }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept { return a.bytes_ <=> b.bytes_; }
  friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const Text& a, std::string_view b) noexcept {
    return Bytes::compareBytes(a.bytes_.span(), {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
  }
  friend bool operator==(const Text& a, const std::string& b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const Text& a, const std::string& b) noexcept {
    return a <=> std::string_view(b);
  }
  friend bool operator==(const Text& a, const char* b) noexcept { return a.view() == std::string_view(b); }
  friend std::strong_ordering operator<=>(const Text& a, const char* b) noexcept { return a <=> std::string_view(b); }

  friend Text operator+(const Text& a, const Text& b) { return unchecked(a.bytes_ + b.bytes_); }
  Text& operator+=(const Text& b) { return *this = *this + b; }

  template <class Range>
  static Text concat(const Range& pieces) {
    // Spelt through Range, so that a unit instantiates the vector only when
    // it calls this.
    typename std::conditional<true, std::vector<Bytes>, Range>::type bs;
    for (const Text& t : pieces) bs.push_back(t.bytes_);
    return unchecked(Bytes::concat(bs));
  }
  SUITE_VISIBLE static Text concat(std::initializer_list<Text> pieces);

 private:
  std::size_t boundaryAtOrAfter(std::size_t i) const noexcept {
    const std::uint8_t* p = bytes_.data();
    const std::size_t sz = size();
    while (i < sz && utf8::isContinuation(p[i])) ++i;
    return i;
  }

  Bytes bytes_;
};

namespace detail {
template <>
struct ByteOrder<Text> {
  static constexpr bool enabled = true;
  static bytecmp::Span bytes(const Text& t) noexcept { return {t.bytes().data(), t.size()}; }
};
}  // namespace detail

// A lazy text: a chain of non-empty `Text` chunks. Its chunks are those of a
// `LazyBytes` whose every chunk is well-formed UTF-8 on its own.
class LazyText {
 public:
  using Generator = std::function<std::optional<Text>()>;

  LazyText() noexcept = default;
  LazyText(Text t) : bytes_(t.bytes()) {}  // NOLINT: implicit on purpose

  template <class Range>
  static LazyText fromChunks(const Range& chunks) {
    typename std::conditional<true, std::vector<Bytes>, Range>::type bs;  // as in Text::concat
    for (const Text& t : chunks) bs.push_back(t.bytes());
    return LazyText(LazyBytes::fromChunks(bs));
  }
  SUITE_VISIBLE static LazyText fromChunks(std::initializer_list<Text> chunks);
  SUITE_VISIBLE static LazyText cons(const Text& chunk, LazyText rest);
  // Chunks produced on demand by `gen` (empty chunks dropped).
  SUITE_VISIBLE static LazyText generate(Generator gen);

  // Strict decoding of lazy bytes, chunk by chunk as the consumer reaches
  // them. A sequence split between input chunks is joined. Reaching bytes
  // that are not well-formed raises `DecodeException` (then and at every
  // later attempt); the chunks before them are delivered first.
  SUITE_VISIBLE static LazyText decodeUtf8(const LazyBytes& in);

  // The UTF-8 bytes; copies nothing.
  const LazyBytes& encodeUtf8() const noexcept { return bytes_; }

  SUITE_VISIBLE std::optional<std::pair<Text, LazyText>> uncons() const;
  bool empty() const { return bytes_.empty(); }

  template <class F>
  void forEachChunk(F&& f) const {
    bytes_.forEachChunk([&](const Bytes& b) {
      Text t = Text::unchecked(b);
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const Text&>, bool>) {
        return f(t);
      } else {
        f(t);
      }
    });
  }
  SUITE_VISIBLE std::vector<Text> chunks() const;
  std::uint64_t size() const { return bytes_.size(); }
  SUITE_VISIBLE std::uint64_t length() const;
  Text toStrict() const { return Text::unchecked(bytes_.toStrict()); }

  friend LazyText operator+(const LazyText& a, const LazyText& b) { return LazyText(a.bytes_ + b.bytes_); }
  friend bool operator==(const LazyText& a, const LazyText& b) { return a.bytes_ == b.bytes_; }
  friend std::strong_ordering operator<=>(const LazyText& a, const LazyText& b) { return a.bytes_ <=> b.bytes_; }

 private:
  explicit LazyText(LazyBytes b) : bytes_(std::move(b)) {}

  // Whether `b` is a proper prefix of some well-formed sequence.
  static bool incompletePrefix(const Bytes& b);

  LazyBytes bytes_;
};

template <>
struct Hash<Text> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Text& t) {
    return platform::hashWithSalt(salt, t.bytes());
  }
};

template <>
struct Hash<LazyText> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const LazyText& t) {
    return platform::hashWithSalt(salt, t.encodeUtf8());
  }
};

}  // namespace platform

template <>
struct std::hash<platform::Text> {
  std::size_t operator()(const platform::Text& t) const noexcept {
    return static_cast<std::size_t>(platform::hash(t));
  }
};
