#pragma once
// The JSON writer for users: encodings, series of object members, the
// combinators that join them and the typed scalar encodings
// (orvane::encoding), over the token writers of orvane::builder.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Encoding/Internal.hpp>

#include <platform/text/bytes.hpp>
#include <platform/core/export.hpp>

namespace orvane::encoding {

// The bytes of an encoding in one piece.
ORVANE_API platform::Bytes encodingToStrictByteString(const Encoding& e);

}  // namespace orvane::encoding
