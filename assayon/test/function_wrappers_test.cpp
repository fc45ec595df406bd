// Function tables of alternatives, monoid wrappers and ratios: generated
// tables answer as the plain generated functions do.
#include "function_tables.hpp"

#include <Test/Assayon/Function.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

using namespace assayon;
using function_tables::expectTableAnswers;

TEST(FunctionTables, AlternativesAndWrappers) {
  expectTableAnswers<std::variant<int, bool, std::string>, int>({1, true, false, std::string("q")});
  expectTableAnswers<platform::Sum<int>, int>({{3}, {-3}});
  expectTableAnswers<platform::First<int>, int>({{std::nullopt}, {std::optional<int>(2)}});
  expectTableAnswers<platform::Any, int>({{true}, {false}});
  expectTableAnswers<platform::Ratio<int>, int>({{1, 2}, {-4, 6}, {0, 1}});
}
