#pragma once
// Running every property of a source file. C++ cannot read its own source
// at compile time, so a property is registered where it is defined:
//
//   bool prop_reverse(const std::vector<long long>& xs) { ... }
//   ASSAYON_PROPERTY(prop_reverse)
//
// records the label "prop_reverse from FILE:LINE" (the file as the compiler
// was given it, the line of the registration) and the property, in
// definition order. `assayonAll()` runs the properties registered in the
// calling file, each between its banner "=== LABEL ===" and an empty line
// on standard output, and says whether every run was a Success.

#include "Property.hpp"
#include "Test.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace assayon {

using LabelledProperties = std::vector<std::pair<std::string, Property>>;
using Runner = std::function<TestResult(const Property&)>;

// Runs every property, banners around each; true when all were Success.
ASSAYON_API bool runAssayonAll(const LabelledProperties& ps, const Runner& runner);

// The properties registered in `file`, in registration order.
ASSAYON_API LabelledProperties allProperties(const char* file = __builtin_FILE());
ASSAYON_API bool forAllProperties(const Runner& runner, const char* file = __builtin_FILE());
ASSAYON_API bool assayonAll(const char* file = __builtin_FILE());
ASSAYON_API bool verboseCheckAll(const char* file = __builtin_FILE());

namespace internal {
ASSAYON_API int registerProperty(const char* file, int line, const char* name, Property p);
}  // namespace internal

}  // namespace assayon

#define ASSAYON_PROPERTY_CAT2(a, b) a##b
#define ASSAYON_PROPERTY_CAT(a, b) ASSAYON_PROPERTY_CAT2(a, b)
// Registers the property `name` of this file (at namespace scope).
#define ASSAYON_PROPERTY(name)                                                                            \
  [[maybe_unused]] static const int ASSAYON_PROPERTY_CAT(assayonRegistered_, __LINE__) =                  \
      ::assayon::internal::registerProperty(__FILE__, __LINE__, #name, ::assayon::property(name));
