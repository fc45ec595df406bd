// The generic descriptions of streams and documents (their `Rep` and the
// conversions both ways), declared in <Galleyset/Internal.hpp>.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_GENERIC_INL_HPP
#define GALLEYSET_INTERNAL_GENERIC_INL_HPP

namespace galleyset::internal {

// Describes one stream element as a path through nested Eithers whose leaves are tuples of its
// fields. The left half holds SFail, then SEmpty or SChar; the right half holds SText or SLine,
// then SAnnPush or SAnnPop. SLine, for instance, is Right(Left(Right(indentation, rest))). The
// methods from and to must agree on these paths, so a change to Rep has to be made in both.
template <class A>
struct SimpleDocStreamGeneric {
  using Stream = SimpleDocStream<A>;
  template <class L, class R>
  using E = platform::Either<L, R>;
  using Ann = AnnOrNone<A>;
  using First = E<std::tuple<>, E<std::tuple<>, std::tuple<char32_t, Stream>>>;
  using Second = E<E<std::tuple<long long, platform::Text, Stream>, std::tuple<long long, Stream>>,
                   E<std::tuple<Ann, Stream>, std::tuple<Stream>>>;
  using Rep = E<First, Second>;

  static constexpr const char* typeName = "SimpleDocStream";
  static constexpr const char* moduleName = "Galleyset.Internal";
  static constexpr const char* packageName = "galleyset";
  // Listed in the order of Rep's leaves from left to right, so a leaf's position is also its index
  // here.
  static constexpr const char* constructorNames[7] = {"SFail", "SEmpty", "SChar", "SText",
                                                      "SLine", "SAnnPush", "SAnnPop"};

  // Converts the outermost element only: the rest stays a Stream inside the tuple and is not
  // itself turned into a Rep.
  static Rep from(const Stream& s) {
    using F2 = E<std::tuple<>, std::tuple<char32_t, Stream>>;
    using S1 = E<std::tuple<long long, platform::Text, Stream>, std::tuple<long long, Stream>>;
    using S2 = E<std::tuple<Ann, Stream>, std::tuple<Stream>>;
    switch (s.kind()) {
      case StreamKind::SFail:
        return Rep::makeLeft(First::makeLeft({}));
      case StreamKind::SEmpty:
        return Rep::makeLeft(First::makeRight(F2::makeLeft({})));
      case StreamKind::SChar:
        return Rep::makeLeft(First::makeRight(F2::makeRight({s.character(), s.rest()})));
      case StreamKind::SText:
        return Rep::makeRight(Second::makeLeft(S1::makeLeft({s.textLength(), s.text(), s.rest()})));
      case StreamKind::SLine:
        return Rep::makeRight(Second::makeLeft(S1::makeRight({s.indentation(), s.rest()})));
      case StreamKind::SAnnPush:
        // With A void there is no annotation to read, so this return is not compiled and the case
        // breaks out to wrongVariant below.
        if constexpr (!std::is_void_v<A>) return Rep::makeRight(Second::makeRight(S2::makeLeft({s.annotation(), s.rest()})));
        break;
      case StreamKind::SAnnPop:
        return Rep::makeRight(Second::makeRight(S2::makeRight({s.rest()})));
    }
    wrongVariant("a stream of this annotation type");
  }

  // Inverts from by testing one Either per level. Each early return rules out a leaf, so what
  // remains at the end of a branch needs no further test.
  static Stream to(const Rep& r) {
    if (r.isLeft()) {
      const First& f = r.left();
      if (f.isLeft()) return Stream::SFail();
      if (f.right().isLeft()) return Stream::SEmpty();
      const auto& [c, rest] = f.right().right();
      return Stream::SChar(c, rest);
    }
    const Second& sd = r.right();
    if (sd.isLeft()) {
      if (sd.left().isLeft()) {
        const auto& [n, t, rest] = sd.left().left();
        return Stream::SText(n, t, rest);
      }
      const auto& [i, rest] = sd.left().right();
      return Stream::SLine(i, rest);
    }
    if (sd.right().isLeft()) {
      // Rep has an SAnnPush leaf even when A is void, so such a value can be passed in; it then
      // skips this block and ends in wrongVariant.
      if constexpr (!std::is_void_v<A>) {
        const auto& [a, rest] = sd.right().left();
        return Stream::SAnnPush(a, rest);
      }
      wrongVariant("a stream of this annotation type");
    }
    return Stream::SAnnPop(std::get<0>(sd.right().right()));
  }
};

// The same scheme for documents, with 13 leaves split 6 and 7. Several leaves have the same type:
// FlatAlt, Cat and Union all hold a pair of documents, and Column and Nesting both hold a function
// from a number. Only the path tells them apart, so swapping two of them in from or to would still
// compile but change the document.
template <class A>
struct DocGeneric {
  using D = Doc<A>;
  template <class L, class R>
  using E = platform::Either<L, R>;
  using Ann = AnnOrNone<A>;
  using IntF = std::function<D(long long)>;
  using PageF = std::function<D(const PageWidth&)>;
  using P = std::tuple<D, D>;
  // Fail | (Empty | Char), Text | (Line | FlatAlt)
  using A1 = E<std::tuple<>, E<std::tuple<>, std::tuple<char32_t>>>;
  using A2 = E<std::tuple<long long, platform::Text>, E<std::tuple<>, P>>;
  // Cat | (Nest | Union), (Column | WithPageWidth) | (Nesting | Annotated)
  using B1 = E<P, E<std::tuple<long long, D>, P>>;
  using B2 = E<E<std::tuple<IntF>, std::tuple<PageF>>, E<std::tuple<IntF>, std::tuple<Ann, D>>>;
  using Rep = E<E<A1, A2>, E<B1, B2>>;

  static constexpr const char* typeName = "Doc";
  static constexpr const char* moduleName = "Galleyset.Internal";
  static constexpr const char* packageName = "galleyset";
  // Follows the leaves of Rep from left to right, as the paths in from and to do.
  static constexpr const char* constructorNames[13] = {"Fail",   "Empty",         "Char",    "Text",     "Line",
                                                       "FlatAlt", "Cat",          "Nest",    "Union",    "Column",
                                                       "WithPageWidth", "Nesting", "Annotated"};

  // Goes one level deep: child documents are put in the tuples as they are. AL and BL name the
  // left and right halves of Rep, so each return spells its path from the outside in.
  static Rep from(const D& d) {
    using AL = E<A1, A2>;
    using BL = E<B1, B2>;
    switch (d.kind()) {
      case DocKind::Fail:
        return Rep::makeLeft(AL::makeLeft(A1::makeLeft({})));
      case DocKind::Empty:
        return Rep::makeLeft(AL::makeLeft(A1::makeRight(E<std::tuple<>, std::tuple<char32_t>>::makeLeft({}))));
      case DocKind::Char:
        return Rep::makeLeft(
            AL::makeLeft(A1::makeRight(E<std::tuple<>, std::tuple<char32_t>>::makeRight({d.character()}))));
      case DocKind::Text:
        // The length travels beside the text instead of being computed again, and to reads the two
        // by position.
        return Rep::makeLeft(AL::makeRight(A2::makeLeft({d.textLength(), d.text()})));
      case DocKind::Line:
        return Rep::makeLeft(AL::makeRight(A2::makeRight(E<std::tuple<>, P>::makeLeft({}))));
      case DocKind::FlatAlt:
        return Rep::makeLeft(AL::makeRight(A2::makeRight(E<std::tuple<>, P>::makeRight({d.first(), d.second()}))));
      case DocKind::Cat:
        return Rep::makeRight(BL::makeLeft(B1::makeLeft({d.first(), d.second()})));
      case DocKind::Nest:
        return Rep::makeRight(
            BL::makeLeft(B1::makeRight(E<std::tuple<long long, D>, P>::makeLeft({d.nestAmount(), d.body()}))));
      case DocKind::Union:
        return Rep::makeRight(
            BL::makeLeft(B1::makeRight(E<std::tuple<long long, D>, P>::makeRight({d.first(), d.second()}))));
      case DocKind::Column:
        // The document's function is wrapped, not run. The lambda holds its own copy of d, so it
        // can still be called after the caller's d is gone, and each call goes through
        // applyColumn.
        return Rep::makeRight(BL::makeRight(B2::makeLeft(
            E<std::tuple<IntF>, std::tuple<PageF>>::makeLeft({IntF([d](long long c) { return d.applyColumn(c); })}))));
      case DocKind::WithPageWidth:
        return Rep::makeRight(BL::makeRight(B2::makeLeft(E<std::tuple<IntF>, std::tuple<PageF>>::makeRight(
            {PageF([d](const PageWidth& p) { return d.applyPageWidth(p); })}))));
      case DocKind::Nesting:
        // Has the same function type as Column's leaf, but its argument is the nesting level and
        // its path runs through B2's right side.
        return Rep::makeRight(BL::makeRight(B2::makeRight(E<std::tuple<IntF>, std::tuple<Ann, D>>::makeLeft(
            {IntF([d](long long i) { return d.applyNesting(i); })}))));
      case DocKind::Annotated:
        // An Annotated node has no annotation to hand over when A is void, so that case is left to
        // wrongVariant after the switch.
        if constexpr (!std::is_void_v<A>)
          return Rep::makeRight(BL::makeRight(
              B2::makeRight(E<std::tuple<IntF>, std::tuple<Ann, D>>::makeRight({d.annotation(), d.body()}))));
        break;
    }
    wrongVariant("a document of this annotation type");
  }

  // Walks down the Eithers and rebuilds the node from the leaf's fields. A document made from a
  // Column, WithPageWidth or Nesting leaf that came out of from calls back into the original
  // document through the stored function.
  static D to(const Rep& r) {
    if (r.isLeft()) {
      const auto& al = r.left();
      if (al.isLeft()) {
        const A1& a1 = al.left();
        if (a1.isLeft()) return D::Fail();
        if (a1.right().isLeft()) return D::Empty();
        return D::Char(std::get<0>(a1.right().right()));
      }
      const A2& a2 = al.right();
      if (a2.isLeft()) return D::Text(std::get<0>(a2.left()), std::get<1>(a2.left()));
      if (a2.right().isLeft()) return D::Line();
      // Keeps the order of the pair, which from filled with first() and then second(); the two are
      // not interchangeable.
      return D::FlatAlt(std::get<0>(a2.right().right()), std::get<1>(a2.right().right()));
    }
    const auto& bl = r.right();
    if (bl.isLeft()) {
      const B1& b1 = bl.left();
      // Cat is told from Union below by its path alone, since both leaves are pairs of documents.
      if (b1.isLeft()) return D::Cat(std::get<0>(b1.left()), std::get<1>(b1.left()));
      if (b1.right().isLeft()) return D::Nest(std::get<0>(b1.right().left()), std::get<1>(b1.right().left()));
      return D::Union(std::get<0>(b1.right().right()), std::get<1>(b1.right().right()));
    }
    const B2& b2 = bl.right();
    if (b2.isLeft()) {
      // Column is the left leaf here and Nesting the left leaf of the other side, matching the
      // paths that from builds.
      if (b2.left().isLeft()) return D::Column(std::get<0>(b2.left().left()));
      return D::WithPageWidth(std::get<0>(b2.left().right()));
    }
    if (b2.right().isLeft()) return D::Nesting(std::get<0>(b2.right().left()));
    // Annotated is the last leaf left. The else branch is needed because with A void there is no
    // annotation to build it from, though Rep still has the leaf.
    if constexpr (!std::is_void_v<A>) {
      return D::Annotated(std::get<0>(b2.right().right()), std::get<1>(b2.right().right()));
    } else {
      wrongVariant("a document of this annotation type");
    }
  }
};

// Deduces A from the argument, so callers need not name the description type; the overload for Doc
// below is chosen the same way.
template <class A>
typename SimpleDocStreamGeneric<A>::Rep from(const SimpleDocStream<A>& s) {
  return SimpleDocStreamGeneric<A>::from(s);
}

template <class A>
typename DocGeneric<A>::Rep from(const Doc<A>& d) {
  return DocGeneric<A>::from(d);
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_GENERIC_INL_HPP
