// Key's instances compiled once: packing code points as text, its monoid,
// printed, read and lifted forms, and its generic-walk record.
#include "Key.hpp"

#include <platform/core/error.hpp>
#include <platform/forms/read.hpp>
#include <platform/text/utf8.hpp>

namespace orvane {

platform::Text packText(std::u32string_view chars) {
  if (chars.empty()) return platform::Text();
  std::string out;
  // One byte per code point is exact for ASCII only; other text grows the string past this.
  out.reserve(chars.size());
  for (char32_t c : chars) {
    // Surrogates have no UTF-8 form. Each is replaced on its own, so the pair 0xD83D 0xDE00
    // becomes two replacement characters, not one joined code point.
    if (c >= 0xD800 && c <= 0xDFFF) c = platform::utf8::replacementChar;
    platform::utf8::append(out, c);
  }
  out.shrink_to_fit();
  return platform::Text(std::move(out));
}

const Key& mempty() {
  // Built once, on the first call, even when threads race; callers share the reference.
  static const Key empty;
  return empty;
}

Key mconcat(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& k : keys) out.append(k.view());
  return Key(platform::Text(std::move(out)));
}

Key sconcat(const Key& first, const std::vector<Key>& rest) {
  // With nothing to append, the result is a copy of first, and no string is built.
  if (rest.empty()) return first;
  std::string out(first.view());
  for (const Key& k : rest) out.append(k.view());
  return Key(platform::Text(std::move(out)));
}

Key stimes(long long n, const Key& k) {
  // Tested before the shortcut below, so a count of zero or less throws even for the empty key.
  if (n < 1) throw platform::Error("stimes: positive multiplier expected");
  // Repeating the empty key gives itself, whatever the count (no n-step loop).
  if (n == 1 || k.empty()) return k;
  std::string out;
  const auto count = static_cast<unsigned long long>(n);
  // Dividing avoids overflow in count * size: if max_size were 100, a 30-byte key would pass with
  // count 3 and throw with 4. The size is not zero here, since empty keys have returned, and the
  // product below then fits size_t.
  if (!k.empty() && count > out.max_size() / k.size()) throw platform::Error("stimes: result too large");
  out.reserve(static_cast<std::size_t>(count) * k.size());
  for (unsigned long long i = 0; i < count; ++i) out.append(k.view());
  return Key(platform::Text(std::move(out)));
}

void showQuoted(std::string_view utf8, std::string& out) { platform::showLitUtf8(utf8, out); }

const platform::DataType& keyDataType() {
  static const platform::DataType t = platform::algebraicType("Data.Orvane.Key.Key", {{"Key", {"unKey"}}});
  return t;
}

void liftKey(const Key& k, std::string& out) {
  out += "::orvane::Key(";
  platform::liftInto(k.unKey(), out);
  out += ')';
}

}  // namespace orvane

platform::Readings<orvane::Key> platform::Read<orvane::Key>::readsPrec(int prec, std::string_view in) {
  platform::Readings<orvane::Key> out;
  // Parses a string literal's form and wraps each reading as a key with its unread rest; no string
  // reading gives an empty result.
  for (auto& [s, rest] : platform::readsPrec<std::u32string>(prec, in))
    out.emplace_back(orvane::Key::fromString(s), rest);
  return out;
}

void platform::Lift<orvane::Key>::typeName(std::string& out) { out += "::orvane::Key"; }

platform::TypeRep platform::Data<orvane::Key>::typeRep() { return TypeRep{"orvane::Key", {}}; }
