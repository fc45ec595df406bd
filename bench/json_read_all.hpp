#pragma once
// Every value of a parsed document read through the public accessors, for
// the benchmarks that read what they parse (bench_json_parse's read-all
// rows, json_parse_counts' walks).

#include <Data/Orvane/Types/Internal.hpp>

#include <cstdint>
#include <cstdlib>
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

}  // namespace bench
