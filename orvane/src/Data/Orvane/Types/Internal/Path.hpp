#pragma once
// JSON paths: the chain of object members and array elements from the top
// of a document, outermost first, and the failure messages built on them.

#include <Data/Orvane/Key.hpp>

#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// One step of a path: an object member (Key) or an array element (Index).
// Every Key element sorts before every Index element.
class JSONPathElement {
 public:
  // Key "" by default.
  JSONPathElement() noexcept : key_() {}
  JSONPathElement(const JSONPathElement& o) : isIndex_(o.isIndex_) {
    if (isIndex_)
      index_ = o.index_;
    else
      ::new (static_cast<void*>(&key_)) orvane::Key(o.key_);
  }
  JSONPathElement(JSONPathElement&& o) noexcept : isIndex_(o.isIndex_) {
    if (isIndex_)
      index_ = o.index_;
    else
      ::new (static_cast<void*>(&key_)) orvane::Key(std::move(o.key_));
  }
  // By value: the copy is made before this element is dropped.
  JSONPathElement& operator=(JSONPathElement o) noexcept {
    this->~JSONPathElement();
    ::new (static_cast<void*>(this)) JSONPathElement(std::move(o));
    return *this;
  }
  ~JSONPathElement() {
    if (!isIndex_) key_.~Key();
  }

  // The two alternatives: JSONPathElement::Key("a"), JSONPathElement::Index(0).
  static JSONPathElement Key(orvane::Key k) noexcept { return JSONPathElement(std::move(k)); }
  static JSONPathElement Index(std::int64_t i) noexcept { return JSONPathElement(i); }

  bool isKey() const noexcept { return !isIndex_; }
  bool isIndex() const noexcept { return isIndex_; }
  // nullptr for the other alternative.
  const orvane::Key* key() const noexcept { return isIndex_ ? nullptr : &key_; }
  const std::int64_t* index() const noexcept { return isIndex_ ? &index_ : nullptr; }

  friend bool operator==(const JSONPathElement& a, const JSONPathElement& b) noexcept {
    if (a.isIndex_ != b.isIndex_) return false;
    return a.isIndex_ ? a.index_ == b.index_ : a.key_ == b.key_;
  }
  friend std::strong_ordering operator<=>(const JSONPathElement& a, const JSONPathElement& b) noexcept {
    if (a.isIndex_ != b.isIndex_) return a.isIndex_ ? std::strong_ordering::greater : std::strong_ordering::less;
    if (a.isIndex_) return a.index_ <=> b.index_;
    return a.key_ <=> b.key_;
  }

 private:
  // A plain union and a flag rather than a std::variant: every unit that
  // names a path would otherwise instantiate the variant's machinery.
  explicit JSONPathElement(orvane::Key&& k) noexcept : key_(std::move(k)) {}
  explicit JSONPathElement(std::int64_t i) noexcept : index_(i), isIndex_(true) {}
  union {
    orvane::Key key_;
    std::int64_t index_;
  };
  bool isIndex_ = false;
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
