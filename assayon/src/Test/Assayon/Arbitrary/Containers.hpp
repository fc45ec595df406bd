// Test data of the standard and the platform's containers (a part of
// <Test/Assayon/Arbitrary.hpp>, which includes it):
//   std::vector    the list: listOf; shrinkList removes chunks of n, n/2,
//                  ..., 1 elements (front chunks first), then shrinks each
//                  element in turn; vector(k), orderedList, infiniteList
//   std::list, std::deque, std::set, std::map, std::unordered_map,
//   std::unordered_set   generated as a list and shrunk through it (sets
//                  collapse equal elements, maps keep a key's last pair; the
//                  hash containers in ascending key order)
//   std::array     its N elements; shrunk one element at a time
//   OrdSet, OrdMap, Seq, IntMap, IntSet, ZipList  generated as a list and built
//       by from-list (a later pair of an equal key wins, equal set elements
//       collapse); shrunk through the list form (ascending, front to back)
//   Tree       a size budget spread over the nodes; subtrees, then the value,
//              then the children shrunk as a list
// std::vector, Seq, ZipList and Tree have lifted forms, and std::map, OrdMap
// and IntMap lifted forms over their values, keyed by the platform tags.
// IntMap and IntSet keys come from the Int generator and shrinker. The
// co-generators follow the list rule (perturbList).

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_CONTAINERS_HPP
#define TEST_ASSAYON_ARBITRARY_CONTAINERS_HPP

// Its declarations come from Arbitrary.hpp, which includes this part at its end.

#include <platform/containers/fwd.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/core/tags.hpp>
#include <platform/detail/stdalgo.hpp>
#include <platform/detail/stdseqfwd.hpp>
#include <platform/detail/stdsetfwd.hpp>
#include <platform/forms/fieldtable.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// The platform's containers are only named here: their instances' bodies
// are instantiated by the unit that uses them, which includes the
// container's header.
namespace platform {
class IntSet;
template <class T>
class Recursive;
template <class A>
struct ZipList;
struct ZipListTag;
}  // namespace platform

namespace assayon {

// ---- generated lists, and the list rule of co-generators --------------------------------

template <class T>
Gen<std::vector<T>> vector(long long k) {
  return vectorOf(k, arbitrary<T>());
}
template <class T>
Gen<std::vector<T>> orderedList() {
  return fmap(
      [](std::vector<T> xs) {
        std::stable_sort(xs.begin(), xs.end());
        return xs;
      },
      listOf(arbitrary<T>()));
}
template <class T>
Gen<platform::LazyList<T>> infiniteList() {
  return infiniteListOf(arbitrary<T>());
}

// The list rule: variant 1 and the element before each element, variant 0
// at the end.
template <class Range, class Each>
AssayonGen perturbList(const Range& xs, AssayonGen r, long long n, Each each) {
  for (const auto& x : xs) {
    r = integerVariant(1, r);
    r = each(x, r, n);
  }
  return integerVariant(0, r);
}
template <class Range>
AssayonGen perturbElements(const Range& xs, const AssayonGen& r, long long n) {
  using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
  return perturbList(xs, r, n, [](const E& x, const AssayonGen& s, long long m) { return perturb(x, s, m); });
}

// ---- lists ------------------------------------------------------------------------------

namespace internal {
// xs without the elements [from, from + k).
template <class T>
std::vector<T> without(const std::vector<T>& xs, std::size_t from, std::size_t k) {
  std::vector<T> out;
  out.reserve(xs.size() - k);
  out.insert(out.end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(from));
  out.insert(out.end(), xs.begin() + static_cast<std::ptrdiff_t>(from + k), xs.end());
  return out;
}
}  // namespace internal

// Removal of chunks of n, n/2, ..., 1 elements (front chunks first), then
// every candidate of each single element in turn.
template <class T, class S>
Shrinks<std::vector<T>> shrinkList(S s, const std::vector<T>& xs) {
  using V = std::vector<T>;
  const std::size_t n = xs.size();
  if (n == 0) return Shrinks<V>();
  auto shared = std::make_shared<V>(xs);
  struct St {
    std::size_t k, i;
  };
  auto removal = [shared, n](const St& st) -> std::optional<std::pair<V, St>> {
    std::size_t k = st.k, i = st.i;
    while (k >= 1 && (i + 1) * k > n) {
      k /= 2;
      i = 0;
    }
    if (k == 0) return std::nullopt;
    return std::make_pair(internal::without(*shared, i * k, k), St{k, i + 1});
  };
  Shrinks<V> removals = internal::unfold<V>(St{n, 0}, removal);
  return internal::appendLazy(removals, [shared, s, n]() {
    return internal::concatIndices<V>(
        [shared, s](std::size_t i) {
          return internal::mapL(
              [shared, i](const T& e) {
                V c = *shared;
                c[i] = e;
                return c;
              },
              s((*shared)[i]));
        },
        0, n);
  });
}

namespace internal {
// A vector type's steps for shrinkBoxedList (not for std::vector<bool>,
// whose elements have no address).
template <class T>
struct BoxedListOpsOf {
  using V = std::vector<T>;
  static std::size_t size(const void* v) { return static_cast<const V*>(v)->size(); }
  static Boxed without(const void* v, std::size_t from, std::size_t k) {
    const V& xs = *static_cast<const V*>(v);
    if constexpr (std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
      // Each kept element given to its place by the field-table form's
      // assignment (a copy made in its place), which the replacing
      // step uses too, in place of a range insertion or a copy assignment
      // instantiated per element type.
      std::shared_ptr<void> box = boxValue<V>();
      V& out = *static_cast<V*>(box.get());
      out.resize(xs.size() - k);
      for (std::size_t j = 0; j < from; ++j) platform::assignFieldFrom<T>(std::addressof(out[j]), std::addressof(xs[j]));
      for (std::size_t j = from + k; j < xs.size(); ++j)
        platform::assignFieldFrom<T>(std::addressof(out[j - k]), std::addressof(xs[j]));
      return box;
    } else {
      return boxMove(internal::without(xs, from, k));
    }
  }
  static const void* element(const void* v, std::size_t i) { return std::addressof((*static_cast<const V*>(v))[i]); }
  static Boxed replaced(const void* v, std::size_t i, const void* e) {
    std::shared_ptr<void> c = copyBoxed<V>(v);
    platform::assignFieldFrom<T>(std::addressof((*static_cast<V*>(c.get()))[i]), e);
    return c;
  }
  static constexpr BoxedListOps value{&size, &without, &element, &replaced, &boxedShrinksOf<T>};
};

// A vector type's steps for generateListInto (elements of a record type
// generated in place).
template <class T>
struct ListGenOpsOf {
  using V = std::vector<T>;
  static void resize(void* v, std::size_t k) { static_cast<V*>(v)->resize(k); }
  static void* element(void* v, std::size_t i) { return std::addressof((*static_cast<V*>(v))[i]); }
  static constexpr ListGenOps value{&resize, &element, &generateFieldInto<T>};
};

// A boxed vector seen as f of it: a copy, or a container made from it.
template <class V, class F>
struct UnboxedAs {
  F f;
  auto operator()(const Boxed& b) const { return f(*static_cast<const V*>(b.get())); }
};
struct CopyOf {
  template <class V>
  V operator()(const V& v) const {
    return v;
  }
};
// f of a vector, boxed.
template <class C, class F>
struct BoxedVia {
  template <class V>
  Boxed operator()(const V& v) const {
    return boxMove(F{}(v));
  }
};
// Whether shrinkList(Shrinker<T>{}, xs) is made by the boxed walk: every
// element type but bool (whose elements have no address), and not for the
// vectors compiled into the library, which keep the typed walk.
template <class T>
constexpr bool listShrunkBoxed() {
  return !std::is_same_v<T, bool> && !CompiledArbitrary<std::vector<T>>::value;
}
// shrinkList(Shrinker<T>{}, xs), each candidate seen as f of it: the walk
// compiled once over boxed vectors, and one map of its candidates, in
// place of a typed walk per element type.
template <class T, class F>
auto boxedListShrinks(F f, const std::vector<T>& xs) {
  return mapL(UnboxedAs<std::vector<T>, F>{std::move(f)},
              shrinkBoxedList(boxCopy(xs), BoxedListOpsOf<T>::value));
}
}  // namespace internal

// std::vector is the list: listOf and shrinkList.
template <class T>
struct Arbitrary<std::vector<T>> {
  static Gen<std::vector<T>> arbitrary() { return listOf(assayon::arbitrary<T>()); }
  static Shrinks<std::vector<T>> shrink(const std::vector<T>& xs) {
    if constexpr (internal::listShrunkBoxed<T>())
      return internal::boxedListShrinks(internal::CopyOf{}, xs);
    else
      return shrinkList(Shrinker<T>{}, xs);
  }
  // listOf's draw into the vector at `out`: the elements of a type that is
  // generated in its place (records, vectors, optional values) generated
  // where they lie, the others by one generator.
  static void generateInto(void* out, const AssayonGen& r, long long n)
    requires std::is_default_constructible_v<T> && std::is_move_assignable_v<T> && (!std::is_same_v<T, bool>)
  {
    if constexpr (internal::generatedIntoPlace<T>()) {
      internal::generateListInto(out, internal::ListGenOpsOf<T>::value, r, n);
    } else {
      auto& v = *static_cast<std::vector<T>*>(out);
      const long long k = internal::drawInt64(0, n, left(r));
      v.clear();
      if (k <= 0) return;
      v.reserve(static_cast<std::size_t>(std::min<long long>(k, 1 << 20)));
      AssayonGen s = right(r);
      const Gen<T> g = assayon::arbitrary<T>();
      for (long long i = 0; i < k; ++i) {
        v.push_back(g.unGen(left(s), n));
        s = left(right(s));
      }
    }
  }
  // shrinkList's candidates, boxed.
  static internal::BoxedShrinks boxedShrinks(const void* p)
    requires(!std::is_same_v<T, bool>)
  {
    return internal::shrinkBoxedList(internal::copyBoxed<std::vector<T>>(p), internal::BoxedListOpsOf<T>::value);
  }
};

template <>
struct Arbitrary1<platform::StdVectorTag> {
  template <class A>
  static Gen<std::vector<A>> liftArbitrary(Gen<A> g) {
    return listOf(std::move(g));
  }
  template <class A, class S>
  static Shrinks<std::vector<A>> liftShrink(const S& s, const std::vector<A>& xs) {
    return shrinkList(s, xs);
  }
};

namespace internal {
// A container generated as a list and shrunk through its list form.
template <class C, class E, class FromList, class ToList>
struct ThroughList {
  static Gen<C> arbitrary() { return fmap(FromList{}, listOf(assayon::arbitrary<E>())); }
  // listOf's draw as a vector generated in place, then made into C (the
  // same draws as arbitrary()), into the container at `out`.
  static void generateInto(void* out, const AssayonGen& r, long long n)
    requires(std::is_move_assignable_v<C> && std::is_default_constructible_v<E> && std::is_move_assignable_v<E> &&
             !std::is_same_v<E, bool>)
  {
    std::vector<E> v;
    Arbitrary<std::vector<E>>::generateInto(std::addressof(v), r, n);
    *static_cast<C*>(out) = FromList{}(v);
  }
  static Shrinks<C> shrink(const C& c) {
    if constexpr (!std::is_same_v<E, bool>)
      return boxedListShrinks(FromList{}, ToList{}(c));
    else
      return mapL(FromList{}, shrinkList(Shrinker<E>{}, ToList{}(c)));
  }
  // The same candidates, boxed.
  static BoxedShrinks boxedShrinks(const void* p)
    requires(!std::is_same_v<E, bool>)
  {
    return boxedListShrinks(BoxedVia<C, FromList>{}, ToList{}(*static_cast<const C*>(p)));
  }
};
template <class C>
struct RangeFrom {
  template <class V>
  C operator()(const V& v) const {
    return C(v.begin(), v.end());
  }
};
template <class E>
struct ToVector {
  template <class C>
  std::vector<E> operator()(const C& c) const {
    return std::vector<E>(c.begin(), c.end());
  }
};
// Later pairs replace earlier ones with an equal key.
template <class M>
struct MapFrom {
  template <class V>
  M operator()(const V& v) const {
    M m;
    for (const auto& [k, x] : v) m.insert_or_assign(k, x);
    return m;
  }
};
}  // namespace internal

template <class T>
struct Arbitrary<std::list<T, std::allocator<T>>>
    : internal::ThroughList<std::list<T, std::allocator<T>>, T, internal::RangeFrom<std::list<T, std::allocator<T>>>, internal::ToVector<T>> {};
template <class T>
struct Arbitrary<std::deque<T, std::allocator<T>>>
    : internal::ThroughList<std::deque<T, std::allocator<T>>, T, internal::RangeFrom<std::deque<T, std::allocator<T>>>, internal::ToVector<T>> {};

// Ordered sets collapse equal elements; maps keep the last pair of a key.
template <class T, class Cmp, class A>
struct Arbitrary<std::set<T, Cmp, A>>
    : internal::ThroughList<std::set<T, Cmp, A>, T, internal::RangeFrom<std::set<T, Cmp, A>>, internal::ToVector<T>> {};
template <class K, class V, class Cmp, class A>
struct Arbitrary<std::map<K, V, Cmp, A>>
    : internal::ThroughList<std::map<K, V, Cmp, A>, std::pair<K, V>, internal::MapFrom<std::map<K, V, Cmp, A>>,
                            internal::ToVector<std::pair<K, V>>> {};

namespace internal {
// Hash containers shrink through their entries in ascending key order.
template <class E>
struct SortedVector {
  template <class C>
  std::vector<E> operator()(const C& c) const {
    std::vector<E> v(c.begin(), c.end());
    std::sort(v.begin(), v.end(), [](const E& a, const E& b) {
      if constexpr (requires { a.first < b.first; })
        return a.first < b.first;
      else
        return a < b;
    });
    return v;
  }
};
}  // namespace internal
template <class K, class V, class H, class Eq, class A>
struct Arbitrary<std::unordered_map<K, V, H, Eq, A>>
    : internal::ThroughList<std::unordered_map<K, V, H, Eq, A>, std::pair<K, V>,
                            internal::MapFrom<std::unordered_map<K, V, H, Eq, A>>,
                            internal::SortedVector<std::pair<K, V>>> {};
template <class T, class H, class Eq, class A>
struct Arbitrary<std::unordered_set<T, H, Eq, A>>
    : internal::ThroughList<std::unordered_set<T, H, Eq, A>, T, internal::RangeFrom<std::unordered_set<T, H, Eq, A>>,
                            internal::SortedVector<T>> {};


// A fixed-length array: its N elements from the element chain; shrinks one
// element at a time (its length cannot change).
template <class T, std::size_t N>
struct Arbitrary<std::array<T, N>> {
  static Gen<std::array<T, N>> arbitrary() {
    return fmap(
        [](const std::vector<T>& v) {
          return [&]<std::size_t... I>(std::index_sequence<I...>) { return std::array<T, N>{v[I]...}; }(
                     std::make_index_sequence<N>{});
        },
        vectorOf(static_cast<long long>(N), assayon::arbitrary<T>()));
  }
  static Shrinks<std::array<T, N>> shrink(const std::array<T, N>& a) {
    using AR = std::array<T, N>;
    return internal::concatIndices<AR>(
        [a](std::size_t i) {
          return internal::mapL(
              [a, i](const T& e) {
                AR c = a;
                c[i] = e;
                return c;
              },
              assayon::shrink(a[i]));
        },
        0, N);
  }
};

// ---- co-generators of the standard containers ------------------------------------------------

template <class T, class A>
struct CoArbitrary<std::vector<T, A>> {
  static AssayonGen perturb(const std::vector<T, A>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};
template <class T>
struct CoArbitrary<std::list<T, std::allocator<T>>> {
  static AssayonGen perturb(const std::list<T, std::allocator<T>>& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};
template <class T>
struct CoArbitrary<std::deque<T, std::allocator<T>>> {
  static AssayonGen perturb(const std::deque<T, std::allocator<T>>& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};
template <class T, std::size_t N>
struct CoArbitrary<std::array<T, N>> {
  static AssayonGen perturb(const std::array<T, N>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};

template <class T, class C, class A>
struct CoArbitrary<std::set<T, C, A>> {
  static AssayonGen perturb(const std::set<T, C, A>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};
template <class K, class V, class C, class A>
struct CoArbitrary<std::map<K, V, C, A>> {
  static AssayonGen perturb(const std::map<K, V, C, A>& m, const AssayonGen& r, long long n) {
    return perturbList(m, r, n, [](const auto& kv, const AssayonGen& s, long long k) {
      return assayon::perturb(kv.second, assayon::perturb(kv.first, s, k), k);
    });
  }
};
template <class K, class V, class H, class E, class A>
struct CoArbitrary<std::unordered_map<K, V, H, E, A>> {
  static AssayonGen perturb(const std::unordered_map<K, V, H, E, A>& m, const AssayonGen& r, long long n) {
    return assayon::perturb(internal::SortedVector<std::pair<K, V>>{}(m), r, n);
  }
};
template <class T, class H, class E, class A>
struct CoArbitrary<std::unordered_set<T, H, E, A>> {
  static AssayonGen perturb(const std::unordered_set<T, H, E, A>& s, const AssayonGen& r, long long n) {
    return perturbElements(internal::SortedVector<T>{}(s), r, n);
  }
};

namespace internal {

template <class C>
struct FromListOf {
  template <class V>
  C operator()(const V& v) const {
    return C::fromList(v);
  }
};
struct ToListOf {
  template <class C>
  auto operator()(const C& c) const {
    return c.toList();
  }
};

// The container C of E's made by FromList from listOf(g), shrunk by s through
// its list form.
template <class C, class E, class FromList, class ToList>
struct LiftedList {
  static Gen<C> gen(Gen<E> g) { return fmap(FromList{}, listOf(std::move(g))); }
  template <class S>
  static Shrinks<C> shrink(const S& s, const C& c) {
    return mapL(FromList{}, shrinkList(s, ToList{}(c)));
  }
};

// Maps over their values: the pairs generated key first, shrunk by the pair
// rule (keys, then values).
template <class M, class K, class A, class FromList>
Gen<M> keyedGen(Gen<K> gk, Gen<A> g) {
  return fmap(FromList{}, listOf(Arbitrary2<platform::StdPairTag>::liftArbitrary2(std::move(gk), std::move(g))));
}
template <class M, class K, class A, class FromList, class SK, class S>
Shrinks<M> keyedShrink(const SK& sk, const S& s, std::vector<std::pair<K, A>> entries) {
  return mapL(FromList{}, shrinkList([sk, s](const std::pair<K, A>& p) { return pairShrink(sk, s, p); }, entries));
}

// The Int generator and shrinker at the key type of IntMap and IntSet.
ASSAYON_API Gen<std::int64_t> intKeyGen();
struct IntKeyShrinker {
  ASSAYON_API Shrinks<std::int64_t> operator()(std::int64_t k) const;
};

}  // namespace internal

// ---- ordered sets and maps -------------------------------------------------------------

template <class K, class Cmp>
struct Arbitrary<platform::OrdSet<K, Cmp>>
    : internal::ThroughList<platform::OrdSet<K, Cmp>, K, internal::FromListOf<platform::OrdSet<K, Cmp>>,
                            internal::ToListOf> {};
template <class K, class Cmp>
struct CoArbitrary<platform::OrdSet<K, Cmp>> {
  static AssayonGen perturb(const platform::OrdSet<K, Cmp>& s, const AssayonGen& r, long long n) {
    return perturbElements(s.toAscList(), r, n);
  }
};

template <class K, class V, class Cmp>
struct Arbitrary<platform::OrdMap<K, V, Cmp>>
    : internal::ThroughList<platform::OrdMap<K, V, Cmp>, std::pair<K, V>,
                            internal::FromListOf<platform::OrdMap<K, V, Cmp>>, internal::ToListOf> {};
template <class K, class V, class Cmp>
struct CoArbitrary<platform::OrdMap<K, V, Cmp>> {
  static AssayonGen perturb(const platform::OrdMap<K, V, Cmp>& m, const AssayonGen& r, long long n) {
    return perturbElements(m.toAscList(), r, n);
  }
};
template <class K>
struct Arbitrary1<platform::OrdMapTag::With<K>> {
  template <class A>
  static Gen<platform::OrdMap<K, A>> liftArbitrary(Gen<A> g) {
    using M = platform::OrdMap<K, A>;
    return internal::keyedGen<M, K, A, internal::FromListOf<M>>(assayon::arbitrary<K>(), std::move(g));
  }
  template <class A, class S>
  static Shrinks<platform::OrdMap<K, A>> liftShrink(const S& s, const platform::OrdMap<K, A>& m) {
    using M = platform::OrdMap<K, A>;
    return internal::keyedShrink<M, K, A, internal::FromListOf<M>>(Shrinker<K>{}, s, m.toAscList());
  }
};
template <class K>
struct Arbitrary1<platform::StdMapTag::With<K>> {
  template <class A>
  static Gen<std::map<K, A>> liftArbitrary(Gen<A> g) {
    using M = std::map<K, A>;
    return internal::keyedGen<M, K, A, internal::MapFrom<M>>(assayon::arbitrary<K>(), std::move(g));
  }
  template <class A, class S>
  static Shrinks<std::map<K, A>> liftShrink(const S& s, const std::map<K, A>& m) {
    using M = std::map<K, A>;
    return internal::keyedShrink<M, K, A, internal::MapFrom<M>>(Shrinker<K>{}, s, std::vector<std::pair<K, A>>(m.begin(), m.end()));
  }
};

// ---- sequences, zip lists ----------------------------------------------------------------

template <>
struct Arbitrary1<platform::SeqTag> {
  template <class A>
  using L = internal::LiftedList<platform::Seq<A>, A, internal::FromListOf<platform::Seq<A>>, internal::ToVector<A>>;
  template <class A>
  static Gen<platform::Seq<A>> liftArbitrary(Gen<A> g) {
    return L<A>::gen(std::move(g));
  }
  template <class A, class S>
  static Shrinks<platform::Seq<A>> liftShrink(const S& s, const platform::Seq<A>& xs) {
    return L<A>::shrink(s, xs);
  }
};
template <class A>
struct Arbitrary<platform::Seq<A>> {
  static Gen<platform::Seq<A>> arbitrary() { return arbitrary1<platform::SeqTag, A>(); }
  static Shrinks<platform::Seq<A>> shrink(const platform::Seq<A>& xs) { return shrink1<platform::SeqTag, A>(xs); }
};
template <class A>
struct CoArbitrary<platform::Seq<A>> {
  static AssayonGen perturb(const platform::Seq<A>& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};

namespace internal {
template <class A>
struct ZipListFrom {
  platform::ZipList<A> operator()(std::vector<A> v) const { return platform::ZipList<A>(std::move(v)); }
};
struct ZipListTo {
  template <class A>
  const std::vector<A>& operator()(const platform::ZipList<A>& z) const {
    return z.getZipList;
  }
};
}  // namespace internal
template <>
struct Arbitrary1<platform::ZipListTag> {
  template <class A>
  using L = internal::LiftedList<platform::ZipList<A>, A, internal::ZipListFrom<A>, internal::ZipListTo>;
  template <class A>
  static Gen<platform::ZipList<A>> liftArbitrary(Gen<A> g) {
    return L<A>::gen(std::move(g));
  }
  template <class A, class S>
  static Shrinks<platform::ZipList<A>> liftShrink(const S& s, const platform::ZipList<A>& z) {
    return L<A>::shrink(s, z);
  }
};
template <class A>
struct Arbitrary<platform::ZipList<A>> {
  static Gen<platform::ZipList<A>> arbitrary() { return arbitrary1<platform::ZipListTag, A>(); }
  static Shrinks<platform::ZipList<A>> shrink(const platform::ZipList<A>& z) { return shrink1<platform::ZipListTag, A>(z); }
};
template <class A>
struct CoArbitrary<platform::ZipList<A>> {
  static AssayonGen perturb(const platform::ZipList<A>& z, const AssayonGen& r, long long n) {
    return perturbElements(z.getZipList, r, n);
  }
};

// ---- integer-keyed maps and sets ------------------------------------------------------------

template <>
struct Arbitrary1<platform::IntMapTag> {
  template <class A>
  static Gen<platform::IntMap<A>> liftArbitrary(Gen<A> g) {
    using M = platform::IntMap<A>;
    return internal::keyedGen<M, std::int64_t, A, internal::FromListOf<M>>(internal::intKeyGen(), std::move(g));
  }
  template <class A, class S>
  static Shrinks<platform::IntMap<A>> liftShrink(const S& s, const platform::IntMap<A>& m) {
    using M = platform::IntMap<A>;
    return internal::keyedShrink<M, std::int64_t, A, internal::FromListOf<M>>(internal::IntKeyShrinker{}, s, m.toAscList());
  }
};
template <class A>
struct Arbitrary<platform::IntMap<A>> {
  static Gen<platform::IntMap<A>> arbitrary() { return arbitrary1<platform::IntMapTag, A>(); }
  static Shrinks<platform::IntMap<A>> shrink(const platform::IntMap<A>& m) { return shrink1<platform::IntMapTag, A>(m); }
};
template <class A>
struct CoArbitrary<platform::IntMap<A>> {
  static AssayonGen perturb(const platform::IntMap<A>& m, const AssayonGen& r, long long n) {
    return perturbElements(m.toAscList(), r, n);
  }
};

template <>
struct Arbitrary<platform::IntSet> {
  using L = internal::LiftedList<platform::IntSet, std::int64_t, internal::FromListOf<platform::IntSet>, internal::ToListOf>;
  ASSAYON_API static Gen<platform::IntSet> arbitrary();
  ASSAYON_API static Shrinks<platform::IntSet> shrink(const platform::IntSet& s);
};
template <>
struct CoArbitrary<platform::IntSet> {
  ASSAYON_API static AssayonGen perturb(const platform::IntSet& s, const AssayonGen& r, long long n);
};

// ---- rose trees ---------------------------------------------------------------------------

namespace internal {

// k - 1 nodes split into positive part sizes: the first part from 1..m on
// left(t), the rest's partition on left(right(t)), all shuffled on
// right(right(t)).
ASSAYON_API std::vector<long long> treePartition(long long m, const AssayonGen& t);

// A tree of k nodes at seed t: the value on left(t), the partition of k - 1
// on left(right(t)), the children along the element chain from
// left(right(right(t))); every value at the generator's size n.
template <class A>
platform::Tree<A> treeOfSize(const Gen<A>& g, long long k, const AssayonGen& t, long long n) {
  A x = g.unGen(left(t), n);
  const std::vector<long long> parts = treePartition(k - 1, left(right(t)));
  std::vector<platform::Tree<A>> kids;
  kids.reserve(parts.size());
  AssayonGen c = left(right(right(t)));
  for (long long p : parts) {
    kids.push_back(treeOfSize(g, p, left(c), n));
    c = left(right(c));
  }
  return platform::Tree<A>(std::move(x), std::move(kids));
}

// The children, then the value's candidates, then the children shrunk as a
// list by this same rule.
template <class A, class S>
Shrinks<platform::Tree<A>> treeShrink(const S& s, const platform::Tree<A>& t) {
  using T = platform::Tree<A>;
  return appendLazy(platform::lazylist::fromVector(t.subForest()), [s, t]() {
    auto values = mapL([t](const A& x) { return T(x, t.subForest()); }, s(t.rootLabel()));
    return appendLazy(values, [s, t]() {
      return mapL([t](const std::vector<T>& cs) { return T(t.rootLabel(), cs); },
                  shrinkList([s](const T& c) { return treeShrink(s, c); }, t.subForest()));
    });
  });
}

}  // namespace internal

template <>
struct Arbitrary1<platform::TreeTag> {
  // The node count k from chooseInt((0, n)) on left(r), the tree on right(r).
  template <class A>
  static Gen<platform::Tree<A>> liftArbitrary(Gen<A> g) {
    return Gen<platform::Tree<A>>([g = std::move(g)](const AssayonGen& r, long long n) {
      const long long k = internal::drawInt64(0, n, left(r));
      return internal::treeOfSize(g, k, right(r), n);
    });
  }
  template <class A, class S>
  static Shrinks<platform::Tree<A>> liftShrink(const S& s, const platform::Tree<A>& t) {
    return internal::treeShrink(s, t);
  }
};
template <class A>
struct Arbitrary<platform::Tree<A>> {
  static Gen<platform::Tree<A>> arbitrary() { return arbitrary1<platform::TreeTag, A>(); }
  static Shrinks<platform::Tree<A>> shrink(const platform::Tree<A>& t) { return shrink1<platform::TreeTag, A>(t); }
};
// The value, then the list rule over the children by this same rule.
template <class A>
struct CoArbitrary<platform::Tree<A>> {
  static AssayonGen perturb(const platform::Tree<A>& t, const AssayonGen& r, long long n) {
    return perturbList(t.subForest(), assayon::perturb(t.rootLabel(), r, n), n,
                       [](const platform::Tree<A>& c, const AssayonGen& s, long long m) { return assayon::perturb(c, s, m); });
  }
};

// A boxed field of a type that holds its own type: as the value it holds.
template <class T>
struct CoArbitrary<platform::Recursive<T>> {
  static AssayonGen perturb(const platform::Recursive<T>& x, const AssayonGen& r, long long n) {
    return assayon::perturb(x.get(), r, n);
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_CONTAINERS_HPP
