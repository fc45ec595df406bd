// The registry of the properties a test file declares, and the runners that
// check every property registered from one file.
#include "All.hpp"

#include <cstdio>
#include <mutex>

namespace assayon {

namespace {
// The one store of properties for the whole program; entries from different files share the vector
// in registration order, and each keeps its file name so allProperties can pick them apart.
struct Registry {
  std::mutex m;
  std::vector<std::pair<std::string, std::pair<std::string, Property>>> entries;  // file, (label, property)
};
Registry& registry() {
  // Made on first use, so a registration run by a static initialiser finds it built whatever the
  // order of units, and never deleted, so static destructors can't outlive it.
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

int internal::registerProperty(const char* file, int line, const char* name, Property p) {
  std::string label = name;
  label += " from ";
  label += file;
  label += ':';
  label += std::to_string(line);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.m);
  r.entries.push_back({file, {std::move(label), std::move(p)}});
  // The count gives the macro's static variable a value to be initialised with, which is what
  // makes the registration run.
  return static_cast<int>(r.entries.size());
}

LabelledProperties allProperties(const char* file) {
  Registry& r = registry();
  // The matches are copied out under the lock, so the properties later run without holding it.
  std::lock_guard<std::mutex> lock(r.m);
  LabelledProperties out;
  for (const auto& [f, entry] : r.entries)
    if (f == file) out.push_back(entry);
  return out;
}

bool runAssayonAll(const LabelledProperties& ps, const Runner& runner) {
  bool all = true;
  for (const auto& [label, p] : ps) {
    std::string banner = "=== ";
    banner += label;
    banner += " ===\n";
    handle(stdout, banner);
    const TestResult r = runner(p);
    // The property has already run here, so an earlier failure doesn't stop later ones; an empty
    // list gives true.
    all = all && isSuccess(r);
    handle(stdout, "\n");
  }
  return all;
}

bool forAllProperties(const Runner& runner, const char* file) { return runAssayonAll(allProperties(file), runner); }
bool assayonAll(const char* file) {
  return forAllProperties([](const Property& p) { return assayonResult(p); }, file);
}
bool verboseCheckAll(const char* file) {
  return forAllProperties([](const Property& p) { return verboseCheckResult(p); }, file);
}

}  // namespace assayon
