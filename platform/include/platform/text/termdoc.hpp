#pragma once
// A small terminal document layout layer: documents built from text, line
// breaks, nesting, column- and nesting-dependent parts and groups, laid out
// for a page width (ribbon fraction 1.0) and rendered to plain text.
//
// A group is a choice of two layouts, the first taken when its text, with
// what follows up to the next line break, fits on the current line. Widths
// are counted in code points. Rendering puts a line feed and the nesting
// level in spaces at every break, also on empty lines, and nothing at the end.
// Layout and flattening use explicit work lists, never native recursion in
// proportion to the document's size.

#include <platform/text/utf8.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::termdoc {

struct Node;
using NodeP = std::shared_ptr<const Node>;

class Doc {
 public:
  Doc() = default;
  explicit Doc(NodeP n) : n_(std::move(n)) {}
  const NodeP& node() const { return n_; }

 private:
  NodeP n_;  // null is the empty document
};

struct Node {
  enum Kind { Text, Line, Cat, Nest, Union, Column, Nesting } kind = Text;
  std::string text;         // Text
  std::size_t width = 0;    // Text: code points
  bool flatSpace = false;   // Line: one space when flat (a line), else nothing (a break)
  int indent = 0;           // Nest
  Doc a, b;                 // Cat, Nest (a), Union (flat a, broken b)
  std::function<Doc(int)> f;  // Column, Nesting
};

inline Doc mk(Node n) { return Doc(std::make_shared<const Node>(std::move(n))); }
inline Node blank(Node::Kind k) {
  Node n;
  n.kind = k;
  return n;
}

inline Doc empty() { return Doc(); }

// Text without line feeds.
inline Doc rawText(std::string s) {
  if (s.empty()) return Doc();
  Node n = blank(Node::Text);
  n.width = utf8::countCodePoints(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  n.text = std::move(s);
  return mk(std::move(n));
}

inline Doc line() {
  Node n = blank(Node::Line);
  n.flatSpace = true;
  return mk(std::move(n));
}
inline Doc linebreak() { return mk(blank(Node::Line)); }

inline Doc operator+(Doc x, Doc y) {
  if (!x.node()) return y;
  if (!y.node()) return x;
  Node n = blank(Node::Cat);
  n.a = std::move(x);
  n.b = std::move(y);
  return mk(std::move(n));
}

// Text; every line feed in it is a line.
inline Doc text(std::string_view s) {
  Doc out;
  std::size_t start = 0;
  for (;;) {
    auto nl = s.find('\n', start);
    if (nl == std::string_view::npos) return out + rawText(std::string(s.substr(start)));
    out = out + rawText(std::string(s.substr(start, nl - start))) + line();
    start = nl + 1;
  }
}
inline Doc character(char c) { return rawText(std::string(1, c)); }
inline Doc space() { return character(' '); }
inline Doc spaces(int n) { return n > 0 ? rawText(std::string(static_cast<std::size_t>(n), ' ')) : Doc(); }

inline Doc nest(int i, Doc d) {
  if (!d.node()) return d;
  Node n = blank(Node::Nest);
  n.indent = i;
  n.a = std::move(d);
  return mk(std::move(n));
}
inline Doc column(std::function<Doc(int)> f) {
  Node n = blank(Node::Column);
  n.f = std::move(f);
  return mk(std::move(n));
}
inline Doc nesting(std::function<Doc(int)> f) {
  Node n = blank(Node::Nesting);
  n.f = std::move(f);
  return mk(std::move(n));
}
inline Doc choice(Doc flat, Doc broken) {
  Node n = blank(Node::Union);
  n.a = std::move(flat);
  n.b = std::move(broken);
  return mk(std::move(n));
}

// Every line break replaced by its flat form, groups by their flat layout.
inline Doc flatten(const Doc& d) {
  if (!d.node()) return d;
  // Post-order rebuild with an explicit stack.
  struct Frame { const Node* n; bool done; };
  std::vector<Frame> stack{{d.node().get(), false}};
  std::vector<Doc> out;
  std::vector<NodeP> keep{d.node()};
  while (!stack.empty()) {
    Frame fr = stack.back();
    stack.pop_back();
    const Node& n = *fr.n;
    switch (n.kind) {
      case Node::Text: out.push_back(mk(n)); break;
      case Node::Line: out.push_back(n.flatSpace ? space() : Doc()); break;
      case Node::Column:
      case Node::Nesting: {
        Node c = blank(n.kind);
        auto f = n.f;
        c.f = [f](int k) { return flatten(f(k)); };
        out.push_back(mk(std::move(c)));
        break;
      }
      case Node::Union:
        if (n.a.node()) stack.push_back({n.a.node().get(), false});
        else out.push_back(Doc());
        break;
      case Node::Nest:
        if (!fr.done) {
          stack.push_back({fr.n, true});
          stack.push_back({n.a.node().get(), false});
        } else {
          Doc inner = std::move(out.back());
          out.pop_back();
          out.push_back(nest(n.indent, std::move(inner)));
        }
        break;
      case Node::Cat:
        if (!fr.done) {
          stack.push_back({fr.n, true});
          stack.push_back({n.b.node().get(), false});
          stack.push_back({n.a.node().get(), false});
        } else {
          Doc y = std::move(out.back());
          out.pop_back();
          Doc x = std::move(out.back());
          out.pop_back();
          out.push_back(std::move(x) + std::move(y));
        }
        break;
    }
  }
  return out.back();
}

inline Doc group(const Doc& d) { return d.node() ? choice(flatten(d), d) : d; }
// Documents are immutable: one soft line and one soft break serve everywhere.
inline Doc softline() {
  static const Doc d = group(line());
  return d;
}
inline Doc softbreak() {
  static const Doc d = group(linebreak());
  return d;
}

inline Doc align(Doc d) {
  return column([d](int k) { return nesting([d, k](int i) { return nest(k - i, d); }); });
}
inline Doc hang(int i, Doc d) { return align(nest(i, std::move(d))); }
inline Doc indent(int i, Doc d) { return hang(i, spaces(i) + std::move(d)); }

// d, then f applied to the width d took on its line.
inline Doc width(Doc d, std::function<Doc(int)> f) {
  return column([d, f](int k1) { return d + column([k1, f](int k2) { return f(k2 - k1); }); });
}
inline Doc fillBreak(int n, Doc d) {
  return width(std::move(d), [n](int w) { return w > n ? nest(n, linebreak()) : spaces(n - w); });
}

// x, a separator, y, leaving out empty sides.
inline Doc spaced(Doc x, Doc y) { return x + space() + y; }     // x <+> y
inline Doc above(Doc x, Doc y) { return x + line() + y; }        // x .$. y
inline Doc softAbove(Doc x, Doc y) { return x + softline() + y; }

inline Doc hsep(const std::vector<Doc>& ds) {
  Doc out;
  for (std::size_t i = 0; i < ds.size(); ++i) out = i == 0 ? ds[i] : out + space() + ds[i];
  return out;
}
inline Doc hcat(const std::vector<Doc>& ds) {
  Doc out;
  for (auto& d : ds) out = out + d;
  return out;
}
inline Doc vcat(const std::vector<Doc>& ds) {  // joined by breaks
  Doc out;
  for (std::size_t i = 0; i < ds.size(); ++i) out = i == 0 ? ds[i] : out + linebreak() + ds[i];
  return out;
}

// Lays d out for the page width and renders it.
inline std::string render(int pageWidth, const Doc& d) {
  struct Frame { int indent; const Node* n; };
  std::string out;
  int col = 0;
  std::vector<Frame> stack;
  std::vector<Doc> hold;  // documents made by column/nesting functions stay alive here
  if (d.node()) stack.push_back({0, d.node().get()});

  // Whether the frames, starting with `first`, then the work stack from the
  // top, fit in the rest of the line up to the next line break.
  auto fits = [&](Frame first) {
    int room = pageWidth - col;
    int c = col;
    std::vector<Frame> local{first};
    std::vector<Doc> made;
    std::size_t next = stack.size();
    for (;;) {
      if (room < 0) return false;
      Frame it;
      if (!local.empty()) {
        it = local.back();
        local.pop_back();
      } else if (next > 0) {
        it = stack[--next];
      } else {
        return true;
      }
      const Node& n = *it.n;
      switch (n.kind) {
        case Node::Text: room -= static_cast<int>(n.width); c += static_cast<int>(n.width); break;
        case Node::Line: return true;
        case Node::Cat:
          local.push_back({it.indent, n.b.node().get()});
          local.push_back({it.indent, n.a.node().get()});
          break;
        case Node::Nest: local.push_back({it.indent + n.indent, n.a.node().get()}); break;
        case Node::Union: local.push_back({it.indent, n.b.node().get()}); break;
        case Node::Column:
        case Node::Nesting: {
          made.push_back(n.f(n.kind == Node::Column ? c : it.indent));
          if (made.back().node()) local.push_back({it.indent, made.back().node().get()});
          break;
        }
      }
    }
  };

  while (!stack.empty()) {
    Frame it = stack.back();
    stack.pop_back();
    const Node& n = *it.n;
    switch (n.kind) {
      case Node::Text:
        out += n.text;
        col += static_cast<int>(n.width);
        break;
      case Node::Line:
        out.push_back('\n');
        out.append(static_cast<std::size_t>(it.indent > 0 ? it.indent : 0), ' ');
        col = it.indent;
        break;
      case Node::Cat:
        stack.push_back({it.indent, n.b.node().get()});
        stack.push_back({it.indent, n.a.node().get()});
        break;
      case Node::Nest: stack.push_back({it.indent + n.indent, n.a.node().get()}); break;
      case Node::Union: {
        Frame flat{it.indent, n.a.node().get()};
        if (!flat.n || fits(flat)) {
          if (flat.n) stack.push_back(flat);
        } else {
          stack.push_back({it.indent, n.b.node().get()});
        }
        break;
      }
      case Node::Column:
      case Node::Nesting:
        hold.push_back(n.f(n.kind == Node::Column ? col : it.indent));
        if (hold.back().node()) stack.push_back({it.indent, hold.back().node().get()});
        break;
    }
  }
  return out;
}

}  // namespace platform::termdoc
