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
//   showTree(prec, t, out, [](const T& n, int p, ShowTreeParts<T>& parts) {
//     if (n.leaf()) return parts.lit("Leaf");
//     parts.parenIf(p >= appPrec1);
//     parts.lit("Node ");
//     parts.sub(n.left(), appPrec1);
//     parts.lit(" ");
//     parts.sub(n.right(), appPrec1);
//   });
//
// The walk itself takes no template argument: it is compiled once
// (exported/show.cpp), and each `showTree` adds only the call of its `step`.

#include <platform/core/export.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

template <class Node>
class ShowTreeParts;

namespace detail {

// One piece of work: a literal, a written text (by index) or a subtree.
struct ShowTreeItem {
  const char* literal;
  const void* node;
  int prec;
  std::size_t text;
};
inline constexpr std::size_t noShowTreeText = static_cast<std::size_t>(-1);

// The parts of one node, whatever the node's type.
class ShowTreePartsBase {
 public:
  SUITE_VISIBLE void lit(const char* s);
  // Where the node's next text goes; valid until the next part is given.
  SUITE_VISIBLE std::string& text();
  SUITE_VISIBLE void parenIf(bool paren);

 private:
  template <class Node>
  friend class platform::ShowTreeParts;
  friend struct ShowTreeWalk;
  ShowTreePartsBase(std::string& out, std::vector<ShowTreeItem>& parts, std::vector<std::string>& texts)
      : out_(out), parts_(parts), texts_(texts) {}
  SUITE_VISIBLE void subNode(const void* n, int prec);

  std::string& out_;
  std::vector<ShowTreeItem>& parts_;
  std::vector<std::string>& texts_;
  bool direct_ = true;
  bool close_ = false;
};

}  // namespace detail

// The parts of one node's printed form (see showTree).
template <class Node>
class ShowTreeParts {
 public:
  explicit ShowTreeParts(detail::ShowTreePartsBase& parts) : parts_(parts) {}
  void lit(const char* s) { parts_.lit(s); }
  std::string& text() { return parts_.text(); }
  void sub(const Node& n, int prec) { parts_.subNode(&n, prec); }
  // The subtree is printed after step returns: a temporary would be gone.
  void sub(const Node&& n, int prec) = delete;
  void parenIf(bool paren) { parts_.parenIf(paren); }

 private:
  detail::ShowTreePartsBase& parts_;
};

namespace detail {

// The walk: `step(context, node, prec, parts)` gives a node's parts.
struct ShowTreeWalk {
  using Step = void (*)(void* context, const void* node, int prec, ShowTreePartsBase& parts);

  SUITE_VISIBLE static void run(int prec, const void* root, std::string& out, Step step, void* context);
};

}  // namespace detail

template <class Node, class Step>
void showTree(int prec, const Node& root, std::string& out, Step&& step) {
  detail::ShowTreeWalk::run(
      prec, &root, out,
      [](void* context, const void* node, int p, detail::ShowTreePartsBase& parts) {
        ShowTreeParts<Node> typed(parts);
        (*static_cast<std::remove_reference_t<Step>*>(context))(*static_cast<const Node*>(node), p, typed);
      },
      const_cast<void*>(static_cast<const void*>(&step)));
}

}  // namespace platform
