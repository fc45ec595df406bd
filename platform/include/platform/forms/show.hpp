#pragma once
// Printed forms: a precedence-aware printing trait that every library prints
// through.
//
// A type becomes printable by specialising `platform::Show<T>` with
//   static void showsPrec(int prec, const T& x, std::string& out);
// which appends the printed form of `x` to `out`, wrapped in parentheses
// when `prec` is above the form's own precedence (application binds at 10,
// so arguments are printed at precedence 11). Callers use
// `platform::showsPrec(prec, x, out)` and `platform::show(x)`.
//
// Given here: bool, the integer types (not plain char), char32_t,
// std::u32string and UTF-8 std::string (quoted, escaped), std::vector,
// std::optional, std::pair, std::tuple, and helpers for constructor forms:
//   showList(xs, out)                    [a,b,c]
//   ShowRecord("Name", prec, out).field("x", v).field("y", w).done()
//                                        Name {x = 1, y = 2}
//   ShowCon("Name", prec, out).arg(a).arg(b).done()
//                                        Name 1 2   ((Name 1 2) at prec 11)
// and, in <platform/forms/showtree.hpp>, showTree for the constructor forms
// of trees of any depth (an explicit stack).
//
// This header parses no standard container beyond std::vector: the other
// standard types' instances are where their headers are parsed already,
// the containers' in <platform/forms/showstd.hpp> (which the tags include),
// std::variant's and the described types' in <platform/forms/describe.hpp>,
// std::complex's in <platform/forms/showcomplex.hpp>.
//
// Every type with a printed form also writes it with `os << x`: one
// constrained operator, brought into each library namespace by a
// using-declaration at the end of this header, so that argument-dependent
// lookup finds it for the libraries' types (and containers of them).

#include <platform/core/export.hpp>
#include <platform/core/inline.hpp>
#include <platform/text/utf8.hpp>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T, class = void>
struct Show;  // specialise per type

namespace detail {
// `os << text`, out of line (platform/exported/show.cpp), so that the
// stream operators of the number types need only <iosfwd>.
SUITE_VISIBLE std::ostream& streamText(std::ostream& os, const std::string& text);
}  // namespace detail

inline constexpr int appPrec = 10;      // precedence of constructor application
inline constexpr int appPrec1 = 11;     // precedence of an argument

template <class T>
void showsPrec(int prec, const T& x, std::string& out) {
  Show<T>::showsPrec(prec, x, out);
}

template <class T>
std::string show(const T& x) {
  std::string out;
  showsPrec(0, x, out);
  return out;
}

// Runs `body` inside parentheses when `paren` holds.
template <class F>
void showParen(bool paren, std::string& out, F&& body) {
  if (paren) out.push_back('(');
  body();
  if (paren) out.push_back(')');
}

// ---- lists ---------------------------------------------------------------

// "[" elements "]" separated by "," without spaces; `each(x, out)` prints
// one element.
template <class Range, class F>
void showListWith(const Range& xs, std::string& out, F&& each) {
  out.push_back('[');
  bool first = true;
  for (const auto& x : xs) {
    if (!first) out.push_back(',');
    first = false;
    each(x, out);
  }
  out.push_back(']');
}

// Elements printed at precedence 0.
template <class Range>
void showList(const Range& xs, std::string& out) {
  showListWith(xs, out, [](const auto& x, std::string& o) { showsPrec(0, x, o); });
}

namespace detail {

// fromList [(k,v),...] in the map's own order, in parentheses at precedence
// 11 and above: the form of every map, the platform's and the standard
// library's.
template <class M>
void showMap(int prec, const M& m, std::string& out) {
  showParen(prec > appPrec, out, [&] {
    out.append("fromList ");
    showListWith(m, out, [](const auto& kv, std::string& o) {
      o.push_back('(');
      platform::showsPrec(0, kv.first, o);
      o.push_back(',');
      platform::showsPrec(0, kv.second, o);
      o.push_back(')');
    });
  });
}

// fromList [a,b,...] in the set's own order, in parentheses at precedence 11
// and above: the form of every set.
template <class S>
void showSet(int prec, const S& s, std::string& out) {
  showParen(prec > appPrec, out, [&] {
    out.append("fromList ");
    showList(s, out);
  });
}

}  // namespace detail

// ---- constructor forms ----------------------------------------------------

// `Name a b`: the arguments at precedence 11, the whole in parentheses at
// precedence 11 and above when there is at least one argument.
class ShowCon {
 public:
  ShowCon(std::string_view name, int prec, std::string& out)
      : name_(name), prec_(prec), out_(out) {}

  template <class T>
  ShowCon& arg(const T& x) {
    return argWith([&](std::string& o) { showsPrec(appPrec1, x, o); });
  }

  // An argument printed by `f(out)`, which must print at precedence 11.
  template <class F>
  ShowCon& argWith(F&& f) {
    open();
    out_.push_back(' ');
    f(out_);
    return *this;
  }

  void done() {
    if (!opened_) {
      out_.append(name_);
    } else if (paren_) {
      out_.push_back(')');
    }
  }

 private:
  void open() {
    if (opened_) return;
    opened_ = true;
    paren_ = prec_ > appPrec;
    if (paren_) out_.push_back('(');
    out_.append(name_);
  }

  std::string_view name_;
  int prec_;
  std::string& out_;
  bool opened_ = false;
  bool paren_ = false;
};

// `Name {field = value, field2 = value}`: values at precedence 0, the whole
// in parentheses at precedence 11 and above. A record without fields prints
// as its name alone.
class ShowRecord {
 public:
  ShowRecord(std::string_view name, int prec, std::string& out)
      : name_(name), prec_(prec), out_(out) {}

  template <class T>
  ShowRecord& field(std::string_view label, const T& x) {
    return fieldWith(label, [&](std::string& o) { showsPrec(0, x, o); });
  }

  template <class F>
  ShowRecord& fieldWith(std::string_view label, F&& f) {
    beginField(label);
    f(out_);
    return *this;
  }

  void done() {
    if (!opened_) {
      out_.append(name_);
      return;
    }
    out_.push_back('}');
    if (paren_) out_.push_back(')');
  }

 private:
  // The text before a field's value: the record's opening (or the comma
  // after the field before it), then `label = `. Kept out of line, so that
  // a unit holds one copy that every field type's instance calls.
  SUITE_NOINLINE void beginField(std::string_view label) {
    if (!opened_) {
      opened_ = true;
      paren_ = prec_ > appPrec;
      if (paren_) out_.push_back('(');
      out_.append(name_);
      out_.append(" {");
    } else {
      out_.append(", ");
    }
    out_.append(label);
    out_.append(" = ");
  }

  std::string_view name_;
  int prec_;
  std::string& out_;
  bool opened_ = false;
  bool paren_ = false;
};

// ---- characters and text ---------------------------------------------------

namespace detail {

inline void appendDecimal(std::string& out, unsigned long long v) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(buf[--n]);
}

// What the previous escape leaves a following character to watch for.
enum class Pending { None, Numeric, SO };

// Appends the escaped form of `c` inside a literal (`quote` is the
// delimiter that needs a backslash). `pending` carries the empty-escape
// rule across characters. (Out of line, platform/exported/show.cpp.)
SUITE_VISIBLE void appendLitChar(std::string& out, char32_t c, char quote, Pending& pending);

}  // namespace detail

// The quoted printed form of a sequence of code points.
template <class Range>
void showLitString(const Range& cs, std::string& out) {
  out.push_back('"');
  auto pending = detail::Pending::None;
  for (char32_t c : cs) detail::appendLitChar(out, c, '"', pending);
  out.push_back('"');
}

// The quoted printed form of UTF-8 text (ill-formed bytes print as U+FFFD).
SUITE_VISIBLE void showLitUtf8(std::string_view s, std::string& out);

template <>
struct Show<bool> {
  static void showsPrec(int, bool b, std::string& out) { out.append(b ? "True" : "False"); }
};

template <class T>
inline constexpr bool isShowInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>;

// Integers in decimal; a negative one in parentheses above precedence 6.
template <class T>
struct Show<T, std::enable_if_t<isShowInteger<T>>> {
  static void showsPrec(int prec, T x, std::string& out) {
    if constexpr (std::is_signed_v<T>) {
      if (x < 0) {
        if (prec > 6) out.push_back('(');
        out.push_back('-');
        // Magnitude without negating the signed value (no overflow at min).
        detail::appendDecimal(out, 0ULL - static_cast<unsigned long long>(x));
        if (prec > 6) out.push_back(')');
        return;
      }
    }
    detail::appendDecimal(out, static_cast<unsigned long long>(x));
  }
};

// 'c', with the apostrophe escaped and the double quote unescaped.
template <>
struct Show<char32_t> {
  SUITE_VISIBLE static void showsPrec(int, char32_t c, std::string& out);
};

template <>
struct Show<std::u32string> {
  SUITE_VISIBLE static void showsPrec(int, const std::u32string& s, std::string& out);
};
template <>
struct Show<std::u32string_view> {
  SUITE_VISIBLE static void showsPrec(int, std::u32string_view s, std::string& out);
};

// UTF-8 text.
template <>
struct Show<std::string> {
  static void showsPrec(int, const std::string& s, std::string& out) { showLitUtf8(s, out); }
};
template <>
struct Show<std::string_view> {
  static void showsPrec(int, std::string_view s, std::string& out) { showLitUtf8(s, out); }
};

// ---- containers -------------------------------------------------------------

template <class T, class A>
struct Show<std::vector<T, A>> {
  static void showsPrec(int, const std::vector<T, A>& xs, std::string& out) { showList(xs, out); }
};

template <class T>
struct Show<std::optional<T>> {
  static void showsPrec(int prec, const std::optional<T>& x, std::string& out) {
    if (!x) {
      out.append("Nothing");
      return;
    }
    ShowCon("Just", prec, out).arg(*x).done();
  }
};

template <class A, class B>
struct Show<std::pair<A, B>> {
  static void showsPrec(int, const std::pair<A, B>& p, std::string& out) {
    out.push_back('(');
    platform::showsPrec(0, p.first, out);
    out.push_back(',');
    platform::showsPrec(0, p.second, out);
    out.push_back(')');
  }
};

template <class... Ts>
struct Show<std::tuple<Ts...>> {
  static void showsPrec(int, const std::tuple<Ts...>& t, std::string& out) {
    out.push_back('(');
    if constexpr (sizeof...(Ts) > 0) {
      std::apply(
          [&](const auto&... xs) {
            bool first = true;
            ((first ? void(first = false) : out.push_back(','), platform::showsPrec(0, xs, out)), ...);
          },
          t);
    }
    out.push_back(')');
  }
};

}  // namespace platform

namespace platform {

template <class T>
concept Showable = requires(const T& x, std::string& out) { Show<T>::showsPrec(0, x, out); };

namespace show_ostream {

// The types the standard library already writes to a stream keep their own
// operator (numbers and narrow strings).
template <class T>
concept StreamsNatively = std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, std::string_view>;

// `os << x` writes `show(x)`.
template <class Traits, class T>
  requires Showable<T> && (!StreamsNatively<T>)
std::basic_ostream<char, Traits>& operator<<(std::basic_ostream<char, Traits>& os, const T& x) {
  const std::string s = show(x);
  return os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

}  // namespace show_ostream

using show_ostream::operator<<;
namespace detail { using show_ostream::operator<<; }

}  // namespace platform

// The namespaces whose types have printed forms: each library's, and the
// nested ones that hold printable types of their own.
namespace orvane { using platform::show_ostream::operator<<; }
namespace orvane::internal { using platform::show_ostream::operator<<; }
namespace assayon { using platform::show_ostream::operator<<; }
namespace galleyset { using platform::show_ostream::operator<<; }
namespace galleyset::internal { using platform::show_ostream::operator<<; }
namespace brickle { using platform::show_ostream::operator<<; }
namespace flagwise { using platform::show_ostream::operator<<; }
namespace colour { using platform::show_ostream::operator<<; }
namespace prunable { using platform::show_ostream::operator<<; }
namespace keyedwalk { using platform::show_ostream::operator<<; }
namespace braidmap { using platform::show_ostream::operator<<; }
namespace braidmap::seq { using platform::show_ostream::operator<<; }
namespace braidmap::intmap { using platform::show_ostream::operator<<; }
namespace tallyline { using platform::show_ostream::operator<<; }
namespace plexfile { using platform::show_ostream::operator<<; }
namespace raiselower { using platform::show_ostream::operator<<; }
