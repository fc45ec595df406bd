#pragma once
// Object keys: UTF-8 text ordered by its bytes (unsigned, a proper prefix
// first), which is the order of code points.

#include <platform/forms/datawalk.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/lift.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>
#include <platform/detail/bytecompare.hpp>
#include <platform/text/text.hpp>

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvane {

// Code points to UTF-8 text; every surrogate (U+D800..U+DFFF) becomes U+FFFD.
ORVANE_API platform::Text packText(std::u32string_view chars);

class Key {
 public:
  Key() noexcept = default;
  explicit Key(platform::Text t) noexcept : unKey_(std::move(t)) {}
  // A key from UTF-8 source text (ill-formed bytes become U+FFFD).
  Key(const char* s) : unKey_(s) {}         // NOLINT: implicit, as a string literal
  Key(std::string_view s) : unKey_(s) {}    // NOLINT
  Key(const std::string& s) : unKey_(s) {}  // NOLINT

  static Key fromText(platform::Text t) noexcept { return Key(std::move(t)); }
  static Key fromString(std::u32string_view chars) { return Key(packText(chars)); }

  const platform::Text& toText() const noexcept { return unKey_; }
  const platform::Text& unKey() const noexcept { return unKey_; }
  // The key's code points in order.
  std::u32string toString() const { return unKey_.unpack(); }
  platform::Text::const_iterator begin() const noexcept { return unKey_.begin(); }
  platform::Text::const_iterator end() const noexcept { return unKey_.end(); }

  std::string_view view() const noexcept { return unKey_.view(); }
  std::size_t size() const noexcept { return unKey_.size(); }
  bool empty() const noexcept { return unKey_.empty(); }

  friend bool operator==(const Key& a, const Key& b) noexcept { return a.unKey_ == b.unKey_; }
  // Bytes as unsigned values over the shorter length, then the length.
  friend std::strong_ordering operator<=>(const Key& a, const Key& b) noexcept { return a.unKey_ <=> b.unKey_; }

  // Concatenation, left key first.
  friend Key operator+(const Key& a, const Key& b) { return Key(a.unKey_ + b.unKey_); }

 private:
  platform::Text unKey_;
};

inline constexpr bool coercionToText = true;

// The spellings of a key's text that a lookup takes as they are, building
// no Key: a std::string_view, a std::string, a C string (a pointer, or a
// character array, which ends at its first NUL or its end). Each converts
// to Key as well; an overload of this form is an exact match where the Key
// one needs a conversion, so these arguments take it.
template <class S>
concept LookupText =
    std::same_as<S, std::string_view> || std::same_as<S, std::string> || std::same_as<S, const char*> ||
    std::same_as<S, char*> || (std::is_array_v<S> && std::same_as<std::remove_cv_t<std::remove_extent_t<S>>, char>);

namespace internal {
// The bytes of a lookup's text; nothing for a null pointer, which names no
// key.
template <LookupText S>
std::optional<std::string_view> lookupBytes(const S& s) noexcept {
  if constexpr (std::is_array_v<S>) {
    constexpr std::size_t n = std::extent_v<S>;
    std::size_t len = 0;
    while (len < n && s[len] != '\0') ++len;
    return std::string_view(s, len);
  } else if constexpr (std::is_pointer_v<S>) {
    if (s == nullptr) return std::nullopt;
    return std::string_view(s);
  } else {
    return std::string_view(s);
  }
}
}  // namespace internal

// The compact short-text form is the platform text itself: no conversion.
using ShortText = platform::Text;

inline Key fromText(platform::Text t) noexcept { return Key(std::move(t)); }
inline Key fromShortText(ShortText t) noexcept { return Key(std::move(t)); }
inline const ShortText& toShortText(const Key& k) noexcept { return k.toText(); }
inline const platform::Text& toText(const Key& k) noexcept { return k.toText(); }
inline const platform::Text& unKey(const Key& k) noexcept { return k.toText(); }

// The empty key, shared.
ORVANE_API const Key& mempty();
// The keys in order, concatenated; the empty list gives the empty key.
ORVANE_API Key mconcat(const std::vector<Key>& keys);
// A non-empty sequence (first, then rest) concatenated in order.
ORVANE_API Key sconcat(const Key& first, const std::vector<Key>& rest);
// The key n times over; throws platform::Error when n < 1.
ORVANE_API Key stimes(long long n, const Key& k);

// The quoted printed form of UTF-8 text: "a\"b", "\233\&1", "\SO\&H".
ORVANE_API void showQuoted(std::string_view utf8, std::string& out);

// The generic-walk record of Key: "Data.Orvane.Key.Key", one constructor
// "Key" (index 1, prefix) with the field "unKey".
ORVANE_API const platform::DataType& keyDataType();
// ::orvane::Key(::platform::Text::pack(U"..."))
ORVANE_API void liftKey(const Key& k, std::string& out);

}  // namespace orvane

// Key's order is the order of its bytes: ordered maps of keys search in place.
template <>
struct platform::detail::ByteOrder<orvane::Key> {
  static constexpr bool enabled = true;
  static bytecmp::Span bytes(const orvane::Key& k) noexcept { return {k.toText().bytes().data(), k.size()}; }
};

template <>
struct platform::Show<orvane::Key> {
  static void showsPrec(int, const orvane::Key& k, std::string& out) { orvane::showQuoted(k.view(), out); }
};

// FNV of the bytes from the seed mix(salt, byte count).
template <>
struct platform::Hash<orvane::Key> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const orvane::Key& k) {
    return platform::hashByteString(salt, k.view());
  }
};

// A string literal (or a bracketed list of character literals) at any
// precedence, inside any parentheses; surrogates become U+FFFD.
template <>
struct ORVANE_API platform::Read<orvane::Key> {
  static platform::Readings<orvane::Key> readsPrec(int prec, std::string_view in);
};

// One constructor with the text as its one field.
template <>
struct platform::Data<orvane::Key> {
  static const DataType& dataTypeOf() { return orvane::keyDataType(); }
  static const Constr& toConstr(const orvane::Key&) { return orvane::keyDataType().constrs[0]; }
  ORVANE_API static TypeRep typeRep();
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const orvane::Key& x) {
    return k(z([](Text t) { return orvane::Key(std::move(t)); }), x.unKey());
  }
  template <class G>
  static orvane::Key gunfold(G&& gen, const Constr& c) {
    if (!(c == orvane::keyDataType().constrs[0]))
      throw DataError("gunfold: " + c.name + " is no constructor of " + orvane::keyDataType().name);
    return orvane::Key(gen(std::type_identity<Text>{}));
  }
};

template <>
struct platform::Lift<orvane::Key> {
  static void lift(const orvane::Key& k, std::string& out) { orvane::liftKey(k, out); }
  ORVANE_API static void typeName(std::string& out);
};

template <>
struct std::hash<orvane::Key> {
  std::size_t operator()(const orvane::Key& k) const noexcept { return static_cast<std::size_t>(platform::hash(k)); }
};
