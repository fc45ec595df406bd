#pragma once
// The one walk over a record's fields from an object on the value road,
// shared by the engine of the derived codecs (Types/Internal/Engine/) and that of the
// generated ones (Mintcast/Engine.cpp). Each engine gives its own table:
// where field j's member lies in the object (`member`, null where absent)
// and the path element its decoder runs under; and its own wording of the
// failure of a field whose member is absent (`missing`).
//
//   return walkFields<false>(f, c, elements,
//                            [&](std::size_t j) { return o.find(keys[j]); },
//                            [&](std::size_t j) { return c.failure("no " + std::string(keys[j].view())); });

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace orvane::internal {

// A record field's rule for entry e: v decoded into the field at `at`.
// Lifted (a table with a context): a field that uses a one-parameter form's
// parameter decodes through the context; a plain table tests no entry.
template <bool Lifted>
inline std::optional<IError> decodeSomeField(const FieldDecoder& e, const void* ctx, const Value& v,
                                             const ParseContext& c, void* at) {
  if constexpr (Lifted)
    if (e.decodeWith) return e.decodeWith(ctx, v, c, at);
  return e.decodeSome(v, c, at);
}

// Each field of f from its member, in declaration order: a std::optional
// field whose member is absent or null is nothing (no decoder run), another
// field whose member is absent fails by missing(j), and a member present is
// decoded one path element, elements[j], deeper. The first failure, if any.
template <bool Lifted, class Member, class Missing>
std::optional<IError> walkFields(DecodeTable f, const ParseContext& c, std::span<const JSONPathElement> elements,
                                 Member&& member, Missing&& missing) {
  const std::size_t n = f.entries.size();
  for (std::size_t j = 0; j < n; ++j) {
    const FieldDecoder& e = *f.entries[j];
    void* at = f.at[j];
    const Value* x = member(j);
    if (e.setNothing) {
      // Absent or null: nothing, no decoder run.
      if (!x || x->isNull()) {
        e.setNothing(at);
        continue;
      }
    } else if (!x) {
      return missing(j);
    }
    std::optional<IError> r =
        entering(c, elements[j], [&](const ParseContext& cj) { return decodeSomeField<Lifted>(e, f.ctx, *x, cj, at); });
    if (r) return r;
  }
  return std::nullopt;
}

}  // namespace orvane::internal
