/*
 * Runs the generic codecs on the fixture's types, passing the caller's options straight through
 * and keeping no state. The template bodies are visible in this unit alone, so other units depend
 * on the instances made at its end.
 */
#include "mintcast_generic.hpp"

namespace mintcast_generic {

using namespace orvane;

template <class T>
Value toJSON(const Options& o, const T& x) {
  return genericToJSON(o, x);
}
template <class T>
IResult<T> decode(const Options& o, const Value& v) {
  return GenericDecoder<T>(o).decode(v, ParseContext());
}

Value liftedToJSON(const Options& o, const Example::Box<long long>& x) {
  return genericLiftToJSON<platform::TemplateTag<Example::Box>>(o, ToJSONFn<long long>{}, ToJSONListFn<long long>{}, x);
}
Value liftedToJSON(const Options& o, const Example::Two<std::string, long long>& x) {
  return genericLiftToJSON<platform::TemplateTag<Example::Two, std::string>>(o, ToJSONFn<long long>{},
                                                                           ToJSONListFn<long long>{}, x);
}

// Uses the same type list as the header's extern declarations, so each type declared there gets
// both its instances here.
#define MINTCAST_GENERIC_INSTANCE_(T)                                \
  template Value toJSON<T>(const Options&, const T&); \
  template IResult<T> decode<T>(const Options&, const Value&);
MINTCAST_GENERIC_TYPES(MINTCAST_GENERIC_INSTANCE_)
#undef MINTCAST_GENERIC_INSTANCE_

}  // namespace mintcast_generic
