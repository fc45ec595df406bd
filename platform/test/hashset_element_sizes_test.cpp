// HashSet against std::unordered_map over elements of every size from 8 to
// 256 bytes (the set's trie is a map's, its nodes sized by its items), and
// over string, pair and integer elements.
#include <platform/containers/hashset.hpp>

#include <map_differential.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

template <std::size_t N>
struct platform::Hash<map_differential::Element<N>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const map_differential::Element<N>& e) {
    return platform::hashWithSalt(salt, e.id());
  }
};

namespace {

namespace md = map_differential;

// A HashSet of elements made from key numbers by E (elem, id, whole).
template <class E>
struct SetForm {
  using Map = platform::HashSet<typename E::Elem>;
  static constexpr bool updates = false;
  static constexpr bool ordered = false;
  static Map insert(const Map& m, std::uint64_t id, std::uint64_t) { return m.insert(E::elem(id)); }
  static Map insert(Map&& m, std::uint64_t id, std::uint64_t) { return std::move(m).insert(E::elem(id)); }
  static Map erase(const Map& m, std::uint64_t id) { return m.delete_(E::elem(id)); }
  static Map erase(Map&& m, std::uint64_t id) { return std::move(m).delete_(E::elem(id)); }
  // A set holds no values to replace: an update inserts the element again.
  static Map update(const Map& m, std::uint64_t id, std::uint64_t v) { return insert(m, id, v); }
  static Map update(Map&& m, std::uint64_t id, std::uint64_t v) { return insert(std::move(m), id, v); }
  static bool holds(const Map& m, std::uint64_t id, std::uint64_t) { return m.member(E::elem(id)); }
  static bool lacks(const Map& m, std::uint64_t id) { return !m.member(E::elem(id)); }
  static std::vector<std::pair<std::uint64_t, bool>> contents(const Map& m, const md::Snapshot&) {
    std::vector<std::pair<std::uint64_t, bool>> out;
    for (const auto& e : m.toList()) out.emplace_back(E::id(e), E::whole(e));
    return out;
  }
};

template <std::size_t N>
struct Elements {
  using Elem = md::Element<N>;
  static Elem elem(std::uint64_t id) { return Elem(id); }
  static std::uint64_t id(const Elem& e) { return e.id(); }
  static bool whole(const Elem& e) { return e.whole(); }
};
template <std::size_t N>
using ElementSet = SetForm<Elements<N>>;

template <class Keys>
struct KeyElements {
  using Elem = typename Keys::Key;
  static Elem elem(std::uint64_t id) { return Keys::key(id); }
  static std::uint64_t id(const Elem& e) { return Keys::id(e); }
  static bool whole(const Elem&) { return true; }
};

TEST(HashSetElementSizes, EverySize) {
  md::runSizes<ElementSet>(100, 9, md::EverySize{});
  md::runSizes<ElementSet>(1000, 10, md::EverySize{});
}

TEST(HashSetElementSizes, KeyElements) {
  md::run<SetForm<KeyElements<md::StringKeys>>>(10000, 11);
  md::run<SetForm<KeyElements<md::PairKeys>>>(3000, 12);
  md::run<SetForm<KeyElements<md::IntKeys>>>(3000, 13);
}

}  // namespace
