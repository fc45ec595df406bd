#pragma once
// Layout helpers for usage lines and descriptions.

#include "Chunk.hpp"

namespace flagwise {

namespace td = platform::termdoc;

// x .$. y: x, a line, y.
inline Doc vertical(const Doc& x, const Doc& y) { return td::above(x, y); }

// Alternatives separated by a bar: group(x, " |", line), a soft break, y.
inline Doc altSep(const Doc& x, const Doc& y) {
  return td::group(td::spaced(x, td::character('|')) + td::line()) + td::softbreak() + y;
}

// Chooses f or g of d by whether the current column is the nesting level.
template <class F, class G>
Doc ifElseAtRoot(F f, G g, const Doc& d) {
  return td::nesting([f, g, d](int n) { return td::column([f, g, d, n](int c) { return n == c ? f(d) : g(d); }); });
}

inline Doc hangAtIfOver(int i, int j, const Doc& d) {
  return td::column([i, j, d](int k) {
    if (k <= j) return td::align(d);
    return td::linebreak() +
           ifElseAtRoot([i](const Doc& x) { return td::indent(i, x); }, [](const Doc& x) { return x; }, d);
  });
}

inline Doc groupOrNestLine(const Doc& d) {
  return td::choice(td::flatten(d), ifElseAtRoot([](const Doc& x) { return x; },
                                                 [](const Doc& x) { return td::line() + x; }, td::nest(2, d)));
}

}  // namespace flagwise
