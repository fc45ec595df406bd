// The encoders' library part: the nesting guard, encoding through a sink, a
// type's encoded names, and the key forms of single types.
#include "ToJSON.hpp"

#include <Data/Orvane/Encoding/Builder/Escape.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Types/Internal/Parser.hpp>

#include <Data/Orvane/Time.hpp>

#include <platform/values/uuid.hpp>
#include <platform/values/version.hpp>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace orvane {

using platform::Sink;

namespace internal {

// Read and written once per record and container: the initial-exec model
// reaches it without a call (the library is loaded with its program). The
// engine's record plans (Internal/Engine/Cursor.cpp) count on it too.
[[gnu::visibility("hidden"), gnu::tls_model("initial-exec")]] constinit thread_local int encodingDepth = 0;

// Both checks run before the count goes up, so a throw leaves the count as it was. A caller owes a
// leaveEncodingLevel only for an enter that returned.
void enterEncodingLevel() {
  if (encodingDepth > encodingDepthLimit)
    throw OrvaneException("nesting deeper than " + std::to_string(encodingDepthLimit) + " levels while encoding");
  // The count alone can't bound the native stack, since the frames of one level differ in size
  // from type to type. This second check stops the encoding even when few levels are open.
  if (stackNearlyExhausted()) throw OrvaneException(encodingStackMessage);
  ++encodingDepth;
}
// Must run on the thread that entered, because the count is thread local. Being noexcept, it can
// also be called while an exception unwinds the open levels.
void leaveEncodingLevel() noexcept { --encodingDepth; }

// (encodeBy and encodeStrictBy, the typed roads, are the engine's:
// Internal/Engine/Encode.cpp)
platform::LazyBytes encodeValue(const Value& v) { return builder::encodeToBuilder(v).toLazyBytes(); }

// The elements are moved in one by one because a braced list would hand the vector const elements,
// which it must copy. The order is kept: a is element 0 and b is element 1.
Value pairValue(Value a, Value b) {
  std::vector<Value> two;
  two.reserve(2);
  two.push_back(std::move(a));
  two.push_back(std::move(b));
  return Array(ValueVector(std::move(two)));
}

// Gets a Value from an encoding by parsing its bytes back. Bytes the parser refuses end in a
// CallError carrying the parser's own failure text, so r.value is read only after a successful
// parse.
Value valueOfBytes(const platform::Bytes& b) {
  ParseResult r = jsonEOF_().runStrict(b);
  if (!r.ok) throw CallError("toJSON: the encoding is not one JSON value: " + r.failureText());
  return r.value;
}

// Strips each run of quotes at the two ends, not just one pair: ""a"" gives a, while a quote
// between other characters stays. Input of quotes alone is emptied by the first loop, and the
// empty test keeps the second from reading front() of nothing.
platform::Text latin1Unquoted(const platform::Bytes& b) {
  std::span<const std::uint8_t> s = b.span();
  while (!s.empty() && s.back() == '"') s = s.first(s.size() - 1);
  while (!s.empty() && s.front() == '"') s = s.subspan(1);
  // Each byte becomes one character from U+0000 to U+00FF, with no UTF-8 decoding: the bytes C3 A9
  // give two characters, not one. Backslash escapes are also kept as they are written.
  std::u32string cs(s.begin(), s.end());
  return platform::Text::pack(cs);
}

namespace {
template <class F>
Value realFloat(F x) {
  // The three fixed results are built once for each instantiation (double and float) and returned
  // as copies afterwards. The infinities become strings and NaN becomes Null, as JSON has no
  // number for them.
  static const Value plusInf = String(platform::Text("+inf"));
  static const Value minusInf = String(platform::Text("-inf"));
  static const Value zero = Number(platform::Decimal());
  if (std::isnan(x)) return Null();
  if (std::isinf(x)) return x > 0 ? plusInf : minusInf;
  // Negative zero compares equal to 0 too, so it takes this path and loses its sign.
  if (x == 0) return zero;
  // Each width has its own conversion, so a float is not widened first: 0.1f as a double is about
  // 0.100000001490116. The optional results are dereferenced unchecked, which relies on NaN and
  // the infinities having returned above.
  if constexpr (std::is_same_v<F, double>)
    return Number(*platform::Decimal::fromDouble(x));
  else
    return Number(*platform::Decimal::fromFloat(x));
}

// A shared String value and its quoted bytes, per name.
struct Named {
  Value value;
  std::string quoted;
  // The name is put between quotes without any escaping, so it must hold no quote, backslash or
  // control character. The names used below are plain letters and digits.
  explicit Named(std::string_view n) : value(String(platform::Text(n))) {
    quoted.reserve(n.size() + 2);
    quoted.push_back('"');
    quoted.append(n);
    quoted.push_back('"');
  }
};
}  // namespace

Value realFloatToJSON(double x) { return realFloat(x); }
Value realFloatToJSON(float x) { return realFloat(x); }

namespace {
// The entries are function statics, so the references handed out stay valid after the call, and
// their first construction is thread safe.
const Named& orderingNamed(std::strong_ordering o) {
  static const Named lt("LT"), eq("EQ"), gt("GT");
  return o < 0 ? lt : o > 0 ? gt : eq;
}
// Days count from 1 for monday to 7 for sunday, so 7 reads names[6]. A number outside that range
// gives names[0] instead of an index beyond the table.
const Named& dayNamed(platform::DayOfWeek d) {
  static const Named names[7] = {Named("monday"),   Named("tuesday"), Named("wednesday"), Named("thursday"),
                                 Named("friday"),   Named("saturday"), Named("sunday")};
  const int i = static_cast<int>(d);
  return names[(i >= 1 && i <= 7) ? i - 1 : 0];
}
// The same scheme with 1 to 4: quarter 3 reads names[2], which is q3, and a number out of range
// gives q1.
const Named& quarterNamed(platform::QuarterOfYear q) {
  static const Named names[4] = {Named("q1"), Named("q2"), Named("q3"), Named("q4")};
  const int i = static_cast<int>(q);
  return names[(i >= 1 && i <= 4) ? i - 1 : 0];
}
}  // namespace

const Value& orderingValue(std::strong_ordering o) { return orderingNamed(o).value; }
// The stored bytes already include their quotes and go out unchanged. They come from the same
// Named entry as orderingValue, so the tree form and the written form can't drift apart; the day
// and quarter pairs below work alike.
void writeOrdering(Sink& s, std::strong_ordering o) { s.append(std::string_view(orderingNamed(o).quoted)); }
const Value& dayOfWeekValue(platform::DayOfWeek d) { return dayNamed(d).value; }
void writeDayOfWeek(Sink& s, platform::DayOfWeek d) { s.append(std::string_view(dayNamed(d).quoted)); }
const Value& quarterOfYearValue(platform::QuarterOfYear q) { return quarterNamed(q).value; }
void writeQuarterOfYear(Sink& s, platform::QuarterOfYear q) { s.append(std::string_view(quarterNamed(q).quoted)); }

// Writes the milliseconds since 1970 as whole seconds followed directly by three digits, so no
// multiplication is needed. For 1.5 seconds after the epoch, ps is 1500000000000, secs is 1 and
// millis is 500, giving /Date(1500)/.
std::string dotNetTime(const platform::UTCTime& t) {
  static const platform::Integer picosPerSecond = platform::Integer::pow10(12);
  static const platform::Integer picosPerMilli = platform::Integer::pow10(9);
  static const platform::Integer picosPerDay = platform::Integer(86400) * picosPerSecond;
  // Modified Julian day of 1970-01-01.
  const platform::Integer days = t.utctDay.toModifiedJulianDay() - platform::Integer(40587);
  const platform::Integer ps = days * picosPerDay + t.utctDayTime.picoseconds();
  auto [secs, frac] = divMod(ps, picosPerSecond);
  // Anything finer than a millisecond is dropped by this division, not rounded: a fraction of
  // 1999999999 picoseconds gives 1.
  const long long millis = *(frac / picosPerMilli).toLongLong();
  std::string out = "/Date(";
  secs.appendTo(out);
  // The zeros must be kept, because these digits continue the seconds: 1 second and 5 milliseconds
  // has to read 1005, not 15.
  out.push_back(static_cast<char>('0' + millis / 100));
  out.push_back(static_cast<char>('0' + millis / 10 % 10));
  out.push_back(static_cast<char>('0' + millis % 10));
  out += ")/";
  return out;
}

// 1500000000000 picoseconds give 1.5. The denominator divides a power of ten, so the quotient is a
// finite decimal and exactDecimal finds no repeating one to refuse.
platform::Decimal picosecondsDecimal(const platform::Integer& ps) {
  static const platform::Integer picosPerSecond = platform::Integer::pow10(12);
  return exactDecimal(platform::Rational(ps, picosPerSecond));
}
// The seconds are widened to Integer before they are multiplied, so a large count can't overflow.
// With 2 seconds and 500000000 nanoseconds the quotient is 2.5.
platform::Decimal systemTimeDecimal(const platform::SystemTime& t) {
  static const platform::Integer nanosPerSecond = platform::Integer::pow10(9);
  return exactDecimal(platform::Rational(
      platform::Integer(t.systemSeconds) * nanosPerSecond + platform::Integer(t.systemNanoseconds), nanosPerSecond));
}
// Converts without rounding or fails: 1/8 gives 0.125, whereas 1/3 has no finite decimal form and
// throws. Callers with an arbitrary denominator must expect the CallError.
platform::Decimal exactDecimal(const platform::Rational& r) {
  std::optional<platform::Decimal> d = platform::Decimal::fromRational(r);
  if (!d) throw CallError("fromRationalRepetend: cannot represent a repeating decimal as an arbitrary-precision decimal");
  return std::move(*d);
}

// Gives a shared Key so that encoders needn't build one per value. The reference points at a
// static, not at the table row, and stays valid after the call. The match is exact, including
// case.
const Key& fixedKey(std::string_view name) {
  static const Key left("Left"), right("Right"), this_("This"), that("That"), numerator("numerator"),
      denominator("denominator"), months("months"), days("days"), time("time"), inL("InL"), inR("InR");
  static const std::pair<std::string_view, const Key*> table[] = {
      {"Left", &left},          {"Right", &right},
      {"This", &this_},         {"That", &that},
      {"numerator", &numerator}, {"denominator", &denominator},
      {"months", &months},      {"days", &days},
      {"time", &time},          {"InL", &inL},
      {"InR", &inR}};
  for (const auto& [n, k] : table)
    if (n == name) return *k;
  // A name that encoders start to use needs both a static Key and a table row above; without the
  // row, the call ends here at run time.
  throw CallError("fixedKey: no fixed key " + std::string(name));
}

// A std::variant gets into this state when an exception interrupts a change of its alternative.
// There is then no value to encode, hence the throw.
void valuelessVariant() { throw CallError("the encoder of std::variant met a variant without a value"); }

void sysTicks(Sink& s, const platform::Integer& ticks, std::intmax_t num, std::intmax_t den) {
  // ticks * num / den seconds, in picoseconds rounded down.
  static const platform::Integer psPerSecond(platform::picosPerSecond);
  // All multiplications come before the single division, so precision is lost only once. For 3
  // ticks of 1/1000 second, dividing 3 by 1000 first would already give 0. Integer keeps the large
  // product from overflowing; den must not be zero.
  const platform::Integer ps = div(ticks * platform::Integer(num) * psPerSecond, platform::Integer(den));
  builder::utcTime(s, platform::posixSecondsToUTCTime(platform::NominalDiffTime::fromPicoseconds(ps)));
}

const ToJSONKeyFunction<bool>& boolKey() {
  // Statics can be used in the two lambdas below without a capture, and they outlive the returned
  // function object that refers to them.
  static const Key t("true"), f("false");
  static const ToJSONKeyFunction<bool> k = ToJSONKeyFunction<bool>::ToJSONKeyText(
      [](const bool& b) { return b ? t : f; }, [](Sink& s, const bool& b) { builder::text(s, (b ? t : f).toText()); });
  return k;
}

// Compares each pair of labels within one constructor; different constructors may share a label.
// Labels a, b, a are refused as fields 1 and 3. Two equal labels would otherwise write the same
// member name twice in one object.
void refuseCollidingLabels(const GenericInfo& info) {
  for (const ConstructorInfo& c : info.constructors)
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      for (std::size_t j = i + 1; j < c.labels.size(); ++j)
        if (c.labels[i] == c.labels[j])
          throw CallError("genericToJSON: the fields " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                          " of " + c.context + " both have the key \"" + std::string(c.labels[i].view()) +
                          "\" after fieldLabelModifier");
}

namespace {
// (escaped straight into the string: a sink of its own would take and
// free a buffer for each name)
std::string quotedText(const platform::Text& t) {
  const std::span<const std::uint8_t> b = t.bytes().span();
  std::string out(6 * b.size() + 2, '\0');
  auto* const o0 = reinterpret_cast<std::uint8_t*>(out.data());
  std::uint8_t* o = o0;
  *o++ = '"';
  o = builder::detail::escapeKernel(o, b.data(), b.data() + b.size());
  *o++ = '"';
  out.resize(static_cast<std::size_t>(o - o0));
  return out;
}
}  // namespace

// The key must be one of the names fixedKey knows; another name throws a CallError.
Value oneMemberValue(std::string_view key, Value v) { return Object(keymap::singleton(fixedKey(key), std::move(v))); }

}  // namespace internal

// Void has no values, so these bodies exist only to satisfy the types, with absurd supplying the
// result type.
Value ToJSON<platform::Void>::toJSON(const platform::Void& v) { return platform::absurd<Value>(v); }
void ToJSON<platform::Void>::toEncoding(Sink&, const platform::Void& v) { platform::absurd<void>(v); }
ToJSONKeyFunction<platform::Void> ToJSONKey<platform::Void>::toJSONKey() {
  return ToJSONKeyFunction<platform::Void>::ToJSONKeyText(
      [](const platform::Void& v) { return platform::absurd<Key>(v); },
      [](Sink&, const platform::Void& v) { platform::absurd<void>(v); });
}

// Prepares the quoted names once, so that encoding a value only has to append bytes. members and
// quotedTags get one entry per constructor in the order of info.constructors, and the same index
// must be used for all three.
EncodedNames::EncodedNames(internal::GenericInfo i) : info(std::move(i)) {
  // Runs before anything is built, so colliding labels fail the construction. It reads the member
  // info, since the parameter i has been moved from.
  internal::refuseCollidingLabels(info);
  members.reserve(info.constructors.size());
  quotedTags.reserve(info.constructors.size());
  for (const internal::ConstructorInfo& c : info.constructors) {
    quotedTags.push_back(internal::quotedText(c.tag.toText()));
    std::vector<std::string>& ms = members.emplace_back();
    // The colon is stored with the name, so a field a is kept as "a": and is ready to be followed
    // by its value.
    for (const Key& k : c.labels) ms.push_back(internal::quotedText(k.toText()) + ":");
  }
  // With the other sum encodings, tagMember and contentsMember are not filled in here.
  if (info.options.sumEncoding.isTaggedObject()) {
    tagMember = internal::quotedText(info.tagField.toText()) + ":";
    contentsMember = internal::quotedText(info.contentsField.toText()) + ":";
  }
}
EncodedNames::EncodedNames(const EncodedNames&) = default;
EncodedNames::EncodedNames(EncodedNames&&) noexcept = default;
EncodedNames& EncodedNames::operator=(const EncodedNames&) = default;
EncodedNames& EncodedNames::operator=(EncodedNames&&) noexcept = default;
EncodedNames::~EncodedNames() = default;

Value encodingToStringValue(const Encoding& e) { return String(internal::latin1Unquoted(e.toBytes())); }

// ---- the key forms of single types ---------------------------------------------------------

ToJSONKeyFunction<bool> ToJSONKey<bool>::toJSONKey() { return internal::boolKey(); }

ToJSONKeyFunction<platform::Integer> ToJSONKey<platform::Integer>::toJSONKey() {
  // A JSON member name must be a string, so the digits are written between quotes: 5 becomes "5".
  return toJSONKeyTextEnc<platform::Integer>(internal::quoted<platform::Integer, builder::integerDec>);
}

ToJSONKeyFunction<platform::Natural> ToJSONKey<platform::Natural>::toJSONKey() {
  // Goes through Integer's key form, so a Natural and an Integer of equal value give the same key.
  return contramapToJSONKeyFunction<platform::Natural>([](const platform::Natural& n) { return n.toInteger(); },
                                                       orvane::toJSONKey<platform::Integer>());
}

ToJSONKeyFunction<platform::Decimal> ToJSONKey<platform::Decimal>::toJSONKey() {
  return toJSONKeyTextEnc<platform::Decimal>(internal::quoted<platform::Decimal, builder::scientific>);
}

ToJSONKeyFunction<platform::DayOfWeek> ToJSONKey<platform::DayOfWeek>::toJSONKey() {
  // writeDayOfWeek writes its own quotes, so it is passed bare, unlike the number writers above
  // that need the quoted wrapper. The quarters do the same.
  return toJSONKeyTextEnc<platform::DayOfWeek>(internal::writeDayOfWeek);
}

ToJSONKeyFunction<platform::QuarterOfYear> ToJSONKey<platform::QuarterOfYear>::toJSONKey() {
  return toJSONKeyTextEnc<platform::QuarterOfYear>(internal::writeQuarterOfYear);
}

ToJSONKeyFunction<platform::Text> ToJSONKey<platform::Text>::toJSONKey() {
  return ToJSONKeyFunction<platform::Text>::ToJSONKeyText(
      [](const platform::Text& t) { return Key(t); },
      [](platform::Sink& s, const platform::Text& t) { builder::text(s, t); });
}

ToJSONKeyFunction<platform::LazyText> ToJSONKey<platform::LazyText>::toJSONKey() {
  return contramapToJSONKeyFunction<platform::LazyText>([](const platform::LazyText& t) { return t.toStrict(); },
                                                        orvane::toJSONKey<platform::Text>());
}

ToJSONKeyFunction<Key> ToJSONKey<Key>::toJSONKey() {
  return ToJSONKeyFunction<Key>::ToJSONKeyText([](const Key& k) { return k; },
                                               [](platform::Sink& s, const Key& k) { builder::text(s, k.toText()); });
}

Value ToJSON<char32_t>::toJSON(char32_t c) { return fromString(std::u32string_view(&c, 1)); }
void ToJSON<char32_t>::toEncoding(platform::Sink& s, char32_t c) { builder::string(s, std::u32string_view(&c, 1)); }
Value ToJSON<std::u32string>::toJSON(const std::u32string& cs) { return fromString(cs); }
void ToJSON<std::u32string>::toEncoding(platform::Sink& s, const std::u32string& cs) {
  builder::string(s, std::u32string_view(cs));
}
Value ToJSON<std::u32string_view>::toJSON(std::u32string_view cs) { return fromString(cs); }
void ToJSON<std::u32string_view>::toEncoding(platform::Sink& s, std::u32string_view cs) { builder::string(s, cs); }

ToJSONKeyFunction<char32_t> ToJSONKey<char32_t>::toJSONKey() {
  return toJSONKeyText<char32_t>([](char32_t c) { return platform::Text::singleton(c); });
}

// A list of characters used as a key becomes one text, not an array of single characters.
ToJSONKeyFunction<std::vector<char32_t>> ToJSONKey<char32_t>::toJSONKeyList() {
  return toJSONKeyText<std::vector<char32_t>>(
      [](const std::vector<char32_t>& cs) { return platform::Text::packRange(cs); });
}

ToJSONKeyFunction<std::u32string> ToJSONKey<std::u32string>::toJSONKey() {
  return toJSONKeyText<std::u32string>([](const std::u32string& cs) { return platform::Text::pack(cs); });
}

Value fromPairs(PairSeq ps) { return object(std::move(ps)); }

template <>
Encoding fromString<Encoding>(std::u32string_view chars) {
  return encoding::string(std::u32string(chars));
}

Value ToJSON<platform::Rational>::toJSON(const platform::Rational& r) {
  return object({{internal::fixedKey("numerator"), orvane::toJSON(r.numerator())},
                 {internal::fixedKey("denominator"), orvane::toJSON(r.denominator())}});
}
// Writes the object by hand, without building a Value, and so fixes the order: 3/4 gives
// {"numerator":3,"denominator":4}. The colon has to come from memberName, as none is put here.
void ToJSON<platform::Rational>::toEncoding(Sink& s, const platform::Rational& r) {
  s.put('{');
  internal::memberName(s, internal::fixedKey("numerator"));
  builder::integerDec(s, r.numerator());
  s.put(',');
  internal::memberName(s, internal::fixedKey("denominator"));
  builder::integerDec(s, r.denominator());
  s.put('}');
}
PairSeq pair(Key k, Value v) { return PairSeq{{std::move(k), std::move(v)}}; }
// Takes a by value, so a chain of + can move its growing left side along, and p + p is sound
// because a is then a separate copy. Order and repeated keys are kept.
PairSeq operator+(PairSeq a, const PairSeq& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Value ToJSON<platform::UUID>::toJSON(const platform::UUID& u) { return String(platform::Text(u.toString())); }
void ToJSON<platform::UUID>::toEncoding(platform::Sink& s, const platform::UUID& u) {
  s.put('"');
  // A UUID's text holds only hexadecimal digits and hyphens, so it needs no escaping. The
  // temporary string lives until the end of this statement, long enough for the view.
  s.append(std::string_view(u.toString()));
  s.put('"');
}

Value ToJSON<platform::Version>::toJSON(const platform::Version& v) { return String(platform::Text(v.toString())); }
void ToJSON<platform::Version>::toEncoding(platform::Sink& s, const platform::Version& v) {
  builder::text(s, platform::Text(v.toString()));
}

ToJSONKeyFunction<platform::UUID> ToJSONKey<platform::UUID>::toJSONKey() {
  return ToJSONKeyFunction<platform::UUID>::ToJSONKeyText(
      [](const platform::UUID& u) { return Key(u.toString()); },
      [](platform::Sink& s, const platform::UUID& u) { ToJSON<platform::UUID>::toEncoding(s, u); });
}

ToJSONKeyFunction<platform::Version> ToJSONKey<platform::Version>::toJSONKey() {
  return toJSONKeyText<platform::Version>([](const platform::Version& v) { return v.toString(); });
}

// ---- .NET dates and calendar differences ----

Value ToJSON<DotNetTime>::toJSON(const DotNetTime& d) {
  return String(platform::Text(internal::dotNetTime(d.fromDotNetTime)));
}
// Formats through the same function as toJSON, so both forms carry the same text.
void ToJSON<DotNetTime>::toEncoding(platform::Sink& s, const DotNetTime& d) {
  builder::text(s, platform::Text(internal::dotNetTime(d.fromDotNetTime)));
}

// {"months":m,"days":d} and {"months":m,"time":t}, months first in bytes.
Value ToJSON<platform::CalendarDiffDays>::toJSON(const platform::CalendarDiffDays& c) {
  return object({{internal::fixedKey("months"), orvane::toJSON(c.months)},
                 {internal::fixedKey("days"), orvane::toJSON(c.days)}});
}
void ToJSON<platform::CalendarDiffDays>::toEncoding(platform::Sink& s, const platform::CalendarDiffDays& c) {
  s.put('{');
  internal::memberName(s, internal::fixedKey("months"));
  builder::integerDec(s, c.months);
  s.put(',');
  internal::memberName(s, internal::fixedKey("days"));
  builder::integerDec(s, c.days);
  s.put('}');
}
Value ToJSON<platform::CalendarDiffTime>::toJSON(const platform::CalendarDiffTime& c) {
  return object({{internal::fixedKey("months"), orvane::toJSON(c.months)},
                 {internal::fixedKey("time"), orvane::toJSON(c.time)}});
}
void ToJSON<platform::CalendarDiffTime>::toEncoding(platform::Sink& s, const platform::CalendarDiffTime& c) {
  s.put('{');
  internal::memberName(s, internal::fixedKey("months"));
  builder::integerDec(s, c.months);
  s.put(',');
  internal::memberName(s, internal::fixedKey("time"));
  // The time goes through its own encoder, whereas the months are a plain integer written
  // directly.
  orvane::toEncoding(s, c.time);
  s.put('}');
}

}  // namespace orvane
