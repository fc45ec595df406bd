#pragma once
// Style stack machine and the stream renderers that keep a stack of open
// annotations and decorate each region with an opening and a closing piece.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Output.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "Galleyset/Render/Util/StackMachineType.hpp"

#include <platform/functional/effect.hpp>
#include <platform/text/text.hpp>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace galleyset {

namespace internal {

// Walks a stream from its head with a stack of open annotations: onText(t)
// for a character or a text, onLine(i) for a line break, onOpen(a) and
// onClose(a) for the markers. SFail, an unpaired end marker and regions left
// open at the end raise their fatal errors when reached.
template <class A, class OnText, class OnLine, class OnOpen, class OnClose>
void walkDecorated(const SimpleDocStream<A>& stream, OnText&& onText, OnLine&& onLine, OnOpen&& onOpen,
                   OnClose&& onClose) {
  std::vector<internal::raw::AnnBox> open;  // boxes keep the annotations alive
  internal::raw::StreamRef cur = stream.raw();
  for (;;) {
    switch (cur->kind) {
      case StreamKind::SFail: panicUncaughtFail();
      case StreamKind::SEmpty:
        if (!open.empty()) panicInputNotFullyConsumed();
        return;
      case StreamKind::SChar: onText(platform::Text::singleton(cur->c)); break;
      case StreamKind::SText: onText(cur->t); break;
      case StreamKind::SLine: onLine(cur->n); break;
      case StreamKind::SAnnPush:
        open.push_back(cur->a);
        if constexpr (!std::is_void_v<A>) onOpen(*static_cast<const A*>(cur->a.get()));
        break;
      case StreamKind::SAnnPop: {
        if (open.empty()) panicUnpairedPop();
        internal::raw::AnnBox a = std::move(open.back());
        open.pop_back();
        if constexpr (!std::is_void_v<A>) onClose(*static_cast<const A*>(a.get()));
        break;
      }
    }
    cur = internal::raw::restOf(cur);
  }
}

}  // namespace internal

// Renders a stream: text(t) for texts (a line break is text("\n") then
// text(spaces), the second possibly empty), open(a) where a region starts,
// close(a) where it ends; the pieces appended in stream order. A stream
// without annotation type (SimpleDocStream<>) never calls open or close.
template <class TextFn, class OpenFn, class CloseFn, class A>
auto renderSimplyDecorated(TextFn&& text, OpenFn&& open, CloseFn&& close, const SimpleDocStream<A>& stream) {
  using O = std::decay_t<std::invoke_result_t<TextFn&, const platform::Text&>>;
  using Ops = OutputOps<O>;
  O acc = Ops::empty();
  std::optional<O> lineFeed;
  internal::walkDecorated(
      stream, [&](const platform::Text& t) { Ops::append(acc, text(t)); },
      [&](long long i) {
        if (!lineFeed) lineFeed.emplace(text(platform::Text("\n")));
        Ops::append(acc, *lineFeed);
        Ops::append(acc, text(textSpaces(i)));
      },
      [&](const auto& a) { Ops::append(acc, open(a)); }, [&](const auto& a) { Ops::append(acc, close(a)); });
  return acc;
}

// The effectful form: the three functions return computations of output (an
// effect of <platform/functional/effect.hpp>); their effects combine in stream order.
template <class TextFn, class OpenFn, class CloseFn, class A>
auto renderSimplyDecoratedA(TextFn&& text, OpenFn&& open, CloseFn&& close, const SimpleDocStream<A>& stream) {
  using MO = std::decay_t<std::invoke_result_t<TextFn&, const platform::Text&>>;
  using E = platform::EffectTag<MO>;
  using O = platform::EffectValue<MO>;
  using Eff = platform::Effect<E>;
  auto join = [](O&& a, O&& b) { return internal::appendOutputs(std::move(a), b); };
  MO acc = Eff::pure(OutputOps<O>::empty());
  auto add = [&](MO&& piece) { acc = Eff::liftA2(join, std::move(acc), [&]() -> MO { return std::move(piece); }); };
  std::optional<MO> lineFeed;
  internal::walkDecorated(
      stream, [&](const platform::Text& t) { add(text(t)); },
      [&](long long i) {
        if (!lineFeed) lineFeed.emplace(text(platform::Text("\n")));
        MO spaces = text(textSpaces(i));
        add(Eff::liftA2(join, MO(*lineFeed), [&]() -> MO { return std::move(spaces); }));
      },
      [&](const auto& a) { add(open(a)); }, [&](const auto& a) { add(close(a)); });
  return acc;
}

}  // namespace galleyset
