#pragma once
// Example renderer on the tree form of a stream: the same HTML-like markup
// as the stack-machine example, with its own types. Text is written
// unchanged (nothing is escaped).

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/SimpleDocTreeType.hpp"

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstdint>
#include <string>

namespace galleyset::treerenderingtutorial {

enum class Color : std::uint8_t { Red, Green, Blue };

struct SimpleHtml {
  enum Kind : std::uint8_t { Bold, Italics, Color, Paragraph, Headline };
  Kind kind = Bold;
  treerenderingtutorial::Color color = treerenderingtutorial::Color::Red;  // for Kind Color only
};

// The output: UTF-8 text appended in order.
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
Doc<SimpleHtml> color(treerenderingtutorial::Color c, const Doc<A>& d) {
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

// The annotation's opening text, the content, its closing text.
GALLEYSET_API TextBuilder encloseInTagFor(const SimpleHtml& h, const TextBuilder& content);

// The tree written front to back into one builder (an explicit stack holds
// the closing texts of the open regions).
GALLEYSET_API TextBuilder renderTree(const SimpleDocTree<SimpleHtml>& t);

// treeForm, then renderTree; a broken stream raises before any text.
GALLEYSET_API platform::LazyText render(const SimpleDocStream<SimpleHtml>& s);

}  // namespace galleyset::treerenderingtutorial
