#include "Parser.hpp"


namespace orvane {

JSONPath ParseContext::path() const {
  std::size_t n = 0;
  for (const PathFrame* f = top_; f; f = f->up) ++n;
  JSONPath out(n);
  for (const PathFrame* f = top_; f; f = f->up) out[--n] = *f->elem;
  return out;
}

namespace internal {

namespace {
// Non-null while this thread frees nodes: nodes dropped meanwhile wait here.
thread_local std::vector<std::shared_ptr<const DiscardNode>>* pendingDrops = nullptr;
}  // namespace

void dropNode(std::shared_ptr<const DiscardNode>&& n) noexcept {
  if (pendingDrops) {
    pendingDrops->push_back(std::move(n));
    return;
  }
  std::vector<std::shared_ptr<const DiscardNode>> queue;
  pendingDrops = &queue;
  n.reset();
  while (!queue.empty()) {
    std::shared_ptr<const DiscardNode> next = std::move(queue.back());
    queue.pop_back();
    next.reset();
  }
  pendingDrops = nullptr;
}

std::optional<IError> runDiscardTree(const DiscardNode* n, const ParseContext& c) {
  std::vector<const DiscardNode*> todo{n};
  while (!todo.empty()) {
    const DiscardNode* x = todo.back();
    todo.pop_back();
    auto [left, right] = x->sequenced();
    if (left) {
      todo.push_back(right);
      todo.push_back(left);
      continue;
    }
    if (std::optional<IError> e = x->runDiscard(c)) return e;
  }
  return std::nullopt;
}

std::string mfixFailureText(const JSONPath& path, const std::string& message) {
  return "mfix @Orvane.Parser: $" + formatRelativePath(path) + ": " + message;
}

}  // namespace internal

}  // namespace orvane
