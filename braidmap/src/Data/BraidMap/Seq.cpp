// The failure texts shared by both map forms and the one function that raises
// them, so that the headers name the texts without building them.
#include "Seq.hpp"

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

}  // namespace braidmap
