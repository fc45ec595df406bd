/*
 * Turns documents and laid-out streams into short strings that tests can compare with literals.
 * shape recurses through the tree as it stands, before any layout, and stops at nodes that hold
 * functions. dump walks a stream cell by cell until SEmpty or SFail, so it shows what a layout
 * decided, including indentation and annotation marks that rendered text would hide. pretty goes
 * the whole way from document to text, taking its options from width.
 */
#pragma once
// Helpers for the document tests: the structure of a small document and the
// elements of a stream as short texts.

#include "Galleyset/Internal.hpp"

#include <string>

namespace gtest_util {

using namespace galleyset;

// Node structure; functions are shown by name only (never called).
template <class A>
std::string shape(const Doc<A>& d) {
  switch (d.kind()) {
    case DocKind::Fail:
      return "Fail";
    case DocKind::Empty:
      return "Empty";
    case DocKind::Char:
      return "Char " + platform::show(d.character());
    case DocKind::Text:
      // The recorded length is printed beside the text because the two may disagree, as in a Text
      // made with length 7 and the string xy.
      return "Text " + std::to_string(d.textLength()) + " " + platform::show(d.text().str());
    case DocKind::Line:
      return "Line";
    case DocKind::FlatAlt:
      return "FlatAlt (" + shape(d.first()) + ") (" + shape(d.second()) + ")";
    case DocKind::Cat:
      return "Cat (" + shape(d.first()) + ") (" + shape(d.second()) + ")";
    case DocKind::Nest:
      return "Nest " + std::to_string(d.nestAmount()) + " (" + shape(d.body()) + ")";
    case DocKind::Union:
      return "Union (" + shape(d.first()) + ") (" + shape(d.second()) + ")";
    case DocKind::Column:
      return "Column";
    case DocKind::WithPageWidth:
      return "WithPageWidth";
    case DocKind::Nesting:
      return "Nesting";
    case DocKind::Annotated:
      // A Doc<void> has no annotation value to show, so the branch that calls annotation() must
      // not be compiled for it. The body is left out as well in that case.
      if constexpr (std::is_void_v<A>) {
        return "Annotated";
      } else {
        return "Annotated " + platform::show(d.annotation()) + " (" + shape(d.body()) + ")";
      }
  }
  return "?";
}

// Elements separated by spaces, e.g. "Char:a Line:4 Empty".
template <class A>
std::string dump(SimpleDocStream<A> s) {
  std::string out;
  for (;;) {
    if (!out.empty()) out += ' ';
    switch (s.kind()) {
      case StreamKind::SFail:
        // SFail and SEmpty end the stream and have no rest, so they return at once and never reach
        // the step at the bottom of the loop.
        return out + "Fail";
      case StreamKind::SEmpty:
        return out + "Empty";
      case StreamKind::SChar:
        // The += yields out itself, so the label is in place before the character's UTF-8 bytes
        // are appended to the same string.
        platform::utf8::append(out += "Char:", s.character());
        break;
      case StreamKind::SText:
        out += "Text:" + std::to_string(s.textLength()) + ":" + s.text().str();
        break;
      case StreamKind::SLine:
        out += "Line:" + std::to_string(s.indentation());
        break;
      case StreamKind::SAnnPush:
        if constexpr (std::is_void_v<A>) {
          out += "Push";
        } else {
          out += "Push:" + platform::show(s.annotation());
        }
        break;
      case StreamKind::SAnnPop:
        out += "Pop";
        break;
    }
    s = s.rest();
  }
}

inline LayoutOptions width(long long w, double r = 1.0) { return LayoutOptions{PageWidth(AvailablePerLine{w, r})}; }
inline LayoutOptions unbounded() { return LayoutOptions{PageWidth(Unbounded{})}; }

template <class A>
std::string pretty(long long w, const Doc<A>& d) {
  return renderShowS(layoutPretty(width(w), d));
}

}  // namespace gtest_util
