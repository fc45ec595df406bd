// The template bodies of the typed layouts and width tests declared in
// <Galleyset/Internal.hpp>; the layouts themselves are in Layout.cpp.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_LAYOUT_INL_HPP
#define GALLEYSET_INTERNAL_LAYOUT_INL_HPP

namespace galleyset::internal {

template <class A>
SimpleDocStream<A> layoutBestFit(FittingPredicate<A> p, const PageWidth& pw, const Doc<A>& d) {
  return SimpleDocStream<A>(raw::layoutBestFit(
      [p = std::move(p)](long long l, long long c, const raw::LeadFn& lead, const raw::StreamRef& s) {
        return p(l, c, lead, SimpleDocStream<A>(s));
      },
      pw, d.raw()));
}

template <class A>
SimpleDocStream<A> layoutPretty(const LayoutOptions& o, const Doc<A>& d) {
  return SimpleDocStream<A>(raw::layoutPretty(o, d.raw()));
}

template <class A>
SimpleDocStream<A> layoutSmart(const LayoutOptions& o, const Doc<A>& d) {
  return SimpleDocStream<A>(raw::layoutSmart(o, d.raw()));
}

template <class A>
SimpleDocStream<> layoutCompact(const Doc<A>& d) {
  return SimpleDocStream<>(raw::layoutCompact(d.raw()));
}

template <class A>
bool fits(long long n, const SimpleDocStream<A>& s) {
  return raw::fits(n, s.raw());
}

template <class A>
bool firstLineFails(const SimpleDocStream<A>& s) {
  return raw::firstLineFails(s.raw());
}

template <class A>
bool unboundedFits(long long, long long, const std::optional<long long>&, const SimpleDocStream<A>& s) {
  return !raw::firstLineFails(s.raw());
}

template <class A>
std::optional<long long> leadingLineIndentation(const SimpleDocStream<A>& s) {
  return raw::leadingLineIndentation(s.raw());
}

template <class A>
std::optional<long long> leadingBreakIndentation(const SimpleDocStream<A>& s) {
  return raw::leadingLineIndentation(s.raw());
}

template <class A>
std::string renderShowS(SimpleDocStream<A> s, std::string_view tail) {
  std::string out;
  raw::renderShowS(std::move(s).take(), out);
  out += tail;
  return out;
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_LAYOUT_INL_HPP
