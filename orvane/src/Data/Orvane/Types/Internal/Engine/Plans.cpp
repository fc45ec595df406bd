// A record type's member plan, made once per type on first use and
// published in its cell (platform/detail/once.hpp): a step per member (the separator and key
// bytes padded for whole 16-byte copies, the field's offset, its kind) and
// each run's reservation up to the next step that calls out.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>

#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/detail/once.hpp>
#include <platform/numeric/floatfmt.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace orvane::internal {

// ---- member plans ----------------------------------------------------------------------------
namespace {

// The most a step writes after its key within the reservation.
constexpr std::uint32_t valueMax(InlineField k) {
  switch (k) {
    case InlineField::Bool:
      return 5;
    case InlineField::Int:
    case InlineField::LongLong:
    case InlineField::OptionalLongLong:
      return static_cast<std::uint32_t>(kIntegerMax);
    case InlineField::Double:
      return static_cast<std::uint32_t>(platform::kShortestMax);
    default:
      return 0;
  }
}
constexpr bool callsOut(InlineField k) { return valueMax(k) == 0; }

}  // namespace

namespace {

std::unique_ptr<MemberPlan> planOf(std::size_t count, std::string_view (*member)(const void*, std::size_t),
                                   const void* names, EncodeTable f, const void* self) {
  auto plan = std::make_unique<MemberPlan>();
  std::size_t bytes = 0;
  for (std::size_t j = 0; j < count; ++j) bytes += member(names, j).size() + 1 + kKeySlack;
  plan->keys = std::make_unique<std::uint8_t[]>(bytes);
  std::uint8_t* k = plan->keys.get();
  const char* base = static_cast<const char*>(self);
  for (std::size_t j = 0; j < count; ++j) {
    const std::string_view m = member(names, j);
    k[0] = j == 0 ? '{' : ',';
    std::memcpy(k + 1, m.data(), m.size());
    const FieldEncoder& e = *f.entries[j];
    plan->steps.push_back({k, static_cast<std::uint32_t>(m.size() + 1),
                           static_cast<std::uint32_t>(static_cast<const char*>(f.at[j]) - base), 0, stepKind(e), &e});
    k += m.size() + 1 + kKeySlack;
  }
  // Each run's reservation: its keys and values up to the next call out
  // (its key included) or the closing brace.
  std::uint32_t run = 1 + kKeySlack;
  for (std::size_t j = count; j-- > 0;) {
    PlanStep& st = plan->steps[j];
    st.need = run;  // after a call out at j, the steps after it
    if (callsOut(st.kind)) run = 1 + kKeySlack;
    run += st.keyLen + valueMax(st.kind);
  }
  plan->need = run;
  return plan;
}

}  // namespace

const MemberPlan* makePlan(PlanCell& cell, std::size_t count, std::string_view (*member)(const void*, std::size_t),
                           const void* names, EncodeTable f, const void* self) {
  if (count == 0 || count != f.entries.size()) return nullptr;
  for (const FieldEncoder* e : f.entries)
    if (e->encodeWith) return nullptr;
  return platform::detail::publishOnce(cell.plan, [&] { return planOf(count, member, names, f, self); });
}

}  // namespace orvane::internal
