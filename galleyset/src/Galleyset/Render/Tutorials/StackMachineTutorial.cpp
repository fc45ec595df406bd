// The worked example of rendering with the style stack machine: coloured
// documents as simple HTML.
#include "Galleyset/Render/Tutorials/StackMachineTutorial.hpp"

#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/text/utf8.hpp>

namespace galleyset::stackmachinetutorial {

namespace {

const char* colorCode(stackmachinetutorial::Color c) {
  switch (c) {
    case stackmachinetutorial::Color::Red: return "#f00";
    case stackmachinetutorial::Color::Green: return "#0f0";
    case stackmachinetutorial::Color::Blue: return "#00f";
  }
  return "#f00";  // not reached: every colour has its code
}

}  // namespace

std::pair<TextBuilder, TextBuilder> htmlTag(const SimpleHtml& h) {
  switch (h.kind) {
    case SimpleHtml::Bold: return {"<strong>", "</strong>"};
    case SimpleHtml::Italics: return {"<em>", "</em>"};
    case SimpleHtml::Color: return {std::string("<span style=\"color: ") + colorCode(h.color) + "\">", "</span>"};
    case SimpleHtml::Paragraph: return {"<p>", "</p>"};
    case SimpleHtml::Headline: return {"<h1>", "</h1>"};
  }
  return {"", ""};  // not reached
}

StackMachine<TextBuilder, SimpleHtml, Unit> renderStackMachine(const SimpleDocStream<SimpleHtml>& s) {
  // One machine whose run walks the stream in a loop with the same steps as
  // writeOutput, pushStyle and unsafePopStyle in sequence, so long streams
  // need no chain of nested machines.
  internal::raw::StreamRef start = s.raw();
  return StackMachine<TextBuilder, SimpleHtml, Unit>([start](const StyleStack<SimpleHtml>& initial) {
    TextBuilder out;
    StyleStack<SimpleHtml> st = initial;
    for (internal::raw::StreamRef cur = start;; cur = internal::raw::restOf(cur)) {
      switch (cur->kind) {
        case StreamKind::SFail: panicUncaughtFail();
        case StreamKind::SEmpty: return std::tuple<Unit, TextBuilder, StyleStack<SimpleHtml>>{Unit{}, std::move(out), st};
        case StreamKind::SChar: platform::utf8::append(out, cur->c); break;
        case StreamKind::SText: out += cur->t.view(); break;
        case StreamKind::SLine:
          out += '\n';
          if (cur->n > 0) out.append(static_cast<std::size_t>(cur->n), ' ');
          break;
        case StreamKind::SAnnPush: {
          const auto& h = *static_cast<const SimpleHtml*>(cur->a.get());
          st = st.push(h);
          out += htmlTag(h).first;
          break;
        }
        case StreamKind::SAnnPop: {
          if (st.empty()) panicPoppedEmpty();
          const SimpleHtml h = st.top();
          st = st.pop();
          out += htmlTag(h).second;
          break;
        }
      }
    }
  });
}

platform::LazyText render(const SimpleDocStream<SimpleHtml>& s) {
  auto [out, st] = execStackMachine(StyleStack<SimpleHtml>{}, renderStackMachine(s));
  if (!st.empty()) {
    throw FatalError("There are " + std::to_string(st.size()) + " unpaired styles! Please report this as a bug.",
                     RaiseSite{"error", packageIdentifier, "Galleyset.Render.Tutorials.StackMachineTutorial",
                               "Galleyset/Render/Tutorials/StackMachineTutorial", 136, 14, 136, 19});
  }
  return platform::LazyText(platform::Text(std::move(out)));
}

}  // namespace galleyset::stackmachinetutorial
