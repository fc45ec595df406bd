// Colour on a terminal: a document annotated with colours of the colour
// library, rendered as ANSI escape sequences (24-bit foreground colours).
//
//   colours            the escape bytes, as a terminal receives them
//   colours --visible  each escape character written as \e, for reading
#include <Data/Colour.hpp>
#include <Data/Colour/Names.hpp>  // colour::navy<T>() and the other names
#include <Data/Colour/SRGB.hpp>   // toSRGB24, sRGB24read
#include <Galleyset.hpp>
#include <Galleyset/Render/Util/Panic.hpp>         // panicUncaughtFail
#include <Galleyset/Render/Util/StackMachine.hpp>  // renderSimplyDecorated, StackMachine

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

using Colour = colour::Colour<double>;
using galleyset::Doc;
using galleyset::SimpleDocStream;
using galleyset::StreamKind;

// SGR 38;2;r;g;b: the foreground colour as 24-bit sRGB; SGR 0: back to the
// terminal's own colours.
std::string foreground(const Colour& c) {
  colour::RGB<std::uint8_t> v = colour::toSRGB24(c);
  return "\x1b[38;2;" + std::to_string(v.channelRed) + ";" + std::to_string(v.channelGreen) + ";" +
         std::to_string(v.channelBlue) + "m";
}
const std::string reset = "\x1b[0m";

// The simplest renderer: a colour where a region opens, a reset where it
// closes. A region inside another leaves the rest of the outer one uncoloured.
std::string flat(const SimpleDocStream<Colour>& s) {
  return galleyset::renderSimplyDecorated([](const platform::Text& t) { return std::string(t.view()); },
                                          foreground, [](const Colour&) { return reset; }, s);
}

// With the style stack machine: the colours open at a point are its stack,
// and closing a region goes back to the colour under it (a reset only when
// none is left).
using Machine = galleyset::StackMachine<std::string, Colour, galleyset::Unit>;

Machine step(const SimpleDocStream<Colour>& e) {
  using galleyset::writeOutput;
  switch (e.kind()) {
    case StreamKind::SChar: return writeOutput<Colour>(platform::Text::singleton(e.character()).str());
    case StreamKind::SText: return writeOutput<Colour>(e.text().str());
    case StreamKind::SLine: return writeOutput<Colour>("\n" + std::string(std::max(0LL, e.indentation()), ' '));
    case StreamKind::SAnnPush:
      return galleyset::pushStyle<std::string>(e.annotation()) >> writeOutput<Colour>(foreground(e.annotation()));
    case StreamKind::SAnnPop:
      return galleyset::unsafePopStyle<std::string, Colour>() >>
             Machine([](const galleyset::StyleStack<Colour>& open) {
               return Machine::Step{galleyset::Unit{}, open.empty() ? reset : foreground(open.top()), open};
             });
    case StreamKind::SEmpty: break;
    case StreamKind::SFail: galleyset::panicUncaughtFail();
  }
  return writeOutput<Colour>(std::string());
}

std::string stacked(SimpleDocStream<Colour> s) {
  std::string out;
  galleyset::StyleStack<Colour> open;
  for (; s.kind() != StreamKind::SEmpty; s = s.rest()) {
    auto [written, after] = galleyset::execStackMachine(open, step(s));
    out += written;
    open = after;
  }
  return out;
}

int main(int argc, char** argv) {
  const bool visible = argc > 1 && std::string_view(argv[1]) == "--visible";
  const Colour navy = colour::navy<double>(), orange = colour::sRGB24read<double>("#ff8000");
  const Colour good = colour::forestgreen<double>(), bad = colour::firebrick<double>();

  // Annotations mark regions; the layout counts only the text, so a
  // coloured cell is padded like a plain one.
  Doc<Colour> title = galleyset::annotate(
      navy, Doc<>("build ") + galleyset::annotate(orange, Doc<>("main")) + Doc<>(" finished"));
  auto row = [](const std::string& name, const Colour& c, const std::string& status) {
    return galleyset::fill(8, Doc<>(name)) + galleyset::fill(8, galleyset::annotate(c, Doc<>(status))) +
           Doc<>("|");
  };
  Doc<Colour> report = galleyset::vsep(std::vector<Doc<Colour>>{title, row("unit", good, "passed"),
                                                                  row("lint", bad, "failed")});
  SimpleDocStream<Colour> laidOut = galleyset::layoutPretty(galleyset::defaultLayoutOptions, report);

  std::string out = flat(laidOut) + "\n\n" + stacked(laidOut) + "\n";
  for (char c : out) std::cout << (visible && c == '\x1b' ? std::string("\\e") : std::string(1, c));
}
