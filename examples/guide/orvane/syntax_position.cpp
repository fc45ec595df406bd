// Where a syntax failure is: the parser's byte position, as a line and column.
#include <Data/Orvane.hpp>
#include <platform/file.hpp>  // platform::readFileLazy

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

struct Place {
  std::size_t line = 1;
  std::size_t column = 1;  // in characters
};

// The line and column of byte `position` of the input, counted over its
// pieces up to that byte, so that a large file is never held as one buffer.
Place placeOf(const platform::LazyBytes& input, std::size_t position) {
  Place p;
  std::size_t seen = 0;
  input.forEachChunk([&](const platform::Bytes& chunk) {
    const std::size_t n = std::min<std::size_t>(chunk.size(), position - seen);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = chunk[i];
      if (b == '\n') {
        ++p.line;
        p.column = 1;
      } else if ((b & 0xC0) != 0x80) {  // a UTF-8 continuation byte starts no character
        ++p.column;
      }
    }
    seen += n;
    return seen < position;
  });
  return p;
}

int main() {
  const std::string text = "{\n  \"name\": \"démo\",\n  \"tags\": [\"a\", \"b\"],\n  \"note\": \"no end}";

  // The decoders' message names the fault, not where it is.
  std::cout << orvane::eitherDecodeStrict<orvane::Value>(text).left() << "\n";

  // The parser run directly gives the byte position of the failure.
  orvane::ParseResult r = orvane::jsonEOF().runStrict(text);
  if (!r) {
    const Place p = placeOf(platform::LazyBytes(platform::Bytes::copy(text)), r.position);
    std::cout << "byte " << r.position << ", line " << p.line << ", column " << p.column << ": "
              << r.failureText() << "\n";
  }

  // A large file read in pieces: runLazy reads the pieces the parse needs,
  // and the count walks them again only up to the failure.
  {
    std::ofstream out("big.json");
    out << "[\n";
    for (int i = 0; i < 20000; ++i) out << "  {\"id\": " << i << ", \"name\": \"item " << i << "\"},\n";
    out << "  {\"id\": 20000, \"name\": \"last}\n]\n";
  }
  platform::LazyBytes file = platform::readFileLazy("big.json");
  orvane::ParseResult big = orvane::jsonEOF().runLazy(file);
  if (!big) {
    const Place p = placeOf(file, big.position);
    std::cout << "byte " << big.position << ", line " << p.line << ", column " << p.column << ": "
              << big.failureText() << "\n";
  }
}
