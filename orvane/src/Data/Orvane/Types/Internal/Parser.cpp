// The decoding context's library part: a failure's path built from its
// frames, held failures, the stack-depth guard and the mfix failure text.
#include "Parser.hpp"

#include <pthread.h>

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

// The stack floor's margin above the stack's low end, for the failure's own
// work (sanitizer frames are large): a quarter of a small stack.
constexpr std::size_t stackMargin = std::size_t{1} << 20;
}  // namespace

constinit thread_local std::uintptr_t stackFloor = 0;

std::uintptr_t lookUpStackFloor() noexcept {
  std::uintptr_t floor = 1;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && size != 0)
      floor = reinterpret_cast<std::uintptr_t>(low) + std::min(stackMargin, size / 4);
    pthread_attr_destroy(&attr);
  }
  stackFloor = floor;
  return floor;
}

bool stackNearlyExhausted() noexcept {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < nativeStackFloor();
}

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
