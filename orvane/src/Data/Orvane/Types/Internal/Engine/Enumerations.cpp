// Described enumerations on every road, with no code of the type's own: an
// enumerator found by its value's bytes, decoded and read through the sum
// walks (Decode.cpp, Direct.cpp) as a constructor without fields, written
// by the sum encoders; and the failure of a value that names no
// constructor.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>

#include <Data/Orvane/Types/Internal/CallError.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvane::internal {

// ---- enumerations -------------------------------------------------------------------------------

namespace {

// The enumerator whose value is the one at `in`, or n: compared as the
// unsigned integer of the enumeration's size.
template <class U>
std::size_t enumeratorOf(const void* values, std::size_t n, const void* in) {
  U x;
  std::memcpy(&x, in, sizeof(U));
  const char* at = static_cast<const char*>(values);
  for (std::size_t i = 0; i < n; ++i, at += sizeof(U)) {
    U y;
    std::memcpy(&y, at, sizeof(U));
    if (y == x) return i;
  }
  return n;
}
std::size_t enumeratorAt(const EnumValues& e, std::size_t n, const void* in) {
  switch (e.size) {
    case 1: return enumeratorOf<std::uint8_t>(e.values, n, in);
    case 2: return enumeratorOf<std::uint16_t>(e.values, n, in);
    case 4: return enumeratorOf<std::uint32_t>(e.values, n, in);
    case 8: return enumeratorOf<std::uint64_t>(e.values, n, in);
    default: break;
  }
  const char* at = static_cast<const char*>(e.values);
  for (std::size_t i = 0; i < n; ++i, at += e.size)
    if (std::memcmp(at, in, e.size) == 0) return i;
  return n;
}

// The sum reader's constructor without fields: its index, into the size_t
// at `out`.
void keepIndex(std::size_t i, void* out) { *static_cast<std::size_t*>(out) = i; }

}  // namespace

std::optional<IError> decodeEnumeration(const GenericDecoding& d, const EnumValues& e, const Value& v,
                                        const ParseContext& c, void* out) {
  static constexpr SumBodies bodies{nullptr, nullptr, nullptr, &keepIndex};
  std::size_t i = 0;
  std::optional<IError> r = decodeSum(d, true, bodies, nullptr, v, c, &i);
  if (!r) std::memcpy(out, static_cast<const char*>(e.values) + i * e.size, e.size);
  return r;
}

bool readEnumeration(Reader& r, const GenericInfo& info, const EnumValues& e, DocumentDecoder viaValue, void* out) {
  if (readThroughValue(info)) return readViaValueWith(r, viaValue, out);
  static constexpr ConstructorReaders readers{nullptr, &keepIndex};
  std::size_t i = 0;
  if (!readDescribed(r, info, readers, nullptr, &i)) return false;
  std::memcpy(out, static_cast<const char*>(e.values) + i * e.size, e.size);
  return true;
}

void encodeEnumeration(const Options& o, const EncodedNames& n, const EnumValues& e, platform::Sink& s,
                       const void* in) {
  const EncodingLevel level;
  const std::size_t ci = enumeratorAt(e, n.info.constructors.size(), in);
  if (ci >= n.info.constructors.size()) noConstructor(e.type->module, e.type->name);
  encodeSum(o, n, ci, s, nullptr, nullptr);
}

Value enumerationValue(const Options& o, const GenericInfo& n, const EnumValues& e, const void* in) {
  const EncodingLevel level;
  const std::size_t ci = enumeratorAt(e, n.constructors.size(), in);
  if (ci >= n.constructors.size()) noConstructor(e.type->module, e.type->name);
  return sumValue(o, n, ci, nullptr, nullptr);
}

void noConstructor(std::string_view module, std::string_view name) {
  std::string t(module);
  if (!t.empty()) t.push_back('.');
  t.append(name);
  throw CallError("genericToJSON: a value of " + t + " names no constructor");
}

}  // namespace orvane::internal
