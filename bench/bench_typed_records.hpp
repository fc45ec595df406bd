#pragma once
// The records of the typed decoding and encoding benchmarks: two integers, a
// double, a text and a boolean, described for orvane (through Boost.Describe,
// which Boost.JSON's value_to/value_from read too) and for nlohmann-json;
// and the orders of an API-like payload (a customer, a total, a paid flag,
// items of three fields and tags), described for orvane and Boost.JSON.

#include <platform/forms/describe.hpp>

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

struct OrderItem {
  std::string sku;
  long long qty;
  double price;
};
PLATFORM_RECORD(OrderItem, "Bench", sku, qty, price)
struct Order {
  long long id;
  std::string customer;
  double total;
  bool paid;
  std::vector<OrderItem> items;
  std::vector<std::string> tags;
};
PLATFORM_RECORD(Order, "Bench", id, customer, total, paid, items, tags)

// The same n orders, each as its JSON text, on every run: one to four
// items, up to three tags.
inline std::vector<std::string> makeOrderTexts(std::size_t n) {
  std::mt19937_64 g(43);
  std::vector<std::string> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string s = "{\"id\":" + std::to_string(i) + ",\"customer\":\"customer " + std::to_string(g() % 100000) + "\"";
    std::string items;
    double total = 0;
    for (std::size_t k = 0, m = 1 + g() % 4; k < m; ++k) {
      const long long qty = 1 + static_cast<long long>(g() % 9);
      const double price = static_cast<double>(g() % 100000) / 100.0;
      total += static_cast<double>(qty) * price;
      items += std::string(k ? "," : "") + "{\"sku\":\"SKU-" + std::to_string(g() % 1000000) + "\",\"qty\":" +
               std::to_string(qty) + ",\"price\":" + std::to_string(price) + "}";
    }
    s += ",\"total\":" + std::to_string(total) + ",\"paid\":" + (g() % 2 ? "true" : "false") + ",\"items\":[" + items +
         "],\"tags\":[";
    for (std::size_t k = 0, m = g() % 4; k < m; ++k) s += std::string(k ? "," : "") + "\"tag" + std::to_string(g() % 50) + "\"";
    out.push_back(s + "]}");
  }
  return out;
}

}  // namespace bench
