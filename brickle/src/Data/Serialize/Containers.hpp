/*
 * Reduces most containers to the codec of std::vector: get() decodes a vector of elements, or of
 * key and value pairs, and a mapping step builds the container from it. Encoding has two roads
 * that must give the same bytes: put, which builds a Put, and write, which sends a 64-bit count
 * and then the elements straight to a sink. The requires clauses offer write or read only where
 * the element types have that form too, and DirectWrite and DirectRead in Class.hpp test for this,
 * so encode and decode otherwise fall back to put and get.
 */
#pragma once
// The platform's and the standard library's containers: sequences, sets,
// maps, trees and index arrays, each in the list form.

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Lists.hpp>
#include <Data/Serialize/Scalars.hpp>

#include <platform/containers/array.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>

#include <platform/detail/stdseqfwd.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brickle {

// ---- common containers -------------------------------------------------------

template <class T>
struct Serialize<platform::Seq<T>> {
  // There is no write here, so DirectWrite fails for this type and encode runs this put, even when
  // T has a direct writer.
  static Put put(const platform::Seq<T>& xs) { return putSeqOf(&Serialize<T>::put, xs); }
  static Get<platform::Seq<T>> get() {
    return Serialize<std::vector<T>>::get().map(internal::toSeq<T>);
  }
};
template <class K, class C>
struct Serialize<platform::OrdSet<K, C>> {
  static Put put(const platform::OrdSet<K, C>& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<platform::OrdSet<K, C>> get() {
    return internal::mapStateless(Serialize<std::vector<K>>::get(),
                                  [](const std::vector<K>& xs) { return internal::toSet<K, C>(xs); });
  }
};
template <class K, class C>
struct Serialize<std::set<K, C>> {
  static Put put(const std::set<K, C>& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<std::set<K, C>> get() {
    return internal::mapStateless(Serialize<std::vector<K>>::get(), [](const std::vector<K>& xs) {
      std::set<K, C> s;
      for (const K& k : xs) {
        auto it = s.find(k);  // a later equal element replaces an earlier one
        // insert leaves an equal element where it is, so the old one must go first. With a
        // comparator that looks only at the first part, (1,a) then (1,b) ends as (1,b).
        if (it != s.end()) it = s.erase(it);
        // The hint affects speed only. It is end() for a new key, the right place when keys arrive
        // ascending as write sends them, and the erased element's successor after a replacement.
        s.insert(it, k);
      }
      return s;
    });
  }
  static void write(platform::Sink& s, const std::set<K, C>& xs)
    requires DirectWrite<K>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const K& x : xs) Serialize<K>::write(s, x);
  }
};
template <>
struct BRICKLE_API Serialize<platform::IntSet> {
  static Put put(const platform::IntSet& xs);
  static Get<platform::IntSet> get();
};
template <class K, class V, class C>
struct Serialize<platform::OrdMap<K, V, C>> {
  static Put put(const platform::OrdMap<K, V, C>& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<platform::OrdMap<K, V, C>> get() {
    return internal::mapStateless(Serialize<std::vector<std::pair<K, V>>>::get(),
                                  [](const std::vector<std::pair<K, V>>& xs) { return internal::toMap<K, V, C>(xs); });
  }
};
template <class K, class V, class C>
struct Serialize<std::map<K, V, C>> {
  static Put put(const std::map<K, V, C>& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<std::map<K, V, C>> get() {
    return internal::mapStateless(Serialize<std::vector<std::pair<K, V>>>::get(),
                                  [](const std::vector<std::pair<K, V>>& xs) {
      std::map<K, V, C> m;
      // When the key is already present, its stored key object stays and only the value is
      // assigned: (1,a) then (1,b) gives 1 -> b.
      for (const auto& [k, v] : xs) m.insert_or_assign(k, v);
      return m;
    });
  }
  static void write(platform::Sink& s, const std::map<K, V, C>& m)
    requires DirectWrite<K> && DirectWrite<V>
  {
    s.writeBe(static_cast<std::uint64_t>(m.size()));
    for (const auto& [k, v] : m) {
      // The key goes before its value because get reads each entry back as a std::pair<K, V>.
      Serialize<K>::write(s, k);
      Serialize<V>::write(s, v);
    }
  }
};
// std::deque and std::list as lists: the count, then the elements in order
// (the same bytes as a std::vector of the same elements). The two are
// declared only: a unit that makes one includes <deque> or <list>.
namespace internal {
// Shared codec for sequences that can be built from an iterator range. C must be a complete type
// once this is instantiated, since value_type is taken from it.
template <class C>
struct SequenceSerialize {
  using T = typename C::value_type;
  static Put put(const C& xs) {
    // The elements are copied into a shared vector because directRuns makes its batches as output
    // is asked for, possibly after xs is gone. Each pending batch holds a share of the vector.
    auto h = std::make_shared<const std::vector<T>>(xs.begin(), xs.end());
    if constexpr (DirectWrite<T> && !std::is_same_v<T, bool>) {
      // The count is taken before h is moved away: the operands of + have no fixed order, so
      // calling h->size() inside the expression could meet an empty pointer.
      const auto n = static_cast<std::uint64_t>(h->size());
      return tell(Builder::write([n](platform::Sink& s) { s.writeBe(n); }) + directRuns(std::move(h), 0));
    } else {
      return counted(std::move(h), builderOf(&Serialize<T>::put));
    }
  }
  static Get<C> get() {
    // One cell per container type C. The lambda passed with it must capture nothing, as getOnce
    // takes a plain function pointer.
    static constinit NodeCell cell;
    return getOnce<C>(cell, [] {
      return mapStateless(Serialize<std::vector<T>>::get(),
                          [](const std::vector<T>& xs) { return C(xs.begin(), xs.end()); })
          .takeNode();
    });
  }
  static void write(platform::Sink& s, const C& xs)
    requires DirectWrite<T>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const T& x : xs) Serialize<T>::write(s, x);
  }
  // Reads the whole list first, then moves the elements into C. An empty result is passed on as it
  // is, which makes decode start again from the first byte with get.
  static std::optional<C> read(Cursor& c)
    requires DirectRead<T>
  {
    std::optional<std::vector<T>> xs = readListDirect<T>(c, [](Cursor& k) { return Serialize<T>::read(k); });
    if (!xs) return std::nullopt;
    return C(std::make_move_iterator(xs->begin()), std::make_move_iterator(xs->end()));
  }
};
}  // namespace internal

// The inherited static members satisfy DirectWrite and DirectRead like members of its own, so a
// std::vector of deques can also be read directly through listOfSerialize.
template <class T, class A>
struct Serialize<std::deque<T, A>> : internal::SequenceSerialize<std::deque<T, A>> {};
template <class T, class A>
struct Serialize<std::list<T, A>> : internal::SequenceSerialize<std::list<T, A>> {};

// std::unordered_set and std::unordered_map as the ordered ones: the count,
// then the elements (each key followed by its value) in the container's
// own order, so two equal containers built differently may give different
// bytes; reading gives an equal container either way. Of equal elements
// read, the later replaces the earlier.
template <class K, class H, class E, class A>
struct Serialize<std::unordered_set<K, H, E, A>> {
  using S = std::unordered_set<K, H, E, A>;
  static Put put(const S& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<S> get() {
    return internal::mapStateless(Serialize<std::vector<K>>::get(), [](const std::vector<K>& xs) {
      S s;
      // The size is that of the elements already decoded, so it bounds the final size; equal
      // elements only make the set smaller.
      s.reserve(xs.size());
      for (const K& k : xs) {
        auto it = s.find(k);
        if (it != s.end()) s.erase(it);
        s.insert(k);
      }
      return s;
    });
  }
  static void write(platform::Sink& s, const S& xs)
    requires DirectWrite<K>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const K& x : xs) Serialize<K>::write(s, x);
  }
};
template <class K, class V, class H, class E, class A>
struct Serialize<std::unordered_map<K, V, H, E, A>> {
  using M = std::unordered_map<K, V, H, E, A>;
  static Put put(const M& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<M> get() {
    return internal::mapStateless(Serialize<std::vector<std::pair<K, V>>>::get(),
                                  [](const std::vector<std::pair<K, V>>& xs) {
      M m;
      m.reserve(xs.size());
      // As with std::map, a repeated key keeps its first key object and takes the last value.
      for (const auto& [k, v] : xs) m.insert_or_assign(k, v);
      return m;
    });
  }
  static void write(platform::Sink& s, const M& m)
    requires DirectWrite<K> && DirectWrite<V>
  {
    s.writeBe(static_cast<std::uint64_t>(m.size()));
    for (const auto& [k, v] : m) {
      Serialize<K>::write(s, k);
      Serialize<V>::write(s, v);
    }
  }
};

template <class V>
struct Serialize<platform::IntMap<V>> {
  static Put put(const platform::IntMap<V>& m) {
    // Keys are written with the std::int64_t codec, which is the key type get asks for in its
    // pairs.
    return putIntMapOf(&Serialize<std::int64_t>::put, &Serialize<V>::put, m);
  }
  static Get<platform::IntMap<V>> get() {
    return Serialize<std::vector<std::pair<std::int64_t, V>>>::get().map(internal::toIntMap<V>);
  }
};
template <class T>
struct Serialize<platform::Tree<T>> {
  static Put put(const platform::Tree<T>& t) { return putTreeOf(&Serialize<T>::put, t); }
  static Get<platform::Tree<T>> get() { return getTreeOf(Serialize<T>::get()); }
};
template <class I, class T, class K>
struct Serialize<platform::BasicArray<I, T, K>> {
  using A = platform::BasicArray<I, T, K>;
  static Put put(const A& a) { return putIArrayOf(&Serialize<I>::put, &Serialize<T>::put, a); }
  static Get<A> get() {
    // The two index values come first and the elements follow as a counted list. The inner lambda
    // holds b by value, since it runs after the outer one has returned its decoder.
    return getTwoOf(Serialize<I>::get(), Serialize<I>::get()).bind([](const std::pair<I, I>& b) {
      return Serialize<std::vector<T>>::get().map([b](const std::vector<T>& xs) { return internal::toArray<A>(b, xs); });
    });
  }
};

}  // namespace brickle
