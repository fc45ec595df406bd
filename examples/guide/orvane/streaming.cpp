// Input that arrives in pieces, and several documents in one input.
#include <Data/Orvane.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main() {
  // Lazy bytes: pieces produced on demand, here three of them. The decoder
  // asks for the next piece only when it needs more input; reading a file
  // this way is platform::readFileLazy(path) (from <platform/file.hpp>).
  std::vector<std::string> pieces{"[1, 2,", " 3, 4", "]"};
  std::size_t next = 0;
  platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (next == pieces.size()) return std::nullopt;
    std::cout << "(piece " << next << ")\n";
    return platform::Bytes::copy(pieces[next++]);
  });
  auto numbers = orvane::throwDecode<std::vector<int>>(input);
  std::cout << numbers.size() << " numbers\n";

  // One document after another (JSON lines): orvane::json() parses one
  // value and says where it ended; the decoders require the end of input.
  const std::string lines = "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n";
  std::string_view rest = lines;
  while (rest.find_first_not_of(" \n") != std::string_view::npos) {
    orvane::ParseResult r = orvane::json().runStrict(rest);
    if (!r) {
      std::cout << r.failureText() << "\n";
      break;
    }
    std::cout << orvane::encodeStrict(r.value).toString() << "\n";
    rest.remove_prefix(r.position);
  }

  // Writing is lazy too: encode gives the bytes as chunks.
  platform::LazyBytes out = orvane::encode(numbers);
  std::cout << out.size() << " bytes: " << out.toStrict().toString() << "\n";
}
