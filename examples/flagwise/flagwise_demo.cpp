// A small file tool with sub-commands, built on flagwise: global flags, a
// version option, and the commands add, rm and list, each with its own help.
//
//   flagwise_demo --verbose add --force a.txt b.txt
//   flagwise_demo rm -r old/
//   flagwise_demo list --format=long
//   flagwise_demo --help | flagwise_demo add --help
//   source <(flagwise_demo --bash-completion-script "$(command -v flagwise_demo)")

#include <Options/Flagwise.hpp>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

using namespace flagwise;

// The result of the add command. files holds at least one entry, because its parser uses some,
// which needs one match or more.
struct Add {
  bool force;
  std::vector<std::string> files;
};
struct Remove {
  bool recursive;
  std::string path;
};
struct List {
  std::string format;
};
using Command = std::variant<Add, Remove, List>;

// What a whole command line parses to: the global flag, and exactly one command, whose type tells
// main which one was given.
struct Options {
  bool verbose;
  Command command;
};

// Builds one parser per command. Each wraps its own struct in Command, so that the three share a
// result type and can be joined with | as alternatives.
static Parser<Command> commands() {
  // combine passes the results to the function in the order of the parsers after it, so the
  // lambda's parameters must keep that order.
  auto add = combine([](bool f, std::vector<std::string> xs) { return Command(Add{f, std::move(xs)}); },
                     switch_(long_("force") | short_('f') | help("Overwrite files that are already tracked")),
                     some(strArgument(metavar("FILE") | help("Files to add") | action("file"))));
  auto rm = combine([](bool r, std::string p) { return Command(Remove{r, std::move(p)}); },
                    switch_(long_("recursive") | short_('r') | help("Remove folders and their contents")),
                    strArgument(metavar("PATH") | action("file")));
  // Without --format the default applies, so a plain "list" yields List{"short"}.
  auto list = fmap([](std::string f) { return Command(List{std::move(f)}); },
                   strOption(long_("format") | metavar("FORMAT") | value("short") | showDefault() |
                             completeWith({"short", "long", "json"}) | help("How to show each entry")));
  return hsubparser<Command>(command("add", info(add, progDesc("Track files")))  //
                             | command("rm", info(rm, progDesc("Stop tracking a path")))
                             | command("list", info(list, progDesc("Show the tracked files"))));
}

int main(int argc, char** argv) {
  auto version = infoOption<Options>("flagwise_demo 1.0", long_("version") | help("Show the version"));
  // The version option yields a function from Options to Options rather than a value, so it is
  // applied to the finished Options here.
  auto parser = combine([](bool v, Command c, std::function<Options(Options)> ver) { return ver(Options{v, c}); },
                        switch_(long_("verbose") | short_('v') | help("Say more")), commands(), version);
  Options o = execParser(argc, argv, info(withHelper(parser), progDesc("Track a set of files") |
                                                                   header("flagwise_demo - a file tracker")));
  if (o.verbose) std::cout << "verbose\n";
  // get_if gives null when the variant holds another type, so the branches test one command after
  // another. The last branch takes List for granted: a fourth command without its own branch would
  // make std::get throw there.
  if (auto* a = std::get_if<Add>(&o.command)) {
    std::cout << "add" << (a->force ? " --force" : "");
    // For "add --force a.txt b.txt" this prints the same words back; the demo only reports what it
    // parsed and touches no files.
    for (auto& f : a->files) std::cout << ' ' << f;
    std::cout << '\n';
  } else if (auto* r = std::get_if<Remove>(&o.command)) {
    std::cout << "rm" << (r->recursive ? " -r " : " ") << r->path << '\n';
  } else {
    std::cout << "list " << std::get<List>(o.command).format << '\n';
  }
  return 0;
}
