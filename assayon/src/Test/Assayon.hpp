#pragma once
// Property-based testing: generators, shrinking, properties and the runner.
// The umbrella header of the library's public modules.

#include <platform/core/export.hpp>

#include <Test/Assayon/All.hpp>
#include <Test/Assayon/Arbitrary.hpp>
#include <Test/Assayon/Exception.hpp>
#include <Test/Assayon/Function.hpp>
#include <Test/Assayon/Gen.hpp>
#include <Test/Assayon/Gen/Unsafe.hpp>
#include <Test/Assayon/Features.hpp>
#include <Test/Assayon/Modifiers.hpp>
#include <Test/Assayon/Monadic.hpp>
#include <Test/Assayon/Poly.hpp>
#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Random.hpp>
#include <Test/Assayon/State.hpp>
#include <Test/Assayon/Test.hpp>
#include <Test/Assayon/Text.hpp>
