#pragma once
// The node of a Builder's rope, shared by the code that makes builders
// (Builder.cpp) and the walk that runs them (Builder/Walk.cpp). Internal
// to the library's writers.

#include <Data/Orvane/Encoding/Builder.hpp>

#include <platform/text/bytes.hpp>
#include <platform/text/sink.hpp>

#include <cstdint>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <vector>

namespace orvane::builder {

namespace detail {

using platform::Sink;

struct Node {
  enum class Kind : std::uint8_t { Literal, Escaped, Concat, Writer, Whole };
  Kind kind = Kind::Literal;
  platform::Bytes bytes;                       // Literal, Escaped
  mutable std::shared_ptr<const void> a, b;    // Concat: Nodes
  std::function<void(Sink&)> fn;               // Writer
  Value value;                                 // Whole: a value, written by the walker

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Long chains of concatenations are taken apart with an explicit stack.
  ~Node() {
    if (kind != Kind::Concat) return;
    std::vector<std::shared_ptr<const void>> pending;
    pending.push_back(std::move(a));
    pending.push_back(std::move(b));
    while (!pending.empty()) {
      std::shared_ptr<const void> n = std::move(pending.back());
      pending.pop_back();
      const Node* x = static_cast<const Node*>(n.get());
      if (x && x->kind == Kind::Concat && n.use_count() == 1) {
        pending.push_back(std::move(x->a));
        pending.push_back(std::move(x->b));
      }
    }
  }
};

}  // namespace detail

}  // namespace orvane::builder
