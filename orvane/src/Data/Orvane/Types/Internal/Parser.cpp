// The decoding context's library part: a failure's path built from its
// frames, held failures, the stack-depth guard and the mfix failure text.
#include "Parser.hpp"

#include <platform/system/stack.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>


namespace orvane {

JSONPath ParseContext::path() const {
  std::size_t n = 0;
  for (const PathFrame* f = top_; f; f = f->up) ++n;
  JSONPath out(n);
  for (const PathFrame* f = top_; f; f = f->up) out[--n] = *f->elem;
  return out;
}

IError ParseContext::failure(std::string message) const {
  return IError{wantsPath_ ? path() : JSONPath{}, std::move(message)};
}

namespace internal {

const IError* holdFailureAt(const ParseContext& c, std::string message) {
  return holdFailure(c.failure(std::move(message)));
}
const IError* holdFailureAt(const ParseContext& c, std::string message, const JSONPath& rest) {
  IError e = c.failure(std::move(message));
  if (c.wantsPath()) appendPath(e.path, rest);
  return holdFailure(std::move(e));
}
const IError* holdFailureRetold(const IError& e, std::string message) {
  return holdFailure(IError{e.path, std::move(message)});
}

namespace {
// Non-null while this thread frees nodes: nodes dropped meanwhile wait here.
thread_local std::vector<std::shared_ptr<const DiscardNode>>* pendingDrops = nullptr;

}  // namespace

bool stackNearlyExhausted() noexcept { return platform::stack::nearlyExhausted(); }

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

const IError* runDiscardTree(const DiscardNode* n, const ParseContext& c) {
  std::vector<const DiscardNode*> todo{n};
  while (!todo.empty()) {
    const DiscardNode* x = todo.back();
    todo.pop_back();
    const auto [left, right] = x->sequenced();
    if (left) {
      todo.push_back(right);
      todo.push_back(left);
      continue;
    }
    if (const IError* e = x->runDiscard(c)) return e;
  }
  return nullptr;
}

std::string mfixFailureText(const JSONPath& path, const std::string& message) {
  return "mfix @Orvane.Parser: $" + formatRelativePath(path) + ": " + message;
}

}  // namespace internal

}  // namespace orvane
