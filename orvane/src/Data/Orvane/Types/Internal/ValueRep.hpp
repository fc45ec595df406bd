#pragma once
// The generic description of Value: a sum of its six constructors, for the
// generic machinery of described types (its variant is built only in the
// units that include this header).

#include <Data/Orvane/Types/Internal.hpp>

#include <platform/forms/describe.hpp>
#include <platform/text/text.hpp>

#include <variant>

namespace orvane {

// The generic description of Value: a sum of its six constructors in
// declaration order, each of the first five with one positional field.
namespace valuerep {
struct Object {
  ValueMap field;
};
struct Array {
  ValueVector field;
};
struct String {
  platform::Text field;
};
struct Number {
  platform::Decimal field;
};
struct Bool {
  bool field;
};
struct Null {};
PLATFORM_POSITIONAL(Object, "Data.Orvane.Types.Internal", field)
PLATFORM_POSITIONAL(Array, "Data.Orvane.Types.Internal", field)
PLATFORM_POSITIONAL(String, "Data.Orvane.Types.Internal", field)
PLATFORM_POSITIONAL(Number, "Data.Orvane.Types.Internal", field)
PLATFORM_POSITIONAL(Bool, "Data.Orvane.Types.Internal", field)
PLATFORM_POSITIONAL(Null, "Data.Orvane.Types.Internal")
}  // namespace valuerep

struct ValueRep : std::variant<valuerep::Object, valuerep::Array, valuerep::String, valuerep::Number,
                               valuerep::Bool, valuerep::Null> {
  using variant::variant;
};
PLATFORM_SUM(ValueRep, "Data.Orvane.Types.Internal")

// The description of a value (its top level) and the value rebuilt from one
// through the constructor functions.
ORVANE_API ValueRep from(const Value& v);
ORVANE_API Value to(const ValueRep& r);

}  // namespace orvane
