#include "Encoding.hpp"

namespace orvane::encoding {

platform::Bytes encodingToStrictByteString(const Encoding& e) { return e.fromEncoding().toStrictBytes(); }

}  // namespace orvane::encoding
