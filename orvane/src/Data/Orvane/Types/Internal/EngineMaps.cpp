// The engine's member loops for maps keyed by text, on the value, direct and
// both encoding roads, with their shape failures.
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser/Reader.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <platform/detail/digits.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::internal {

std::optional<IError> decodeMembersInto(const Value& v, const ParseContext& c, const FieldDecoder& e,
                                        const MapEntry& m, void* out) {
  const ValueMap* o = v.asObject();
  if (!o) return c.failure(contextMessage(m.hashed ? "HashMap ~Text" : "Map ~Text", typeMismatchMessage("Object", v)));
  // The map is emptied only once v is known to be an object, so a value of another kind leaves it
  // as it was. A later failure leaves the entries added so far, the failing one included if its
  // key was already in.
  m.start(out, static_cast<std::size_t>(o->size()));
  // The members come in ascending Key order, each Key once: every name is
  // a new key, and the ordered maps take it at their end.
  const FromJSONKeyFunction<std::string>& kf = fromJSONKey<std::string>();
  for (const auto& kv : *o) {
    const Key& key = kv.first;
    const Value& x = kv.second;
    const JSONPathElement p = JSONPathElement::Key(key);
    std::optional<IError> r = entering(c, p, [&](const ParseContext& ci) -> std::optional<IError> {
      // The key is decoded inside the entered path, so a key's failure is reported under the same
      // path element as its value's.
      IResult<std::string> k = decodeKeyText(kf, key.toText(), ci);
      if (k.isFailure()) return *k.failure();
      void* at = m.insert(out, std::move(k).value());
      if (!at) return std::nullopt;
      return e.decode(x, ci, at);
    });
    if (r) return r;
  }
  return std::nullopt;
}

bool readMembersInto(Reader& r, const FieldReader& e, const MapEntry& m, void* out) {
  // The number of members is not known before they are read, so no room is asked for.
  m.start(out, 0);
  if (!r.beginObject()) return false;
  bool more = false;
  if (!r.firstMember(more)) return false;
  // An empty object returns before enter, so there is no level to leave.
  if (!more) return true;
  if (!r.enter()) return false;
  bool ok = true;
  Reader::KeyText k;
  // From here a failure breaks out rather than returns, so that leave runs once for the enter
  // above.
  while (more) {
    if (!r.readKey(k)) {
      ok = false;
      break;
    }
    void* at = m.insert(out, std::string(k.view()));
    // A null address means the name is already in the map. Its value must still be consumed for
    // nextMember to find the next separator: {"a":1,"a":2} keeps 1 and skips 2.
    ok = at ? e.read(r, at) : r.skip();
    if (!ok || !r.nextMember(more)) {
      ok = false;
      break;
    }
  }
  r.leave();
  return ok;
}

void encodeMembers(platform::Sink& s, const FieldEncoder& e, const MapEntry& m, const void* in) {
  writeMembers(s, e, m, in);
}

Value keyedMembersValue(std::vector<std::pair<Key, const void*>>& ks, EntryValue value, const void* ctx,
                        bool encodeAll) {
  using Entry = std::pair<Key, const void*>;
  const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  // Keys already in order skip the sort. The sort is stable, so entries with equal Keys stay in
  // the map's order.
  if (!std::is_sorted(ks.begin(), ks.end(), byKey)) std::stable_sort(ks.begin(), ks.end(), byKey);
  std::vector<std::pair<Key, Value>> members;
  members.reserve(ks.size());
  for (std::size_t i = 0; i < ks.size(); ++i) {
    if (i > 0 && ks[i].first == ks[i - 1].first) {
      if (encodeAll) (void)value(ctx, ks[i].second);
      continue;
    }
    members.emplace_back(std::move(ks[i].first), value(ctx, ks[i].second));
  }
  // fromAscVector relies on ascending input, which the sort above provides.
  return Object(ValueMap(platform::OrdMap<Key, Value>::fromAscVector(std::move(members))));
}

// The entries are gathered first and encoded after, since Key order need not be the map's own.
// Only the values' addresses are held meanwhile, so the map must not change until the call ends.
Value membersValue(const FieldValue& e, const MapEntry& m, const void* in) {
  struct At {
    const ToJSONKeyFunction<std::string>& kf;
    std::vector<std::pair<Key, const void*>> ks;
  };
  At at{toJSONKey<std::string>(), {}};
  m.each(
      in,
      [](void* p, const std::string& k, const void* x) {
        At& a = *static_cast<At*>(p);
        a.ks.emplace_back(a.kf.toKey(k), x);
      },
      &at);
  return keyedMembersValue(
      at.ks, [](const void* p, const void* x) { return static_cast<const FieldValue*>(p)->toValue(x); }, &e,
      m.hashed);
}

}  // namespace orvane::internal
