#include <Data/Orvane/Parser/Reader.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <span>
#include <string>

namespace orvane {

namespace {
// The one string step of the reader (texts, std::strings, keys, skipped
// strings): whitespace passed, the next string's text handed to `make` as
// bytes, in place when its body holds no escape, else decoded into
// `spill`; p after its closing quote. Where it refuses, p is left at the
// string.
template <class Make>
[[gnu::always_inline]] inline bool readStringWith(const std::uint8_t*& p, const std::uint8_t* e, std::string& spill,
                                                  const Make& make) {
  if (p != e && internal::isJsonSpace(*p)) p = internal::spaceEndCalled(p, e);
  if (p == e || *p != '"') return false;
  const std::uint8_t* q = p + 1;
  internal::StringScan scan;
  if (internal::stringEnd(q, e, scan) != internal::StringStop::quote) return false;
  std::span<const std::uint8_t> bytes(p + 1, q);
  if (!internal::stringBytes(bytes, scan, spill)) return false;
  make(bytes);
  p = q + 1;
  return true;
}
}  // namespace

Reader::~Reader() = default;

internal::TextArena* Reader::newArena() {
  arena_ = std::make_unique<internal::TextArena>();
  return arena_.get();
}

bool Reader::readNumber(NumberText& out) noexcept {
  skipSpace();
  const std::uint8_t* const start = p_ != e_ && *p_ == '-' ? p_ + 1 : p_;
  const internal::NumberScan n = internal::scanNumber(start, e_);
  if (n.stop != internal::NumberScan::Stop::done) return false;
  const std::uint64_t nDigits = n.intDigits(start) + n.fracDigits();
  std::uint64_t expDigits = 0;
  if (n.expAt) {
    const std::uint8_t* d = n.expAt + 1;
    if (*d == '+' || *d == '-') ++d;
    expDigits = static_cast<std::uint64_t>(n.end - d);
  }
  out.begin = p_;
  out.end = n.end;
  out.negative = start != p_;
  out.plain = !n.hasFraction && !n.expAt;
  out.small = nDigits <= 18 && expDigits <= 3;
  out.digits = out.small ? n.digits : 0;
  out.exponent = out.small ? static_cast<int>(n.written) - static_cast<int>(n.fracDigits()) : 0;
  p_ = n.end;
  return true;
}

bool Reader::readString(std::string& out) {
  // A body with escapes is decoded straight into out (left as it is when
  // the road refuses the text anyway), any other copied from the bytes.
  return readStringWith(p_, e_, out, [&out](std::span<const std::uint8_t> t) {
    const char* const at = reinterpret_cast<const char*>(t.data());
    if (at != out.data()) out.assign(at, t.size());
  });
}

bool Reader::readText(platform::Text& out) {
  return readStringWith(p_, e_, text_, [&](std::span<const std::uint8_t> t) {
    out = internal::plainText(t.data(), t.size(), arena());
  });
}

bool Reader::readKey(KeyText& out) {
  // The name, then its ':'.
  return readStringWith(p_, e_, key_, [&out](std::span<const std::uint8_t> t) { out = {t.data(), t.size()}; }) &&
         open(':');
}

bool Reader::skip() {
  // The closing bytes of the open containers, innermost last (in place for
  // the first levels).
  std::string open;
  KeyText key;
  bool more = false;
  for (;;) {
    // A value.
    switch (peek()) {
      case Kind::String:
        if (!readStringWith(p_, e_, text_, [](std::span<const std::uint8_t>) {})) return false;
        break;
      case Kind::Number: {
        const std::uint8_t* at = p_;
        NumberText t;
        if (!readNumber(t)) return false;
        if (!t.small) {
          // The value parser's range rules decide.
          rewind(at);
          Value v;
          if (!readValue(v)) return false;
        }
        break;
      }
      case Kind::True:
      case Kind::False:
      case Kind::Null:
        if (!literal(internal::literalAt(*p_))) return false;
        break;
      case Kind::Array:
      case Kind::Object: {
        const std::uint8_t close = *p_++ == '[' ? ']' : '}';
        if (!first(close, more)) return false;
        if (!more) break;
        open.push_back(static_cast<char>(close));
        if (close == '}' && !readKey(key)) return false;
        continue;
      }
      default:
        return false;
    }
    // After a value: close what ends here.
    for (;;) {
      if (open.empty()) return true;
      if (!next(static_cast<std::uint8_t>(open.back()), more)) return false;
      if (more) break;
      open.pop_back();
    }
    if (open.back() == '}' && !readKey(key)) return false;
  }
}

bool Reader::readValue(Value& out) {
  skipSpace();
  internal::ParseResult r = internal::json_().runStrict(std::span<const std::uint8_t>(p_, static_cast<std::size_t>(e_ - p_)));
  if (!r.ok) return false;
  p_ += r.position;
  out = std::move(r.value);
  return true;
}

}  // namespace orvane
