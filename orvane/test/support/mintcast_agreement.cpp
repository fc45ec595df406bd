// The generic side of the generated-codec agreement table, compiled once:
// what the generic codecs make of each fixture value, and the checks of what
// the generated codecs made against it. The table's units instantiate only
// the generated codecs of each option row.

#include "../mintcast_agreement_checks.hpp"

#include <Data/Orvane.hpp>

#include <gtest/gtest.h>

#include "../fromjson_support.hpp"

namespace mintcast_agreement {

using namespace orvane;
using fromjson_support::J;

// Renders a value for the failure messages below. GoogleTest evaluates streamed operands only when
// a check fails, so passing rows do not pay for the encoding.
std::string text(const Value& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finishStrict().toString();
}

template <class T>
Value reference(const Options& o, const T& x) {
  return genericToJSON(o, x);
}

// Takes the generated codec's value, bytes and decoded result for x. The bytes are parsed before
// the comparison, so member order and spacing do not count, and J throws if they are not JSON. The
// generic decoder then reads those same bytes, which checks that one codec's output is the other's
// input.
template <class T>
void agrees(const Options& o, const T& x, const Value& ref, const Value& gen, const std::string& bytes,
            const IResult<T>& back) {
  EXPECT_EQ(gen, ref) << text(gen) << " vs " << text(ref);
  EXPECT_EQ(J(bytes), ref) << bytes << " vs " << text(ref);
  // Must stop here on a failure, because value() on the next line throws for one.
  ASSERT_TRUE(back.isSuccess()) << text(ref) << ": " << back.message();
  EXPECT_TRUE(back.value() == x) << text(ref);
  const IResult<T> generic = GenericDecoder<T>(o).decode(J(bytes), ParseContext());
  ASSERT_TRUE(generic.isSuccess()) << bytes << ": " << generic.message();
  EXPECT_TRUE(generic.value() == x) << bytes;
}

// F appears in no parameter, so callers name it explicitly; X can be deduced.
template <class F, class X>
Value liftedReference(const Options& o, const X& x) {
  return genericLiftToJSON<F>(o, ToJSONFn<long long>{}, ToJSONListFn<long long>{}, x);
}

template <class X>
void liftedAgrees(const X& x, const Value& ref, const Value& gen, const IResult<X>& back) {
  EXPECT_EQ(gen, ref) << text(gen) << " vs " << text(ref);
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == x);
}

// The template bodies above are in this source file alone, so other units can link only to the
// instances made here. A type used there but absent from the list is an undefined symbol.
#define MINTCAST_AGREEMENT_TYPE(T)                                                                             \
  template Value reference<T>(const Options&, const T&);                                                       \
  template void agrees<T>(const Options&, const T&, const Value&, const Value&, const std::string&, \
                          const IResult<T>&);
MINTCAST_AGREEMENT_TYPES(MINTCAST_AGREEMENT_TYPE)
#undef MINTCAST_AGREEMENT_TYPE

template Value liftedReference<platform::TemplateTag<Example::Box>, Example::Box<long long>>(
    const Options&, const Example::Box<long long>&);
// The tag already fixes the first parameter as std::string; the element functions serve the last
// one, long long.
template Value liftedReference<platform::TemplateTag<Example::Two, std::string>, Example::Two<std::string, long long>>(
    const Options&, const Example::Two<std::string, long long>&);
template void liftedAgrees<Example::Box<long long>>(const Example::Box<long long>&, const Value&, const Value&,
                                                    const IResult<Example::Box<long long>>&);
template void liftedAgrees<Example::Two<std::string, long long>>(const Example::Two<std::string, long long>&,
                                                                 const Value&, const Value&,
                                                                 const IResult<Example::Two<std::string, long long>>&);

}  // namespace mintcast_agreement
