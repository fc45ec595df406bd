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

// The modules name the platform's containers and vocabulary types and the
// standard containers they instantiate without including their headers
// (a unit that uses one includes it); the umbrella brings them all.
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>
#include <platform/functional/fix.hpp>
#include <platform/functional/functors.hpp>
#include <platform/system/exitcode.hpp>
#include <platform/values/version.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <iostream>
#include <list>
#include <memory>
#include <set>
#include <unordered_set>
