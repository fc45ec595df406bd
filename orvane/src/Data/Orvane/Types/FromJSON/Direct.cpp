// The direct road's parts compiled once: a record's expected labels (matched
// against the bytes) and reading a type through a Value.
#include <Data/Orvane/Types/FromJSON/Direct.hpp>

#include <algorithm>
#include <array>

namespace orvane::internal {

// Each early return leaves `direct` false and `labels` empty, so the type is not matched by label;
// `rejectUnknown` is set before them all.
RecordLabels::RecordLabels(const GenericInfo& info) {
  rejectUnknown = info.options.rejectUnknownFields;
  if (info.constructors.size() != 1) return;
  const ConstructorInfo& c = info.constructors[0];
  // `readMembers` marks field j as bit j of a 64-bit `seen`, hence the limit of 64 fields.
  if (!c.isRecord || info.options.tagSingleConstructors || c.fieldCount > 64) return;
  if (c.fieldCount == 1 && info.options.unwrapUnaryRecords) return;
  std::vector<std::string_view> ls;
  for (const Key& k : c.labels) ls.push_back(k.view());
  *this = RecordLabels(std::move(ls), rejectUnknown);
}

RecordLabels::RecordLabels(std::vector<std::string_view> fieldLabels, bool rejectUnknownFields)
    : rejectUnknown(rejectUnknownFields), labels(std::move(fieldLabels)) {
  // Sorting a copy brings equal labels together for the duplicate test, while `labels` stays in
  // field order, which `find` returns as field indices.
  std::vector<std::string_view> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  direct = labels.size() <= 64 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  plain = std::all_of(labels.begin(), labels.end(), [](std::string_view l) { return Reader::plainName(l); });
  for (const std::string_view l : labels) lengths |= std::uint64_t(1) << lengthBit(l.size());
  if (plain)
    for (const std::string_view l : labels) matched.push_back(Reader::labelOf(l));
  // Indices are stored in 16 bits; with more labels `byLength` stays empty and `find` scans them
  // all.
  if (labels.size() <= 0xFFFF) {
    // Counted by length, then placed in field order.
    for (const std::string_view l : labels) ++lengthStart[lengthBit(l.size()) + 1];
    // Running sums turn counts into starts: lengths 2, 4, 2 give starts 0 for bit 2 and 2 for bit
    // 4, so `byLength` becomes 0, 2, 1.
    for (unsigned b = 0; b < 64; ++b) lengthStart[b + 1] = static_cast<std::uint16_t>(lengthStart[b + 1] + lengthStart[b]);
    byLength.resize(labels.size());
    // Separate cursors advance here, keeping `lengthStart` intact for `find`.
    std::array<std::uint16_t, 64> next{};
    std::copy(lengthStart.begin(), lengthStart.begin() + 64, next.begin());
    for (std::size_t j = 0; j < labels.size(); ++j) byLength[next[lengthBit(labels[j].size())]++] = static_cast<std::uint16_t>(j);
  }
}

bool readViaValueWith(Reader& r, DocumentDecoder decode, void* out) {
  Value v;
  if (!r.readValue(v)) return false;
  return !decode(v, ParseContext(nullptr, false, r.depth(), false), out);
}

}  // namespace orvane::internal
