// The printed forms of JSON paths and of a failure with its path.
#include "Path.hpp"

#include <platform/text/unicode.hpp>

namespace orvane {

namespace {

bool isIdentifier(const Key& k) {
  bool first = true;
  for (char32_t c : k) {
    if (first ? !platform::unicode::isAlpha(c) : !platform::unicode::isAlphaNum(c)) return false;
    first = false;
  }
  // Still true only for an empty key, which therefore counts as no identifier and prints as [''].
  return !first;
}

}  // namespace

// Adds to the end of out without clearing it, so callers can write a prefix first and then call
// this once per element.
void formatPathElement(const JSONPathElement& e, std::string& out) {
  if (const std::int64_t* i = e.index()) {
    out.push_back('[');
    out.append(std::to_string(*i));
    out.push_back(']');
    return;
  }
  // Not null here: an element without an index holds a key.
  const Key& k = *e.key();
  if (isIdentifier(k)) {
    out.push_back('.');
    out.append(k.view());
    return;
  }
  out.append("['");
  for (char c : k.view()) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);  // bytes of other characters pass unchanged
  }
  out.append("']");
}

std::string formatRelativePath(const JSONPath& path) {
  std::string out;
  for (const JSONPathElement& e : path) formatPathElement(e, out);
  return out;
}

std::string formatPath(const JSONPath& path) {
  std::string out = "$";
  for (const JSONPathElement& e : path) formatPathElement(e, out);
  return out;
}

// Key a, then index 3, with message "bad" gives "Error in $.a[3]: bad"; an empty path gives "Error
// in $: bad".
std::string formatError(const JSONPath& path, std::string_view message) {
  std::string out = "Error in $";
  for (const JSONPathElement& e : path) formatPathElement(e, out);
  out.append(": ");
  out.append(message);
  return out;
}

// rest must be a different vector from path, since insert does not allow a source range inside the
// vector being extended.
void appendPath(JSONPath& path, const JSONPath& rest) { path.insert(path.end(), rest.begin(), rest.end()); }

}  // namespace orvane
