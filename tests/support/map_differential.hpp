// A differential run of a persistent map or set against std::unordered_map,
// for values of any size: the containers' node sizes follow the size of
// their items, and each size meets its own node-size classes.
//
// The run inserts every key of 0 .. n-1 in a shuffled order, then deletes,
// updates and re-inserts keys at random, each operation either consuming
// the map (`std::move(m).op(...)`) or keeping it (`m.op(...)`, the old map
// released afterwards). Along the way it keeps copies of the map and of the
// model, which later operations share nodes with and must not change; at
// the end each kept copy is compared whole with its model. A value's every
// word derives from its key and the version written, so a payload copied,
// moved or overwritten wrongly shows as a mismatch.
//
// A form (the container and how to reach it from key numbers) supplies:
//   using Map;
//   static constexpr bool updates;   // whether values can be replaced
//   static constexpr bool ordered;   // whether contents come in insertion order
//   static Map insert(const Map&, id, version), insert(Map&&, id, version);
//   static Map erase(const Map&, id), erase(Map&&, id);
//   static Map update(const Map&, id, version), update(Map&&, id, version);
//   static bool holds(const Map&, id, version);   // present with that value
//   static bool lacks(const Map&, id);
//   static std::vector<std::pair<std::uint64_t, bool>> contents(const Map&, const Snapshot&);
//     // each item's key number in the container's order, and whether its
//     // value is the one the snapshot holds
// MapForm below is the form of the maps with the usual member names.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace map_differential {

inline std::uint64_t mix(std::uint64_t x) noexcept {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A value of N bytes, every word made from the key's number and a version:
// words of 8 bytes, or of one byte for the sizes that are no multiple of 8
// (and the alignment of 1).
template <std::size_t N, class Word = std::uint64_t>
struct Payload {
  static_assert(N % sizeof(Word) == 0 && N >= sizeof(Word));
  std::array<Word, N / sizeof(Word)> words{};
  Payload() = default;
  Payload(std::uint64_t id, std::uint64_t version) noexcept {
    const std::uint64_t base = mix(id) ^ mix(~version);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<Word>(mix(base + i));
  }
  bool holds(std::uint64_t id, std::uint64_t version) const noexcept { return *this == Payload(id, version); }
  friend bool operator==(const Payload&, const Payload&) = default;
};
static_assert(sizeof(Payload<8>) == 8 && sizeof(Payload<256>) == 256);
template <std::size_t N>
using BytePayload = Payload<N, unsigned char>;
static_assert(sizeof(BytePayload<125>) == 125 && alignof(BytePayload<125>) == 1);

// A set element of N bytes: its key number in the first word, the others
// made from it.
template <std::size_t N>
struct Element {
  static_assert(N % 8 == 0 && N >= 8);
  std::array<std::uint64_t, N / 8> words{};
  Element() = default;
  explicit Element(std::uint64_t id) noexcept {
    words[0] = id;
    for (std::size_t i = 1; i < words.size(); ++i) words[i] = mix(mix(id) + i);
  }
  std::uint64_t id() const noexcept { return words[0]; }
  bool whole() const noexcept { return *this == Element(id()); }
  friend bool operator==(const Element&, const Element&) = default;
};
static_assert(sizeof(Element<8>) == 8 && sizeof(Element<256>) == 256);

// Keys from key numbers and back: strings, pairs of strings and integers
// (dense around zero, so that integer maps fill their leaves).
struct StringKeys {
  using Key = std::string;
  static Key key(std::uint64_t id) { return "k" + std::to_string(id); }
  static std::uint64_t id(const Key& k) { return std::stoull(k.substr(1)); }
};
struct PairKeys {
  using Key = std::pair<std::string, std::string>;
  static Key key(std::uint64_t id) { return {"c" + std::to_string(id % 7), "SKU-" + std::to_string(id)}; }
  static std::uint64_t id(const Key& k) { return std::stoull(k.second.substr(4)); }
};
struct IntKeys {
  using Key = std::int64_t;
  static constexpr std::int64_t centre = 1 << 16;
  static Key key(std::uint64_t id) { return static_cast<std::int64_t>(id) - centre; }
  static std::uint64_t id(Key k) { return static_cast<std::uint64_t>(k + centre); }
};

// The model: what it holds of a key is the version of its value and when
// the key entered (for the forms that keep insertion order). A kept copy's
// model is a snapshot, indexed by key number.
struct Expect {
  std::uint64_t version = 0;
  std::uint64_t order = 0;
  bool present = true;
};
using Model = std::unordered_map<std::uint64_t, Expect>;
using Snapshot = std::vector<Expect>;

inline Snapshot snapshotOf(const Model& model, std::size_t n) {
  Snapshot out(n, Expect{0, 0, false});
  for (const auto& [id, e] : model) out[id] = e;
  return out;
}

// The form of a map M from Keys::Key to V (a Payload) with the members
// insert, delete_, adjust, find and toList.
template <class M, class Keys, class V, bool Ordered = false>
struct MapForm {
  using Map = M;
  static constexpr bool updates = true;
  static constexpr bool ordered = Ordered;
  static Map insert(const Map& m, std::uint64_t id, std::uint64_t version) {
    return m.insert(Keys::key(id), V(id, version));
  }
  static Map insert(Map&& m, std::uint64_t id, std::uint64_t version) {
    return std::move(m).insert(Keys::key(id), V(id, version));
  }
  static Map erase(const Map& m, std::uint64_t id) { return m.delete_(Keys::key(id)); }
  static Map erase(Map&& m, std::uint64_t id) { return std::move(m).delete_(Keys::key(id)); }
  // By adjust, or by the map's insertWith, alter or modify where it has
  // them, as the version picks. (The functions are kept by value: a map may
  // apply them when the value is first read.)
  static Map update(const Map& m, std::uint64_t id, std::uint64_t version) { return updateBy(m, id, version); }
  static Map update(Map&& m, std::uint64_t id, std::uint64_t version) { return updateBy(std::move(m), id, version); }
  template <class Mm>
  static Map updateBy(Mm&& m, std::uint64_t id, std::uint64_t version) {
    const auto k = Keys::key(id);
    const auto fresh = [id, version](const auto&...) { return V(id, version); };
    const auto optional = [id, version](const auto&) { return std::optional<V>(V(id, version)); };
    const auto assign = [id, version](V& v) { v = V(id, version); };
    switch (version % 4) {
      case 1:
        if constexpr (requires { std::forward<Mm>(m).insertWith(fresh, k, V()); })
          return std::forward<Mm>(m).insertWith(fresh, k, V());
        break;
      case 2:
        if constexpr (requires { std::forward<Mm>(m).alter(optional, k); }) return std::forward<Mm>(m).alter(optional, k);
        break;
      case 3:
        if constexpr (requires { std::forward<Mm>(m).modify(assign, k); }) return std::forward<Mm>(m).modify(assign, k);
        break;
      default:
        break;
    }
    return std::forward<Mm>(m).adjust(fresh, k);
  }
  static bool holds(const Map& m, std::uint64_t id, std::uint64_t version) {
    const V* v = m.find(Keys::key(id));
    return v && v->holds(id, version);
  }
  static bool lacks(const Map& m, std::uint64_t id) { return m.find(Keys::key(id)) == nullptr; }
  static std::vector<std::pair<std::uint64_t, bool>> contents(const Map& m, const Snapshot& want) {
    std::vector<std::pair<std::uint64_t, bool>> out;
    for (const auto& [k, v] : m.toList()) {
      const std::uint64_t id = Keys::id(k);
      out.emplace_back(id, id < want.size() && want[id].present && v.holds(id, want[id].version));
    }
    return out;
  }
};

// One container under test, reached through its form; the run itself is
// compiled once, not per form, which keeps a sweep over many sizes cheap to
// compile.
class Subject {
 public:
  using Contents = std::vector<std::pair<std::uint64_t, bool>>;
  Subject(bool updates, bool ordered) : updates(updates), ordered(ordered) {}
  virtual ~Subject() = default;
  // A kept copy of the container, sharing its nodes.
  virtual std::unique_ptr<Subject> copy() const = 0;
  // The operations, consuming the container or keeping it (the old one
  // released once the new one is made).
  virtual void insert(std::uint64_t id, std::uint64_t version, bool consume) = 0;
  virtual void erase(std::uint64_t id, bool consume) = 0;
  virtual void update(std::uint64_t id, std::uint64_t version, bool consume) = 0;
  virtual bool holds(std::uint64_t id, std::uint64_t version) const = 0;
  virtual bool lacks(std::uint64_t id) const = 0;
  // Each item's key number in the container's order, and whether its value
  // is the one the snapshot holds.
  virtual Contents contents(const Snapshot& want) const = 0;
  const bool updates, ordered;
};

template <class Form>
class Held final : public Subject {
 public:
  using Map = typename Form::Map;
  Held() : Subject(Form::updates, Form::ordered) {}
  explicit Held(const Map& m) : Subject(Form::updates, Form::ordered), m_(m) {}
  std::unique_ptr<Subject> copy() const override { return std::make_unique<Held>(m_); }
  void insert(std::uint64_t id, std::uint64_t version, bool consume) override {
    step([&](auto&& m) { return Form::insert(std::forward<decltype(m)>(m), id, version); }, consume);
  }
  void erase(std::uint64_t id, bool consume) override {
    step([&](auto&& m) { return Form::erase(std::forward<decltype(m)>(m), id); }, consume);
  }
  void update(std::uint64_t id, std::uint64_t version, bool consume) override {
    step([&](auto&& m) { return Form::update(std::forward<decltype(m)>(m), id, version); }, consume);
  }
  bool holds(std::uint64_t id, std::uint64_t version) const override { return Form::holds(m_, id, version); }
  bool lacks(std::uint64_t id) const override { return Form::lacks(m_, id); }
  Contents contents(const Snapshot& want) const override { return Form::contents(m_, want); }

 private:
  template <class F>
  void step(F op, bool consume) {
    if (consume) {
      m_ = op(std::move(m_));
    } else {
      Map next = op(std::as_const(m_));
      m_ = std::move(next);
    }
  }
  Map m_;
};

// Whether the container holds exactly the snapshot's keys (count of
// them), each with its value, in insertion order for the forms that keep it.
inline void compareWhole(const Subject& s, const Snapshot& want, std::size_t count, const char* what) {
  const Subject::Contents got = s.contents(want);
  ASSERT_EQ(got.size(), count) << what;
  std::vector<bool> seen(want.size());
  std::uint64_t lastOrder = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto [id, valueRight] = got[i];
    ASSERT_TRUE(id < want.size() && want[id].present) << what << ": key " << id << " is not the model's";
    ASSERT_FALSE(seen[id]) << what << ": key " << id << " twice";
    seen[id] = true;
    ASSERT_TRUE(valueRight) << what << ": the value of key " << id;
    if (s.ordered) {
      ASSERT_TRUE(i == 0 || want[id].order > lastOrder) << what << ": key " << id << " out of insertion order";
      lastOrder = want[id].order;
    }
  }
}

// The run described above over the keys 0 .. n-1, on an empty container.
inline void run(Subject& s, std::size_t n, std::uint64_t seed) {
  SCOPED_TRACE(testing::Message() << "keys " << n << ", seed " << seed);
  std::mt19937_64 rng(seed);
  Model model;
  std::uint64_t clock = 0;
  // After the n inserts, as many other operations, at most 20,000 (a large
  // run is for the shape of a large trie); four or five kept copies.
  const std::size_t changes = std::min<std::size_t>(n, 20000);
  struct Kept {
    std::unique_ptr<Subject> copy;
    Snapshot want;
    std::size_t count;
  };
  std::vector<Kept> kept;
  const std::size_t keepEvery = std::max<std::size_t>((n + changes) / 4, 1);
  std::size_t step = 0;
  const auto stepDone = [&] {
    if (++step % keepEvery == 0) kept.push_back(Kept{s.copy(), snapshotOf(model, n), model.size()});
  };
  // The touched key, checked after each operation.
  const auto checkKey = [&](std::uint64_t id) {
    const auto it = model.find(id);
    if (it == model.end()) {
      ASSERT_TRUE(s.lacks(id)) << "key " << id << " after step " << step;
    } else {
      ASSERT_TRUE(s.holds(id, it->second.version)) << "key " << id << " after step " << step;
    }
  };

  std::vector<std::uint64_t> ids(n);
  for (std::size_t i = 0; i < n; ++i) ids[i] = i;
  std::shuffle(ids.begin(), ids.end(), rng);
  for (const std::uint64_t id : ids) {
    model[id] = Expect{0, clock++};
    s.insert(id, 0, rng() & 1);
    stepDone();
    ASSERT_NO_FATAL_FAILURE(checkKey(id));
  }
  ASSERT_NO_FATAL_FAILURE(compareWhole(s, snapshotOf(model, n), model.size(), "after the inserts"));

  // Deletes, updates (by an insert over the key and by replacing the value)
  // and re-inserts of deleted keys.
  for (std::size_t i = 0; i < changes; ++i) {
    const std::uint64_t id = rng() % n;
    const auto it = model.find(id);
    const unsigned what = static_cast<unsigned>(rng() % 4);
    const bool consume = rng() & 1;
    if (it == model.end()) {
      model[id] = Expect{0, clock++};
      s.insert(id, 0, consume);
    } else if (what < 2 || !s.updates) {
      model.erase(it);
      s.erase(id, consume);
    } else {
      const std::uint64_t version = ++it->second.version;
      if (what == 2)
        s.insert(id, version, consume);
      else
        s.update(id, version, consume);
    }
    stepDone();
    ASSERT_NO_FATAL_FAILURE(checkKey(id));
  }
  ASSERT_NO_FATAL_FAILURE(compareWhole(s, snapshotOf(model, n), model.size(), "at the end"));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "kept copy " << i);
    ASSERT_NO_FATAL_FAILURE(compareWhole(*kept[i].copy, kept[i].want, kept[i].count, "a kept copy"));
  }
}

template <class Form>
void run(std::size_t n, std::uint64_t seed) {
  Held<Form> s;
  run(s, n, seed);
}

// run<Form<Ns>> for each N in Ns.
template <template <std::size_t> class Form, std::size_t... Ns>
void runSizes(std::size_t n, std::uint64_t seed, std::index_sequence<Ns...>) {
  (
      [&] {
        SCOPED_TRACE(testing::Message() << "values of " << Ns << " bytes");
        run<Form<Ns>>(n, seed + Ns);
      }(),
      ...);
}

// The value sizes 8, 16, ..., 256.
template <std::size_t... Is>
constexpr auto eightsTo(std::index_sequence<Is...>) {
  return std::index_sequence<(Is + 1) * 8 ...>{};
}
using EverySize = decltype(eightsTo(std::make_index_sequence<32>{}));

}  // namespace map_differential
