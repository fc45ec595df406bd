#pragma once
// ToJSON of lists, sequences, sets and rose trees: std::list, std::deque,
// std::set, std::unordered_set, and the platform's non-empty and difference
// lists, sequences, ordered, hash and integer sets and rose trees. They are
// left out of <Data/Orvane.hpp> (which keeps std::vector, std::array, the
// platform's vectors and arrays, and the maps): a unit that encodes one of
// these includes <Data/Orvane/Collections.hpp>.
//
// A list gives the whole run to the element type's list form (characters
// become one JSON string); every other collection here writes each element
// by itself (an array of one-character strings).

#include <Data/Orvane/Types/ToJSON/Containers.hpp>

#include <platform/functional/dlist.hpp>
#include <platform/containers/hashset.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/core/tags.hpp>
#include <platform/containers/tree.hpp>

#include <cstddef>
#include <deque>
#include <list>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

// ---- rose trees ------------------------------------------------------------------------------

// [label, [child, ...]] at every node; walked with an explicit stack.
struct TreeForm1 {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::Tree<A>& t) {
    return t.template foldTree<Value>([&](const A& label, std::vector<Value>&& kids) {
      return pairValue(f(label), Array(ValueVector(std::move(kids))));
    });
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::Tree<A>& t) {
    struct Frame {
      const platform::Tree<A>* node;
      std::size_t next;
    };
    std::vector<Frame> stack;
    const auto open = [&](const platform::Tree<A>& n) {
      s.put('[');
      f(s, n.rootLabel());
      s.put(',');
      if (n.subForest().empty()) {
        s.append(std::string_view("[]]"));
        return false;
      }
      s.put('[');
      return true;
    };
    if (open(t)) stack.push_back({&t, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const auto& kids = top.node->subForest();
      if (top.next == kids.size()) {
        s.append(std::string_view("]]"));
        stack.pop_back();
        continue;
      }
      if (top.next > 0) s.put(',');
      const platform::Tree<A>& kid = kids[top.next++];
      if (open(kid)) stack.push_back({&kid, 0});
    }
  }
};

}  // namespace internal

// ---- lists -------------------------------------------------------------------------------------

template <class T>
struct ToJSON<std::list<T>> : internal::ListForm<std::list<T>, T> {};
template <>
struct ToJSON1<platform::StdListTag> : internal::ListForm1 {};
// Non-empty and difference lists: arrays of their elements, each by itself.
template <>
struct ToJSON1<platform::NonEmptyTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::NonEmpty<A>& xs) {
    internal::DependentOn<A, std::vector<Value>> out;
    out.reserve(xs.size());
    out.push_back(f(xs.head));
    for (const A& x : xs.tail) out.push_back(f(x));
    return Array(ValueVector(std::move(out)));
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::NonEmpty<A>& xs) {
    s.put('[');
    f(s, xs.head);
    for (const A& x : xs.tail) {
      s.put(',');
      f(s, x);
    }
    s.put(']');
  }
};
template <class T>
struct ToJSON<platform::NonEmpty<T>> {
  static Value toJSON(const platform::NonEmpty<T>& xs) { return toJSON1(xs); }
  static void toEncoding(platform::Sink& s, const platform::NonEmpty<T>& xs) { toEncoding1(s, xs); }
};
template <>
struct ToJSON1<platform::DListTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::DList<A>& xs) {
    return listValue(f, xs.toList());
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::DList<A>& xs) {
    listEncoding(s, f, xs.toList());
  }
};
template <class T>
struct ToJSON<platform::DList<T>> {
  static Value toJSON(const platform::DList<T>& xs) { return toJSON1(xs); }
  static void toEncoding(platform::Sink& s, const platform::DList<T>& xs) { toEncoding1(s, xs); }
};

// ---- sequences and sets ----------------------------------------------------------------------

template <class T>
struct ToJSON<platform::Seq<T>> : internal::EachForm<platform::Seq<T>, T> {};
template <>
struct ToJSON1<platform::SeqTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<std::deque<T>> : internal::EachForm<std::deque<T>, T> {};
template <>
struct ToJSON1<platform::StdDequeTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<platform::OrdSet<T>> : internal::EachForm<platform::OrdSet<T>, T> {};
template <>
struct ToJSON1<platform::OrdSetTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<platform::HashSet<T>> : internal::EachForm<platform::HashSet<T>, T> {};
template <>
struct ToJSON1<platform::HashSetTag> : internal::EachForm1 {};
template <class T, class C, class A>
struct ToJSON<std::set<T, C, A>> : internal::EachForm<std::set<T, C, A>, T> {};
template <class T, class H, class E, class A>
struct ToJSON<std::unordered_set<T, H, E, A>> : internal::EachForm<std::unordered_set<T, H, E, A>, T> {};
// Members in ascending order, written as machine integers.
template <>
struct ToJSON<platform::IntSet> : internal::EachForm<platform::IntSet, platform::IntSet::Key> {};

// ---- rose trees --------------------------------------------------------------------------------

template <>
struct ToJSON1<platform::TreeTag> : internal::TreeForm1 {};
template <class T>
struct ToJSON<platform::Tree<T>> {
  static Value toJSON(const platform::Tree<T>& t) { return toJSON1(t); }
  static void toEncoding(platform::Sink& s, const platform::Tree<T>& t) { toEncoding1(s, t); }
};

}  // namespace orvane
