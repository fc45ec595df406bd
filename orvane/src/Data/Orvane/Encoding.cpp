// The one Encoding operation with a body: an encoding written out as strict
// bytes.
#include "Encoding.hpp"

namespace orvane::encoding {

platform::Bytes encodingToStrictByteString(const Encoding& e) { return e.fromEncoding().toStrictBytes(); }

}  // namespace orvane::encoding
