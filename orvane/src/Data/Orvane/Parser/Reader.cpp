#include <Data/Orvane/Parser/Reader.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <platform/utf8.hpp>

#include <cstring>
#include <optional>
#include <vector>

namespace orvane {

Reader::~Reader() = default;

internal::TextArena* Reader::newArena() {
  arena_ = std::make_unique<internal::TextArena>();
  return arena_.get();
}

bool Reader::scanStringRest(const std::uint8_t* q, const std::uint8_t*& b, std::size_t& n, bool& escapes,
                            bool& high) noexcept {
  if (q == e_ || *q < 0x20) return false;
  // To the first quotation mark no backslash escapes.
  escapes = false;
  for (;;) {
    q = internal::quoteOrBackslash(q, e_);
    if (q == e_) return false;
    if (*q == '"') break;
    escapes = true;
    if (e_ - q < 2) return false;
    q += 2;
  }
  b = p_ + 1;
  n = static_cast<std::size_t>(q - b);
  // No control byte anywhere in the body (escaped ones included: the
  // escapes JSON has are all printable).
  unsigned any = 0;
  bool control = false;
  for (std::size_t i = 0; i < n; ++i) {
    any |= b[i];
    control |= b[i] < 0x20;
  }
  if (control) return false;
  high = (any & 0x80) != 0;
  p_ = q + 1;
  return true;
}

bool Reader::literal(const char* lit, std::size_t n) noexcept {
  skipSpace();
  if (static_cast<std::size_t>(e_ - p_) < n || std::memcmp(p_, lit, n) != 0) return false;
  p_ += n;
  return true;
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
  skipSpace();
  const std::uint8_t* b;
  std::size_t n;
  bool escapes, high;
  if (!scanString(b, n, escapes, high)) return false;
  if (escapes) {
    std::optional<platform::Text> t = internal::bodyText(std::span<const std::uint8_t>(b, n), true, nullptr);
    if (!t) return false;
    out.assign(t->view());
    return true;
  }
  if (high && !platform::utf8::isValid(b, n)) return false;
  out.assign(reinterpret_cast<const char*>(b), n);
  return true;
}

bool Reader::readText(platform::Text& out) {
  skipSpace();
  const std::uint8_t* b;
  std::size_t n;
  bool escapes, high;
  if (!scanString(b, n, escapes, high)) return false;
  if (!escapes && !high) {
    out = internal::plainText(b, n, arena());
    return true;
  }
  std::optional<platform::Text> t = internal::bodyText(std::span<const std::uint8_t>(b, n), escapes, arena());
  if (!t) return false;
  out = std::move(*t);
  return true;
}

bool Reader::readKey(KeyText& out) {
  skipSpace();
  const std::uint8_t* b;
  std::size_t n;
  bool escapes, high;
  if (!scanString(b, n, escapes, high)) return false;
  if (escapes) {
    std::optional<platform::Text> t = internal::bodyText(std::span<const std::uint8_t>(b, n), true, nullptr);
    if (!t) return false;
    key_.assign(t->view());
    out.data = reinterpret_cast<const std::uint8_t*>(key_.data());
    out.size = key_.size();
  } else {
    if (high && !platform::utf8::isValid(b, n)) return false;
    out.data = b;
    out.size = n;
  }
  skipSpace();
  if (p_ == e_ || *p_ != ':') return false;
  ++p_;
  return true;
}

bool Reader::skip() {
  // The closing bytes of the open containers: the first levels in place,
  // deeper ones on the heap.
  struct Open {
    std::uint8_t near[64];
    std::vector<std::uint8_t> far;
    std::size_t n = 0;
    bool empty() const noexcept { return n == 0; }
    std::uint8_t back() const noexcept { return n <= 64 ? near[n - 1] : far.back(); }
    void push_back(std::uint8_t c) {
      if (n < 64)
        near[n] = c;
      else
        far.push_back(c);
      ++n;
    }
    void pop_back() noexcept {
      if (n > 64) far.pop_back();
      --n;
    }
  } open;
  KeyText key;
  bool more = false;
  for (;;) {
    // A value.
    switch (peek()) {
      case Kind::String: {
        const std::uint8_t* b;
        std::size_t n;
        bool escapes, high;
        if (!scanString(b, n, escapes, high)) return false;
        if (escapes) {
          if (!internal::bodyText(std::span<const std::uint8_t>(b, n), true, nullptr)) return false;
        } else if (high && !platform::utf8::isValid(b, n)) {
          return false;
        }
        break;
      }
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
        if (!literal("true", 4)) return false;
        break;
      case Kind::False:
        if (!literal("false", 5)) return false;
        break;
      case Kind::Null:
        if (!literal("null", 4)) return false;
        break;
      case Kind::Array:
        ++p_;
        if (!first(']', more)) return false;
        if (more) {
          open.push_back(']');
          continue;
        }
        break;
      case Kind::Object:
        ++p_;
        if (!first('}', more)) return false;
        if (more) {
          open.push_back('}');
          if (!readKey(key)) return false;
          continue;
        }
        break;
      default:
        return false;
    }
    // After a value: close what ends here.
    for (;;) {
      if (open.empty()) return true;
      if (!next(open.back(), more)) return false;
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
