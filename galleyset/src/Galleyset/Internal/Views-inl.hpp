// The member bodies of the typed views (`Doc`, `SimpleDocStream`) of
// <Galleyset/Internal.hpp> that take more than a line.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_VIEWS_INL_HPP
#define GALLEYSET_INTERNAL_VIEWS_INL_HPP

namespace galleyset::internal {

template <class Ann>
inline Doc<Ann> Doc<Ann>::body() const {
  raw::DocRef r = resolved();
  if (r->kind == DocKind::Nest) return Doc(static_cast<const raw::NestNode&>(*r).x);
  if (r->kind == DocKind::Annotated) return Doc(static_cast<const raw::AnnNode&>(*r).x);
  wrongVariant("Nest or Annotated");
}

template <class Ann>
template <class F>
inline Doc<Ann> Doc<Ann>::Column(F f) {
  return Doc(raw::columnDoc([f = std::move(f)](long long c) { return Doc(f(c)).ref_; }));
}
template <class Ann>
template <class F>
inline Doc<Ann> Doc<Ann>::WithPageWidth(F f) {
  return Doc(raw::withPageWidthDoc([f = std::move(f)](const PageWidth& p) { return Doc(f(p)).ref_; }));
}
template <class Ann>
template <class F>
inline Doc<Ann> Doc<Ann>::Nesting(F f) {
  return Doc(raw::nestingDoc([f = std::move(f)](long long i) { return Doc(f(i)).ref_; }));
}
template <class Ann>
inline Doc<Ann> Doc<Ann>::Annotated(AnnOrNone<Ann> a, const Doc& x)
  requires(!std::is_void_v<Ann>)
{
  return Doc(raw::annotatedDoc(std::make_shared<const Ann>(std::move(a)), x.ref_));
}

template <class Ann>
template <class N>
inline std::shared_ptr<const N> Doc<Ann>::as(DocKind k, const char* what) const {
  raw::DocRef r = resolved();
  if (r->kind != k) wrongVariant(what);
  return std::static_pointer_cast<const N>(r);
}
template <class Ann>
inline std::shared_ptr<const raw::PairNode> Doc<Ann>::pair() const {
  raw::DocRef r = resolved();
  if (r->kind != DocKind::FlatAlt && r->kind != DocKind::Cat && r->kind != DocKind::Union)
    wrongVariant("FlatAlt, Cat or Union");
  return std::static_pointer_cast<const raw::PairNode>(r);
}

template <class Ann>
inline raw::StreamRef SimpleDocStream<Ann>::take() && noexcept {
  raw::StreamRef r = std::move(ref_);
  ref_ = raw::sEmpty();
  return r;
}

template <class Ann>
inline SimpleDocStream<Ann> SimpleDocStream<Ann>::rest() const {
  if (!ref_->rest) wrongVariant("a stream element with a rest");
  return SimpleDocStream(ref_->rest->get());
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_VIEWS_INL_HPP
