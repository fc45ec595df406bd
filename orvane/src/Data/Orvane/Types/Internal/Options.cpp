// The default options and sum encoding, the name modifiers (camelTo and its
// kin) and the printed form of the options.
#include "Options.hpp"

#include <Data/Orvane/Key.hpp>

#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>

namespace orvane {

// A local static is built on the first call, so a static initialiser in another unit can use it
// whatever the initialisation order; defaultOptions relies on this.
const SumEncoding& defaultTaggedObject() {
  static const SumEncoding d = SumEncoding::TaggedObject("tag", "contents");
  return d;
}

const Options& defaultOptions() {
  // The values are matched to the members of Options by position. Swapping two neighbouring bool
  // members there would still compile and silently exchange their defaults.
  static const Options d{[](const std::string& s) { return s; },
                         [](const std::string& s) { return s; },
                         true,
                         false,
                         defaultTaggedObject(),
                         false,
                         false,
                         false};
  return d;
}

const JSONKeyOptions& defaultJSONKeyOptions() {
  static const JSONKeyOptions d{[](const std::string& s) { return s; }};
  return d;
}

namespace {

using platform::unicode::isLower;
using platform::unicode::isUpper;
using platform::unicode::toLower;

}  // namespace

// One pass that puts a separator before an uppercase letter only when the previous character was
// not uppercase. A run of capitals therefore counts as one word, and "APIKey" gives "apikey",
// where camelTo2 gives "api_key".
std::string camelTo(char32_t separator, std::string_view name) {
  std::string out;
  // Starts true so that a leading capital gets no separator.
  bool prevUpper = true;
  for (char32_t x : platform::utf8::decodeLenient(name)) {
    if (isUpper(x)) {
      if (!prevUpper) platform::utf8::append(out, separator);
      platform::utf8::append(out, toLower(x));
      prevUpper = true;
    } else {
      // Digits and punctuation also land here and end a run of capitals: "a1B" becomes "a1_b".
      platform::utf8::append(out, x);
      prevUpper = false;
    }
  }
  return out;
}

std::string camelTo2(char32_t separator, std::string_view name) {
  const std::u32string in = platform::utf8::decodeLenient(name);
  std::u32string first;
  for (std::size_t i = 0; i < in.size();) {
    // First pass: splits before an uppercase letter followed by a lowercase one, whatever precedes
    // it. In "APIKey" the match is "IKe", giving "API_Key".
    if (i + 2 < in.size() && isUpper(in[i + 1]) && isLower(in[i + 2])) {
      first.push_back(in[i]);
      first.push_back(separator);
      first.push_back(in[i + 1]);
      first.push_back(in[i + 2]);
      // All three characters are consumed, so a boundary right after them is left to the second
      // pass: "ABcDe" becomes "A_BcDe" here and "A_Bc_De" there.
      i += 3;
    } else {
      first.push_back(in[i++]);
    }
  }
  std::u32string second;
  for (std::size_t i = 0; i < first.size();) {
    if (i + 1 < first.size() && isLower(first[i]) && isUpper(first[i + 1])) {
      second.push_back(first[i]);
      second.push_back(separator);
      second.push_back(first[i + 1]);
      i += 2;
    } else {
      second.push_back(first[i++]);
    }
  }
  std::string out;
  // Lowercasing comes last because both passes find boundaries by letter case.
  for (char32_t c : second) platform::utf8::append(out, toLower(c));
  return out;
}

// Only TaggedObject heeds prec; the other kinds print a bare name, and asking them for field names
// would throw.
void showsPrecSumEncoding(int prec, const SumEncoding& s, std::string& out) {
  switch (s.kind()) {
    case SumEncoding::Kind::TaggedObject: {
      const bool paren = prec > platform::appPrec;
      if (paren) out.push_back('(');
      out.append("TaggedObject {tagFieldName = ");
      showQuoted(s.tagFieldName(), out);
      out.append(", contentsFieldName = ");
      showQuoted(s.contentsFieldName(), out);
      out.push_back('}');
      if (paren) out.push_back(')');
      return;
    }
    case SumEncoding::Kind::UntaggedValue:
      out.append("UntaggedValue");
      return;
    case SumEncoding::Kind::ObjectWithSingleField:
      out.append("ObjectWithSingleField");
      return;
    case SumEncoding::Kind::TwoElemArray:
      out.append("TwoElemArray");
      return;
  }
}

void showOptions(const Options& o, std::string& out) {
  // Writes its own leading comma, so it cannot print the first entry.
  auto flag = [&out](const char* name, bool b) {
    out.append(", ");
    out.append(name);
    out.append(" = ");
    out.append(b ? "True" : "False");
  };
  out.append("Options {fieldLabelModifier =~ ");
  // Calling an empty std::function throws, so an unset modifier is shown as if it were the
  // identity.
  showQuoted(o.fieldLabelModifier ? o.fieldLabelModifier("exampleField") : "exampleField", out);
  out.append(", constructorTagModifier =~ ");
  showQuoted(o.constructorTagModifier ? o.constructorTagModifier("ExampleConstructor") : "ExampleConstructor", out);
  flag("allNullaryToStringTag", o.allNullaryToStringTag);
  flag("omitNothingFields", o.omitNothingFields);
  out.append(", sumEncoding = ");
  // Precedence 0 keeps the nested encoding free of parentheses.
  showsPrecSumEncoding(0, o.sumEncoding, out);
  flag("unwrapUnaryRecords", o.unwrapUnaryRecords);
  flag("tagSingleConstructors", o.tagSingleConstructors);
  flag("rejectUnknownFields", o.rejectUnknownFields);
  out.push_back('}');
}

}  // namespace orvane
