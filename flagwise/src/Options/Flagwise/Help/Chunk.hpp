#pragma once
// Optional documents: help is assembled from chunks so that a piece with
// nothing to say vanishes in every combination.

#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/termdoc.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flagwise {

using Doc = platform::termdoc::Doc;

template <class T>
struct Chunk {
  std::optional<T> unChunk;

  Chunk() = default;
  explicit Chunk(T x) : unChunk(std::move(x)) {}
  bool isEmpty() const { return !unChunk.has_value(); }

  template <class F>
  auto map(F&& f) const -> Chunk<std::decay_t<std::invoke_result_t<F, const T&>>> {
    using R = Chunk<std::decay_t<std::invoke_result_t<F, const T&>>>;
    return unChunk ? R(f(*unChunk)) : R();
  }
  friend bool operator==(const Chunk&, const Chunk&) = default;
};

using DocChunk = Chunk<Doc>;

template <class T>
bool isEmpty(const Chunk<T>& c) { return c.isEmpty(); }

template <class T, class F>
Chunk<T> chunked(F&& f, const Chunk<T>& a, const Chunk<T>& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return Chunk<T>(f(*a.unChunk, *b.unChunk));
}

// The combination of chunks of documents: plain concatenation.
inline DocChunk operator+(const DocChunk& a, const DocChunk& b) {
  return chunked([](const Doc& x, const Doc& y) { return x + y; }, a, b);
}

// a <<+>> b: one space between.
inline DocChunk spacedChunk(const DocChunk& a, const DocChunk& b) {
  return chunked([](const Doc& x, const Doc& y) { return platform::termdoc::spaced(x, y); }, a, b);
}
// a <</>> b: a soft line between.
inline DocChunk softChunk(const DocChunk& a, const DocChunk& b) {
  return chunked([](const Doc& x, const Doc& y) { return platform::termdoc::softAbove(x, y); }, a, b);
}

inline DocChunk vcatChunks(const std::vector<DocChunk>& cs) {
  DocChunk out;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it)
    out = chunked([](const Doc& x, const Doc& y) { return platform::termdoc::above(x, y); }, *it, out);
  return out;
}
inline DocChunk vsepChunks(const std::vector<DocChunk>& cs) {
  DocChunk out;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it)
    out = chunked(
        [](const Doc& x, const Doc& y) {
          return platform::termdoc::above(platform::termdoc::above(x, Doc()), y);
        },
        *it, out);
  return out;
}

inline DocChunk listToChunk(const std::vector<Doc>& ds) {
  if (ds.empty()) return {};
  return DocChunk(platform::termdoc::hcat(ds));
}

inline DocChunk stringChunk(const std::string& s) {
  if (s.empty()) return {};
  return DocChunk(platform::termdoc::text(s));
}

inline Doc extractChunk(const DocChunk& c) { return c.unChunk ? *c.unChunk : Doc(); }

// The words of s (runs of non-white-space), filled with soft lines.
FLAGWISE_API DocChunk paragraph(const std::string& s);

// The two-column table: each row indented by 2, the left column filled or
// broken to `size`, one space, the right column.
FLAGWISE_API DocChunk tabulate(int size, const std::vector<std::pair<Doc, Doc>>& rows);

// The printed form of a document: its rendering at 80 columns as a literal.
FLAGWISE_API std::string showDoc(const Doc& d);

}  // namespace flagwise

template <>
struct platform::Show<flagwise::Doc> {
  static void showsPrec(int, const flagwise::Doc& d, std::string& out) { out += flagwise::showDoc(d); }
};

template <class T>
struct platform::Show<flagwise::Chunk<T>> {
  static void showsPrec(int prec, const flagwise::Chunk<T>& c, std::string& out) {
    platform::showParen(prec >= 11, out, [&] {
      out += "Chunk {unChunk = ";
      if (!c.unChunk) {
        out += "Nothing}";
      } else {
        out += "Just ";
        platform::showsPrec(11, *c.unChunk, out);
        out += "}";
      }
    });
  }
};
