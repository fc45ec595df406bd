// The direct road's reader of JSON bytes: strings (in place when they hold no
// escape), keys, numbers, values, and skipping what a decoder does not want.
#include <Data/Orvane/Parser/Reader.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/text/utf8.hpp>

#include <span>
#include <string>

namespace orvane {

namespace {
// The one string step of the reader (texts, std::strings, keys, skipped
// strings): whitespace passed, the next string's text handed to `make` as
// bytes, in place when its body holds no escape, else decoded into
// `spill`; p after its closing quote. A body without escapes is checked as
// UTF-8 from the byte that ended its plain run (the bytes before it are
// ASCII). Where it refuses, p is left at the string.
template <class Make>
[[gnu::always_inline]] inline bool readStringWith(const std::uint8_t*& p, const std::uint8_t* e, std::string& spill,
                                                  const Make& make) {
  if (p != e && *p <= internal::W8_SPACE) p = internal::spaceEndCalled(p, e);
  if (p == e || *p != '"') return false;
  const std::uint8_t* q = internal::plainEnd(p + 1, e);
  std::span<const std::uint8_t> bytes(p + 1, q);
  if (q == e || *q != '"') {
    const std::uint8_t* const stop = q;
    internal::StringScan scan;
    if (internal::stringRest(q, e, scan) != internal::StringStop::quote) return false;
    bytes = {p + 1, q};
    if (scan.escapes) {
      if (!internal::unescapeInto(bytes, spill)) return false;
      bytes = {reinterpret_cast<const std::uint8_t*>(spill.data()), spill.size()};
    } else if (!platform::utf8::isValid(stop, static_cast<std::size_t>(q - stop))) {
      return false;
    }
  }
  make(bytes);
  p = q + 1;
  return true;
}

// A number at p (Reader::readNumber) by the shared scanner, p after it.
[[gnu::always_inline]] inline bool numberAt(const std::uint8_t*& p, const std::uint8_t* e, Reader::NumberText& out) {
  const std::uint8_t* const start = p != e && *p == '-' ? p + 1 : p;
  const internal::NumberScan n = internal::scanNumber(start, e);
  if (n.stop != internal::NumberScan::Stop::done) return false;
  // A plain integer: neither a fraction nor an exponent after the integer digits.
  const bool small = n.small;
  out = {p, n.end, small ? n.digits : 0, small ? static_cast<int>(n.exponent) : 0, start != p, n.end == n.intEnd, small};
  p = n.end;
  return true;
}

// The number at p as the nearest F (Reader::readFloating), p after it when read.
template <class F>
[[gnu::always_inline]] inline Reader::FloatingRead floatingAt(const std::uint8_t*& p, const std::uint8_t* e, F& out) {
  const std::uint8_t* const at = p;
  Reader::NumberText n;
  if (!numberAt(p, e, n)) return Reader::FloatingRead::refused;
  if (n.small && platform::detail::nearestFloating(n.digits, n.exponent, out)) {
    if (n.negative && n.digits != 0) out = -out;
    return Reader::FloatingRead::read;
  }
  p = at;
  return Reader::FloatingRead::other;
}

constexpr auto ignore = [](std::span<const std::uint8_t>) {};
}  // namespace

Reader::~Reader() { delete arena_; }

internal::TextArena* Reader::newArena() {
  arena_ = new internal::TextArena();
  return arena_;
}

bool Reader::readNumber(NumberText& out) noexcept {
  skipSpace();
  return numberAt(p_, e_, out);
}

Reader::FloatingRead Reader::floatingFull(double& out) noexcept {
  skipSpace();
  return floatingAt(p_, e_, out);
}

Reader::FloatingRead Reader::floatingFull(float& out) noexcept {
  skipSpace();
  return floatingAt(p_, e_, out);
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
  // the first levels); names and texts checked, not kept.
  std::string closes;
  bool more = false;
  const auto name = [&] { return readStringWith(p_, e_, key_, ignore) && open(':'); };
  for (;;) {
    // A value.
    switch (peek()) {
      case Kind::String:
        if (!readStringWith(p_, e_, text_, ignore)) return false;
        break;
      case Kind::Number: {
        const std::uint8_t* at = p_;
        NumberText t;
        if (!numberAt(p_, e_, t)) return false;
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
        closes.push_back(static_cast<char>(close));
        if (close == '}' && !name()) return false;
        continue;
      }
      default:
        return false;
    }
    // After a value: close what ends here.
    for (;;) {
      if (closes.empty()) return true;
      if (!next(static_cast<std::uint8_t>(closes.back()), more)) return false;
      if (more) break;
      closes.pop_back();
    }
    if (closes.back() == '}' && !name()) return false;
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
