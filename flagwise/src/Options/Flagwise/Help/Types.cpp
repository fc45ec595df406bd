// A parser help's parts joined into one document, and that document rendered
// at a width.
#include "Types.hpp"

namespace flagwise {

Doc helpText(const ParserHelp& h) {
  return extractChunk(vsepChunks({h.helpError, h.helpSuggestions, h.helpHeader, h.helpUsage,
                                  h.helpDescription.map([](const Doc& d) { return platform::termdoc::indent(2, d); }),
                                  h.helpBody, h.helpGlobals, h.helpFooter}));
}

std::string renderHelp(int cols, const ParserHelp& h) { return platform::termdoc::render(cols, helpText(h)); }

}  // namespace flagwise
