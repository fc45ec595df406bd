// JSON lines, or values back to back, read one after another from lazy input
// (a file read in pieces), never joined into one buffer.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD
#include <platform/file.hpp>      // platform::readFileLazy

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

// The input after its first n bytes and the white space that follows them.
// Only the pieces up to there are read; the pieces before are let go.
platform::LazyBytes after(platform::LazyBytes input, std::size_t n) {
  while (auto next = input.uncons()) {
    auto& [chunk, rest] = *next;
    while (n < chunk.size() && (chunk[n] == ' ' || chunk[n] == '\n' || chunk[n] == '\r' || chunk[n] == '\t')) ++n;
    if (n < chunk.size()) return platform::LazyBytes::cons(chunk.drop(n), std::move(rest));
    n -= chunk.size();
    input = std::move(rest);
  }
  return {};
}

// Calls f with each value of the input in turn; false at a syntax failure.
template <class F>
bool forEachValue(platform::LazyBytes input, F f) {
  for (input = after(std::move(input), 0); !input.empty();) {
    orvane::ParseResult r = orvane::json().runLazy(input);
    if (!r) {
      std::cout << "syntax: " << r.failureText() << "\n";
      return false;
    }
    f(r.value);
    input = after(std::move(input), r.position);
  }
  return true;
}

struct Event {
  std::string kind;
  int size;
};
PLATFORM_RECORD(Event, "Event", kind, size)

int main() {
  {
    std::ofstream out("events.jsonl");
    out << "{\"kind\": \"open\", \"size\": 3}\n{\"kind\": \"read\", \"size\": 40}\n\n"
           "{\"kind\": \"close\", \"size\": 0}\n";
  }
  // Each line decoded to a type of one's own; fromJSON gives its failures.
  int total = 0;
  forEachValue(platform::readFileLazy("events.jsonl"), [&](const orvane::Value& v) {
    orvane::Result<Event> e = orvane::fromJSON<Event>(v);
    if (e.isSuccess()) {
      std::cout << e.value().kind << " " << e.value().size << "\n";
      total += e.value().size;
    } else {
      std::cout << e.message() << "\n";
    }
  });
  std::cout << "total " << total << "\n";

  // Values back to back in pieces that cut them anywhere: each piece is
  // asked for only when the parse reaches it.
  std::vector<std::string> pieces{"[1, 2] {\"a\"", ": true}  \"thr", "ee\" 4", " [5"};
  std::size_t next = 0;
  platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (next == pieces.size()) return std::nullopt;
    std::cout << "(piece " << next << ")\n";
    return platform::Bytes::copy(pieces[next++]);
  });
  forEachValue(input, [](const orvane::Value& v) { std::cout << orvane::encodeStrict(v).toString() << "\n"; });
}
