// The template bodies of the annotation changes of documents declared in
// <Galleyset/Internal.hpp>.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_ANNOTATIONS_INL_HPP
#define GALLEYSET_INTERNAL_ANNOTATIONS_INL_HPP

namespace galleyset::internal {

template <class Ann, class B>
  requires(!std::is_void_v<std::decay_t<Ann>>)
Doc<std::decay_t<Ann>> annotate(Ann&& a, const Doc<B>& d) {
  static_assert(std::is_void_v<B> || std::is_same_v<B, std::decay_t<Ann>>, "annotate: annotation types differ");
  return Doc<std::decay_t<Ann>>::Annotated(std::forward<Ann>(a), Doc<std::decay_t<Ann>>(d.raw()));
}

template <class F, class A>
auto alterAnnotations(F re, const Doc<A>& d) {
  using V = std::decay_t<std::invoke_result_t<F&, const A&>>;
  using B = typename V::value_type;
  return Doc<B>(raw::alterAnnotations(
      [re = std::move(re)](const raw::AnnBox& a) {
        std::vector<raw::AnnBox> out;
        for (auto& b : re(*static_cast<const A*>(a.get()))) out.push_back(std::make_shared<const B>(std::move(b)));
        return out;
      },
      d.raw()));
}

template <class F, class A>
auto reAnnotate(F f, const Doc<A>& d) {
  using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
  return Doc<B>(raw::alterAnnotations(
      [f = std::move(f)](const raw::AnnBox& a) {
        return std::vector<raw::AnnBox>{std::make_shared<const B>(f(*static_cast<const A*>(a.get())))};
      },
      d.raw()));
}

template <class A>
Doc<> unAnnotate(const Doc<A>& d) {
  if constexpr (std::is_void_v<A>) {
    return d;
  } else {
    return Doc<>(raw::alterAnnotations([](const raw::AnnBox&) { return std::vector<raw::AnnBox>{}; }, d.raw()));
  }
}

template <class B, class A>
Doc<B> replaceAnnotations(B v, const Doc<A>& d) {
  auto box = std::make_shared<const B>(std::move(v));
  return Doc<B>(raw::alterAnnotations([box](const raw::AnnBox&) { return std::vector<raw::AnnBox>{box}; }, d.raw()));
}

template <class F, class A>
auto fmap(F f, const Doc<A>& d) {
  return reAnnotate(std::move(f), d);
}

template <class A>
Doc<A> fuse(FusionDepth depth, const Doc<A>& d) {
  return Doc<A>(raw::fuse(depth, d.raw()));
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_ANNOTATIONS_INL_HPP
