#pragma once
// Code lifting: a value known to a generator becomes the text of a C++
// expression that rebuilds an equal value when compiled against the suite's
// headers. The expression has exactly the value's type, and names every
// function and type by its fully qualified name (::platform::Text, ...).
//
// A type takes part by specialising platform::Lift<T>:
//   static void lift(const T& x, std::string& out);  // appends the expression
//   static void typeName(std::string& out);          // appends T as C++ writes it
// Callers use lift(x) / liftTyped(x) (the same text: it is already typed)
// and liftTypeName<T>().
//
// Forms: true / false; integers as literals of their own type (5, 5L, 5LL,
// 5U, ..., static_cast<short>(5), (-2147483647 - 1)); text as
// ::platform::Text::pack(U"...") over its code points; Integer as
// ::platform::Integer(5LL) or ::platform::Integer::fromString("...").value();
// Decimal as ::platform::Decimal(coefficient, exponent); vectors as
// std::vector<T>{...} and ::platform::Vector<T>{...}; pairs as
// std::pair<A, B>(a, b); optionals as std::optional<T>() and
// std::optional<T>(x).

#include <platform/numeric/decimal.hpp>
#include <platform/detail/integral.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/text/text.hpp>
#include <platform/containers/vector.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T, class = void>
struct Lift;  // specialise per type, as above

template <class T>
void liftInto(const T& x, std::string& out) {
  Lift<T>::lift(x, out);
}
template <class T>
std::string lift(const T& x) {
  std::string out;
  Lift<T>::lift(x, out);
  return out;
}
template <class T>
std::string liftTyped(const T& x) {
  return lift(x);
}
template <class T>
std::string liftTypeName() {
  std::string out;
  Lift<T>::typeName(out);
  return out;
}

// The code points of UTF-8 text as the body of a char32_t literal (without
// quotes): printable ASCII as itself (the quote and backslash escaped),
// other characters below U+0080 as three-digit octal escapes, the rest as
// \uXXXX or \UXXXXXXXX. Every escape has a fixed length, so no character
// after it can run into it.
inline void liftChar32Body(const Text& text, std::string& out) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char32_t c : text) {
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x80) {
      out += '\\';
      out += static_cast<char>('0' + ((c >> 6) & 7));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      const int digits = c <= 0xFFFF ? 4 : 8;
      out += digits == 4 ? "\\u" : "\\U";
      for (int i = digits - 1; i >= 0; --i) out += hex[(c >> (4 * i)) & 0xF];
    }
  }
}

namespace detail {

// The literal suffix that gives the type itself, or nothing for the types
// that have none (they are written as a cast of an int literal).
template <class T>
constexpr std::string_view suffix() {
  if constexpr (std::is_same_v<T, int>) return "";
  else if constexpr (std::is_same_v<T, long>) return "L";
  else if constexpr (std::is_same_v<T, long long>) return "LL";
  else if constexpr (std::is_same_v<T, unsigned>) return "U";
  else if constexpr (std::is_same_v<T, unsigned long>) return "UL";
  else if constexpr (std::is_same_v<T, unsigned long long>) return "ULL";
  else return "?";
}

}  // namespace detail

template <>
struct Lift<bool> {
  static void lift(bool b, std::string& out) { out += b ? "true" : "false"; }
  static void typeName(std::string& out) { out += "bool"; }
};

template <class T>
struct Lift<T, std::enable_if_t<detail::isPlainInteger<T>>> {
  static void typeName(std::string& out) { out += detail::integralName<T>(); }
  static void lift(T x, std::string& out) {
    constexpr std::string_view suf = detail::suffix<T>();
    if constexpr (suf == "?") {
      // Types narrower than int: a cast of an int literal.
      out += "static_cast<";
      out += detail::integralName<T>();
      out += ">(";
      out += std::to_string(static_cast<int>(x));
      out += ')';
    } else if constexpr (std::is_signed_v<T>) {
      if (x == std::numeric_limits<T>::min()) {
        // -N is the negation of the literal N, which does not fit T.
        out += '(';
        out += std::to_string(x + 1);
        out += suf;
        out += " - 1)";
      } else {
        out += std::to_string(x);
        out += suf;
      }
    } else {
      out += std::to_string(x);
      out += suf;
    }
  }
};

template <>
struct Lift<Text> {
  static void typeName(std::string& out) { out += "::platform::Text"; }
  static void lift(const Text& t, std::string& out) {
    // A literal holding U+0000 would end early as a pointer: give its length.
    const bool hasNul = t.view().find('\0') != std::string_view::npos;
    out += "::platform::Text::pack(";
    if (hasNul) out += "std::u32string_view(";
    out += "U\"";
    liftChar32Body(t, out);
    out += '"';
    if (hasNul) {
      out += ", ";
      out += std::to_string(t.length());
      out += ')';
    }
    out += ')';
  }
};

template <>
struct Lift<Integer> {
  static void typeName(std::string& out) { out += "::platform::Integer"; }
  static void lift(const Integer& x, std::string& out) {
    if (auto small = x.toLongLong()) {
      out += "::platform::Integer(";
      Lift<long long>::lift(*small, out);
      out += ')';
    } else {
      out += "::platform::Integer::fromString(\"";
      out += x.toString();
      out += "\").value()";
    }
  }
};

template <>
struct Lift<Decimal> {
  static void typeName(std::string& out) { out += "::platform::Decimal"; }
  static void lift(const Decimal& x, std::string& out) {
    out += "::platform::Decimal(";
    Lift<Integer>::lift(x.coefficient(), out);
    out += ", ";
    Lift<std::int64_t>::lift(x.base10Exponent(), out);
    out += ')';
  }
};

namespace detail {
template <class Range>
void elements(const Range& xs, std::string& out) {
  out += '{';
  bool first = true;
  for (const auto& x : xs) {
    if (!first) out += ", ";
    first = false;
    liftInto(x, out);
  }
  out += '}';
}
}  // namespace detail

template <class T>
struct Lift<std::vector<T>> {
  static void typeName(std::string& out) {
    out += "std::vector<";
    Lift<T>::typeName(out);
    out += '>';
  }
  static void lift(const std::vector<T>& xs, std::string& out) {
    typeName(out);
    detail::elements(xs, out);
  }
};

// Boxed vectors (the unboxed and storable kinds have their own names).
template <class T>
struct Lift<Vector<T>> {
  static void typeName(std::string& out) {
    out += "::platform::Vector<";
    Lift<T>::typeName(out);
    out += '>';
  }
  static void lift(const Vector<T>& xs, std::string& out) {
    typeName(out);
    detail::elements(xs, out);
  }
};

template <class A, class B>
struct Lift<std::pair<A, B>> {
  static void typeName(std::string& out) {
    out += "std::pair<";
    Lift<A>::typeName(out);
    out += ", ";
    Lift<B>::typeName(out);
    out += '>';
  }
  static void lift(const std::pair<A, B>& p, std::string& out) {
    typeName(out);
    out += '(';
    liftInto(p.first, out);
    out += ", ";
    liftInto(p.second, out);
    out += ')';
  }
};

template <class T>
struct Lift<std::optional<T>> {
  static void typeName(std::string& out) {
    out += "std::optional<";
    Lift<T>::typeName(out);
    out += '>';
  }
  static void lift(const std::optional<T>& x, std::string& out) {
    typeName(out);
    out += '(';
    if (x) liftInto(*x, out);
    out += ')';
  }
};

}  // namespace platform
