#pragma once
// The walk over a record's fields from an object on the value road.

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <cstddef>
#include <optional>

namespace orvane::internal {

template <bool Lifted>
inline std::optional<IError> decodeSomeField(const FieldDecoder& e, const void* ctx, const Value& v,
                                             const ParseContext& c, void* at) {
  if constexpr (Lifted)
    if (e.decodeWith) return e.decodeWith(ctx, v, c, at);
  return e.decodeSome(v, c, at);
}

template <bool Lifted>
std::optional<IError> walkFields(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                                 const ParseContext& c) {
  const ConstructorInfo& k = d.info.constructors[ci];
  const std::size_t n = f.entries.size();
  for (std::size_t j = 0; j < n; ++j) {
    const FieldDecoder& e = *f.entries[j];
    void* at = f.at[j];
    const Key& label = k.labels[j];
    const Value* x = o.find(label);
    if (e.setNothing) {
      // Absent or null: nothing, no decoder run.
      if (!x || x->isNull()) {
        e.setNothing(at);
        continue;
      }
    } else if (!x) {
      return c.failure(contextMessage(k.context, keyNotFoundMessage(label)));
    }
    std::optional<IError> r =
        entering(c, d.labels[ci][j], [&](const ParseContext& cj) { return decodeSomeField<Lifted>(e, f.ctx, *x, cj, at); });
    if (r) return r;
  }
  return std::nullopt;
}

}  // namespace orvane::internal
