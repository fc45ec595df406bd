// The template bodies of comparison and printing declared in
// <Galleyset/Internal.hpp>, and the platform::Show forms of its types.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_PRINTING_INL_HPP
#define GALLEYSET_INTERNAL_PRINTING_INL_HPP

namespace galleyset::internal {

// The other relations of PageWidth are all derived from its `<`, with the operands swapped or the
// result negated, so a change to `<` carries over to them.
inline bool operator>(const PageWidth& x, const PageWidth& y) noexcept { return y < x; }

inline bool operator<=(const PageWidth& x, const PageWidth& y) noexcept { return !(y < x); }

inline bool operator>=(const PageWidth& x, const PageWidth& y) noexcept { return !(x < y); }

// Returns a reference to one of the arguments, so the result lives no longer than that argument.
// On a tie max gives y and min gives x, so the two together still return both objects.
inline const PageWidth& max(const PageWidth& x, const PageWidth& y) noexcept { return y < x ? x : y; }

inline const PageWidth& min(const PageWidth& x, const PageWidth& y) noexcept { return y < x ? y : x; }

// Equality, ordering and the derived relations of LayoutOptions look at layoutPageWidth alone; a
// further field would have to be added here, in compare and in `<` together to keep them
// consistent.
inline bool operator==(const LayoutOptions& x, const LayoutOptions& y) noexcept {
  return x.layoutPageWidth == y.layoutPageWidth;
}

inline std::strong_ordering compare(const LayoutOptions& x, const LayoutOptions& y) noexcept {
  return compare(x.layoutPageWidth, y.layoutPageWidth);
}

inline bool operator<(const LayoutOptions& x, const LayoutOptions& y) noexcept {
  return x.layoutPageWidth < y.layoutPageWidth;
}

inline bool operator>(const LayoutOptions& x, const LayoutOptions& y) noexcept { return y < x; }

inline bool operator<=(const LayoutOptions& x, const LayoutOptions& y) noexcept { return !(y < x); }

inline bool operator>=(const LayoutOptions& x, const LayoutOptions& y) noexcept { return !(x < y); }

// The annotation type's three-way comparison, from <=> or from < and ==.
template <class A>
std::strong_ordering compareAnn(const A& x, const A& y) {
  // `<=>` may yield a weak or partial ordering, which does not convert to strong_ordering, so its
  // sign is tested and mapped by hand.
  if constexpr (std::three_way_comparable<A>) {
    const auto r = x <=> y;
    return r < 0 ? std::strong_ordering::less : r > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  } else {
    // Without `<=>` the type must supply both `<` and `==`; whatever is neither less nor equal
    // counts as greater.
    return x < y ? std::strong_ordering::less : x == y ? std::strong_ordering::equal : std::strong_ordering::greater;
  }
}

// Walks both streams in step and stops at the first difference or at a shared end. A loop instead
// of recursion keeps the native stack flat however long the streams are.
template <class A>
bool operator==(const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0) {
  raw::StreamRef x = x0.raw(), y = y0.raw();
  for (;;) {
    // Past this test both elements have the same kind, so the switch on x's kind also tells which
    // fields of y may be read.
    if (x->kind != y->kind) return false;
    switch (x->kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty:
        return true;
      case StreamKind::SChar:
        if (x->c != y->c) return false;
        break;
      case StreamKind::SText:
        // The stored length takes part in equality: equal characters with different n are
        // different elements.
        if (x->n != y->n || x->t != y->t) return false;
        break;
      case StreamKind::SLine:
        if (x->n != y->n) return false;
        break;
      case StreamKind::SAnnPush:
        // The annotation is held type-erased, and the cast relies on the box holding an A. With A
        // void there is no value to compare, so two pushes match by kind alone.
        if constexpr (!std::is_void_v<A>) {
          if (!(*static_cast<const A*>(x->a.get()) == *static_cast<const A*>(y->a.get()))) return false;
        }
        break;
      case StreamKind::SAnnPop:
        break;
    }
    // The end elements have returned above, so x and y both have a rest here.
    x = raw::restOf(x);
    y = raw::restOf(y);
  }
}

// Lexicographic order over the elements: the first unequal pair decides. Kinds rank by their order
// in StreamKind, so reordering those enumerators changes the result.
template <class A>
std::strong_ordering compare(const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0) {
  raw::StreamRef x = x0.raw(), y = y0.raw();
  for (;;) {
    if (x->kind != y->kind) return x->kind < y->kind ? std::strong_ordering::less : std::strong_ordering::greater;
    std::strong_ordering r = std::strong_ordering::equal;
    switch (x->kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty:
        return std::strong_ordering::equal;
      case StreamKind::SChar:
        r = x->c <=> y->c;
        break;
      case StreamKind::SText:
        // Length ranks before content: a text "b" with n = 1 sorts before "aa" with n = 2.
        r = x->n <=> y->n;
        if (r == 0) r = x->t <=> y->t;  // UTF-8 byte order is code-point order
        break;
      case StreamKind::SLine:
        r = x->n <=> y->n;
        break;
      case StreamKind::SAnnPush:
        // For void annotations r stays equal and the walk goes on to the rests.
        if constexpr (!std::is_void_v<A>)
          r = compareAnn(*static_cast<const A*>(x->a.get()), *static_cast<const A*>(y->a.get()));
        break;
      case StreamKind::SAnnPop:
        break;
    }
    if (r != 0) return r;
    x = raw::restOf(x);
    y = raw::restOf(y);
  }
}

template <class A>
bool operator<(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) < 0;
}

template <class A>
bool operator<=(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) <= 0;
}

template <class A>
bool operator>(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) > 0;
}

template <class A>
bool operator>=(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) >= 0;
}

// Prints nested constructor applications in a loop: each element's rest is its last argument, so
// the closing parentheses all fall at the very end and only need counting. Two breaks with indents
// 0 and 2 before the end give "SLine 0 (SLine 2 SEmpty)" at precedence 0.
template <class A>
void showsPrecStream(int prec, const SimpleDocStream<A>& s0, std::string& out) {
  raw::StreamRef s = s0.raw();
  std::size_t open = 0;
  for (;;) {
    // The two end elements take no arguments, so they are handled before the parenthesis test and
    // stay bare even at precedence 11.
    if (s->kind == StreamKind::SFail || s->kind == StreamKind::SEmpty) {
      out += s->kind == StreamKind::SFail ? "SFail" : "SEmpty";
      break;
    }
    if (prec >= 11) {
      out += '(';
      ++open;
    }
    switch (s->kind) {
      case StreamKind::SChar:
        out += "SChar ";
        platform::showsPrec(11, s->c, out);
        break;
      case StreamKind::SText:
        out += "SText ";
        platform::showsPrec(11, s->n, out);
        out += ' ';
        platform::showLitUtf8(s->t.view(), out);
        break;
      case StreamKind::SLine:
        out += "SLine ";
        platform::showsPrec(11, s->n, out);
        break;
      case StreamKind::SAnnPush:
        out += "SAnnPush ";
        if constexpr (!std::is_void_v<A>) platform::showsPrec(11, *static_cast<const A*>(s->a.get()), out);
        break;
      // Only SAnnPop reaches this: the ends have left the loop and the other kinds have their own
      // cases.
      default:
        out += "SAnnPop";
        break;
    }
    out += ' ';
    // Only the first element uses the caller's precedence; from here on each one is an argument
    // and gets parentheses.
    prec = 11;
    s = raw::restOf(s);
  }
  out.append(open, ')');
}

// Lays the document out with defaultLayoutOptions, so the text depends on that page width.
template <class A>
std::string showDoc(const Doc<A>& d) {
  return renderShowS(layoutPretty(defaultLayoutOptions, d));
}

}  // namespace galleyset::internal

// Both names are constructors without arguments, so the precedence plays no part.
template <>
struct platform::Show<galleyset::internal::FusionDepth> {
  static void showsPrec(int, galleyset::internal::FusionDepth d, std::string& out) {
    out += d == galleyset::internal::FusionDepth::Shallow ? "Shallow" : "Deep";
  }
};
template <>
struct platform::Show<galleyset::internal::PageWidth> {
  static void showsPrec(int prec, const galleyset::internal::PageWidth& p, std::string& out) {
    galleyset::internal::showsPrecPageWidth(prec, p, out);
  }
};
template <>
struct platform::Show<galleyset::internal::LayoutOptions> {
  static void showsPrec(int prec, const galleyset::internal::LayoutOptions& o, std::string& out) {
    galleyset::internal::showsPrecLayoutOptions(prec, o, out);
  }
};
// Works for an annotated stream only if A has a Show form itself, since showsPrecStream prints
// each pushed annotation through it.
template <class A>
struct platform::Show<galleyset::internal::SimpleDocStream<A>> {
  static void showsPrec(int prec, const galleyset::internal::SimpleDocStream<A>& s, std::string& out) {
    galleyset::internal::showsPrecStream(prec, s, out);
  }
};
// A document prints as its layout; the precedence is ignored.
template <class A>
struct platform::Show<galleyset::internal::Doc<A>> {
  static void showsPrec(int, const galleyset::internal::Doc<A>& d, std::string& out) {
    out += galleyset::internal::showDoc(d);
  }
};

#endif  // GALLEYSET_INTERNAL_PRINTING_INL_HPP
