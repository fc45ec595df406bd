#pragma once
// The runner state carried from test to test, and the settings of the
// statistical coverage check.
//
// A State is a value: each step of a run works on a modified copy. Only its
// terminal is shared between the copies.

#include "Random.hpp"
#include "Text.hpp"

#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/forms/show.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace assayon {

struct Confidence {
  platform::Integer certainty;
  double tolerance = 0;
};

// The size of the next test from n passed tests and d discards since the
// last pass. `first` is the size of the very first test (a replay), used
// unchanged when n and d are both 0.
struct SizeSchedule {
  long long maxSize = 100;
  long long maxSuccess = 100;
  std::optional<long long> first;

  ASSAYON_API long long operator()(long long n, long long d) const;
};

using LabelCounts = std::map<std::vector<std::string>, long long>;
using ClassCounts = std::map<std::string, long long>;
using TableCounts = std::map<std::string, std::map<std::string, long long>>;
using CoverageKey = std::pair<std::optional<std::string>, std::string>;
using RequiredCoverage = std::map<CoverageKey, double>;

struct State {
  ASSAYON_API explicit State(Terminal t);
  // Defined in the library, so that a unit that passes a state along does
  // not instantiate the tables' copies and destructors.
  ASSAYON_API State(const State&);
  ASSAYON_API State(State&&) noexcept;
  ASSAYON_API State& operator=(const State&);
  ASSAYON_API State& operator=(State&&) noexcept;
  ASSAYON_API ~State();

  Terminal terminal;
  long long maxSuccessTests = 100;
  long long maxDiscardedRatio = 10;
  std::optional<Confidence> coverageConfidence;
  SizeSchedule computeSize;
  long long numTotMaxShrinks = 0;
  long long numSuccessTests = 0;
  long long numDiscardedTests = 0;
  long long numRecentlyDiscardedTests = 0;
  LabelCounts labels;
  ClassCounts classes;
  TableCounts tables;
  RequiredCoverage requiredCoverage;
  bool expected = true;
  AssayonGen randomSeed;
  long long numSuccessShrinks = 0;
  long long numTryShrinks = 0;
  long long numTotTryShrinks = 0;
};

ASSAYON_API void showsPrecConfidence(int prec, const Confidence& c, std::string& out);

}  // namespace assayon

template <>
struct platform::Show<assayon::Confidence> {
  static void showsPrec(int prec, const assayon::Confidence& c, std::string& out) {
    assayon::showsPrecConfidence(prec, c, out);
  }
};
