// expect: has no map-key form
// A map keyed by a tuple of five elements has no encoder.
#include <Data/Orvane/Types/ToJSON.hpp>

#include <map>
#include <tuple>

orvane::Value encodeFiveTupleKeyedMap(const std::map<std::tuple<int, int, int, int, int>, int>& m) {
  return orvane::toJSON(m);
}
