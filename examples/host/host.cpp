// A host program linking all thirteen libraries from dist/. It calls into
// each library that has code and exits non-zero if an answer is wrong.
#include <Data/Char/Raiselower.hpp>
#include <Data/IDX.hpp>

#include <cstdio>
#include <string>

namespace {
int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}
}  // namespace

int main() {
  check(raiselower::formatRaiselower(std::string_view("H_2O x^2")) == "H\xE2\x82\x82O x\xC2\xB2",
        "raiselower: formatRaiselower");
  const plexfile::IDXData idx = plexfile::IDXInts{plexfile::IDXContentType::IDXShort,
                                                 plexfile::IntVector({2}), plexfile::IntVector({7, -1})};
  check(plexfile::decodeIDX(plexfile::encodeIDX(idx)) == idx, "plexfile: encodeIDX/decodeIDX round trip");
  return failures == 0 ? 0 : 1;
}
