// Function tables of the platform's maps: generated tables answer as the
// plain generated functions do (a unit of its own beside
// function_containers_test.cpp, whose other containers fill one unit).
#include "function_tables.hpp"

#include <Test/Assayon/Function.hpp>

#include <gtest/gtest.h>

using function_tables::expectTableAnswers;

TEST(FunctionTables, Maps) {
  expectTableAnswers<platform::OrdMap<int, bool>, int>({{}, {{1, true}}, {{1, false}, {0, true}}});
  expectTableAnswers<platform::IntMap<int>, int>({{}, platform::IntMap<int>::singleton(-5, 2)});
}
