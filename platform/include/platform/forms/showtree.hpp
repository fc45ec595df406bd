#pragma once
// Printed forms of trees of any depth: `showTree(prec, root, out, step)`
// prints `root` in constructor form with an explicit stack of work, so the
// native stack stays bounded however deep the tree is.
//
// `step(node, prec, parts)` gives one node's form, in order: literal texts
// (`parts.lit("Cat ")`), texts it writes (into `parts.text()`), its
// subtrees at a precedence (`parts.sub(child, 11)`), and with
// `parts.parenIf(cond)` before them a parenthesis around the whole, closed
// after the node's last part. What comes before the first subtree is
// written at once; the rest waits on the stack until the subtrees before it
// are printed.
//
//   showTree(prec, t, out, [](const T& n, int p, auto& parts) {
//     if (n.leaf()) return parts.lit("Leaf");
//     parts.parenIf(p >= appPrec1);
//     parts.lit("Node ");
//     parts.sub(n.left(), appPrec1);
//     parts.lit(" ");
//     parts.sub(n.right(), appPrec1);
//   });

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

namespace detail {
// One piece of work: a literal, a written text (by index) or a subtree.
template <class Node>
struct ShowTreeItem {
  const char* literal;
  const Node* node;
  int prec;
  std::size_t text;
};
inline constexpr std::size_t noShowTreeText = static_cast<std::size_t>(-1);
}  // namespace detail

template <class Node, class Step>
void showTree(int prec, const Node& root, std::string& out, Step&& step);

// The parts of one node's printed form (see showTree).
template <class Node>
class ShowTreeParts {
 public:
  void lit(const char* s) {
    if (direct_) {
      out_ += s;
    } else {
      parts_.push_back({s, nullptr, 0, detail::noShowTreeText});
    }
  }
  // Where the node's next text goes; valid until the next part is given.
  std::string& text() {
    if (direct_) return out_;
    texts_.emplace_back();
    parts_.push_back({nullptr, nullptr, 0, texts_.size() - 1});
    return texts_.back();
  }
  void sub(const Node& n, int prec) {
    direct_ = false;
    parts_.push_back({nullptr, &n, prec, detail::noShowTreeText});
  }
  void parenIf(bool paren) {
    if (!paren) return;
    lit("(");
    close_ = true;
  }

 private:
  template <class N, class Step>
  friend void showTree(int, const N&, std::string&, Step&&);
  ShowTreeParts(std::string& out, std::vector<detail::ShowTreeItem<Node>>& parts, std::vector<std::string>& texts)
      : out_(out), parts_(parts), texts_(texts) {}

  std::string& out_;
  std::vector<detail::ShowTreeItem<Node>>& parts_;
  std::vector<std::string>& texts_;
  bool direct_ = true;
  bool close_ = false;
};

template <class Node, class Step>
void showTree(int prec, const Node& root, std::string& out, Step&& step) {
  using Item = detail::ShowTreeItem<Node>;
  std::vector<Item> stack{{nullptr, &root, prec, detail::noShowTreeText}};
  std::vector<Item> parts;
  // Texts written for parts still waiting, kept until the walk ends.
  std::vector<std::string> texts;
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    if (it.literal) {
      out += it.literal;
      continue;
    }
    if (it.text != detail::noShowTreeText) {
      out += texts[it.text];
      continue;
    }
    parts.clear();
    ShowTreeParts<Node> p(out, parts, texts);
    step(*it.node, it.prec, p);
    if (p.close_) parts.push_back({")", nullptr, 0, detail::noShowTreeText});
    for (std::size_t k = parts.size(); k-- > 0;) stack.push_back(parts[k]);
  }
}

}  // namespace platform
