// The worked example of rendering from the document tree: coloured documents
// as simple HTML.
#include "Galleyset/Render/Tutorials/TreeRenderingTutorial.hpp"

#include "Galleyset/Render/Util/SimpleDocTree.hpp"

#include <platform/text/utf8.hpp>

#include <vector>

namespace galleyset::treerenderingtutorial {

namespace {

const char* colorCode(treerenderingtutorial::Color c) {
  switch (c) {
    case treerenderingtutorial::Color::Red: return "#f00";
    case treerenderingtutorial::Color::Green: return "#0f0";
    case treerenderingtutorial::Color::Blue: return "#00f";
  }
  return "#f00";  // not reached
}

void appendOpening(std::string& out, const SimpleHtml& h) {
  switch (h.kind) {
    case SimpleHtml::Bold: out += "<strong>"; break;
    case SimpleHtml::Italics: out += "<em>"; break;
    case SimpleHtml::Color:
      out += "<span style=\"color: ";
      out += colorCode(h.color);
      out += "\">";
      break;
    case SimpleHtml::Paragraph: out += "<p>"; break;
    case SimpleHtml::Headline: out += "<h1>"; break;
  }
}

const char* closing(const SimpleHtml& h) {
  switch (h.kind) {
    case SimpleHtml::Bold: return "</strong>";
    case SimpleHtml::Italics: return "</em>";
    case SimpleHtml::Color: return "</span>";
    case SimpleHtml::Paragraph: return "</p>";
    case SimpleHtml::Headline: return "</h1>";
  }
  return "";  // not reached
}

}  // namespace

// Uses the same opening and closing helpers as renderTree, so a tag comes out the same whether it
// is built around finished content or written during the walk.
TextBuilder encloseInTagFor(const SimpleHtml& h, const TextBuilder& content) {
  TextBuilder out;
  appendOpening(out, h);
  out += content;
  out += closing(h);
  return out;
}

// Walks depth first with its own stack instead of recursion, so deeply nested annotations do not
// use up the call stack.
TextBuilder renderTree(const SimpleDocTree<SimpleHtml>& root) {
  using Tree = SimpleDocTree<SimpleHtml>;
  // Work items: a tree to write, or a closing text to write.
  struct Item {
    // Exactly one of the two pointers is set, and a null tree marks a closing text. Neither is
    // owned: trees belong to root, and closing texts are string literals.
    const Tree* tree;
    const char* text;
  };
  TextBuilder out;
  std::vector<Item> stack{{&root, nullptr}};
  while (!stack.empty()) {
    // Copied out before the pop, since a reference into the vector would dangle afterwards.
    const Item it = stack.back();
    stack.pop_back();
    if (!it.tree) {
      out += it.text;
      continue;
    }
    const Tree& t = *it.tree;
    switch (t.kind()) {
      case SimpleDocTreeKind::STEmpty: break;
      case SimpleDocTreeKind::STChar: platform::utf8::append(out, t.character()); break;
      case SimpleDocTreeKind::STText: out += t.text().view(); break;
      case SimpleDocTreeKind::STLine:
        out += '\n';
        if (t.indentation() > 0) out.append(static_cast<std::size_t>(t.indentation()), ' ');
        break;
      case SimpleDocTreeKind::STAnn:
        appendOpening(out, t.annotation());
        // The closing text goes on the stack before the subtree, so it is popped once everything
        // beneath the annotation is written: Bold around the character a gives <strong>a</strong>.
        stack.push_back({nullptr, closing(t.annotation())});
        stack.push_back({&t.subtree(), nullptr});
        break;
      case SimpleDocTreeKind::STConcat: {
        const auto& kids = t.children();
        // Children are pushed last to first so that the first is popped next; three children go on
        // as 2, 1, 0. Testing before the decrement keeps the unsigned index from wrapping, and an
        // empty list pushes nothing.
        for (std::size_t i = kids.size(); i-- > 0;) stack.push_back({&kids[i], nullptr});
        break;
      }
    }
  }
  return out;
}

platform::LazyText render(const SimpleDocStream<SimpleHtml>& s) {
  return platform::LazyText(platform::Text(renderTree(treeForm(s))));
}

}  // namespace galleyset::treerenderingtutorial
