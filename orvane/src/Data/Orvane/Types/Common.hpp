#pragma once
// The codec entries of the common types, compiled once in the library: the
// scalars, texts and Value, and the vectors and optionals of those. A unit
// that includes the umbrella calls these instances instead of making its own.
// The direct reads and byte writes of the scalars themselves stay inline:
// they are the inner steps of every record's decoder and encoder.

#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <optional>
#include <string>
#include <vector>

// The element types whose codec entries are instantiated in the library
// (a macro list, so that the declarations here and the instances in the
// library name the same set).
#define ORVANE_COMMON_SCALARS(X) \
  X(bool)                        \
  X(int)                         \
  X(long long)                   \
  X(double)                      \
  X(std::string)                 \
  X(platform::Text)              \
  X(orvane::Value)

// The entry of a scalar type S that runs once per value: the direct road's
// way through a Value. Its own decoders and encoders stay inline: an
// exported instance could not be inlined into the library's list loops (an
// exported function may be interposed), so every element would cost a call.
#define ORVANE_COMMON_SCALAR_ENTRIES(S, EXTERN) \
  EXTERN template ORVANE_API bool internal::readViaValue<S>(Reader&, std::optional<S>&);

// The entries of a container C of a scalar: the direct road and both
// encoders. The value road's decoders stay in the including unit: the
// library's instance of a list decoder over a Value ran a fifth slower
// than the inline one.
#define ORVANE_COMMON_CONTAINER_ENTRIES(C, EXTERN)                                        \
  EXTERN template ORVANE_API bool readAt<C>(Reader&, std::optional<C>&);                 \
  EXTERN template ORVANE_API bool internal::readViaValue<C>(Reader&, std::optional<C>&); \
  EXTERN template ORVANE_API Value toJSON<C>(const C&);                                  \
  EXTERN template ORVANE_API void toEncoding<C>(platform::Sink&, const C&);

#define ORVANE_COMMON_ENTRIES(S, EXTERN)                         \
  ORVANE_COMMON_SCALAR_ENTRIES(S, EXTERN)                        \
  ORVANE_COMMON_CONTAINER_ENTRIES(std::vector<S>, EXTERN)        \
  ORVANE_COMMON_CONTAINER_ENTRIES(std::optional<S>, EXTERN)

#define ORVANE_COMMON_EXTERN_(S) ORVANE_COMMON_ENTRIES(S, extern)

namespace orvane {
ORVANE_COMMON_SCALARS(ORVANE_COMMON_EXTERN_)
}  // namespace orvane

#undef ORVANE_COMMON_EXTERN_
