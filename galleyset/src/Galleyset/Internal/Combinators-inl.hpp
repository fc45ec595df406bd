// The template bodies of the combinators and text documents declared in
// <Galleyset/Internal.hpp>.

// A part of <Galleyset/Internal.hpp>, which includes it. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include.
#include "Galleyset/Internal.hpp"
#ifndef GALLEYSET_INTERNAL_COMBINATORS_INL_HPP
#define GALLEYSET_INTERNAL_COMBINATORS_INL_HPP

namespace galleyset::internal {

// The raw nodes carry no annotation type, so documents with different annotation types are joined
// as they stand and only the result is tagged with JoinAnn<A, B>.
template <class A, class B>
Doc<JoinAnn<A, B>> operator+(const Doc<A>& x, const Doc<B>& y) {
  return Doc<JoinAnn<A, B>>(raw::catDoc(x.raw(), y.raw()));
}

template <class A>
Doc<A>& operator+=(Doc<A>& x, const Doc<A>& y) {
  return x = x + y;
}

template <class A, class B>
Doc<JoinAnn<A, B>> catSpace(const Doc<A>& x, const Doc<B>& y) {
  // Groups to the right, as x followed by (space followed by y).
  return Doc<JoinAnn<A, B>>(raw::catDoc(x.raw(), raw::catDoc(raw::spaceDoc(), y.raw())));
}

template <class A>
Doc<A> nest(long long i, const Doc<A>& d) {
  return Doc<A>(raw::nest(i, d.raw()));
}

template <class A, class B>
Doc<JoinAnn<A, B>> flatAlt(const Doc<A>& x, const Doc<B>& y) {
  return Doc<JoinAnn<A, B>>(raw::flatAltDoc(x.raw(), y.raw()));
}

template <class A>
Doc<A> group(const Doc<A>& d) {
  return Doc<A>(raw::group(d.raw()));
}

// Calls f only on the value inside Flattened. The other two outcomes hold no value, so they are
// rebuilt under the new result type and f is not run.
template <class F, class T>
auto fmap(F&& f, const FlattenResult<T>& r) -> FlattenResult<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  if (const auto* fl = std::get_if<Flattened<T>>(&r)) return Flattened<U>{f(fl->value)};
  if (std::holds_alternative<AlreadyFlat>(r)) return AlreadyFlat{};
  return NeverFlat{};
}

template <class A>
FlattenResult<Doc<A>> changesUponFlattening(const Doc<A>& d) {
  raw::FlattenRaw r = raw::changesUponFlattening(d.raw());
  // r.doc is read only under tag 0, tag 1 means there was nothing to change, and any other tag is
  // reported as NeverFlat.
  if (r.tag == 0) return Flattened<Doc<A>>{Doc<A>(r.doc)};
  if (r.tag == 1) return AlreadyFlat{};
  return NeverFlat{};
}

template <class F>
auto column(F f) {
  return DocOf<F>::Column(std::move(f));
}

template <class F>
auto nesting(F f) {
  return DocOf<F>::Nesting(std::move(f));
}

// The document type comes from what f returns, so f must itself return a Doc and not just
// something convertible to one.
template <class F>
auto pageWidth(F f) {
  using D = std::decay_t<std::invoke_result_t<F&, const PageWidth&>>;
  return D::WithPageWidth(std::move(f));
}

// Measures d by placing one Column node before it and one after it. The outer function remembers
// the start column, the inner one gets the end column and passes the difference to f: start 4 and
// end 9 give f(5). If d ends on a later line the difference can be negative, as with start 10 and
// end 3, which give -7. Both lambdas capture by value because the layout calls them after this
// function has returned. The subtraction is done unsigned so that extreme columns wrap instead of
// overflowing a signed type.
template <class A, class F>
auto width(const Doc<A>& d, F f) {
  using D = Doc<JoinAnn<A, typename DocOf<F>::annotation_type>>;
  return D::Column([d, f](long long start) {
    return D(d) + D::Column([start, f](long long end) {
             return D(f(static_cast<long long>(static_cast<unsigned long long>(end) -
                                               static_cast<unsigned long long>(start))));
           });
  });
}

template <class A>
Doc<A> align(const Doc<A>& d) {
  return Doc<A>(raw::align(d.raw()));
}

template <class A>
Doc<A> hang(long long i, const Doc<A>& d) {
  // nest goes inside align, so the extra i counts from the level that align sets and not from the
  // surrounding one.
  return align(nest(i, d));
}

template <class A>
Doc<A> indent(long long i, const Doc<A>& d) {
  // The leading spaces are part of the hung document: they move the first line, while the nesting
  // from hang moves the lines after it by the same i.
  return hang(i, spaceRun(i) + d);
}

// Pads after d with n minus its measured width: n = 10 and a width of 4 ask spaceRun for 6. A
// wider d makes the count negative, and it is passed on as it is.
template <class A>
Doc<A> fill(long long n, const Doc<A>& d) {
  return width(d, [n](long long w) {
    return spaceRun(static_cast<long long>(static_cast<unsigned long long>(n) - static_cast<unsigned long long>(w)));
  });
}

template <class A>
Doc<A> fillBreak(long long n, const Doc<A>& d) {
  return width(d, [n](long long w) -> Doc<> {
    // A d wider than n gets a line break nested by n instead of padding, so what follows starts in
    // the padded column of the next line. With n = 5, a width of 8 breaks, while a width of 5 asks
    // for a run of 0 spaces. For n == 0 the nest would add nothing and is left out.
    if (w > n) return n == 0 ? line_() : nest(n, line_());
    return spaceRun(static_cast<long long>(static_cast<unsigned long long>(n) - static_cast<unsigned long long>(w)));
  });
}

// The parameters are left, right, content, but the output order is l, x, r. surround takes the
// content first and only reorders the arguments.
template <class A, class B, class C>
Doc<JoinAnn<JoinAnn<A, B>, C>> enclose(const Doc<A>& l, const Doc<B>& r, const Doc<C>& x) {
  return Doc<JoinAnn<JoinAnn<A, B>, C>>(raw::catDoc(l.raw(), raw::catDoc(x.raw(), r.raw())));
}

template <class A, class B, class C>
Doc<JoinAnn<JoinAnn<A, B>, C>> surround(const Doc<A>& x, const Doc<B>& l, const Doc<C>& r) {
  return enclose(l, r, x);
}

template <class T, class N>
T plural(T singular, T pluralForm, const N& n) {
  // Only exactly one selects the singular; 0, 2 and negative counts take pluralForm.
  return n == N(1) ? singular : pluralForm;
}

// Strips the annotation type from each element and keeps the order, which lets the list
// combinators below share the untyped raw joins.
template <class A>
std::vector<raw::DocRef> refs(const std::vector<Doc<A>>& ds) {
  std::vector<raw::DocRef> r;
  r.reserve(ds.size());
  for (const auto& d : ds) r.push_back(d.raw());
  return r;
}

// Folds from the right: three documents a, b, c give f(a, f(b, c)). A single document is returned
// without calling f, and an empty list gives the empty document.
template <class F, class A>
Doc<A> concatWith(F f, const std::vector<Doc<A>>& ds) {
  if (ds.empty()) return Doc<A>(raw::emptyDoc());
  Doc<A> acc = ds.back();
  // The decrement happens inside the test, so the body first sees the last index but one and ends
  // at 0, with no unsigned wrap in the body.
  for (std::size_t k = ds.size() - 1; k-- > 0;) acc = Doc<A>(f(ds[k], acc));
  return acc;
}

template <class A>
Doc<A> hcat(const std::vector<Doc<A>>& ds) {
  // A null separator stands for none; the other joins below pass a document here.
  return Doc<A>(raw::joinWith(nullptr, refs(ds)));
}

template <class A>
Doc<A> sconcat(const Doc<A>& x, const std::vector<Doc<A>>& xs) {
  // With nothing to append, x itself comes back. Otherwise x and xs go into one vector, so they
  // are joined in a single pass.
  if (xs.empty()) return x;
  std::vector<Doc<A>> all;
  all.reserve(xs.size() + 1);
  all.push_back(x);
  all.insert(all.end(), xs.begin(), xs.end());
  return hcat(all);
}

template <class A>
Doc<A> mconcat(const std::vector<Doc<A>>& ds) {
  return hcat(ds);
}

template <class A>
Doc<A> hsep(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::joinWith(raw::spaceDoc(), refs(ds)));
}

template <class A>
Doc<A> vsep(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::joinWith(raw::lineConst(), refs(ds)));
}

template <class A>
Doc<A> sep(const std::vector<Doc<A>>& ds) {
  // One group encloses the whole join, so the choice of layout covers all its separators together.
  // fillSep and fillCat add no such group around their result.
  return group(vsep(ds));
}

template <class A>
Doc<A> vcat(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::joinWith(raw::lineFlatConst(), refs(ds)));
}

template <class A>
Doc<A> cat(const std::vector<Doc<A>>& ds) {
  return group(vcat(ds));
}

template <class A>
Doc<A> fillCat(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::joinWith(raw::softlineFlatConst(), refs(ds)));
}

template <class A>
Doc<A> fillSep(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::joinWith(raw::softlineConst(), refs(ds)));
}

template <class A, class B>
std::vector<Doc<JoinAnn<A, B>>> punctuate(const Doc<B>& p, const std::vector<Doc<A>>& ds) {
  std::vector<Doc<JoinAnn<A, B>>> out;
  out.reserve(ds.size());
  // Every element but the last gets p appended: of three, indexes 0 and 1 do. The last is only
  // retagged, so that both branches have the same type, and an empty list gives an empty result.
  for (std::size_t k = 0; k < ds.size(); ++k)
    out.push_back(k + 1 < ds.size() ? ds[k] + p : Doc<JoinAnn<A, B>>(ds[k].raw()));
  return out;
}

template <class A, class L, class R, class S>
Doc<JoinAnn<JoinAnn<JoinAnn<A, L>, R>, S>> encloseSep(const Doc<L>& l, const Doc<R>& r, const Doc<S>& s,
                                                       const std::vector<Doc<A>>& ds) {
  // The result is not grouped here; list and tupled add the group themselves.
  return Doc<JoinAnn<JoinAnn<JoinAnn<A, L>, R>, S>>(raw::encloseSep(l.raw(), r.raw(), s.raw(), refs(ds)));
}

template <class A>
Doc<A> list(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::group(raw::encloseSep(raw::listOpen(), raw::listClose(), raw::commaSep(), refs(ds))));
}

template <class A>
Doc<A> tupled(const std::vector<Doc<A>>& ds) {
  return Doc<A>(raw::group(raw::encloseSep(raw::tupleOpen(), raw::tupleClose(), raw::commaSep(), refs(ds))));
}

// A braced list can't deduce A through the vector parameter, so these overloads copy it into a
// vector. Naming the vector type also makes the call pick the vector overload and not this one
// again.
template <class A>
Doc<A> hcat(std::initializer_list<Doc<A>> ds) {
  return hcat(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> mconcat(std::initializer_list<Doc<A>> ds) {
  return mconcat(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> hsep(std::initializer_list<Doc<A>> ds) {
  return hsep(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> vsep(std::initializer_list<Doc<A>> ds) {
  return vsep(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> sep(std::initializer_list<Doc<A>> ds) {
  return sep(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> vcat(std::initializer_list<Doc<A>> ds) {
  return vcat(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> cat(std::initializer_list<Doc<A>> ds) {
  return cat(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> fillCat(std::initializer_list<Doc<A>> ds) {
  return fillCat(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> fillSep(std::initializer_list<Doc<A>> ds) {
  return fillSep(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> list(std::initializer_list<Doc<A>> ds) {
  return list(std::vector<Doc<A>>(ds));
}

template <class A>
Doc<A> tupled(std::initializer_list<Doc<A>> ds) {
  return tupled(std::vector<Doc<A>>(ds));
}

template <class F, class A>
Doc<A> concatWith(F f, std::initializer_list<Doc<A>> ds) {
  return concatWith(f, std::vector<Doc<A>>(ds));
}

template <class A, class B>
std::vector<Doc<JoinAnn<A, B>>> punctuate(const Doc<B>& p, std::initializer_list<Doc<A>> ds) {
  return punctuate(p, std::vector<Doc<A>>(ds));
}

template <class A, class L, class R, class S>
Doc<JoinAnn<JoinAnn<JoinAnn<A, L>, R>, S>> encloseSep(const Doc<L>& l, const Doc<R>& r, const Doc<S>& s,
                                                       std::initializer_list<Doc<A>> ds) {
  return encloseSep(l, r, s, std::vector<Doc<A>>(ds));
}

template <std::integral N, class A>
Doc<A> stimes(N n, const Doc<A>& d) {
  // Zero and negative counts give the empty document, and a count of one returns d without
  // building a node.
  if (n <= N(0)) return Doc<A>(raw::emptyDoc());
  if (n == N(1)) return d;
  return Doc<A>(raw::stimes(static_cast<long long>(static_cast<unsigned long long>(n)), d.raw()));
}

// ---- text documents

inline Doc<> unsafeTextWithoutNewlines(const platform::Text& t) { return Doc<>(raw::unsafeTextWithoutNewlines(t)); }

inline Doc<> prettyText(const platform::Text& t) { return Doc<>(raw::prettyText(t)); }

inline Doc<> fromString(std::u32string_view s) { return prettyText(textFromString(s)); }

// The shown form of x must hold no newline, since it goes to unsafeTextWithoutNewlines and not
// through prettyText.
template <class T>
Doc<> unsafeViaShow(const T& x) {
  return unsafeTextWithoutNewlines(platform::Text(platform::show(x)));
}

}  // namespace galleyset::internal

#endif  // GALLEYSET_INTERNAL_COMBINATORS_INL_HPP
