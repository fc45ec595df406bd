#pragma once
// Lazy bytes to the token stream of one JSON value: the grammar, tokens and
// messages of the strict tokenizer, whatever the chunks. Each chunk is
// fetched once, when a token needs it; the continuation at the end is the
// unconsumed input as lazy bytes.

#include <Data/Orvane/Decoding/Internal.hpp>
#include <Data/Orvane/Decoding/Tokens.hpp>

#include <platform/core/export.hpp>
#include <platform/text/bytes.hpp>

#include <string>

namespace orvane {

ORVANE_API tokens::Tokens<platform::LazyBytes, std::string> lbsToTokens(const platform::LazyBytes& input);

}  // namespace orvane
