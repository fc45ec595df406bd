#pragma once
// The generic side of the generated-codec agreement table, compiled once in
// the orvane test-support library (support/mintcast_agreement.cpp) for the
// fixture's types: the units of the table instantiate only the generated
// codecs under each option row and hand what they made to these checks.

#include <Data/Orvane.hpp>

#include <string>

#include "mintcast_fixture.hpp"

namespace mintcast_agreement {

// The fixture's types whose generated codecs are checked under every row.
#define MINTCAST_AGREEMENT_TYPES(X)                                                                    \
  X(Example::Shape)                                                                                    \
  X(Example::Colour) X(Example::Only) X(Example::OneCircle) X(Example::OnePair) X(Example::OneDot) \
      X(Example::Solo) X(Example::P)

// The compact JSON text of a Value.
std::string text(const orvane::Value& x);

// The generic encoder's Value of x under o.
template <class T>
orvane::Value reference(const orvane::Options& o, const T& x);
// The generated encoder's Value (gen) and bytes are the generic encoder's
// Value ref (the bytes compared as parsed, since the byte road may order an
// object's members differently); the generated decoder read ref back as x
// (back), and the generic decoder reads the bytes back as x.
template <class T>
void agrees(const orvane::Options& o, const T& x, const orvane::Value& ref, const orvane::Value& gen,
            const std::string& bytes, const orvane::IResult<T>& back);

// The generic lifted encoder of the template tag F (long long's element
// functions) of x under o.
template <class F, class X>
orvane::Value liftedReference(const orvane::Options& o, const X& x);
// The lifted generated encoder gave ref, and its decoder read ref back as x.
template <class X>
void liftedAgrees(const X& x, const orvane::Value& ref, const orvane::Value& gen,
                  const orvane::IResult<X>& back);

}  // namespace mintcast_agreement
