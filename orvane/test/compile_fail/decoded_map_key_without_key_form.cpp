// expect: the key type of this map has no FromJSONKey
// A map keyed by a 5-tuple (no key form) cannot be decoded.
#include <Data/Orvane/Types/FromJSON.hpp>

#include <map>
#include <tuple>

using Key5 = std::tuple<long long, long long, long long, long long, long long>;

orvane::IResult<std::map<Key5, long long>> decodeIt(const orvane::Value& v) {
  return orvane::ifromJSON<std::map<Key5, long long>>(v);
}
