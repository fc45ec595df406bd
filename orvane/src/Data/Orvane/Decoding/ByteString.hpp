#pragma once
// Strict bytes to the token stream of one JSON value.
//
// The stream's continuation at the end of the value is the input right
// after its last byte (nothing skipped); its errors are messages such as
// "Unexpected end-of-input, expecting JSON value". Tokens are read as the
// consumer reaches them; the bytes are shared, not copied.

#include <Data/Orvane/Decoding/Internal.hpp>
#include <Data/Orvane/Decoding/Tokens.hpp>

#include <platform/core/export.hpp>
#include <platform/text/bytes.hpp>

#include <string>
#include <string_view>

namespace orvane {

// (compiled in the library: returned by value, the stream's class and its
// moves were instantiated in every unit)
ORVANE_API tokens::Tokens<platform::Bytes, std::string> bsToTokens(const platform::Bytes& input);
ORVANE_API tokens::Tokens<platform::Bytes, std::string> bsToTokens(std::string_view input);

}  // namespace orvane
