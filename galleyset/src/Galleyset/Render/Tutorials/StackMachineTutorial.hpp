#pragma once
// Example renderer on the style stack machine: HTML-like markup for bold,
// italics, three colours, paragraphs and headlines. Text is written
// unchanged (nothing is escaped).

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/StackMachineType.hpp"

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace galleyset::stackmachinetutorial {

enum class Color : std::uint8_t { Red, Green, Blue };

struct SimpleHtml {
  enum Kind : std::uint8_t { Bold, Italics, Color, Paragraph, Headline };
  Kind kind = Bold;
  stackmachinetutorial::Color color = stackmachinetutorial::Color::Red;  // for Kind Color only
};

// The output of the machine: UTF-8 text appended in order.
using TextBuilder = std::string;

template <class A>
Doc<SimpleHtml> bold(const Doc<A>& d) {
  return annotate(SimpleHtml{SimpleHtml::Bold}, d);
}
template <class A>
Doc<SimpleHtml> italics(const Doc<A>& d) {
  return annotate(SimpleHtml{SimpleHtml::Italics}, d);
}
template <class A>
Doc<SimpleHtml> color(stackmachinetutorial::Color c, const Doc<A>& d) {
  return annotate(SimpleHtml{SimpleHtml::Color, c}, d);
}
template <class A>
Doc<SimpleHtml> paragraph(const Doc<A>& d) {
  return annotate(SimpleHtml{SimpleHtml::Paragraph}, d);
}
template <class A>
Doc<SimpleHtml> headline(const Doc<A>& d) {
  return annotate(SimpleHtml{SimpleHtml::Headline}, d);
}

// The opening and the closing text of an annotation.
GALLEYSET_API std::pair<TextBuilder, TextBuilder> htmlTag(const SimpleHtml& h);

// The program: writes every element, pushes each annotation while writing its
// opening text, pops it while writing its closing text (an empty stack raises
// panicPoppedEmpty); SFail raises panicUncaughtFail.
GALLEYSET_API StackMachine<TextBuilder, SimpleHtml, Unit> renderStackMachine(const SimpleDocStream<SimpleHtml>& s);

// Runs the program from the empty stack; styles left on the stack raise
// "There are N unpaired styles! Please report this as a bug.".
GALLEYSET_API platform::LazyText render(const SimpleDocStream<SimpleHtml>& s);

}  // namespace galleyset::stackmachinetutorial
