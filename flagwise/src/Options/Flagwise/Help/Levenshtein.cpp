// The edit distance between two words, in full and bounded to a band, for
// suggesting the option a mistyped word meant.
#include "Levenshtein.hpp"

#include <platform/text/utf8.hpp>

namespace flagwise {

long long editDistance(const std::string& a, const std::string& b) {
  return editDistance(platform::utf8::decodeLenient(a), platform::utf8::decodeLenient(b));
}

// The table of editDistance, row by row, restricted to the band of cells
// (i, j) with |i - j| <= k. Every cell's value is at least |i - j| (the
// borders are, and each rule keeps it so), so a cell off the band is above
// k; values above k are all kept as k + 1. The rules read only the diagonal
// predecessor and the cells above and to the left, so every cell of the band
// is exact up to k, the corner included. A row's least value never falls in
// the rows below it, so a row above k everywhere ends the computation.
bool editDistanceAtMost(std::u32string_view a, std::u32string_view b, std::size_t k) {
  const std::size_t m = a.size(), n = b.size();
  if (m > n + k || n > m + k) return false;
  const std::size_t over = k + 1;
  // Cell (i, j) of a row sits at j - i + k + 1; one cell each side stays k + 1
  // for the neighbours off the band.
  std::vector<std::size_t> prev(2 * k + 3, over), cur(2 * k + 3, over);
  for (std::size_t j = 0; j <= std::min(n, k); ++j) prev[j + k + 1] = j;
  for (std::size_t i = 1; i <= m; ++i) {
    std::fill(cur.begin(), cur.end(), over);
    std::size_t least = over;
    std::size_t j = i > k ? i - k : 0;
    if (j == 0) {
      cur[k + 1 - i] = i;  // the border D(i, 0) = i, within the band
      least = i;
      j = 1;
    }
    for (const std::size_t last = std::min(n, i + k); j <= last; ++j) {
      const std::size_t t = j + k + 1 - i;
      std::size_t v;
      if ((i < m && j < n && a[i] == b[j - 1] && a[i - 1] == b[j]) || a[i - 1] == b[j - 1])
        v = prev[t];
      else
        v = std::min(over, 1 + std::min({cur[t - 1], prev[t], prev[t + 1]}));
      cur[t] = v;
      least = std::min(least, v);
    }
    if (least > k) return false;
    std::swap(prev, cur);
  }
  return prev[n + k + 1 - m] <= k;
}

}  // namespace flagwise
