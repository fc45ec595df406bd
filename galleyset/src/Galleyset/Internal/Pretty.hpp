#pragma once
// The Pretty interface: per-type conversion of values to documents.
//
// `galleyset::Pretty<T>` is specialised per type with
//   static Doc<> pretty(const T&);                       // required
//   static Doc<> prettyList(const std::vector<T>&);      // optional
// Callers use the free functions `pretty(x)` and `prettyList(xs)`; a
// specialisation without `prettyList` gets the default list form,
// `align(list(...))` of the elements. A type without a specialisation but with
// a `platform::Show` form is printed through `viaShow`. Documents made here
// carry no annotations, so they serve as documents of any annotation type.

#include "Galleyset/Internal.hpp"

#include <platform/values/either.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/text.hpp>
#include <platform/values/void.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace galleyset {

using platform::NonEmpty;
using platform::Void;

template <class T, class = void>
struct Pretty;

namespace internal {

template <class T>
concept HasPrettyImpl = requires(const T& x) {
  { Pretty<T>::pretty(x) };
};
template <class T>
concept HasPrettyListImpl = requires(const std::vector<T>& xs) {
  { Pretty<T>::prettyList(xs) };
};
template <class T>
concept Showable = requires(const T& x, std::string& out) { platform::Show<T>::showsPrec(0, x, out); };

}  // namespace internal

// The document of a value's printed form; line feeds in it become `line`.
template <class T>
Doc<> viaShow(const T& x) {
  return prettyText(platform::Text(platform::show(x)));
}

// A string literal is UTF-8 text.
template <std::size_t N>
Doc<> pretty(const char (&s)[N]) {
  return prettyText(platform::Text(std::string_view(s)));
}

template <class T>
Doc<> pretty(const T& x) {
  if constexpr (internal::HasPrettyImpl<T>) {
    return Doc<>(Pretty<T>::pretty(x));
  } else {
    static_assert(internal::Showable<T>, "galleyset::pretty: the type has neither a Pretty nor a Show implementation");
    return viaShow(x);
  }
}

// The default list form: the elements' documents as an aligned `list`.
template <class T, class F>
Doc<> defaultPrettyListWith(const std::vector<T>& xs, F&& p) {
  std::vector<Doc<>> ds;
  ds.reserve(xs.size());
  for (const T& x : xs) ds.push_back(Doc<>(p(x)));
  return align(list(ds));
}
template <class T>
Doc<> defaultPrettyList(const std::vector<T>& xs) {
  return defaultPrettyListWith(xs, [](const T& x) { return pretty(x); });
}

template <class T>
Doc<> prettyList(const std::vector<T>& xs) {
  if constexpr (internal::HasPrettyListImpl<T>) {
    return Doc<>(Pretty<T>::prettyList(xs));
  } else {
    return defaultPrettyList(xs);
  }
}

// ---- constants -------------------------------------------------------------------

GALLEYSET_API const Doc<>& unitDoc();   // "()"
GALLEYSET_API const Doc<>& trueDoc();   // "True"
GALLEYSET_API const Doc<>& falseDoc();  // "False"

// ---- numbers ---------------------------------------------------------------------

// The decimal digits of an integer, "-" before a negative one.
GALLEYSET_API Doc<> prettySigned(long long x);
GALLEYSET_API Doc<> prettyUnsigned(unsigned long long x);
// The standard printed form of a floating number, never parenthesised.
GALLEYSET_API Doc<> prettyDouble(double x);
GALLEYSET_API Doc<> prettyFloat(float x);

namespace internal {
template <class T>
concept PrettyInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
                        !std::same_as<T, wchar_t>;
}  // namespace internal

template <class T>
struct Pretty<T, std::enable_if_t<internal::PrettyInteger<T>>> {
  static Doc<> pretty(T x) {
    if constexpr (std::is_signed_v<T>) {
      return prettySigned(static_cast<long long>(x));
    } else {
      return prettyUnsigned(static_cast<unsigned long long>(x));
    }
  }
};

template <>
struct Pretty<double> {
  static Doc<> pretty(double x) { return prettyDouble(x); }
};
template <>
struct Pretty<float> {
  static Doc<> pretty(float x) { return prettyFloat(x); }
};
template <>
struct Pretty<platform::Integer> {
  static Doc<> pretty(const platform::Integer& x) { return unsafeTextWithoutNewlines(platform::Text(x.toString())); }
};
template <>
struct Pretty<platform::Natural> {
  static Doc<> pretty(const platform::Natural& x) { return unsafeTextWithoutNewlines(platform::Text(x.toString())); }
};

// ---- unit, truth values, characters, texts -----------------------------------------

template <>
struct Pretty<std::tuple<>> {
  static const Doc<>& pretty(const std::tuple<>&) { return unitDoc(); }
};
template <>
struct Pretty<std::monostate> {
  static const Doc<>& pretty(const std::monostate&) { return unitDoc(); }
};
template <>
struct Pretty<bool> {
  static const Doc<>& pretty(bool b) { return b ? trueDoc() : falseDoc(); }
};

// A character: `line` for a line feed, else its Char document. A list of
// characters is one text (surrogates become U+FFFD), split at line feeds.
template <>
struct Pretty<char32_t> {
  static Doc<> pretty(char32_t c) { return c == U'\n' ? line() : Doc<>::Char(c); }
  static Doc<> prettyList(const std::vector<char32_t>& cs) {
    return fromString(std::u32string_view(cs.data(), cs.size()));
  }
};
// A string of characters prints as the characters' list form.
template <>
struct Pretty<std::u32string> {
  static Doc<> pretty(const std::u32string& s) { return fromString(s); }
};

template <>
struct Pretty<platform::Text> {
  static Doc<> pretty(const platform::Text& t) { return prettyText(t); }
};
template <>
struct Pretty<platform::LazyText> {
  static Doc<> pretty(const platform::LazyText& t) { return prettyText(t.toStrict()); }
};
// UTF-8 strings are texts (ill-formed bytes become U+FFFD).
template <>
struct Pretty<std::string> {
  static Doc<> pretty(const std::string& s) { return prettyText(platform::Text(s)); }
};
template <>
struct Pretty<std::string_view> {
  static Doc<> pretty(std::string_view s) { return prettyText(platform::Text(s)); }
};
template <>
struct Pretty<const char*> {
  static Doc<> pretty(const char* s) { return prettyText(platform::Text(s ? s : "")); }
};

// ---- wrappers and containers ---------------------------------------------------------

template <>
struct Pretty<Void> {
  static Doc<> pretty(const Void&) { return emptyDoc(); }  // never applied: no value exists
};

template <class A>
struct Pretty<platform::Identity<A>> {
  static Doc<> pretty(const platform::Identity<A>& x) { return galleyset::pretty(x.value); }
};
template <class A, class B>
struct Pretty<platform::Const<A, B>> {
  static Doc<> pretty(const platform::Const<A, B>& x) { return galleyset::pretty(x.value); }
};

// A list prints through its element type's list form.
template <class A, class Alloc>
struct Pretty<std::vector<A, Alloc>> {
  static Doc<> pretty(const std::vector<A, Alloc>& xs) {
    if constexpr (std::is_same_v<Alloc, std::allocator<A>>) {
      return galleyset::prettyList(xs);
    } else {
      return galleyset::prettyList(std::vector<A>(xs.begin(), xs.end()));
    }
  }
};

template <class A>
struct Pretty<NonEmpty<A>> {
  static Doc<> pretty(const NonEmpty<A>& xs) { return galleyset::prettyList(xs.toVector()); }
};

// Absent: Empty. A list of optional values keeps the present ones only.
template <class A>
struct Pretty<std::optional<A>> {
  static Doc<> pretty(const std::optional<A>& x) { return x ? galleyset::pretty(*x) : emptyDoc(); }
  static Doc<> prettyList(const std::vector<std::optional<A>>& xs) {
    std::vector<A> present;
    for (const auto& x : xs) {
      if (x) present.push_back(*x);
    }
    return galleyset::prettyList(present);
  }
};

// Pairs and larger tuples: `tupled` of the components (not aligned).
template <class A, class B>
struct Pretty<std::pair<A, B>> {
  static Doc<> pretty(const std::pair<A, B>& p) {
    return tupled(std::vector<Doc<>>{galleyset::pretty(p.first), galleyset::pretty(p.second)});
  }
};
template <class A, class B, class... Rest>
struct Pretty<std::tuple<A, B, Rest...>> {
  static Doc<> pretty(const std::tuple<A, B, Rest...>& t) {
    return std::apply(
        [](const auto&... xs) { return tupled(std::vector<Doc<>>{galleyset::pretty(xs)...}); }, t);
  }
};

}  // namespace galleyset
