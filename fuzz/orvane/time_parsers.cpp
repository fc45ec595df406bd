// The date and time text parsers: each one over the whole input, and over
// the same input fed in two pieces cut where the input chooses; both runs
// give the same outcome.
#include <Data/Microlex/Time.hpp>

#include <platform/forms/show.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace P = platform::parser;
namespace ml = orvane::microlex;

namespace {

template <class T>
std::string outcome(const P::Result<T>& r) {
  if (r.isPartial()) return "partial";
  std::string out = r ? "done " + platform::show(r.value()) : "fail " + r.failureText();
  return out + " @" + std::to_string(r.position()) + " " + std::string(r.restText());
}

template <class T>
void check(const P::Parser<T>& p, std::string_view input, std::size_t cut) {
  const std::string whole = outcome(P::parseOnly(p, input));
  const std::string split =
      outcome(P::parse(p, input.substr(0, cut)).feed(input.substr(cut)).feed(std::string_view()));
  if (whole != split) {
    std::fprintf(stderr, "whole: %s\nsplit at %zu: %s\n", whole.c_str(), cut, split.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  check(ml::timeOfDay(), input, cut);
  check(ml::timeZone(), input, cut);
  check(ml::year(), input, cut);
  check(ml::day(), input, cut);
  check(ml::month(), input, cut);
  check(ml::quarter(), input, cut);
  check(ml::localTime(), input, cut);
  check(ml::utcTime(), input, cut);
  check(ml::zonedTime(), input, cut);
  return 0;
}
