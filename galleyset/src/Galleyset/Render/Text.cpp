// Laid-out streams rendered as strict or lazy text, chunk by chunk, and
// written to an output stream.
#include "Galleyset/Render/Text.hpp"

#include "Galleyset/Render/Util/Panic.hpp"

#include <platform/text/utf8.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

namespace galleyset::internal {

namespace {

// The first chunk is cut at a smaller size than the later ones, so a consumer that needs just the
// beginning forces less of the stream.
constexpr std::size_t kFirstChunk = 4080;
constexpr std::size_t kChunk = 32752;
constexpr std::size_t kSpaceRun = 4096;

// A zero or negative count adds nothing; without the test, a negative one would turn into a huge
// unsigned size in the cast.
void appendSpaces(std::string& out, long long n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// Appends the element's characters; false at SEmpty.
bool appendElement(std::string& out, const internal::raw::StreamNode& n) {
  switch (n.kind) {
    case StreamKind::SFail: panicUncaughtFail();
    case StreamKind::SEmpty: return false;
    case StreamKind::SChar: platform::utf8::append(out, n.c); break;
    case StreamKind::SText: out.append(n.t.view()); break;
    case StreamKind::SLine:
      out.push_back('\n');
      appendSpaces(out, n.n);
      break;
    case StreamKind::SAnnPush:
    case StreamKind::SAnnPop: break;
  }
  return true;
}

}  // namespace

platform::LazyText renderLazy(const internal::raw::StreamRef& s) {
  // The generator keeps only the current position; chunks are cut once
  // they reach the chunk size (an SLine's spaces may overrun it).
  struct State {
    // Copies of the generator share one state. The lock is held while a whole chunk is built, so
    // two concurrent calls cannot start from the same position.
    std::mutex m;
    std::optional<internal::raw::StreamRef> cur;
    std::size_t chunk = kFirstChunk;
  };
  auto st = std::make_shared<State>();
  st->cur = s;
  return platform::LazyText::generate([st]() -> std::optional<platform::Text> {
    std::lock_guard<std::mutex> lock(st->m);
    if (!st->cur) return std::nullopt;
    std::string out;
    // The walk advances a local reference, and the shared position moves on after the loop. If an
    // element raises midway, the state still points at the start of this chunk.
    internal::raw::StreamRef cur = *st->cur;
    // The size is tested before an element, not after it: with 4079 bytes gathered, a line with
    // 100 spaces is still appended, giving a first chunk of 4180 bytes.
    while (out.size() < st->chunk) {
      if (!appendElement(out, *cur)) {
        // Clearing the position marks the end. Text gathered before SEmpty still goes out as the
        // last chunk, and the next call returns nullopt.
        st->cur.reset();
        break;
      }
      cur = internal::raw::restOf(cur);
    }
    if (st->cur) st->cur = std::move(cur);
    st->chunk = kChunk;
    // Reached with no text when SEmpty came before any character, for example after a chunk that
    // ended exactly at the last text; the sequence then ends without an empty chunk.
    if (out.empty()) return std::nullopt;
    return platform::Text::unchecked(platform::Bytes::adopt(std::move(out)));
  });
}

platform::Text renderStrict(internal::raw::StreamRef s) {
  std::string out;
  internal::raw::StreamRef cur = std::move(s);
  while (appendElement(out, *cur)) cur = internal::raw::restOf(cur);
  return platform::Text::unchecked(platform::Bytes::adopt(std::move(out)));
}

void renderIO(std::ostream& out, internal::raw::StreamRef cur) {
  std::string buf;
  for (;;) {
    const internal::raw::StreamNode& n = *cur;
    switch (n.kind) {
      case StreamKind::SFail: panicUncaughtFail();
      case StreamKind::SEmpty: return;
      case StreamKind::SChar:
        buf.clear();
        platform::utf8::append(buf, n.c);
        out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
        break;
      case StreamKind::SText:
        out.write(n.t.view().data(), static_cast<std::streamsize>(n.t.size()));
        break;
      case StreamKind::SLine: {
        out.put('\n');
        // The indentation is written as runs of spaces from one buffer.
        static const std::string spaces(kSpaceRun, ' ');
        // An indentation of 10000 is written as runs of 4096, 4096 and 1808 spaces, so no string
        // of the full width is built. Zero or less writes none.
        for (long long left = n.n; left > 0;) {
          const long long k = std::min<long long>(left, static_cast<long long>(kSpaceRun));
          out.write(spaces.data(), static_cast<std::streamsize>(k));
          left -= k;
        }
        break;
      }
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: break;
    }
    // Moving on may release the node that n refers to, so this has to stay after the last use of
    // n.
    cur = internal::raw::restOf(cur);
  }
}

void hPutDoc(std::ostream& out, const internal::raw::DocRef& d) { renderIO(out, internal::raw::layoutPretty(defaultLayoutOptions, d)); }

}  // namespace galleyset::internal

namespace galleyset {
std::ostream& standardOutput() { return std::cout; }
}  // namespace galleyset
