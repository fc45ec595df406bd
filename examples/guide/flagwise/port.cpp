// port: an option read by a function of one's own, which gives a
// platform::Either: the error text on the left, the value on the right.
#include <Options/Flagwise.hpp>

#include <iostream>
#include <string>

// platform::Left(x) and platform::Right(x) make either side; each converts
// to any Either whose side of that kind holds x's type.
platform::Either<std::string, int> parsePort(const std::string& word) {
  int port = 0;
  for (char c : word) {
    if (c < '0' || c > '9' || port > 65535) return platform::Left(std::string("not a port number: ") + word);
    port = port * 10 + (c - '0');
  }
  if (word.empty() || port == 0 || port > 65535) return platform::Left("no port " + word + " (1 to 65535)");
  return platform::Right(port);
}

int main(int argc, char** argv) {
  using namespace flagwise;
  // The same function checks a value outside the command line too:
  // isLeft()/left() and isRight()/right() read the two sides.
  platform::Either<std::string, int> fallback = parsePort("8080");
  if (fallback.isRight()) std::cout << "default " << fallback.right() << "\n";

  // eitherReader(f): f's left text becomes the usage error.
  Parser<int> port = option(eitherReader(parsePort), long_("port") | metavar("PORT") | value(fallback.right()) |
                                                         help("The port to listen on"));
  int chosen = execParser(argc, argv, info(withHelper(port), progDesc("Listen on a port")));
  std::cout << "listening on " << chosen << "\n";
}
