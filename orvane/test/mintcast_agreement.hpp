#pragma once
// The generated codecs agree with the generic ones: both roads of the
// encoder give the generic encoder's JSON and both decoders read it back,
// over a fixture of record, positional, nullary, sum (of one alternative
// too) and one-parameter types (a template of two with its first parameter
// bound among them), under a covering table of the options. Each sum
// encoding is checked in a file of its own
// (cases/mintcast_agreement_*_test.cpp), two to a unit: the table
// instantiates every codec of the fixture once per row, too much for one
// unit to compile in bounded memory. The generic side and the checks are
// compiled once, in mintcast_agreement_checks.hpp's library.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mintcast_agreement_checks.hpp"
#include "mintcast_fixture.hpp"

namespace {

using namespace orvane;
namespace mc = orvane::mintcast;

// ---- agreement with the generic codecs ----------------------------------------------------

// Both roads of the generated encoder and its decoder of ref, the generic
// encoder's JSON, checked by mintcast_agreement::agrees.
template <class O, class T>
void agreeOn(const T& x) {
  const Options o = O::toOptions();
  using Enc = mc::GenEncoder<O, T, mc::PlainCoder>;
  using Dec = mc::GenDecoder<O, T, mc::PlainFieldDecoder>;
  const Value ref = mintcast_agreement::reference(o, x);
  const Value gen = Enc::value(x, mc::PlainCoder{});
  platform::Sink s;
  Enc::write(s, x, mc::PlainCoder{});
  const std::string b = s.finishStrict().toString();
  const IResult<T> back = Dec::decode(ref, ParseContext(), mc::PlainFieldDecoder{});
  mintcast_agreement::agrees(o, x, ref, gen, b, back);
}

// The lifted generated codecs of the template TP (the stand-in in place of
// the lifted parameter) against the generic lifted encoder of its tag F.
template <class O, class TP, class F, class X>
void agreeLifted(const X& x) {
  const Options o = O::toOptions();
  const auto fs = std::make_tuple(ToJSONFn<long long>{}, ToJSONListFn<long long>{});
  const Value gen = mc::GenEncoder<O, X, mc::LiftedCoder<TP, 1, decltype(fs)>>::value(
      x, mc::LiftedCoder<TP, 1, decltype(fs)>{fs});
  const Value ref = mintcast_agreement::liftedReference<F>(o, x);
  const Decoder<long long> p = decoder<long long>();
  const ListDecoder<long long> pl = listDecoder<long long>();
  const auto ds = std::tie(p, pl);
  const IResult<X> back = mc::GenDecoder<O, X, mc::LiftedFieldDecoder<TP, 1, decltype(ds)>>::decode(
      ref, ParseContext(), mc::LiftedFieldDecoder<TP, 1, decltype(ds)>{ds});
  mintcast_agreement::liftedAgrees(x, ref, gen, back);
}

template <class O>
void agreeOnFixture() {
  using namespace Example;
  for (const Shape& x : {Shape(Circle{2.5}), Shape(Rect{3, 4, "r"}), Shape(Rect{3, std::nullopt, "q\"uote"}),
                         Shape(Dot{}), Shape(Pair{7, true}), Shape(Wrapped{"w"})})
    agreeOn<O>(x);
  for (Colour c : {Colour::Red, Colour::Blue}) agreeOn<O>(c);
  agreeOn<O>(Only{5});
  agreeOn<O>(OneCircle(Circle{1.5}));
  agreeOn<O>(OnePair(Pair{-2, false}));
  agreeOn<O>(OneDot(Dot{}));
  agreeOn<O>(Solo::Alone);
  agreeOn<O>(P{1, 2});
  // One parameter, and a template of two with its first bound: the element
  // functions of long long on both sides.
  agreeLifted<O, Box<mc::Var<0>>, platform::TemplateTag<Box>>(Box<long long>{1, {2, 3}, std::nullopt, 4});
  agreeLifted<O, Two<std::string, mc::Var<0>>, platform::TemplateTag<Two, std::string>>(
      Two<std::string, long long>{"a", {2, 3}, {4, 5}});
}

// Under the sum encoding: the five flags (allNullaryToStringTag,
// omitNothingFields, unwrapUnaryRecords, tagSingleConstructors,
// rejectUnknownFields as bits 0 to 4) in rows that hold every pair of
// settings of every two flags, all of them on, and the modifiers.
template <class Sum, std::size_t B>
using Flags = mc::OptionsPolicy<mc::mod::Identity, mc::mod::Identity, (B & 1) != 0, (B & 2) != 0, Sum, (B & 4) != 0,
                                (B & 8) != 0, (B & 16) != 0>;
template <class Sum>
void agreeUnderSum() {
  [&]<std::size_t... B>(std::index_sequence<B...>) {
    (agreeOnFixture<Flags<Sum, B>>(), ...);
  }(std::index_sequence<0, 16, 14, 13, 27, 23, 31>{});
  agreeOnFixture<mc::OptionsPolicy<mc::mod::CamelTo2<'_'>, mc::mod::Lower, true, false, Sum>>();
  agreeOnFixture<mc::OptionsPolicy<mc::mod::CamelTo2<'_'>, mc::mod::Lower, false, true, Sum, true, true, true>>();
}

}  // namespace
