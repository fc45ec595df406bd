// Text split into word documents, reflowed, and a document written out at a
// given width.
#include "Galleyset/Util.hpp"

#include "Galleyset/Render/Text.hpp"

#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>

namespace galleyset {

std::vector<Doc<>> words(const platform::Text& t) {
  std::vector<Doc<>> out;
  const std::string_view v = t.view();
  std::size_t pos = 0;
  std::size_t start = 0;
  bool inWord = false;
  while (pos < v.size()) {
    const auto d = platform::utf8::decodeOne(v.substr(pos));
    // Text is valid UTF-8, so decoding succeeds; step one byte otherwise.
    const std::size_t len = d ? d->length : 1;
    const bool space = d && platform::unicode::isSpace(d->codePoint);
    if (space && inWord) {
      out.push_back(unsafeTextWithoutNewlines(t.sliceBytes(start, pos - start)));
      inWord = false;
    } else if (!space && !inWord) {
      start = pos;
      inWord = true;
    }
    pos += len;
  }
  if (inWord) out.push_back(unsafeTextWithoutNewlines(t.sliceBytes(start, pos - start)));
  return out;
}

Doc<> reflow(const platform::Text& t) { return fillSep(words(t)); }

namespace internal {
void putDocW(long long width, const internal::raw::DocRef& d) {
  renderIO(standardOutput(), internal::raw::layoutPretty(LayoutOptions{AvailablePerLine{width, 1.0}}, d));
}
}  // namespace internal

}  // namespace galleyset
