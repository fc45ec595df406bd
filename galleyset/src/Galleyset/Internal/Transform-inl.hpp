// The template bodies of the stream transforms declared in
// <Galleyset/Internal.hpp>; the transforms themselves are in Transform.cpp.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_TRANSFORM_INL_HPP
#define GALLEYSET_INTERNAL_TRANSFORM_INL_HPP

namespace galleyset::internal {

template <class F, class A>
auto reAnnotateS(F f, const SimpleDocStream<A>& s) {
  using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
  return SimpleDocStream<B>(raw::reAnnotateS(
      [f = std::move(f)](const raw::AnnBox& a) -> raw::AnnBox {
        return std::make_shared<const B>(f(*static_cast<const A*>(a.get())));
      },
      s.raw()));
}

template <class F, class A>
auto fmap(F f, const SimpleDocStream<A>& s) {
  return reAnnotateS(std::move(f), s);
}

template <class B, class A>
SimpleDocStream<B> replaceAnnotations(B v, const SimpleDocStream<A>& s) {
  auto box = std::make_shared<const B>(std::move(v));
  return SimpleDocStream<B>(raw::reAnnotateS([box](const raw::AnnBox&) -> raw::AnnBox { return box; }, s.raw()));
}

template <class A>
SimpleDocStream<> unAnnotateS(const SimpleDocStream<A>& s) {
  return SimpleDocStream<>(raw::unAnnotateS(s.raw()));
}

template <class F, class A>
auto alterAnnotationsS(F f, const SimpleDocStream<A>& s) {
  using O = std::decay_t<std::invoke_result_t<F&, const A&>>;
  using B = typename O::value_type;
  return SimpleDocStream<B>(raw::alterAnnotationsS(
      [f = std::move(f)](const raw::AnnBox& a) -> std::optional<raw::AnnBox> {
        O b = f(*static_cast<const A*>(a.get()));
        if (!b) return std::nullopt;
        return raw::AnnBox(std::make_shared<const B>(std::move(*b)));
      },
      s.raw()));
}

template <class A>
SimpleDocStream<A> removeTrailingWhitespace(const SimpleDocStream<A>& s) {
  return SimpleDocStream<A>(raw::removeTrailingWhitespace(s.raw()));
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_TRANSFORM_INL_HPP
