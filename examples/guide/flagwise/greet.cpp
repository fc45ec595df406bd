// greet: options with defaults, a switch, an argument, --version and --help.
#include <Options/Flagwise.hpp>
#include <platform/describe.hpp>  // PLATFORM_ENUM
#include <platform/read.hpp>      // platform::Read, ReadDescribed

#include <iostream>
#include <string>

enum class Style { Plain, Loud };
PLATFORM_ENUM(Style, "Greet", Plain, Loud)
// showDefault() prints the default with platform::show, which a described
// type has from its description, and auto_<T>() reads a value with
// platform::read, which a described type opts into.
template <>
struct platform::Read<Style> : platform::ReadDescribed<Style> {};

struct Options {
  std::string name;
  int times;
  Style style;
  bool quiet;
};

int main(int argc, char** argv) {
  using namespace flagwise;
  // combine(f, p1, ..., pn): the parsers in sequence, their values handed to f.
  Parser<Options> options = combine(
      [](std::string name, int times, Style style, bool quiet) { return Options{name, times, style, quiet}; },
      strArgument(metavar("NAME") | help("Who to greet")),
      option(auto_<int>(), long_("times") | short_('n') | metavar("N") | value(1) | showDefault() |
                               help("How many times")),
      option(auto_<Style>(), long_("style") | metavar("STYLE") | value(Style::Plain) | showDefault() |
                                 completeWith({"Plain", "Loud"}) | help("Plain or Loud")),
      switch_(long_("quiet") | short_('q') | help("Print nothing")));

  // --version prints its text and ends the program; withHelper(p, o) puts
  // such an option after p (the help option is withHelper's default).
  Parser<std::function<Options(Options)>> version =
      infoOption<Options>("greet 1.0", long_("version") | help("Show the version"));
  ParserInfo<Options> description =
      info(withHelper(withHelper(options, version)), fullDesc() | progDesc("Print a greeting") |
                                                         header("greet - a flagwise example"));

  // The value, or the process ends: help and --version on standard output
  // with status 0, a usage error on standard error with status 1.
  Options o = execParser(argc, argv, description);
  for (int i = 0; i < o.times && !o.quiet; ++i)
    std::cout << (o.style == Style::Loud ? "HELLO, " : "Hello, ") << o.name << (o.style == Style::Loud ? "!\n" : "\n");
}
