// repo: sub-commands, each with its own options and help.
#include <Options/Flagwise.hpp>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

// What the add sub-command collects; its members are in the order that the braces in main's lambda
// fill them.
struct Add {
  bool force;
  std::vector<std::string> files;
};
struct Remove {
  std::string path;
};
using Command = std::variant<Add, Remove>;

struct Options {
  bool verbose;
  Command command;
};

int main(int argc, char** argv) {
  using namespace flagwise;
  // Each sub-command is a parser of its own, made into a Command.
  Parser<Command> add = combine([](bool force, std::vector<std::string> files) { return Command(Add{force, files}); },
                                switch_(long_("force") | short_('f') | help("Replace tracked files")),
                                some(strArgument(metavar("FILE") | action("file") | help("Files to add"))));
  // fmap wraps the single parsed string, giving rm the same type as add so that one hsubparser can
  // hold both.
  Parser<Command> rm = fmap([](std::string path) { return Command(Remove{path}); },
                            strArgument(metavar("PATH") | action("file")));
  // hsubparser: a choice of named commands, each with its own --help.
  Parser<Command> commands = hsubparser<Command>(command("add", info(add, progDesc("Track files"))) |
                                                 command("rm", info(rm, progDesc("Stop tracking a path"))));

  // The lambda's parameters follow the order of the parsers: the switch fills v, the chosen
  // sub-command c.
  Parser<Options> options = combine([](bool v, Command c) { return Options{v, c}; },
                                    switch_(long_("verbose") | short_('v') | help("Say more")), commands);
  Options o = execParser(argc, argv, info(withHelper(options), progDesc("Track a set of files")));

  // get_if gives null when the variant holds a Remove. The else branch relies on there being just
  // two alternatives: with a third, std::get<Remove> could throw.
  if (const Add* a = std::get_if<Add>(&o.command)) {
    // With force set and files a and b, this prints "add (force) a b".
    std::cout << "add" << (a->force ? " (force)" : "");
    for (const std::string& f : a->files) std::cout << " " << f;
    std::cout << "\n";
  } else {
    std::cout << "rm " << std::get<Remove>(o.command).path << "\n";
  }
}
