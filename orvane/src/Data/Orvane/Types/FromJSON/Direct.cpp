// The direct road's parts compiled once: a record's expected labels (matched
// against the bytes) and reading a type through a Value.
#include <Data/Orvane/Types/FromJSON/Direct.hpp>

#include <algorithm>

namespace orvane::internal {

RecordLabels::RecordLabels(const GenericInfo& info) {
  rejectUnknown = info.options.rejectUnknownFields;
  if (info.constructors.size() != 1) return;
  const ConstructorInfo& c = info.constructors[0];
  if (!c.isRecord || info.options.tagSingleConstructors || c.fieldCount > 64) return;
  if (c.fieldCount == 1 && info.options.unwrapUnaryRecords) return;
  std::vector<std::string_view> ls;
  for (const Key& k : c.labels) ls.push_back(k.view());
  *this = RecordLabels(std::move(ls), rejectUnknown);
}

RecordLabels::RecordLabels(std::vector<std::string_view> fieldLabels, bool rejectUnknownFields)
    : rejectUnknown(rejectUnknownFields), labels(std::move(fieldLabels)) {
  std::vector<std::string_view> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  direct = labels.size() <= 64 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  plain = std::all_of(labels.begin(), labels.end(), [](std::string_view l) { return Reader::plainName(l); });
  for (const std::string_view l : labels) lengths |= std::uint64_t(1) << lengthBit(l.size());
  if (plain)
    for (const std::string_view l : labels) matched.push_back(Reader::labelOf(l));
  if (labels.size() <= 0xFFFF) {
    for (unsigned b = 0; b < 64; ++b) {
      lengthStart[b] = static_cast<std::uint16_t>(byLength.size());
      for (std::size_t j = 0; j < labels.size(); ++j)
        if (lengthBit(labels[j].size()) == b) byLength.push_back(static_cast<std::uint16_t>(j));
    }
    lengthStart[64] = static_cast<std::uint16_t>(byLength.size());
  }
}

bool readViaValueWith(Reader& r, DocumentDecoder decode, void* out) {
  Value v;
  if (!r.readValue(v)) return false;
  return !decode(v, ParseContext(nullptr, false, r.depth(), false), out);
}

}  // namespace orvane::internal
