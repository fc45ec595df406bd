#pragma once
// HashMap<K, V>: a persistent hash map (hash array mapped trie).
//
// Keys are hashed once, with `platform::hash` (the `hashWithSalt`
// customisation point), and compared with `==`. Each entry keeps its key's
// hash, so filtering, mapping and rebuilding passes never hash or compare a
// key again. A branch node splits on 5 bits of the hash per level and holds
// entries and child nodes in bitmap-compressed arrays; keys whose full
// hashes are equal share a collision node. The trie is at most 14 levels
// deep whatever the keys, so the recursive routines below are shallow.
//
// Style as OrdMap: const member functions returning new maps that share
// structure; concurrent readers are safe; dropping a map frees it with a
// loop. Traversal order (iteration, folds, mapWithKey, mapMaybe): depth
// first, each node's slots in ascending slot position, entries of one
// collision node in their stored order.

#include <platform/detail/refcount.hpp>
#include <platform/hash.hpp>
#include <platform/ordmap.hpp>
#include <platform/show.hpp>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail::hamt {

inline constexpr unsigned bitsPerLevel = 5;

// The slot of a hash at a level; levels past the hash's width use slot 0.
inline unsigned frag(std::uint64_t h, unsigned shift) noexcept {
  return shift < 64 ? static_cast<unsigned>((h >> shift) & 31U) : 0U;
}
inline unsigned below(std::uint32_t map, std::uint32_t bit) noexcept {
  return static_cast<unsigned>(std::popcount(map & (bit - 1U)));
}

template <class K, class V>
struct Entry {
  std::uint64_t hash;
  std::pair<K, V> kv;
};

template <class K, class V>
struct Node {
  explicit Node(bool coll) : collision(coll) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  mutable std::atomic<std::size_t> rc{1};
  bool collision;              // all entries share one full hash
  std::uint32_t datamap = 0;   // branch: slots holding an entry
  std::uint32_t nodemap = 0;   // branch: slots holding a child node
  std::vector<Entry<K, V>> data;
  std::vector<Node*> kids;     // owned references

  bool singleEntry() const noexcept { return kids.empty() && data.size() == 1; }

  template <class F>
  static void forEachChild(Node* n, F&& f) {
    for (Node* c : n->kids) f(c);
    n->kids.clear();
  }
  static void destroy(Node* n) noexcept { delete n; }
};

template <class K, class V>
struct Trie {
  using N = Node<K, V>;
  using R = Ref<N>;
  using E = Entry<K, V>;

  static R share(const N* n) { return R::share(n); }

  static R copyOf(const N* n) {
    R r = R::adopt(new N(n->collision));
    r->datamap = n->datamap;
    r->nodemap = n->nodemap;
    r->data = n->data;
    r->kids = n->kids;
    for (N* c : r->kids) retain(c);
    return r;
  }
  // A branch holding one entry, at its slot for `shift`.
  static R singleton(E e, unsigned shift) {
    R r = R::adopt(new N(false));
    r->datamap = 1U << frag(e.hash, shift);
    r->data.push_back(std::move(e));
    return r;
  }

  // A node holding two entries with different keys.
  static R pair(E a, E b, unsigned shift) {
    if (a.hash == b.hash) {
      R r = R::adopt(new N(true));
      r->data.push_back(std::move(a));
      r->data.push_back(std::move(b));
      return r;
    }
    unsigned fa = frag(a.hash, shift), fb = frag(b.hash, shift);
    R r = R::adopt(new N(false));
    if (fa == fb) {
      r->nodemap = 1U << fa;
      r->kids.push_back(pair(std::move(a), std::move(b), shift + bitsPerLevel).leak());
      return r;
    }
    r->datamap = (1U << fa) | (1U << fb);
    if (fa < fb) {
      r->data.push_back(std::move(a));
      r->data.push_back(std::move(b));
    } else {
      r->data.push_back(std::move(b));
      r->data.push_back(std::move(a));
    }
    return r;
  }

  static const std::pair<K, V>* find(const N* n, std::uint64_t h, const K& k) {
    unsigned shift = 0;
    while (n) {
      if (n->collision) {
        if (n->data.front().hash != h) return nullptr;
        for (const E& e : n->data)
          if (e.kv.first == k) return &e.kv;
        return nullptr;
      }
      std::uint32_t bit = 1U << frag(h, shift);
      if (n->datamap & bit) {
        const E& e = n->data[below(n->datamap, bit)];
        return e.hash == h && e.kv.first == k ? &e.kv : nullptr;
      }
      if (!(n->nodemap & bit)) return nullptr;
      n = n->kids[below(n->nodemap, bit)];
      shift += bitsPerLevel;
    }
    return nullptr;
  }

  // f(old value or nullptr) -> V; `added` is set when the key was absent.
  template <class F>
  static R upsert(const N* n, unsigned shift, std::uint64_t h, const K& k, F& f, bool& added) {
    if (!n) {
      added = true;
      return singleton(E{h, {k, f(static_cast<const V*>(nullptr))}}, shift);
    }
    if (n->collision) {
      std::uint64_t ch = n->data.front().hash;
      if (ch == h) {
        R r = copyOf(n);
        for (E& e : r->data) {
          if (e.kv.first == k) {
            e.kv.second = f(&e.kv.second);
            return r;
          }
        }
        added = true;
        r->data.push_back(E{h, {k, f(static_cast<const V*>(nullptr))}});
        return r;
      }
      // A branch over the collision node and the new key.
      R b = R::adopt(new N(false));
      unsigned fc = frag(ch, shift);
      b->nodemap = 1U << fc;
      b->kids.push_back(share(n).leak());
      return upsert(b.get(), shift, h, k, f, added);
    }
    std::uint32_t bit = 1U << frag(h, shift);
    if (n->datamap & bit) {
      unsigned i = below(n->datamap, bit);
      const E& e = n->data[i];
      R r = copyOf(n);
      if (e.hash == h && e.kv.first == k) {
        r->data[i].kv = {k, f(&e.kv.second)};
        return r;
      }
      added = true;
      R sub = pair(e, E{h, {k, f(static_cast<const V*>(nullptr))}}, shift + bitsPerLevel);
      r->data.erase(r->data.begin() + i);
      r->datamap ^= bit;
      r->nodemap |= bit;
      r->kids.insert(r->kids.begin() + below(r->nodemap, bit), sub.leak());
      return r;
    }
    if (n->nodemap & bit) {
      unsigned i = below(n->nodemap, bit);
      R c = upsert(n->kids[i], shift + bitsPerLevel, h, k, f, added);
      R r = copyOf(n);
      release(r->kids[i]);
      r->kids[i] = c.leak();
      return r;
    }
    added = true;
    R r = copyOf(n);
    r->data.insert(r->data.begin() + below(n->datamap, bit), E{h, {k, f(static_cast<const V*>(nullptr))}});
    r->datamap |= bit;
    return r;
  }

  // The trie without k; n itself when k is absent; null when emptied.
  static R remove(const N* n, unsigned shift, std::uint64_t h, const K& k) {
    if (!n) return R();
    if (n->collision) {
      if (n->data.front().hash != h) return share(n);
      for (std::size_t i = 0; i < n->data.size(); ++i) {
        if (n->data[i].kv.first == k) {
          if (n->data.size() == 2) return singleton(n->data[1 - i], shift);
          R r = copyOf(n);
          r->data.erase(r->data.begin() + static_cast<std::ptrdiff_t>(i));
          return r;
        }
      }
      return share(n);
    }
    std::uint32_t bit = 1U << frag(h, shift);
    if (n->datamap & bit) {
      unsigned i = below(n->datamap, bit);
      const E& e = n->data[i];
      if (e.hash != h || !(e.kv.first == k)) return share(n);
      if (n->data.size() == 1 && n->kids.empty()) return R();
      R r = copyOf(n);
      r->data.erase(r->data.begin() + i);
      r->datamap ^= bit;
      return r;
    }
    if (!(n->nodemap & bit)) return share(n);
    unsigned i = below(n->nodemap, bit);
    const N* child = n->kids[i];
    R c = remove(child, shift + bitsPerLevel, h, k);
    if (c.get() == child) return share(n);
    R r = copyOf(n);
    release(r->kids[i]);
    r->kids.erase(r->kids.begin() + i);
    r->nodemap ^= bit;
    if (c && c->singleEntry()) {
      // Pull a lone entry up into this node.
      r->data.insert(r->data.begin() + below(r->datamap, bit), c->data.front());
      r->datamap |= bit;
    } else if (c) {
      r->kids.insert(r->kids.begin() + i, c.leak());
      r->nodemap |= bit;
    }
    if (r->data.empty() && r->kids.empty()) return R();
    return r;
  }
};

// Rebuilds a trie through f(hash, key, value) -> std::optional<W>, in traversal
// order, keeping each surviving entry's slot and hash; nodes that lose
// entries shrink, lone entries move up, empty nodes go.
template <class W, class K, class V, class F>
Ref<Node<K, W>> prune(F& f, const Node<K, V>* n, unsigned shift) {
  using N2 = Node<K, W>;
  using R2 = Ref<N2>;
  if (!n) return R2();
  R2 r = R2::adopt(new N2(n->collision));
  if (n->collision) {
    for (const auto& e : n->data) {
      std::optional<W> w = f(e.hash, e.kv.first, e.kv.second);
      if (w) r->data.push_back(Entry<K, W>{e.hash, {e.kv.first, std::move(*w)}});
    }
    if (r->data.empty()) return R2();
    if (r->data.size() == 1) {
      r->collision = false;
      r->datamap = 1U << frag(r->data.front().hash, shift);
    }
    return r;
  }
  std::size_t di = 0, ki = 0;
  for (unsigned slot = 0; slot < 32; ++slot) {
    std::uint32_t bit = 1U << slot;
    if (n->datamap & bit) {
      const auto& e = n->data[di++];
      std::optional<W> w = f(e.hash, e.kv.first, e.kv.second);
      if (w) {
        r->data.push_back(Entry<K, W>{e.hash, {e.kv.first, std::move(*w)}});
        r->datamap |= bit;
      }
    } else if (n->nodemap & bit) {
      R2 c = prune<W>(f, n->kids[ki++], shift + bitsPerLevel);
      if (!c) continue;
      if (c->singleEntry()) {
        r->data.push_back(std::move(c->data.front()));
        r->datamap |= bit;
      } else {
        r->kids.push_back(c.leak());
        r->nodemap |= bit;
      }
    }
  }
  if (r->data.empty() && r->kids.empty()) return R2();
  return r;
}

// Same shape, f(key, value) -> W in traversal order.
template <class W, class K, class V, class F>
Ref<Node<K, W>> mapNodes(F& f, const Node<K, V>* n) {
  using N2 = Node<K, W>;
  using R2 = Ref<N2>;
  if (!n) return R2();
  R2 r = R2::adopt(new N2(n->collision));
  r->datamap = n->datamap;
  r->nodemap = n->nodemap;
  r->data.reserve(n->data.size());
  r->kids.reserve(n->kids.size());
  std::size_t di = 0, ki = 0;
  auto one = [&](const Entry<K, V>& e) { r->data.push_back(Entry<K, W>{e.hash, {e.kv.first, f(e.kv.first, e.kv.second)}}); };
  if (n->collision) {
    for (const auto& e : n->data) one(e);
    return r;
  }
  for (unsigned slot = 0; slot < 32; ++slot) {
    std::uint32_t bit = 1U << slot;
    if (n->datamap & bit) {
      one(n->data[di++]);
    } else if (n->nodemap & bit) {
      r->kids.push_back(mapNodes<W>(f, n->kids[ki++]).leak());
    }
  }
  return r;
}

// Depth-first walk over the entries in traversal order.
template <class K, class V>
class Walk {
 public:
  using N = Node<K, V>;
  Walk() = default;
  explicit Walk(const N* root) {
    if (root) {
      stack_.push_back({root, 0, 0, 0});
      settle();
    }
  }
  const Entry<K, V>* current() const noexcept { return cur_; }
  void next() {
    cur_ = nullptr;
    settle();
  }
  bool operator==(const Walk& o) const noexcept { return cur_ == o.cur_; }

 private:
  struct Frame {
    const N* n;
    unsigned slot;    // next slot of a branch
    std::size_t di;   // next entry
    std::size_t ki;   // next child
  };
  // Moves to the next entry, or to the end.
  void settle() {
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.n->collision) {
        if (f.di < f.n->data.size()) {
          cur_ = &f.n->data[f.di++];
          return;
        }
        stack_.pop_back();
        continue;
      }
      bool moved = false;
      while (f.slot < 32) {
        std::uint32_t bit = 1U << f.slot++;
        if (f.n->datamap & bit) {
          cur_ = &f.n->data[f.di++];
          return;
        }
        if (f.n->nodemap & bit) {
          const N* c = f.n->kids[f.ki++];
          stack_.push_back({c, 0, 0, 0});  // invalidates f
          moved = true;
          break;
        }
      }
      if (!moved) stack_.pop_back();
    }
  }
  std::vector<Frame> stack_;
  const Entry<K, V>* cur_ = nullptr;
};

}  // namespace detail::hamt

template <class K, class V>
class HashMap {
  using Tr = detail::hamt::Trie<K, V>;
  using R = typename Tr::R;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Node = detail::hamt::Node<K, V>;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<K, V>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;
    iterator() = default;
    reference operator*() const { return walk_.current()->kv; }
    pointer operator->() const { return &walk_.current()->kv; }
    // The stored hash of the current key.
    std::uint64_t hash() const { return walk_.current()->hash; }
    iterator& operator++() {
      walk_.next();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      walk_.next();
      return old;
    }
    bool operator==(const iterator& o) const noexcept { return walk_ == o.walk_; }

   private:
    friend class HashMap;
    explicit iterator(const Node* root) : walk_(root) {}
    detail::hamt::Walk<K, V> walk_;
  };
  using const_iterator = iterator;

  HashMap() = default;
  HashMap(std::initializer_list<value_type> xs) : HashMap(fromList(xs)) {}

  static HashMap singleton(const K& k, const V& v) { return HashMap().insert(k, v); }
  // Pairs first to last, the last pair of a key winning.
  template <class Range>
  static HashMap fromList(const Range& xs) {
    HashMap m;
    for (const auto& kv : xs) m = m.insert(kv.first, kv.second);
    return m;
  }
  static HashMap fromList(std::initializer_list<value_type> xs) {
    HashMap m;
    for (const auto& kv : xs) m = m.insert(kv.first, kv.second);
    return m;
  }
  // f(new value, stored value) for a repeated key.
  template <class F, class Range>
  static HashMap fromListWith(F f, const Range& xs) {
    HashMap m;
    for (const auto& kv : xs) m = m.insertWith(f, kv.first, kv.second);
    return m;
  }
  template <class C>
  static HashMap fromOrdMap(const OrdMap<K, V, C>& m) {
    HashMap h;
    for (const auto& kv : m) h = h.insert(kv.first, kv.second);
    return h;
  }
  // The entries as an ordered map.
  template <class C = std::less<K>>
  OrdMap<K, V, C> toOrdMap(C cmp = C()) const {
    return OrdMap<K, V, C>::fromVector(toList(), std::move(cmp));
  }

  long long size() const noexcept { return size_; }
  bool null() const noexcept { return size_ == 0; }
  bool empty() const noexcept { return size_ == 0; }

  const V* find(const K& k) const {
    const auto* kv = Tr::find(root(), platform::hash(k), k);
    return kv ? &kv->second : nullptr;
  }
  std::optional<V> lookup(const K& k) const {
    const V* v = find(k);
    return v ? std::optional<V>(*v) : std::nullopt;
  }
  bool member(const K& k) const { return find(k) != nullptr; }
  bool contains(const K& k) const { return member(k); }
  const V& lookupDefault(const V& def, const K& k) const {
    const V* v = find(k);
    return v ? *v : def;
  }

  HashMap insert(const K& k, const V& v) const {
    auto f = [&](const V*) -> const V& { return v; };
    return upsertWith(k, f);
  }
  // f(new value, stored value) when k is present.
  template <class F>
  HashMap insertWith(F f, const K& k, const V& v) const {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    return upsertWith(k, g);
  }
  // The map without k; the map itself when k is absent.
  HashMap delete_(const K& k) const {
    R r = Tr::remove(root(), 0, platform::hash(k), k);
    if (r.get() == root()) return *this;
    return HashMap(std::move(r), size_ - 1);
  }
  template <class F>
  HashMap adjust(F f, const K& k) const {
    if (!member(k)) return *this;
    auto g = [&](const V* old) -> V { return f(*old); };
    return upsertWith(k, g);
  }
  // f(std::optional<V>) -> std::optional<V>.
  template <class F>
  HashMap alter(F f, const K& k) const {
    const V* old = find(k);
    std::optional<V> nv = f(old ? std::optional<V>(*old) : std::optional<V>());
    if (!nv) return old ? delete_(k) : *this;
    return insert(k, *nv);
  }

  // Left-biased.
  HashMap union_(const HashMap& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    HashMap acc = o;
    for (auto it = begin(); it != end(); ++it) acc = acc.insertHashed(it.hash(), it->first, it->second);
    return acc;
  }
  template <class F>
  HashMap unionWith(F f, const HashMap& o) const {
    HashMap acc = *this;
    for (auto it = o.begin(); it != o.end(); ++it) {
      const V& bv = it->second;
      auto g = [&](const V* a) -> V { return a ? V(f(*a, bv)) : bv; };
      acc = acc.upsertHashed(it.hash(), it->first, g);
    }
    return acc;
  }
  // Entries of this map whose keys the other holds (lacks); the stored
  // hashes are reused, no key is hashed again.
  template <class V2>
  HashMap intersection(const HashMap<K, V2>& o) const {
    return filterHashed([&](std::uint64_t h, const K& k, const V&) {
      return detail::hamt::Trie<K, V2>::find(o.root(), h, k) != nullptr;
    });
  }
  template <class V2>
  HashMap difference(const HashMap<K, V2>& o) const {
    if (o.null()) return *this;
    return filterHashed([&](std::uint64_t h, const K& k, const V&) {
      return detail::hamt::Trie<K, V2>::find(o.root(), h, k) == nullptr;
    });
  }

  // Functions run in traversal order; no key is hashed or compared.
  template <class F>
  auto map(F f) const {
    return mapWithKey([&](const K&, const V& v) { return f(v); });
  }
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    return HashMap<K, W>(detail::hamt::mapNodes<W>(f, root()), size_);
  }
  template <class F>
  auto mapMaybe(F f) const {
    return mapMaybeWithKey([&](const K&, const V& v) { return f(v); });
  }
  template <class F>
  auto mapMaybeWithKey(F f) const {
    using O = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = typename O::value_type;
    long long n = 0;
    auto g = [&](std::uint64_t, const K& k, const V& v) -> std::optional<W> {
      std::optional<W> w = f(k, v);
      if (w) ++n;
      return w;
    };
    auto r = detail::hamt::prune<W>(g, root(), 0);
    return HashMap<K, W>(std::move(r), n);
  }
  template <class P>
  HashMap filter(P p) const {
    return filterWithKey([&](const K&, const V& v) { return static_cast<bool>(p(v)); });
  }
  template <class P>
  HashMap filterWithKey(P p) const {
    return filterHashed([&](std::uint64_t, const K& k, const V& v) { return static_cast<bool>(p(k, v)); });
  }

  template <class F, class A>
  A foldl(F f, A z) const {
    for (const auto& kv : *this) z = f(std::move(z), kv.second);
    return z;
  }
  template <class F, class A>
  A foldlWithKey(F f, A z) const {
    for (const auto& kv : *this) z = f(std::move(z), kv.first, kv.second);
    return z;
  }
  std::vector<value_type> toList() const { return std::vector<value_type>(begin(), end()); }
  std::vector<K> keys() const {
    std::vector<K> out;
    for (const auto& kv : *this) out.push_back(kv.first);
    return out;
  }
  std::vector<V> elems() const {
    std::vector<V> out;
    for (const auto& kv : *this) out.push_back(kv.second);
    return out;
  }

  iterator begin() const { return iterator(root()); }
  iterator end() const { return iterator(); }

  bool sameAs(const HashMap& o) const noexcept { return root() == o.root(); }
  const Node* root() const noexcept { return root_.get(); }

  // Same keys, equal values.
  friend bool operator==(const HashMap& a, const HashMap& b) {
    if (a.size_ != b.size_) return false;
    if (a.sameAs(b)) return true;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto* kv = Tr::find(b.root(), it.hash(), it->first);
      if (!kv || !(kv->second == it->second)) return false;
    }
    return true;
  }

  // Internal: wraps a trie built by the container code.
  HashMap(R root, long long n) : root_(std::move(root)), size_(n) {}

 private:
  template <class P>
  HashMap filterHashed(P p) const {
    long long n = 0;
    auto g = [&](std::uint64_t h, const K& k, const V& v) -> std::optional<V> {
      if (!p(h, k, v)) return std::nullopt;
      ++n;
      return v;
    };
    auto r = detail::hamt::prune<V>(g, root(), 0);
    if (n == size_) return *this;
    return HashMap(std::move(r), n);
  }
  template <class F>
  HashMap upsertWith(const K& k, F& f) const {
    return upsertHashed(platform::hash(k), k, f);
  }
  template <class F>
  HashMap upsertHashed(std::uint64_t h, const K& k, F& f) const {
    bool added = false;
    R r = Tr::upsert(root(), 0, h, k, f, added);
    return HashMap(std::move(r), size_ + (added ? 1 : 0));
  }
  HashMap insertHashed(std::uint64_t h, const K& k, const V& v) const {
    auto f = [&](const V*) -> const V& { return v; };
    return upsertHashed(h, k, f);
  }

  R root_;
  long long size_ = 0;
};

template <class K, class V>
bool identical(const HashMap<K, V>& a, const HashMap<K, V>& b) noexcept {
  return a.sameAs(b);
}

// Independent of the trie's layout: the size mixed with the wrapping sum of
// each entry's (key hash, value) hash.
template <class K, class V>
struct Hash<HashMap<K, V>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const HashMap<K, V>& m) {
    std::uint64_t sum = 0;
    for (auto it = m.begin(); it != m.end(); ++it) sum += platform::hashWithSalt(it.hash(), it->second);
    return hashMix(hashMix(salt, static_cast<std::uint64_t>(m.size())), sum);
  }
};

// fromList [(k,v),...] in traversal order, in parentheses at precedence 11+.
template <class K, class V>
struct Show<HashMap<K, V>> {
  static void showsPrec(int prec, const HashMap<K, V>& m, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out.append("fromList ");
      showListWith(m, out, [](const std::pair<K, V>& kv, std::string& o) {
        o.push_back('(');
        platform::showsPrec(0, kv.first, o);
        o.push_back(',');
        platform::showsPrec(0, kv.second, o);
        o.push_back(')');
      });
    });
  }
};

}  // namespace platform
