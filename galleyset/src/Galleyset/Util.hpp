#pragma once
// Helpers for plain text: one document per word, a reflowed paragraph, and
// printing a document at a chosen width on standard output.

#include "Galleyset/Internal.hpp"

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <vector>

namespace galleyset {

// The words of a text: maximal runs of characters that are not white space
// (U+0009-U+000D, U+0020, U+00A0 and the other space separators), each the
// Char or Text document of a slice of the text.
GALLEYSET_API std::vector<Doc<>> words(const platform::Text& t);

// The words joined by softline, so the paragraph fills its lines.
GALLEYSET_API Doc<> reflow(const platform::Text& t);

namespace internal {
GALLEYSET_API void putDocW(long long width, const internal::raw::DocRef& d);
}  // namespace internal

// The document without annotations, laid out by layoutPretty at
// AvailablePerLine width 1.0 and written to standard output.
template <class A>
void putDocW(long long width, const Doc<A>& d) {
  internal::putDocW(width, unAnnotate(d).raw());
}

}  // namespace galleyset
