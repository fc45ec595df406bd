#pragma once
// The generic codecs of the generated-codec fixture (mintcast_fixture.hpp),
// compiled once in orvane's test-support library: each agreement unit holds
// the generated codecs of a table of option rows to these, and the generic
// ones take their options at run time, so one instance serves every row and
// every unit.

#include <Data/Orvane.hpp>

#include <string>

#include "../mintcast_fixture.hpp"

// The fixture's types whose generic codecs the library holds (a macro list,
// so that the declarations here and the instances name the same set).
#define MINTCAST_GENERIC_TYPES(X) \
  X(Example::Shape)               \
  X(Example::Colour)              \
  X(Example::Only)                \
  X(Example::OneCircle)           \
  X(Example::OnePair)             \
  X(Example::OneDot)              \
  X(Example::Solo)                \
  X(Example::P)

namespace mintcast_generic {

// genericToJSON(o, x).
template <class T>
orvane::Value toJSON(const orvane::Options& o, const T& x);
// GenericDecoder<T>(o) over v at the top of a document.
template <class T>
orvane::IResult<T> decode(const orvane::Options& o, const orvane::Value& v);

// The generic lifted encoders of the two templates, with the element
// functions of long long.
orvane::Value liftedToJSON(const orvane::Options& o, const Example::Box<long long>& x);
orvane::Value liftedToJSON(const orvane::Options& o, const Example::Two<std::string, long long>& x);

#define MINTCAST_GENERIC_EXTERN_(T)                                             \
  extern template orvane::Value toJSON<T>(const orvane::Options&, const T&); \
  extern template orvane::IResult<T> decode<T>(const orvane::Options&, const orvane::Value&);
MINTCAST_GENERIC_TYPES(MINTCAST_GENERIC_EXTERN_)
#undef MINTCAST_GENERIC_EXTERN_

}  // namespace mintcast_generic
