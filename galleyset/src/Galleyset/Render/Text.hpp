#pragma once
// Rendering a laid-out stream to lazy or strict text and to an output
// stream, and the shortcuts that lay a document out at the default options
// and write it.
//
// Every renderer writes SChar and SText as their characters (the stored
// length is not consulted), SLine i as a line feed and i spaces (none when
// i <= 0), nothing for annotation markers, and raises panicUncaughtFail at
// SFail. Text is always valid UTF-8: a surrogate character becomes U+FFFD.

#include "Galleyset/Internal.hpp"

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <ostream>

namespace galleyset {

namespace internal {
GALLEYSET_API platform::LazyText renderLazy(const internal::raw::StreamRef& s);
GALLEYSET_API platform::Text renderStrict(internal::raw::StreamRef s);
GALLEYSET_API void renderIO(std::ostream& out, internal::raw::StreamRef s);
GALLEYSET_API void hPutDoc(std::ostream& out, const internal::raw::DocRef& d);
}  // namespace internal

// Lazy text produced chunk by chunk as it is consumed; the stream is walked
// only as far as the consumed chunks need. The chunk holding an SFail
// raises when forced.
template <class A>
platform::LazyText renderLazy(const SimpleDocStream<A>& s) {
  return internal::renderLazy(s.raw());
}

// The whole output as one text. The stream is taken by value: a stream
// handed over as a temporary is released element by element as it is
// rendered, so only the output is held whole.
template <class A>
platform::Text renderStrict(SimpleDocStream<A> s) {
  internal::raw::StreamRef r = s.raw();
  s = SimpleDocStream<A>();
  return internal::renderStrict(std::move(r));
}

// Writes the stream to `out` element by element; neither flushes nor closes
// it. Output written before an SFail stays written. Taken by value, as for
// renderStrict.
template <class A>
void renderIO(std::ostream& out, SimpleDocStream<A> s) {
  internal::raw::StreamRef r = s.raw();
  s = SimpleDocStream<A>();
  internal::renderIO(out, std::move(r));
}

// Lays the document out with layoutPretty under defaultLayoutOptions and
// writes it to `out`; the stream is consumed as it is produced.
template <class A>
void hPutDoc(std::ostream& out, const Doc<A>& d) {
  internal::hPutDoc(out, d.raw());
}

// hPutDoc on standard output.
template <class A>
void putDoc(const Doc<A>& d);

GALLEYSET_API std::ostream& standardOutput();

template <class A>
void putDoc(const Doc<A>& d) {
  internal::hPutDoc(standardOutput(), d.raw());
}

}  // namespace galleyset
