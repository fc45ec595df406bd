#pragma once
// The JSON value parsers: the eager (primed, `_`) and on-demand builds under
// the first-wins, last-wins, accumulating and rejecting duplicate-key
// policies, and the whole-document parsers that require the end of input.
//
//   auto r = orvane::jsonEOF_().runStrict(R"({"a":[1,2]})");
//   if (r.ok) use(r.value); else report(r.failureText());

#include <Data/Orvane/Parser/Internal.hpp>

// The facility the parsers compose with.
#include <platform/text/parser.hpp>
