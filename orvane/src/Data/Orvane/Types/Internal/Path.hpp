#pragma once
// JSON paths: the chain of object members and array elements from the top
// of a document, outermost first, and the failure messages built on them.

#include <Data/Orvane/Key.hpp>

#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// One step of a path: an object member (Key) or an array element (Index).
// Every Key element sorts before every Index element.
class JSONPathElement {
 public:
  // Key "" by default.
  JSONPathElement() = default;

  // The two alternatives: JSONPathElement::Key("a"), JSONPathElement::Index(0).
  static JSONPathElement Key(orvane::Key k) { return JSONPathElement(std::in_place_index<0>, std::move(k)); }
  static JSONPathElement Index(std::int64_t i) { return JSONPathElement(std::in_place_index<1>, i); }

  bool isKey() const noexcept { return v_.index() == 0; }
  bool isIndex() const noexcept { return v_.index() == 1; }
  // nullptr for the other alternative.
  const orvane::Key* key() const noexcept { return std::get_if<0>(&v_); }
  const std::int64_t* index() const noexcept { return std::get_if<1>(&v_); }

  friend bool operator==(const JSONPathElement&, const JSONPathElement&) = default;
  friend std::strong_ordering operator<=>(const JSONPathElement& a, const JSONPathElement& b) {
    if (a.v_.index() != b.v_.index()) return a.v_.index() <=> b.v_.index();
    if (a.isKey()) return *a.key() <=> *b.key();
    return *a.index() <=> *b.index();
  }

 private:
  template <std::size_t I, class X>
  JSONPathElement(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
  std::variant<orvane::Key, std::int64_t> v_;
};

// An Index element (the integer is held computed).
inline JSONPathElement Index(std::int64_t i) { return JSONPathElement::Index(i); }

// Outermost first; the empty path names the top-level value.
using JSONPath = std::vector<JSONPathElement>;

// max gives the second of two equal elements, min the first.
inline const JSONPathElement& max(const JSONPathElement& a, const JSONPathElement& b) { return a > b ? a : b; }
inline const JSONPathElement& min(const JSONPathElement& a, const JSONPathElement& b) { return a > b ? b : a; }

// Renders the elements one after another: .name for an identifier key
// (a letter, then letters and numbers), ['it\'s'] for another key (only '
// and \ escaped), [3] for an index.
ORVANE_API std::string formatRelativePath(const JSONPath& path);
// "$" then formatRelativePath.
ORVANE_API std::string formatPath(const JSONPath& path);
// "Error in $", the relative path, ": ", then the message unchanged.
ORVANE_API std::string formatError(const JSONPath& path, std::string_view message);

// Appends the rendering of one element.
ORVANE_API void formatPathElement(const JSONPathElement& e, std::string& out);

// Appends the elements of `rest` to `path` (compiled once, not in every unit
// whose templates extend a failure's path).
ORVANE_API void appendPath(JSONPath& path, const JSONPath& rest);

// A path's elements are complete once built: deep evaluation does nothing.
inline void rnf(const JSONPathElement&) noexcept {}
inline void rnf(const JSONPath&) noexcept {}

}  // namespace orvane

// Key "a" and Index (-1) at precedence 10 or less, parenthesised above.
template <>
struct platform::Show<orvane::JSONPathElement> {
  static void showsPrec(int prec, const orvane::JSONPathElement& e, std::string& out) {
    if (const orvane::Key* k = e.key())
      platform::ShowCon("Key", prec, out).arg(*k).done();
    else
      platform::ShowCon("Index", prec, out).arg(*e.index()).done();
  }
};

template <>
struct platform::Hash<orvane::JSONPathElement> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const orvane::JSONPathElement& e) {
    if (const orvane::Key* k = e.key()) return platform::hashWithSalt(platform::hashMix(salt, 0), *k);
    return platform::hashMix(platform::hashMix(salt, 1), static_cast<std::uint64_t>(*e.index()));
  }
};
