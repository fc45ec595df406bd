#pragma once
// The JSON value parsers: the eager (primed, `_`) and on-demand builds under
// the first-wins, last-wins, accumulating and rejecting duplicate-key
// policies, and the whole-document parsers that require the end of input.
//
//   auto r = orvane::jsonEOF_().runStrict(R"({"a":[1,2]})");
//   if (r.ok) use(r.value); else report(r.failureText());

#include <Data/Orvane/Parser/Internal.hpp>

namespace orvane {

using internal::json;
using internal::json_;
using internal::jsonAccum;
using internal::jsonAccum_;
using internal::jsonEOF;
using internal::jsonEOF_;
using internal::jsonLast;
using internal::jsonLast_;
using internal::jsonNoDup;
using internal::jsonNoDup_;
using internal::ParseResult;
using internal::value;
using internal::value_;
using internal::ValueParser;

}  // namespace orvane
