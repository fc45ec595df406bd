#include "Seq.hpp"

#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidSet.hpp>

#include <string>

namespace braidmap {

const char* const seqKeyNotFound = "Data.BraidMap.Seq.(!): key not found";
const char* const intMapKeyNotFound = "Data.BraidMap.IntMap.(!): key not found";
const char* const seqInvariantViolated = "Data.BraidMap.Seq invariant violated";
const char* const intMapMissingPosition = "Maybe.fromJust: Nothing";
const char* const foldr1Empty = "foldr1: empty structure";
const char* const foldl1Empty = "foldl1: empty structure";
const char* const maximumEmpty = "maximum: empty structure";
const char* const minimumEmpty = "minimum: empty structure";

void raise(const char* message) { throw BraidMapError(message); }

bool selfCheck() {
  try {
    using SM = seq::BraidMap<std::string, long long>;
    SM m = SM::fromList({{"a", 1}, {"b", 2}, {"a", 3}});
    SM d = m.delete_("a").insert("a", 4);
    bool ok = platform::show(m) == "fromList [(\"a\",3),(\"b\",2)]" &&
              platform::show(d) == "fromList [(\"b\",2),(\"a\",4)]" && m.size() == 2 && d.slotCount() == 3;
    using IM = intmap::BraidMap<std::string, long long>;
    IM im = IM::fromList({{"x", 1}, {"y", 2}}).delete_("x").insert("x", 5);
    ok = ok && platform::show(im) == "fromList [(\"y\",2),(\"x\",5)]" && im.lastPosition() == intmap::minPosition + 3;
    auto s = BraidSet<long long>::fromList({3, 1, 3, 2}).union_(BraidSet<long long>::fromList({4, 1}));
    ok = ok && platform::show(s) == "fromList [3,1,2,4]";
    try {
      (void)SM().maximum();
      ok = false;
    } catch (const BraidMapError& e) {
      ok = ok && std::string(e.what()) == maximumEmpty;
    }
    return ok;
  } catch (...) {
    return false;
  }
}

}  // namespace braidmap
