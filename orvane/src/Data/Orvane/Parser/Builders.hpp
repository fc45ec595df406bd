#pragma once
// What an object becomes: the member builders of the JSON value parser.
//
// The seam between the grammar and the builders. The grammar
// (Parser/Internal.cpp) finds an object's members and pushes them, in text
// order, on its member stack; at the object's '}' it hands the builder the
// stack and the position where the object's members start (base). A builder
// is a type with
//
//   bool build(std::vector<Member>& ms, std::size_t base, const KeysSeen& seen, Region* region,
//              BuildScratch& scratch, ValueMap& out, std::string& refusal) const;
//   std::optional<std::string> defer(std::vector<Member>& ms, std::size_t base, Value& out,
//                                    BuildScratch& scratch) const;
//
// seen is what the eager grammar learnt of the keys as it added them
// (whether they ascend strictly, the hash of their list), or
// KeysSeen::unknown(); the on-demand grammar learns nothing of them.
// build (the eager parsers) sets out to the object's map, its nodes placed
// in the region when there is one, or gives false and the failure text of a
// refused object in refusal; defer
// (the on-demand parsers) sets out to the object made on first use, or gives
// the failure text. Either consumes the members ms[base..] and cuts ms back
// to base. The grammar knows nothing of what the policies do with repeated
// keys; the builders know nothing of the text. Two builders: PolicyBuilder,
// the parser's own duplicate-key policies (Dup), and FunctionBuilder, a
// user's ObjectBuilder.

#include <Data/Orvane/Internal/Strings.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Parser/Caches.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Internal/Tape/Document.hpp>

#include <platform/detail/wbtree.hpp>
#include <platform/values/either.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::internal::parsing {

// What an object with a repeated key becomes: the first or the last value,
// every value in one array, or a failure.
enum class Dup : std::uint8_t { first, last, accumulate, reject };

// An object's map, or the failure text of its builder.
using MapOr = platform::Either<std::string, ValueMap>;

// A work vector of one run or build, taken from the thread's spare of its
// kind (Kind) so that runs do not grow their vectors afresh (a builder that
// parses again on the same thread gets a fresh one), and given back cleared
// when its capacity stayed moderate and beats the spare's.
template <class V, int Kind>
struct Borrowed : V {
  Borrowed() { this->swap(spare); }
  ~Borrowed() {
    this->clear();
    if (this->capacity() <= (std::size_t{1} << 16) && this->capacity() > spare.capacity()) this->swap(spare);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  static inline thread_local V spare;
};

using MemberTree = platform::detail::wb::Tree<Key, Value>;
using platform::detail::Region;

// What the grammar learnt of an object's keys while adding them: whether
// they ascend strictly in text order (no key repeated, so the map takes the
// members as they are), the KeyListHash of their list before its end (the
// order cache's, for keys that do not ascend), and whether every key's text
// is the key store's (stored: the order cache then keeps views of them
// rather than copies).
struct KeysSeen {
  bool known;
  bool ascending;
  std::uint64_t hash;
  bool stored;
  static constexpr KeysSeen unknown() noexcept { return {false, false, 0, false}; }
};

// The scratch of the member builders: an object's sort keys and the key
// orders of recent objects. A machine owns one
// for its run, so building an object reaches no thread-local; builders run
// outside a machine make one of their own.
struct BuildScratch {
  Borrowed<std::vector<SortKey>, 0> keys;
  OrderCache* orders = &threadCaches().orders;
};

// Cuts a work stack back to `base`, in line (its tail is mostly moved-from
// members or elements, whose destruction is a test each).
template <class V>
SUITE_INLINE inline void cutBack(V& v, std::size_t base) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(base), v.end());
}

// The members ms[base..] (text order) under the policy, in key order and
// one per key (the first, the last, or the key with an Array of its values
// in text order, made on first use), handed to make(at, count) to be moved
// out; ms is cut back to base. reject: the failure text naming the smallest
// repeated key. The positions are sorted rather than the members (keys
// already ascending cost one pass, a key list met recently none), so each
// member moves once. (Keys the grammar saw ascend never come here: the
// builder takes them as they are.)
template <class Make>
std::optional<std::string> chooseMembers(Dup dup, std::vector<Member>& ms, std::size_t base, const KeysSeen& seen,
                                         BuildScratch& scratch, const Make& make) {
  Member* m = ms.data() + base;
  const std::size_t n = ms.size() - base;
  OrderCache* cache = dup != Dup::accumulate && n >= 2 && n <= OrderCache::maxMembers ? scratch.orders : nullptr;
  std::vector<SortKey>& keys = scratch.keys;
  keys.clear();
  std::uint64_t h = 0;
  // The order remembered under h, if any, made into the map.
  const auto remembered = [&]() {
    const std::vector<std::uint32_t>* kept = cache->find(h, dup, m, n);
    if (!kept) return false;
    make([m, kept](std::size_t i) -> Member& { return m[(*kept)[i]]; }, kept->size());
    cutBack(ms, base);
    return true;
  };
  // A key list whose hash the grammar stepped is looked up before any sort
  // key is made; any other one once they are.
  if (cache && seen.known) {
    h = KeyListHash::end(seen.hash, n, dup);
    if (remembered()) return std::nullopt;
  }
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keys.push_back(SortKey{prefix64(m[i].first.view()), i});
  if (cache && !seen.known) {
    h = OrderCache::hashOf(keys.data(), n, dup);
    if (remembered()) return std::nullopt;
  }
  const auto order = [m](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    const auto c = m[a.index].first <=> m[b.index].first;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  };
  std::size_t asc = 1;
  while (asc < n && order(keys[asc - 1], keys[asc]) < 0) ++asc;
  std::size_t kept = n;
  if (asc < n || dup == Dup::accumulate) {
    // Strict: equal keys order by position, so the sort is stable.
    if (asc < n) std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
      const int c = order(a, b);
      return c != 0 ? c < 0 : a.index < b.index;
    });
    kept = 0;
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && order(keys[i], keys[j]) == 0) ++j;
      if (dup == Dup::reject && j - i > 1) {
        std::string text = "found duplicate key: ";
        showQuoted(m[keys[i].index].first.view(), text);
        cutBack(ms, base);
        return text;
      }
      if (dup == Dup::accumulate) {
        auto vs = std::make_shared<std::vector<Value>>();
        vs->reserve(j - i);
        for (std::size_t k = i; k < j; ++k) vs->push_back(std::move(m[keys[k].index].second));
        // Each key's array is made on first use; its elements stay as they are.
        m[keys[i].index].second = deferred([vs]() { return Array(ValueVector(std::move(*vs))); });
      }
      keys[kept++] = keys[dup == Dup::last ? j - 1 : i];
      i = j;
    }
  }
  if (cache) cache->remember(h, dup, m, n, keys.data(), kept, seen.stored);
  make([m, &keys](std::size_t i) -> Member& { return m[keys[i].index]; }, kept);
  cutBack(ms, base);
  return std::nullopt;
}

// The on-demand form of an object: the map assembled from members on first
// use. With withDeps the member values are made first (the map stores each
// value in its outermost form); the elements of arrays among them are not.
template <class F>
Value deferObject(std::shared_ptr<std::vector<Member>> members, bool withDeps, F assemble) {
  std::vector<Value> deps;
  if (withDeps) {
    deps.reserve(members->size());
    for (const auto& m : *members) deps.push_back(m.second);
  }
  return deferred(std::move(deps), [members, assemble]() { return Object(assemble(*members)); });
}

// The builders of the value parsers: over the members ms[base..] in text
// order, they consume those members and cut ms back to base. build gives the
// failure text or nothing, and places the map's nodes in the region when it
// is given one; defer gives the on-demand object.
struct PolicyBuilder {
  Dup dup;
  bool build(std::vector<Member>& ms, std::size_t base, const KeysSeen& seen, Region* region, BuildScratch& scratch,
             ValueMap& out, std::string& refusal) const {
    if (seen.ascending && dup != Dup::accumulate) [[likely]] {
      // No key repeated: the map takes the members as they are.
      Member* m = ms.data() + base;
      out = flatMap([m](std::size_t i) -> Member& { return m[i]; }, ms.size() - base, region);
      cutBack(ms, base);
      return true;
    }
    if (auto m = chooseMembers(dup, ms, base, seen, scratch,
                               [&](auto at, std::size_t k) { out = flatMap(at, k, region); })) {
      refusal = std::move(*m);
      return false;
    }
    return true;
  }
  // The map of ms[base..] (keys not seen), or the failure text, with
  // scratch of its own.
  static MapOr buildMap(Dup dup, std::vector<Member>& ms, std::size_t base, Region* region = nullptr) {
    BuildScratch scratch;
    ValueMap out;
    std::string refusal;
    if (!PolicyBuilder{dup}.build(ms, base, KeysSeen::unknown(), region, scratch, out, refusal))
      return MapOr::makeLeft(std::move(refusal));
    return MapOr::makeRight(std::move(out));
  }
  std::optional<std::string> defer(std::vector<Member>& ms, std::size_t base, Value& out,
                                   BuildScratch& scratch) const {
    if (dup == Dup::first || dup == Dup::accumulate) {
      // Decided on first use: every member is kept until then.
      auto members = std::make_shared<std::vector<Member>>(
          std::make_move_iterator(ms.begin() + static_cast<std::ptrdiff_t>(base)), std::make_move_iterator(ms.end()));
      cutBack(ms, base);
      out = deferObject(std::move(members), dup == Dup::first,
                        [dup = dup](std::vector<Member>& m) { return buildMap(dup, m, 0).right(); });
      return std::nullopt;
    }
    // The surviving members are chosen now (the key comparisons the map will
    // make anyway); the values that lose are dropped and never made, and a
    // repeated key is refused at once.
    return chooseMembers(dup, ms, base, KeysSeen::unknown(), scratch, [&](auto at, std::size_t k) {
      auto kept = std::make_shared<std::vector<Member>>();
      kept->reserve(k);
      for (std::size_t i = 0; i < k; ++i) kept->push_back(std::move(at(i)));
      out = deferObject(std::move(kept), true, [](std::vector<Member>& m) {
        return flatMap([&m](std::size_t i) -> Member& { return m[i]; }, m.size(), nullptr);
      });
    });
  }
};

struct FunctionBuilder {
  ObjectBuilder f;
  bool build(std::vector<Member>& ms, std::size_t base, const KeysSeen&, Region*, BuildScratch&, ValueMap& out,
             std::string& refusal) const {
    std::vector<Member> list(std::make_move_iterator(ms.rbegin()),
                             std::make_move_iterator(ms.rend() - static_cast<std::ptrdiff_t>(base)));
    cutBack(ms, base);
    MapOr r = f(list);
    if (r.isLeft()) {
      refusal = std::move(r).left();
      return false;
    }
    out = std::move(r).right();
    return true;
  }
  // The builder decides at once; its map, as returned, goes into the object
  // on first use.
  std::optional<std::string> defer(std::vector<Member>& ms, std::size_t base, Value& out,
                                   BuildScratch& scratch) const {
    ValueMap map;
    std::string refusal;
    if (!build(ms, base, KeysSeen::unknown(), nullptr, scratch, map, refusal)) return refusal;
    out = deferred([map = std::move(map)]() { return Object(map); });
    return std::nullopt;
  }
};

}  // namespace orvane::internal::parsing
