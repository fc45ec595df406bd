#pragma once
// Every value of a parsed document read through the public accessors, for
// the benchmarks that read what they parse (bench_json_parse's read-all
// rows, json_parse_counts' walks).
//
// Two forms. readAll finds each member again by the map's own key and reads
// each number's coefficient and exponent. readAsProgram reads as a program
// does: each number as a double, each string's bytes, and each member
// looked up by a copy of its key's bytes in the reader's own buffer (as a
// program looks up a key it holds), the members of an object in the order
// its iteration gives them or in a fixed shuffled order. bench_json_parse
// walks simdjson's DOM the same way (KeyCopies, lookupOrder).

#include <Data/Orvane/Types/Internal.hpp>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Every value of v read with a stack of its own: each member found again by
// its key, each string's bytes and each number's coefficient and exponent
// read. Returns a sum of what it read.
inline std::uint64_t readAll(const orvane::Value& v) {
  std::uint64_t sum = 0;
  std::vector<const orvane::Value*> todo{&v};
  while (!todo.empty()) {
    const orvane::Value* x = todo.back();
    todo.pop_back();
    if (const orvane::ValueMap* m = x->asObject()) {
      for (const auto& [k, member] : *m) {
        (void)member;
        const orvane::Value* found = m->find(k);
        if (!found) std::abort();
        todo.push_back(found);
      }
    } else if (const orvane::ValueVector* a = x->asArray()) {
      for (const orvane::Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      sum += t->size();
      for (const char c : std::string_view(t->data(), t->size())) sum += static_cast<unsigned char>(c);
    } else if (const auto d = x->asNumber()) {
      sum += static_cast<std::uint64_t>(d->base10Exponent()) + static_cast<std::uint64_t>(d->signum());
      sum += static_cast<std::uint64_t>(d->coefficient().toLongLong().value_or(1));
    } else if (const bool* b = x->asBool()) {
      sum += *b ? 1 : 0;
    }
  }
  return sum;
}

// The order in which readAsProgram looks an object's members up: as the
// object's iteration gives them (orvane: key order; simdjson: text order),
// or those members in a fixed shuffled order (one permutation per count).
enum class LookupOrder { members, shuffled };
// How readAsProgram reads a number: as a double (toDouble), or its
// coefficient and exponent alone (what readAll reads), for comparison.
enum class NumberRead { asDouble, parts };

// The keys of one object copied into a buffer of the reader's own (reused
// from object to object), and the order to look them up in.
class KeyCopies {
 public:
  void clear() {
    bytes_.clear();
    ends_.clear();
  }
  void add(std::string_view key) {
    bytes_.append(key.data(), key.size());
    ends_.push_back(bytes_.size());
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_.data() + begin, ends_[i] - begin);
  }
  // The index of the i-th lookup.
  std::size_t lookupAt(std::size_t i, LookupOrder order) {
    if (order == LookupOrder::members) return i;
    if (i == 0) shuffle();
    return order_[i];
  }

 private:
  // A Fisher-Yates shuffle of 0..n-1 drawn from a generator seeded by n
  // alone: the same count gives the same order in every walk.
  void shuffle() {
    const std::size_t n = ends_.size();
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    std::uint64_t s = 0x9E3779B97F4A7C15ULL * (n + 1);
    for (std::size_t i = n; i > 1; --i) {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      const std::size_t j = static_cast<std::size_t>((s >> 33) % i);
      std::swap(order_[i - 1], order_[j]);
    }
  }
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint32_t> order_;
};

// What a string adds to a walk's sum (its size and bytes), and a number
// read as a double (its bits): both walks of readAsProgram's form, over the
// same document, give the same sum.
inline std::uint64_t stringSum(std::string_view s) {
  std::uint64_t sum = s.size();
  for (const char c : s) sum += static_cast<unsigned char>(c);
  return sum;
}
inline std::uint64_t doubleSum(double x) { return std::bit_cast<std::uint64_t>(x); }

// Every value of v read as a program reads it (see the top of the file),
// with a stack of its own. Returns a sum of what it read.
inline std::uint64_t readAsProgram(const orvane::Value& v, LookupOrder order,
                                   NumberRead numbers = NumberRead::asDouble) {
  std::uint64_t sum = 0;
  KeyCopies keys;
  std::vector<const orvane::Value*> todo{&v};
  while (!todo.empty()) {
    const orvane::Value* x = todo.back();
    todo.pop_back();
    if (const orvane::ValueMap* m = x->asObject()) {
      keys.clear();
      for (const auto& [k, member] : *m) {
        (void)member;
        keys.add(k.view());
      }
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const orvane::Value* found = m->find(keys[keys.lookupAt(i, order)]);
        if (!found) std::abort();
        todo.push_back(found);
      }
    } else if (const orvane::ValueVector* a = x->asArray()) {
      for (const orvane::Value& e : *a) todo.push_back(&e);
    } else if (const platform::Text* t = x->asString()) {
      sum += stringSum(std::string_view(t->data(), t->size()));
    } else if (const auto d = x->asNumber()) {
      if (numbers == NumberRead::asDouble) {
        sum += doubleSum(d->toDouble());
      } else {
        sum += static_cast<std::uint64_t>(d->base10Exponent()) + static_cast<std::uint64_t>(d->signum());
        sum += static_cast<std::uint64_t>(d->coefficient().toLongLong().value_or(1));
      }
    } else if (const bool* b = x->asBool()) {
      sum += *b ? 1 : 0;
    }
  }
  return sum;
}

}  // namespace bench
