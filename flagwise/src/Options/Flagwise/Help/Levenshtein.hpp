#pragma once
// The edit distance behind suggestions: insert, delete, replace and a swap of
// two adjacent elements cost 1, the swap found by looking one pair ahead.

#include <platform/core/export.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace flagwise {

template <class Seq>
long long editDistance(const Seq& a, const Seq& b) {
  const std::size_t m = a.size(), n = b.size();
  // Row by row: prev is row i-1, cur row i.
  std::vector<long long> prev(n + 1), cur(n + 1);
  for (std::size_t j = 0; j <= n; ++j) prev[j] = static_cast<long long>(j);
  for (std::size_t i = 1; i <= m; ++i) {
    cur[0] = static_cast<long long>(i);
    for (std::size_t j = 1; j <= n; ++j) {
      if (i < m && j < n && a[i] == b[j - 1] && a[i - 1] == b[j]) {
        cur[j] = prev[j - 1];
      } else if (a[i - 1] == b[j - 1]) {
        cur[j] = prev[j - 1];
      } else {
        cur[j] = 1 + std::min({cur[j - 1], prev[j - 1], prev[j]});
      }
    }
    std::swap(prev, cur);
  }
  return prev[n];
}

// By code point, for two UTF-8 strings.
FLAGWISE_API long long editDistance(const std::string& a, const std::string& b);

// Whether editDistance(a, b) <= k, with work and memory in proportion to
// k times the shorter length: only the cells within k of the main diagonal
// are computed, and a length difference above k decides at once.
FLAGWISE_API bool editDistanceAtMost(std::u32string_view a, std::u32string_view b, std::size_t k);

}  // namespace flagwise
