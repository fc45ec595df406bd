#pragma once
// The records of the typed decoding and encoding benchmarks: two integers, a
// double, a text and a boolean, described for orvane (through Boost.Describe,
// which Boost.JSON's value_to/value_from read too) and for nlohmann-json.

#include <platform/describe.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct Rec {
  long long id;
  long long count;
  double score;
  std::string name;
  bool active;
};
PLATFORM_RECORD(Rec, "Bench", id, count, score, name, active)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Rec, id, count, score, name, active)

// The same n records on every run.
inline std::vector<Rec> makeRecords(std::size_t n) {
  std::mt19937_64 g(42);
  std::vector<Rec> v;
  v.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const long long count = static_cast<long long>(g() % 2000000) - 1000000;
    const double score = static_cast<double>(g() % 1000000) / 64.0;
    std::string name = "record " + std::to_string(g() % 100000);
    const bool active = g() % 2 != 0;
    v.push_back({static_cast<long long>(i), count, score, std::move(name), active});
  }
  return v;
}

}  // namespace bench
