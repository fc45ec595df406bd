/*
 * Builds new containers out of the tags F and G in three layers: plain structs that own the data,
 * empty tags that stand for those structs with the element type left open, and structs of static
 * functions that walk them. TagOf leads from a concrete container back to its tag, and the
 * specialisations stamped out near the end lead from the tag to the static functions. Those
 * functions take a value apart, hand its pieces to the interfaces of F and G, and wrap the results
 * again, so nested combinators resolve at compile time. The indexed variants do the same while
 * rewriting each inner position into the combined one. The traversals also fix the order in which
 * effects are combined.
 */
#pragma once
// Containers built from containers, with their tags and interfaces (see
// <platform/functional/functor.hpp>). F and G are tags.
//
//   Compose<F, G, A>            F of G of A (field getCompose); positions are
//                               pairs (outer position, inner position)
//   functor::Sum<F, G, A>       an F of A (InL) or a G of A (InR); positions
//                               Either<F's, G's>
//   functor::Product<F, G, A>   an F of A and a G of A (Pair); positions
//                               Either<F's, G's>, the first's before the second's
//   functor::These1<F, G, A>    an F of A (This1), a G of A (That1) or both
//                               (These1); positions as Product's
//   Reverse<F, A>               F of A walked from the last element to the
//                               first: folds and effects run backwards, results
//                               keep their places and positions
//   IdentityT<F, A>, Backwards<F, A>
//                               F of A unchanged (Backwards is the container
//                               whose effects, as an effect, run backwards:
//                               BackwardsEffect<E> of <platform/functional/effect.hpp>)
//   ZipList<A>                  a list whose pairing is by position
//
// Printed forms: "Compose x", "InL x", "InR x", "Pair x y", "This1 x",
// "That1 y", "These1 x y", "Reverse x",
// "IdentityT x", "Backwards x", "ZipList {getZipList = [..]}".

#include <platform/core/error.hpp>
#include <platform/functional/functor.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// The nesting is kept as it is, not flattened: with sequences numbered from 0 for both F and G,
// [[a, b], [c]] has the positions (0,0), (0,1) and (1,0).
template <class F, class G, class A>
struct Compose {
  Apply<F, Apply<G, A>> getCompose;
  // A defaulted comparison is deleted, not an error, when the field's type has no ==, so the
  // container can still be used with elements that cannot be compared.
  friend bool operator==(const Compose&, const Compose&) = default;
};

namespace functor {
// Exactly one side is stored, and the variant's index records which: 0 for InL, 1 for InR.
template <class F, class G, class A>
struct Sum {
  std::variant<Apply<F, A>, Apply<G, A>> value;
  // The side is chosen by number, not by type: when F and G are the same tag both alternatives
  // have the same type, and a choice by type would not compile.
  static Sum inL(Apply<F, A> x) { return {decltype(value)(std::in_place_index<0>, std::move(x))}; }
  static Sum inR(Apply<G, A> x) { return {decltype(value)(std::in_place_index<1>, std::move(x))}; }
  bool isInL() const noexcept { return value.index() == 0; }
  // Precondition: isInL(). On the other side std::get throws std::bad_variant_access. The
  // reference points into this Sum and lives no longer than it does; right() mirrors this.
  const Apply<F, A>& left() const { return std::get<0>(value); }
  const Apply<G, A>& right() const { return std::get<1>(value); }
  friend bool operator==(const Sum&, const Sum&) = default;
};
// An aggregate, so the order of the two fields matters: the interfaces below build it with braces
// as {first, second}.
template <class F, class G, class A>
struct Product {
  Apply<F, A> first;
  Apply<G, A> second;
  friend bool operator==(const Product&, const Product&) = default;
};
// One or both: This1 (an F of A), That1 (a G of A) or These1 (both), in
// constructor order.
template <class F, class G, class A>
struct These1 {
  // The index is the constructor, and the tests below compare against 0, 1 and 2 directly, so the
  // alternatives cannot be reordered without changing those tests.
  std::variant<Apply<F, A>, Apply<G, A>, std::pair<Apply<F, A>, Apply<G, A>>> value;
  static These1 makeThis1(Apply<F, A> x) { return {decltype(value)(std::in_place_index<0>, std::move(x))}; }
  static These1 makeThat1(Apply<G, A> y) { return {decltype(value)(std::in_place_index<1>, std::move(y))}; }
  // The two arguments after the index go to the constructor of std::pair, which moves both
  // containers into place.
  static These1 makeThese1(Apply<F, A> x, Apply<G, A> y) {
    return {decltype(value)(std::in_place_index<2>, std::move(x), std::move(y))};
  }
  bool isThis1() const noexcept { return value.index() == 0; }
  bool isThat1() const noexcept { return value.index() == 1; }
  bool isThese1() const noexcept { return value.index() == 2; }
  // Index 0 and index 2 both carry an F side, so one comparison with 1 covers This1 and These1.
  // hasThat() works the same way against 0.
  bool hasThis() const noexcept { return value.index() != 1; }  // This1 or These1
  bool hasThat() const noexcept { return value.index() != 0; }  // That1 or These1
  // The F side (raises platform::Error on That1) and the G side (on This1).
  const Apply<F, A>& thisValue() const {
    // The F side lies in a different place for each constructor: alternative 0 itself, or the
    // first half of the pair in alternative 2. Whichever it is, the caller gets a reference into
    // this object, not a copy.
    if (isThis1()) return std::get<0>(value);
    if (isThese1()) return std::get<2>(value).first;
    throw Error("These1.thisValue: That1");
  }
  const Apply<G, A>& thatValue() const {
    if (isThat1()) return std::get<1>(value);
    if (isThese1()) return std::get<2>(value).second;
    throw Error("These1.thatValue: This1");
  }
  friend bool operator==(const These1&, const These1&) = default;
};
}  // namespace functor

// The field keeps F's own order and nothing is rearranged in storage. Only the walks in
// ReverseInterfaces and ReverseWithIndex go backwards, and == compares the stored order.
template <class F, class A>
struct Reverse {
  Apply<F, A> getReverse;
  friend bool operator==(const Reverse&, const Reverse&) = default;
};
template <class F, class A>
struct IdentityT {
  Apply<F, A> runIdentityT;
  friend bool operator==(const IdentityT&, const IdentityT&) = default;
};
// Walking or traversing this wrapper goes in F's own order, just as for IdentityT; both take their
// functions from WrapperInterfaces and differ there only in which field is read.
template <class F, class A>
struct Backwards {
  Apply<F, A> forwards;
  friend bool operator==(const Backwards&, const Backwards&) = default;
};

template <class A>
struct ZipList {
  std::vector<A> getZipList;
  // Has to be spelled out, because declaring the constructor below suppresses the implicit default
  // one.
  ZipList() = default;
  // Explicit, so that a plain vector does not turn into a ZipList, with its different pairing, by
  // a silent conversion.
  explicit ZipList(std::vector<A> xs) : getZipList(std::move(xs)) {}
  // Both ends come from const members, so a range-for sees const elements; changing one means
  // going through getZipList.
  auto begin() const { return getZipList.begin(); }
  auto end() const { return getZipList.end(); }
  std::size_t size() const noexcept { return getZipList.size(); }
  friend bool operator==(const ZipList&, const ZipList&) = default;
};

// ---- tags -------------------------------------------------------------------------------

template <class F, class G>
struct ComposeTag {
  // Turns the tag back into a container once A is known. The tag is a complete type without A,
  // which is what lets it be passed as the F or G of another combinator.
  template <class A>
  using apply = Compose<F, G, A>;
};
template <class F, class G>
struct SumTag {
  template <class A>
  using apply = functor::Sum<F, G, A>;
};
template <class F, class G>
struct ProductTag {
  template <class A>
  using apply = functor::Product<F, G, A>;
};
template <class F, class G>
struct These1Tag {
  template <class A>
  using apply = functor::These1<F, G, A>;
};
template <class F>
struct ReverseTag {
  template <class A>
  using apply = Reverse<F, A>;
};
template <class F>
struct IdentityTTag {
  template <class A>
  using apply = IdentityT<F, A>;
};
template <class F>
struct BackwardsTag {
  template <class A>
  using apply = Backwards<F, A>;
};
struct ZipListTag {
  template <class A>
  using apply = ZipList<A>;
};

// The inverse of the tag's apply: from Compose<F, G, A> it recovers ComposeTag<F, G> and A, and
// applying the one to the other gives the same type again. Each container below needs its own
// specialisation, since F and G cannot be deduced from the field's type.
template <class F, class G, class A>
struct TagOf<Compose<F, G, A>> {
  using type = ComposeTag<F, G>;
  using arg = A;
};
template <class F, class G, class A>
struct TagOf<functor::Sum<F, G, A>> {
  using type = SumTag<F, G>;
  using arg = A;
};
template <class F, class G, class A>
struct TagOf<functor::Product<F, G, A>> {
  using type = ProductTag<F, G>;
  using arg = A;
};
template <class F, class G, class A>
struct TagOf<functor::These1<F, G, A>> {
  using type = These1Tag<F, G>;
  using arg = A;
};
template <class F, class A>
struct TagOf<Reverse<F, A>> {
  using type = ReverseTag<F>;
  using arg = A;
};
template <class F, class A>
struct TagOf<IdentityT<F, A>> {
  using type = IdentityTTag<F>;
  using arg = A;
};
template <class F, class A>
struct TagOf<Backwards<F, A>> {
  using type = BackwardsTag<F>;
  using arg = A;
};
template <class A>
struct TagOf<ZipList<A>> {
  using type = ZipListTag;
  using arg = A;
};

// ---- Compose ------------------------------------------------------------------------------

template <class F, class G>
struct ComposeInterfaces {
  using Index = std::pair<IndexOf<F>, IndexOf<G>>;

  // Goes through the outer container and, for each inner one, through its elements, so all of one
  // inner container is seen before the next begins.
  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // h is handed on as an lvalue and not forwarded, because it is called again for every inner
    // container and must not be moved from on the first.
    detail::forEach<F>(x.getCompose, [&](const auto& inner) { detail::forEach<G>(inner, h); });
  }
  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    FoldableWithIndex<F>::iforEach(x.getCompose, [&](const auto& i, const auto& inner) {
      // The outer position i is captured from the enclosing walk and paired with the inner j, so
      // the third element of the second inner sequence arrives as (1, 2) when both count from 0.
      FoldableWithIndex<G>::iforEach(inner, [&](const auto& j, const auto& a) { h(Index(i, j), a); });
    });
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    // The outer map's function returns a whole mapped G, so out is already an F of G of B and only
    // needs wrapping.
    auto out = Functor<F>::fmap([&](const auto& inner) { return Functor<G>::fmap(h, inner); }, x.getCompose);
    // The new element type is worked out from h called as an lvalue on a const element, then
    // decayed: an h returning const std::string& gives a container of std::string, not of
    // references.
    return Compose<F, G, std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>>{std::move(out)};
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    // The same nesting as iforEach, but h's results are kept, and h receives the joined (i, j) as
    // one Index.
    auto out = FunctorWithIndex<F>::imap(
        [&](const auto& i, const auto& inner) {
          return FunctorWithIndex<G>::imap([&](const auto& j, const auto& a) { return h(Index(i, j), a); }, inner);
        },
        x.getCompose);
    return Compose<F, G, std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>>{std::move(out)};
  }
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const TagArg<X>&>>;
    // The inner traversal gives an effect holding a G of B, and the outer one combines those into
    // a single effect holding an F of G of B. Effects therefore follow the outer order, and the
    // inner order within each outer element.
    auto m = Traversable<F>::template traverseIn<E>(
        [&](const auto& inner) { return Traversable<G>::template traverseIn<E>(h, inner); }, x.getCompose);
    // The wrapping happens inside the effect. The lambda captures nothing, so it does not depend
    // on x or h being alive when it is applied.
    return Effect<E>::map([](auto&& out) { return Compose<F, G, B>{std::move(out)}; }, std::move(m));
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    auto m = TraversableWithIndex<F>::template itraverseIn<E>(
        [&](const auto& i, const auto& inner) {
          // h returns an effect here, not a plain value; the inner traversal joins the effects of
          // one G before the outer traversal joins the results.
          return TraversableWithIndex<G>::template itraverseIn<E>(
              [&](const auto& j, const auto& a) { return h(Index(i, j), a); }, inner);
        },
        x.getCompose);
    return Effect<E>::map([](auto&& out) { return Compose<F, G, B>{std::move(out)}; }, std::move(m));
  }
};

// ---- Sum and Product ------------------------------------------------------------------------

template <class F, class G>
struct SumInterfaces {
  template <class A>
  using Out = functor::Sum<F, G, A>;

  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // Only the side that is held is visited; reading the other would throw.
    if (x.isInL())
      detail::forEach<F>(x.left(), h);
    else
      detail::forEach<G>(x.right(), h);
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>;
    // Both arms have the type Out<B> although they wrap different containers, which is what allows
    // the conditional expression. The side is kept: an InL stays an InL.
    return x.isInL() ? Out<B>::inL(Functor<F>::fmap(h, x.left())) : Out<B>::inR(Functor<G>::fmap(h, x.right()));
  }
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const TagArg<X>&>>;
    // Each branch maps into Out<B> before returning, so that both return statements give the same
    // type, as the deduced return type requires.
    if (x.isInL())
      return Effect<E>::map([](auto&& y) { return Out<B>::inL(std::move(y)); },
                            Traversable<F>::template traverseIn<E>(h, x.left()));
    return Effect<E>::map([](auto&& y) { return Out<B>::inR(std::move(y)); },
                          Traversable<G>::template traverseIn<E>(h, x.right()));
  }
};
// IndexOf is named only in this derived struct. The plain base does not mention positions, so
// mapping and folding a Sum ask nothing of F and G on that account. ProductWithIndex and
// These1WithIndex are split off for the same reason.
template <class F, class G>
struct SumWithIndex : SumInterfaces<F, G> {
  using Index = Either<IndexOf<F>, IndexOf<G>>;
  template <class A>
  using Out = functor::Sum<F, G, A>;

  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    // The side is recorded in the position as well: position 0 of an InL is reported as Left 0,
    // and position 0 of an InR as Right 0.
    if (x.isInL())
      FoldableWithIndex<F>::iforEach(x.left(), [&](const auto& i, const auto& a) { h(Index::makeLeft(i), a); });
    else
      FoldableWithIndex<G>::iforEach(x.right(), [&](const auto& j, const auto& a) { h(Index::makeRight(j), a); });
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    // h sees the wrapped position, while the inner imap still works with F's or G's own; the
    // lambda between them does the conversion.
    if (x.isInL())
      return Out<B>::inL(
          FunctorWithIndex<F>::imap([&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); }, x.left()));
    return Out<B>::inR(
        FunctorWithIndex<G>::imap([&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); }, x.right()));
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    if (x.isInL())
      return Effect<E>::map([](auto&& y) { return Out<B>::inL(std::move(y)); },
                            TraversableWithIndex<F>::template itraverseIn<E>(
                                [&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); }, x.left()));
    return Effect<E>::map([](auto&& y) { return Out<B>::inR(std::move(y)); },
                          TraversableWithIndex<G>::template itraverseIn<E>(
                              [&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); }, x.right()));
  }
};

template <class F, class G>
struct ProductInterfaces {
  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // These two lines set the fold order: a Pair of [1, 2] and [3] is seen as 1, 2, 3.
    detail::forEach<F>(x.first, h);
    detail::forEach<G>(x.second, h);
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>;
    // Braces evaluate their initialisers from left to right, so h runs on the first container
    // before the second. Parentheses of an ordinary function call would not promise that order.
    return functor::Product<F, G, B>{Functor<F>::fmap(h, x.first), Functor<G>::fmap(h, x.second)};
  }
  // The first's effects, then the second's.
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const TagArg<X>&>>;
    // The first traversal is passed as a value and the second as a callable, so the second is
    // started by liftA2 and not before it. With both as plain arguments, C++ would leave open
    // which was evaluated first.
    return Effect<E>::liftA2(
        [](auto&& a, auto&& b) { return functor::Product<F, G, B>{std::move(a), std::move(b)}; },
        Traversable<F>::template traverseIn<E>(h, x.first),
        [&] { return Traversable<G>::template traverseIn<E>(h, x.second); });
  }
};
template <class F, class G>
struct ProductWithIndex : ProductInterfaces<F, G> {
  using Index = Either<IndexOf<F>, IndexOf<G>>;

  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    // Left and Right keep the two halves apart where their own positions coincide: with [a] and
    // [b] counted from 0, h gets (Left 0, a) and then (Right 0, b).
    FoldableWithIndex<F>::iforEach(x.first, [&](const auto& i, const auto& a) { h(Index::makeLeft(i), a); });
    FoldableWithIndex<G>::iforEach(x.second, [&](const auto& j, const auto& a) { h(Index::makeRight(j), a); });
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    // As in fmap, the braces guarantee that h sees the first container's elements before the
    // second's.
    return functor::Product<F, G, B>{
        FunctorWithIndex<F>::imap([&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); }, x.first),
        FunctorWithIndex<G>::imap([&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); }, x.second)};
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    return Effect<E>::liftA2(
        [](auto&& a, auto&& b) { return functor::Product<F, G, B>{std::move(a), std::move(b)}; },
        TraversableWithIndex<F>::template itraverseIn<E>(
            [&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); }, x.first),
        [&] {
          // Called from inside liftA2, so x and h, both captured by reference, must still be alive
          // at that point.
          return TraversableWithIndex<G>::template itraverseIn<E>(
              [&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); }, x.second);
        });
  }
};

// The sides of a These1 in order: the F side, then the G side.
template <class F, class G>
struct These1Interfaces {
  template <class A>
  using Out = functor::These1<F, G, A>;

  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // The two tests are independent, not an if and else: a These1 passes both and is walked on
    // both sides. They also guard the accessors, which throw when their side is absent.
    if (x.hasThis()) detail::forEach<F>(x.thisValue(), h);
    if (x.hasThat()) detail::forEach<G>(x.thatValue(), h);
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>;
    if (x.isThis1()) return Out<B>::makeThis1(Functor<F>::fmap(h, x.thisValue()));
    if (x.isThat1()) return Out<B>::makeThat1(Functor<G>::fmap(h, x.thatValue()));
    // The F side is mapped into a variable first because both results go to an ordinary function
    // call, whose arguments may be evaluated in any order. Written inline, h could run on the G
    // side first.
    auto l = Functor<F>::fmap(h, x.thisValue());
    return Out<B>::makeThese1(std::move(l), Functor<G>::fmap(h, x.thatValue()));
  }
  // The F side's effects, then the G side's.
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const TagArg<X>&>>;
    // With a single side there is nothing to combine, so a map is enough; only the case with both
    // sides needs liftA2.
    if (x.isThis1())
      return Effect<E>::map([](auto&& y) { return Out<B>::makeThis1(std::move(y)); },
                            Traversable<F>::template traverseIn<E>(h, x.thisValue()));
    if (x.isThat1())
      return Effect<E>::map([](auto&& y) { return Out<B>::makeThat1(std::move(y)); },
                            Traversable<G>::template traverseIn<E>(h, x.thatValue()));
    // The G side is again passed uncalled, which keeps its traversal behind that of the F side.
    return Effect<E>::liftA2([](auto&& a, auto&& b) { return Out<B>::makeThese1(std::move(a), std::move(b)); },
                             Traversable<F>::template traverseIn<E>(h, x.thisValue()),
                             [&] { return Traversable<G>::template traverseIn<E>(h, x.thatValue()); });
  }
};
template <class F, class G>
struct These1WithIndex : These1Interfaces<F, G> {
  using Index = Either<IndexOf<F>, IndexOf<G>>;
  template <class A>
  using Out = functor::These1<F, G, A>;

  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    // Positions are wrapped by side even when only one side is present, so a That1 reports Right
    // positions and no Left ones.
    if (x.hasThis())
      FoldableWithIndex<F>::iforEach(x.thisValue(), [&](const auto& i, const auto& a) { h(Index::makeLeft(i), a); });
    if (x.hasThat())
      FoldableWithIndex<G>::iforEach(x.thatValue(), [&](const auto& j, const auto& a) { h(Index::makeRight(j), a); });
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    // left and right are lambdas and not values because thisValue() throws on That1 and
    // thatValue() on This1; each may be called only in a branch that knows its side is there.
    const auto left = [&] {
      return FunctorWithIndex<F>::imap([&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); },
                                       x.thisValue());
    };
    const auto right = [&] {
      return FunctorWithIndex<G>::imap([&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); },
                                       x.thatValue());
    };
    if (x.isThis1()) return Out<B>::makeThis1(left());
    if (x.isThat1()) return Out<B>::makeThat1(right());
    // Named first for the same reason as in fmap: it pins the F side's calls to h ahead of the G
    // side's.
    auto l = left();
    return Out<B>::makeThese1(std::move(l), right());
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    // Delayed for the same reason as in imap. Here the delay has a second use: right can be given
    // to liftA2 as it stands, while left is called on the spot.
    const auto left = [&] {
      return TraversableWithIndex<F>::template itraverseIn<E>(
          [&](const auto& i, const auto& a) { return h(Index::makeLeft(i), a); }, x.thisValue());
    };
    const auto right = [&] {
      return TraversableWithIndex<G>::template itraverseIn<E>(
          [&](const auto& j, const auto& a) { return h(Index::makeRight(j), a); }, x.thatValue());
    };
    if (x.isThis1()) return Effect<E>::map([](auto&& y) { return Out<B>::makeThis1(std::move(y)); }, left());
    if (x.isThat1()) return Effect<E>::map([](auto&& y) { return Out<B>::makeThat1(std::move(y)); }, right());
    return Effect<E>::liftA2([](auto&& a, auto&& b) { return Out<B>::makeThese1(std::move(a), std::move(b)); },
                             left(), right);
  }
};

// ---- Reverse ----------------------------------------------------------------------------------

namespace detail {
// The container of F shaped as x holding rs in x's order.
template <class F, class X, class B>
auto refill(const X& x, std::vector<B>&& rs) {
  // Counts the elements visited so far. The traversal ignores the old elements and moves rs[k]
  // into the k-th place, so rs must hold at least as many values as x has elements, in the order
  // in which Traversable<F> visits them. For x = [a, b, c] and rs = [10, 20, 30] the result is
  // [10, 20, 30].
  std::size_t k = 0;
  // Identity is the effect that does nothing but carry a value, which turns a traversal into a
  // plain map with a fixed visiting order; .value then takes the container out.
  return Traversable<F>::template traverseIn<IdentityEffect>(
             [&](const auto&) { return Identity<B>{std::move(rs[k++])}; }, x)
      .value;
}
}  // namespace detail

template <class F>
struct ReverseInterfaces {
  template <class A>
  using Out = Reverse<F, A>;

  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // F is only asked for a forward walk, so the addresses of the elements are collected first and
    // then read from the back. They point into x, which must stay unchanged meanwhile.
    auto ps = detail::pointers<F>(x.getReverse);
    // k runs from size down to 1 and the element is k - 1, so the unsigned counter does not wrap
    // below zero, and an empty container runs no step.
    for (std::size_t k = ps.size(); k > 0; --k) h(*ps[k - 1]);
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>;
    // Mapping is left to F, in F's own order: results keep their places, so the direction shows
    // only in the order of the calls to h.
    return Out<B>{Functor<F>::fmap(h, x.getReverse)};
  }
  // h on the last element first; each result stays at its element's place.
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using A = TagArg<X>;
    using B = EffectValue<std::invoke_result_t<H&, const A&>>;
    auto ps = detail::pointers<F>(x.getReverse);
    const std::size_t n = ps.size();
    // Step k handles element n - 1 - k: for n = 3 the steps take elements 2, 1 and 0, and the
    // collected results are [r2, r1, r0].
    auto m = sequenceStepsIn<E, B>(n, [&](std::size_t k) { return h(*ps[n - 1 - k]); });
    // The lambda holds its own copy of the container, as the shape to refill, so rebuilding does
    // not rely on x still being there when the effect delivers its results.
    return Effect<E>::map(
        [inner = x.getReverse](std::vector<B>&& rs) {
          // Brings the results back to the order of the elements, [r0, r1, r2] in the example
          // above, because refill fills the places from the front. Without it the values would end
          // up mirrored.
          std::reverse(rs.begin(), rs.end());
          return Out<B>{detail::refill<F>(inner, std::move(rs))};
        },
        std::move(m));
  }
};
// Positions are F's own and are not renumbered from the back, so an element has the same position
// with or without the Reverse.
template <class F>
struct ReverseWithIndex : ReverseInterfaces<F> {
  using Index = IndexOf<F>;
  template <class A>
  using Out = Reverse<F, A>;

  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    // Entries pair each position with a pointer to its element. For [a, b, c] counted from 0, h
    // gets (2, c), (1, b), (0, a).
    auto es = detail::entries<F>(x.getReverse);
    for (std::size_t k = es.size(); k > 0; --k) h(es[k - 1].index, *es[k - 1].elem);
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    return Out<B>{FunctorWithIndex<F>::imap(h, x.getReverse)};
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    auto es = detail::entries<F>(x.getReverse);
    const std::size_t n = es.size();
    // The same mirrored step as in traverseIn, with position and element read from the same entry
    // so that they stay matched.
    auto m = sequenceStepsIn<E, B>(n, [&](std::size_t k) { return h(es[n - 1 - k].index, *es[n - 1 - k].elem); });
    return Effect<E>::map(
        [inner = x.getReverse](std::vector<B>&& rs) {
          // Needed as in traverseIn: the results arrive last element first, while refill expects
          // them first element first.
          std::reverse(rs.begin(), rs.end());
          return Out<B>{detail::refill<F>(inner, std::move(rs))};
        },
        std::move(m));
  }
};

// ---- pass-through wrappers ---------------------------------------------------------------------

// W<F, A> holding an F of A in its one field, reached by Field.
template <class F, template <class, class> class W, class Field>
struct WrapperInterfaces {
  using Index = IndexOf<F>;

  template <class X, class H>
  static void forEach(const X& x, H&& h) {
    // Field::get is the only thing that depends on the wrapper; the walk itself is F's, with h
    // passed through unchanged.
    detail::forEach<F>(Field::get(x), h);
  }
  template <class X, class H>
  static void iforEach(const X& x, H&& h) {
    // Since Index is IndexOf<F>, positions need no rewriting here, unlike in the two-sided
    // containers.
    FoldableWithIndex<F>::iforEach(Field::get(x), h);
  }
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const TagArg<X>&>>;
    // The wrapper must be named again as W<F, B>, because h may change the element type.
    return W<F, B>{Functor<F>::fmap(h, Field::get(x))};
  }
  template <class H, class X>
  static auto imap(H&& h, const X& x) {
    using B = std::decay_t<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    return W<F, B>{FunctorWithIndex<F>::imap(h, Field::get(x))};
  }
  template <class E, class H, class X>
  static auto traverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const TagArg<X>&>>;
    // F's traversal settles the order of the effects; the wrapper is put back inside the effect
    // and adds none of its own.
    return Effect<E>::map([](auto&& y) { return W<F, B>{std::move(y)}; },
                          Traversable<F>::template traverseIn<E>(h, Field::get(x)));
  }
  template <class E, class H, class X>
  static auto itraverseIn(H&& h, const X& x) {
    using B = EffectValue<std::invoke_result_t<H&, const Index&, const TagArg<X>&>>;
    return Effect<E>::map([](auto&& y) { return W<F, B>{std::move(y)}; },
                          TraversableWithIndex<F>::template itraverseIn<E>(h, Field::get(x)));
  }
};

namespace detail {
// Tells WrapperInterfaces which field to read, as a type, since the two wrappers name their fields
// differently. It returns a reference, so reading the field does not copy the container.
struct RunIdentityT {
  template <class X>
  static const auto& get(const X& x) {
    return x.runIdentityT;
  }
};
struct Forwards {
  template <class X>
  static const auto& get(const X& x) {
    return x.forwards;
  }
};
}  // namespace detail

// Writes the six interface specialisations for one tag, all inheriting their static functions.
// PLAIN serves the three without positions and INDEXED the three with them; the two may be the
// same struct. A new combinator needs one use of this macro, after its interface structs.
#define PLATFORM_COMBINATOR_INTERFACES_(PARAMS, TAG, PLAIN, INDEXED) \
  template <PARAMS>                                                 \
  struct Functor<TAG> : PLAIN {};                                   \
  template <PARAMS>                                                 \
  struct Foldable<TAG> : PLAIN {};                                  \
  template <PARAMS>                                                 \
  struct Traversable<TAG> : PLAIN {};                               \
  template <PARAMS>                                                 \
  struct FunctorWithIndex<TAG> : INDEXED {};                        \
  template <PARAMS>                                                 \
  struct FoldableWithIndex<TAG> : INDEXED {};                       \
  template <PARAMS>                                                 \
  struct TraversableWithIndex<TAG> : INDEXED {};

// The preprocessor does not treat angle brackets as grouping, so a bare comma inside ComposeTag<F,
// G> would split the argument: the first use below would pass eight arguments where the macro
// takes four. This name turns into a comma only after the arguments have been separated.
#define PLATFORM_COMMA_ ,
// Compose passes one struct twice because ComposeInterfaces holds both the plain and the indexed
// functions; so do the wrappers further down, while the others pass a separate indexed struct.
PLATFORM_COMBINATOR_INTERFACES_(class F PLATFORM_COMMA_ class G, ComposeTag<F PLATFORM_COMMA_ G>,
                                ComposeInterfaces<F PLATFORM_COMMA_ G>, ComposeInterfaces<F PLATFORM_COMMA_ G>)
PLATFORM_COMBINATOR_INTERFACES_(class F PLATFORM_COMMA_ class G, SumTag<F PLATFORM_COMMA_ G>,
                                SumInterfaces<F PLATFORM_COMMA_ G>, SumWithIndex<F PLATFORM_COMMA_ G>)
PLATFORM_COMBINATOR_INTERFACES_(class F PLATFORM_COMMA_ class G, ProductTag<F PLATFORM_COMMA_ G>,
                                ProductInterfaces<F PLATFORM_COMMA_ G>, ProductWithIndex<F PLATFORM_COMMA_ G>)
PLATFORM_COMBINATOR_INTERFACES_(class F PLATFORM_COMMA_ class G, These1Tag<F PLATFORM_COMMA_ G>,
                                These1Interfaces<F PLATFORM_COMMA_ G>, These1WithIndex<F PLATFORM_COMMA_ G>)
PLATFORM_COMBINATOR_INTERFACES_(class F, ReverseTag<F>, ReverseInterfaces<F>, ReverseWithIndex<F>)
PLATFORM_COMBINATOR_INTERFACES_(class F, IdentityTTag<F>,
                                WrapperInterfaces<F PLATFORM_COMMA_ IdentityT PLATFORM_COMMA_ detail::RunIdentityT>,
                                WrapperInterfaces<F PLATFORM_COMMA_ IdentityT PLATFORM_COMMA_ detail::RunIdentityT>)
PLATFORM_COMBINATOR_INTERFACES_(class F, BackwardsTag<F>,
                                WrapperInterfaces<F PLATFORM_COMMA_ Backwards PLATFORM_COMMA_ detail::Forwards>,
                                WrapperInterfaces<F PLATFORM_COMMA_ Backwards PLATFORM_COMMA_ detail::Forwards>)
#undef PLATFORM_COMMA_
#undef PLATFORM_COMBINATOR_INTERFACES_

// ZipList: a sequence; zipping pairs by position.
PLATFORM_ALL_INTERFACES(ZipListTag, SequenceInterfaces<ZipListTag>)

// ---- printed forms -------------------------------------------------------------------------------

template <class F, class G, class A>
struct Show<Compose<F, G, A>> {
  // The content is printed through its own Show, so nested combinators print recursively, and the
  // text is written to out, not returned.
  static void showsPrec(int prec, const Compose<F, G, A>& x, std::string& out) {
    ShowCon("Compose", prec, out).arg(x.getCompose).done();
  }
};
template <class F, class G, class A>
struct Show<functor::Sum<F, G, A>> {
  static void showsPrec(int prec, const functor::Sum<F, G, A>& x, std::string& out) {
    // The test also protects the accessor: left() may only be read on an InL.
    if (x.isInL())
      ShowCon("InL", prec, out).arg(x.left()).done();
    else
      ShowCon("InR", prec, out).arg(x.right()).done();
  }
};
template <class F, class G, class A>
struct Show<functor::Product<F, G, A>> {
  static void showsPrec(int prec, const functor::Product<F, G, A>& x, std::string& out) {
    ShowCon("Pair", prec, out).arg(x.first).arg(x.second).done();
  }
};
template <class F, class G, class A>
struct Show<functor::These1<F, G, A>> {
  static void showsPrec(int prec, const functor::These1<F, G, A>& x, std::string& out) {
    // The two single cases come first, so the last branch can read both sides without either
    // accessor throwing.
    if (x.isThis1())
      ShowCon("This1", prec, out).arg(x.thisValue()).done();
    else if (x.isThat1())
      ShowCon("That1", prec, out).arg(x.thatValue()).done();
    else
      ShowCon("These1", prec, out).arg(x.thisValue()).arg(x.thatValue()).done();
  }
};
template <class F, class A>
struct Show<Reverse<F, A>> {
  static void showsPrec(int prec, const Reverse<F, A>& x, std::string& out) {
    // Prints the field as stored, not in walking order: a Reverse of [1, 2, 3] shows its list as
    // 1, 2, 3 even though folds start at 3.
    ShowCon("Reverse", prec, out).arg(x.getReverse).done();
  }
};
template <class F, class A>
struct Show<IdentityT<F, A>> {
  static void showsPrec(int prec, const IdentityT<F, A>& x, std::string& out) {
    ShowCon("IdentityT", prec, out).arg(x.runIdentityT).done();
  }
};
template <class F, class A>
struct Show<Backwards<F, A>> {
  static void showsPrec(int prec, const Backwards<F, A>& x, std::string& out) {
    ShowCon("Backwards", prec, out).arg(x.forwards).done();
  }
};
template <class A>
struct Show<ZipList<A>> {
  static void showsPrec(int prec, const ZipList<A>& x, std::string& out) {
    // Uses the record builder, unlike the containers above, because this printed form includes the
    // field's name.
    ShowRecord("ZipList", prec, out).field("getZipList", x.getZipList).done();
  }
};

}  // namespace platform
