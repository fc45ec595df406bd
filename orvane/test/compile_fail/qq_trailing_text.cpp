// expect: Error in orvaneExp: the literal is not one complete JSON value
// Text after the value.
#include <Data/Orvane/QQ/Simple.hpp>

using namespace orvane::literals;
orvane::Value v() { return R"([1, 2] x)"_orvane; }
