// The generic decoders' per-type table (each constructor's path elements) and
// their failure texts: empty arrays, invalid keys, wrong product lengths.
#include <Data/Orvane/Types/FromJSON/Generic.hpp>

namespace orvane {

namespace internal {

// i is moved from at this point, so the body must read info. labels runs parallel to
// info.constructors, and a constructor without labels still gets an empty row, which keeps
// labels[I][J] in step with the J-th label of constructor I.
GenericDecoding::GenericDecoding(GenericInfo i) : info(std::move(i)) {
  labels.reserve(info.constructors.size());
  for (const ConstructorInfo& c : info.constructors) {
    std::vector<JSONPathElement> es;
    es.reserve(c.labels.size());
    for (const Key& k : c.labels) es.push_back(JSONPathElement::Key(k));
    labels.push_back(std::move(es));
  }
  tagElement = JSONPathElement::Key(info.tagField);
  contentsElement = JSONPathElement::Key(info.contentsField);
}

std::shared_ptr<const GenericDecoding> makeGenericDecoding(const TypeDescription& d, const Options& o) {
  // The table is const from the start, so copies of a decoder can share it.
  return std::make_shared<const GenericDecoding>(GenericInfo(d, o));
}

std::string emptyArrayMessage(long long n) {
  return "expected an empty Array, but encountered an Array of length " + std::to_string(n);
}

// n is the number of fields wanted and length the size found: 2 and 3 give "expected an Array of
// length 2, but encountered an Array of length 3".
std::string productLengthMessage(std::size_t n, long long length) {
  return "expected an Array of length " + std::to_string(n) + ", but encountered an Array of length " +
         std::to_string(length);
}

}  // namespace internal

std::string invalidKeyMessage(std::string_view text, std::span<const Key> names) {
  return "invalid key " + printedText(text) + ", expected one of " + internal::showKeyList(names);
}

}  // namespace orvane
