/*
 * Specialises the encoder traits for platform types that add no JSON structure of their own. Most
 * use ContentForm or ContentForm1 as base and pass a getter that picks the field, so a call goes
 * from wrapper to getter to the content's own encoder, or to the one the caller handed in.
 * Encoders come in two roads, one building a Value and one writing to a Sink, and both must be
 * changed together to keep giving the same JSON. Key forms map the wrapper to its content first
 * and then reuse the content's key function.
 */
#pragma once
// ToJSON of the wrappers:
//   - Down, Min, Max, semigroup::First, semigroup::Last, WrappedMonoid:
//     written as their content; lists element by element;
//   - Identity (lists in the content's own list form), Const, Tagged
//     (lists element by element), Proxy (null), Void (never a value);
//   - Recursive as its content.
// Compose, the functor Sum, Product and These1 and the fixed points Fix, Mu
// and Nu are in ToJSON/Functors.hpp, which <Data/Orvane/Functors.hpp>
// includes.
//
// Recursive values are encoded one native call level per layer; deeper than
// `encodingDepthLimit` layers raises OrvaneException "nesting deeper than
// 1000 levels while encoding" (and nearer the thread's stack's end,
// `encodingStackMessage`), so a deep or endless value fails instead of
// exhausting the stack.

#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>

#include <platform/values/either.hpp>
#include <platform/functional/recursive.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>
#include <platform/values/void.hpp>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

// A range seen through a projection of its elements (by reference), for
// handing a list of wrapped values to the content's list form unchanged.
template <class Range, class Proj>
class Projected {
 public:
  // Keeps a reference to r but its own copy of p, so the range must outlive the view.
  Projected(const Range& r, Proj p) : r_(r), p_(p) {}
  // Declared an input iterator even over a vector, so a consumer may walk forward but must not
  // count on random access or on stepping back.
  class iterator {
   public:
    using Inner = decltype(std::begin(std::declval<const Range&>()));
    using reference = decltype(std::declval<const Proj&>()(*std::declval<Inner>()));
    using value_type = std::decay_t<reference>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;
    // Leaves the projection pointer null: such an iterator may be assigned to, but not
    // dereferenced.
    iterator() = default;
    iterator(Inner it, const Proj* p) : it_(it), p_(p) {}
    // decltype(auto) keeps a reference returned by the projection as a reference; plain auto would
    // copy each element here.
    decltype(auto) operator*() const { return (*p_)(*it_); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    // Only the inner positions are compared, so a loop ends where the underlying range ends,
    // whatever the projection returns.
    bool operator==(const iterator& o) const { return it_ == o.it_; }
    bool operator!=(const iterator& o) const { return !(it_ == o.it_); }

   private:
    Inner it_{};
    const Proj* p_ = nullptr;
  };
  // Iterators point at the p_ inside this very object, so the view must outlive them, and copying
  // it does not re-point those already taken.
  iterator begin() const { return iterator(std::begin(r_), &p_); }
  iterator end() const { return iterator(std::end(r_), &p_); }
  // Exists only when the range itself has size(), so a range without one can still be walked
  // through the view.
  std::size_t size() const
    requires requires(const Range& r) { r.size(); }
  {
    return static_cast<std::size_t>(r_.size());
  }

 private:
  const Range& r_;
  Proj p_;
};
// The projection is taken by value so that a lambda written at the call can be passed. The calls
// below hand the result straight to an encoder, and a temporary view lives until that call has
// returned.
template <class Range, class Proj>
Projected<Range, Proj> projected(const Range& r, Proj p) {
  return Projected<Range, Proj>(r, p);
}

// A wrapper written as its content (G gets the content), lists element by
// element.
template <class W, class G>
struct ContentForm {
  // Only single values are covered here; a wrapper whose lists need another form, as Identity
  // does, adds toJSONList and toEncodingList itself.
  static Value toJSON(const W& x) { return orvane::toJSON(G::get(x)); }
  static void toEncoding(platform::Sink& s, const W& x) { orvane::toEncoding(s, G::get(x)); }
};
// The lifted counterpart: the caller's f encodes the content in place of its type's own encoder. X
// is deduced at the call, so one base serves a tag for any content type, and the list encoder
// argument is never called.
template <class G>
struct ContentForm1 {
  template <class E, class EL, class X>
  static Value liftToJSON(const E& f, const EL&, const X& x) {
    return f(G::get(x));
  }
  template <class E, class EL, class X>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const X& x) {
    f(s, G::get(x));
  }
};

// Defines a struct whose get returns the named field by reference, so the content is not copied
// and the result is valid only as long as x. The field is looked up by name in whatever X is
// passed, which lets GetValue serve both Identity and Const.
#define ORVANE_FIELD_GETTER_(NAME, FIELD)       \
  struct NAME {                                 \
    template <class X>                          \
    static const auto& get(const X& x) {        \
      return x.FIELD;                           \
    }                                           \
  };
ORVANE_FIELD_GETTER_(GetDown, getDown)
ORVANE_FIELD_GETTER_(GetMin, getMin)
ORVANE_FIELD_GETTER_(GetMax, getMax)
ORVANE_FIELD_GETTER_(GetFirst, getFirst)
ORVANE_FIELD_GETTER_(GetLast, getLast)
ORVANE_FIELD_GETTER_(UnwrapMonoid, unwrapMonoid)
ORVANE_FIELD_GETTER_(GetValue, value)
ORVANE_FIELD_GETTER_(UnTagged, unTagged)
#undef ORVANE_FIELD_GETTER_

}  // namespace internal

// ---- append wrappers: the content ----------------------------------------------------------------

template <class T>
struct ToJSON<platform::Down<T>> : internal::ContentForm<platform::Down<T>, internal::GetDown> {};
// The tag names the template without its argument, so this is a full specialisation and the
// content type comes in only with the call. The wrappers below repeat this pair of
// specialisations.
template <>
struct ToJSON1<platform::TemplateTag<platform::Down>> : internal::ContentForm1<internal::GetDown> {};
template <class T>
struct ToJSON<platform::Min<T>> : internal::ContentForm<platform::Min<T>, internal::GetMin> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::Min>> : internal::ContentForm1<internal::GetMin> {};
template <class T>
struct ToJSON<platform::Max<T>> : internal::ContentForm<platform::Max<T>, internal::GetMax> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::Max>> : internal::ContentForm1<internal::GetMax> {};
template <class T>
struct ToJSON<platform::semigroup::First<T>>
    : internal::ContentForm<platform::semigroup::First<T>, internal::GetFirst> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::semigroup::First>> : internal::ContentForm1<internal::GetFirst> {};
template <class T>
struct ToJSON<platform::semigroup::Last<T>> : internal::ContentForm<platform::semigroup::Last<T>, internal::GetLast> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::semigroup::Last>> : internal::ContentForm1<internal::GetLast> {};
template <class M>
struct ToJSON<platform::WrappedMonoid<M>> : internal::ContentForm<platform::WrappedMonoid<M>, internal::UnwrapMonoid> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::WrappedMonoid>> : internal::ContentForm1<internal::UnwrapMonoid> {};

// ---- the plain wrapper: the content, lists in the content's own list form ------------------------

template <class A>
struct ToJSON<platform::Identity<A>> : internal::ContentForm<platform::Identity<A>, internal::GetValue> {
  // Goes through A's list form, so if A writes its lists as something other than a plain array, a
  // list of Identity<A> comes out the same way. The lambda spells out const A& because a deduced
  // return type would copy each content.
  template <class Range>
  static Value toJSONList(const Range& xs) {
    return orvane::toJSONList<A>(internal::projected(xs, [](const platform::Identity<A>& x) -> const A& { return x.value; }));
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    orvane::toEncodingList<A>(s, internal::projected(xs, [](const platform::Identity<A>& x) -> const A& { return x.value; }));
  }
};
template <>
struct ToJSON1<platform::IdentityTag> : internal::ContentForm1<internal::GetValue> {
  // Here fl, the list encoder, does the work and the element encoder is ignored, the reverse of
  // liftToJSON in the base.
  template <class E, class EL, class Range>
  static Value liftToJSONList(const E&, const EL& fl, const Range& xs) {
    return fl(internal::projected(xs, [](const auto& x) -> const auto& { return x.value; }));
  }
  template <class E, class EL, class Range>
  static void liftToEncodingList(platform::Sink& s, const E&, const EL& fl, const Range& xs) {
    fl(s, internal::projected(xs, [](const auto& x) -> const auto& { return x.value; }));
  }
};
template <class A>
struct ToJSONKey<platform::Identity<A>> {
  // A map keyed by Identity<A> takes whatever key form A has, since each key is unwrapped before
  // A's key function sees it.
  static ToJSONKeyFunction<platform::Identity<A>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Identity<A>>([](const platform::Identity<A>& x) { return x.value; },
                                                             orvane::toJSONKey<A>());
  }
  static ToJSONKeyFunction<std::vector<platform::Identity<A>>> toJSONKeyList() {
    // The list key function of A works on a std::vector<A>, so the contents are copied into one in
    // their order instead of being seen through a Projected view.
    return contramapToJSONKeyFunction<std::vector<platform::Identity<A>>>(
        [](const std::vector<platform::Identity<A>>& xs) {
          std::vector<A> out;
          out.reserve(xs.size());
          for (const auto& x : xs) out.push_back(x.value);
          return out;
        },
        orvane::toJSONKeyList<A>());
  }
};

// ---- the constant wrapper: the content; both given encoders ignored ------------------------------

template <class C, class B>
struct ToJSON<platform::Const<C, B>> : internal::ContentForm<platform::Const<C, B>, internal::GetValue> {};
// C is fixed in the tag and the open parameter B has no value inside a Const, so the given
// encoders have nothing to encode. The content goes through C's own encoder.
template <class C>
struct ToJSON1<platform::ConstTag::With<C>> {
  template <class E, class EL, class B>
  static Value liftToJSON(const E&, const EL&, const platform::Const<C, B>& x) {
    return orvane::toJSON(x.value);
  }
  template <class E, class EL, class B>
  static void liftToEncoding(platform::Sink& s, const E&, const EL&, const platform::Const<C, B>& x) {
    orvane::toEncoding(s, x.value);
  }
};
// With both parameters open the first encoder belongs to C, the type of the content, so f is used
// and the one for B is not.
template <>
struct ToJSON2<platform::ConstTag> {
  template <class E1, class L1, class E2, class L2, class C, class B>
  static Value liftToJSON2(const E1& f, const L1&, const E2&, const L2&, const platform::Const<C, B>& x) {
    return f(x.value);
  }
  template <class E1, class L1, class E2, class L2, class C, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& f, const L1&, const E2&, const L2&,
                              const platform::Const<C, B>& x) {
    f(s, x.value);
  }
};
// A and B must stay in the order in which ToJSON2 takes its encoders: X goes with the first, Y
// with the second.
template <class X, class Y>
struct Lifted2<platform::Const<X, Y>> {
  using F = platform::ConstTag;
  using A = X;
  using B = Y;
};
template <class X, class Y>
struct Lifted2<platform::Tagged<X, Y>> {
  using F = platform::TaggedTag;
  using A = X;
  using B = Y;
};
// Only C needs a key form; B is never asked for one.
template <class C, class B>
struct ToJSONKey<platform::Const<C, B>> {
  static ToJSONKeyFunction<platform::Const<C, B>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Const<C, B>>([](const platform::Const<C, B>& x) { return x.value; },
                                                             orvane::toJSONKey<C>());
  }
};

// ---- the tagged value: the content; lists element by element -------------------------------------

template <class S, class B>
struct ToJSON<platform::Tagged<S, B>> : internal::ContentForm<platform::Tagged<S, B>, internal::UnTagged> {};
// Unlike Const, the open parameter is the type of the content, so the caller's encoder is used and
// S needs none.
template <class S>
struct ToJSON1<platform::TaggedTag::With<S>> : internal::ContentForm1<internal::UnTagged> {};
// The mirror image of Const: the second encoder, g, writes the content and the first, which stands
// for S, is ignored.
template <>
struct ToJSON2<platform::TaggedTag> {
  template <class E1, class L1, class E2, class L2, class S, class B>
  static Value liftToJSON2(const E1&, const L1&, const E2& g, const L2&, const platform::Tagged<S, B>& x) {
    return g(x.unTagged);
  }
  template <class E1, class L1, class E2, class L2, class S, class B>
  static void liftToEncoding2(platform::Sink& s, const E1&, const L1&, const E2& g, const L2&,
                              const platform::Tagged<S, B>& x) {
    g(s, x.unTagged);
  }
};
template <class S, class B>
struct ToJSONKey<platform::Tagged<S, B>> {
  static ToJSONKeyFunction<platform::Tagged<S, B>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Tagged<S, B>>([](const platform::Tagged<S, B>& x) { return x.unTagged; },
                                                              orvane::toJSONKey<B>());
  }
  // Copies the contents out in order for B's list key function, as Identity does for A.
  static ToJSONKeyFunction<std::vector<platform::Tagged<S, B>>> toJSONKeyList() {
    return contramapToJSONKeyFunction<std::vector<platform::Tagged<S, B>>>(
        [](const std::vector<platform::Tagged<S, B>>& xs) {
          std::vector<B> out;
          out.reserve(xs.size());
          for (const auto& x : xs) out.push_back(x.unTagged);
          return out;
        },
        orvane::toJSONKeyList<B>());
  }
};

// ---- the proxy: null ----------------------------------------------------------------------------

template <class A>
struct ToJSON<platform::Proxy<A>> {
  // A is never touched, so a Proxy can be written even when A has no encoder.
  static Value toJSON(const platform::Proxy<A>&) { return Null(); }
  static void toEncoding(platform::Sink& s, const platform::Proxy<A>&) { builder::null_(s); }
};
// Neither given encoder is called; the result is null whatever they would do.
template <>
struct ToJSON1<platform::ProxyTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E&, const EL&, const platform::Proxy<A>&) {
    return Null();
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E&, const EL&, const platform::Proxy<A>&) {
    builder::null_(s);
  }
};

// ---- the type without values: only its empty lists and maps are written --------------------------

template <>
struct ORVANE_API ToJSON<platform::Void> {
  static Value toJSON(const platform::Void& v);
  static void toEncoding(platform::Sink& s, const platform::Void& v);
  // The range is not looked at: no element of this type can exist, so a list of them can only be
  // empty.
  template <class Range>
  static Value toJSONList(const Range&) {
    return emptyArray();
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range&) {
    builder::emptyArray_(s);
  }
};
// Built in the library: the key writer's functions are made there once.
template <>
struct ORVANE_API ToJSONKey<platform::Void> {
  static ToJSONKeyFunction<platform::Void> toJSONKey();
};

// A recursive field: its content, one level deeper.
template <class T>
struct ToJSON<platform::Recursive<T>> {
  // The level must be a named local. It is destroyed only after the return expression has been
  // evaluated, so it spans the nested call; a temporary would end at once and the depth would
  // never add up. With three Recursive layers, three levels are alive while the innermost content
  // is encoded.
  static Value toJSON(const platform::Recursive<T>& x) {
    internal::EncodingLevel level;
    return orvane::toJSON(x.get());
  }
  static void toEncoding(platform::Sink& s, const platform::Recursive<T>& x) {
    internal::EncodingLevel level;
    orvane::toEncoding(s, x.get());
  }
};

}  // namespace orvane
