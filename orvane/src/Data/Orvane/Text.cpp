// A Value rendered as lazy JSON text, produced a chunk at a time, its
// strings escaped and its numbers written out without an exponent where short.
#include <Data/Orvane/Text.hpp>

#include <Data/Orvane/KeyMap.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::internal {

namespace {

constexpr std::size_t chunkSize = 4096;

// Appends a run of text, stopping at the characters that need an escape.
// Writes at most about `budget` bytes of source; the offset where it
// stopped, or npos when the text is done.
std::size_t appendEscaped(std::string_view s, std::size_t from, std::size_t budget, std::string& out) {
  static constexpr char hex[] = "0123456789abcdef";
  const std::size_t stop = budget >= s.size() - from ? s.size() : from + budget;
  std::size_t i = from;
  while (i < stop) {
    std::size_t j = i;
    while (j < stop) {
      const auto b = static_cast<unsigned char>(s[j]);
      if (b == '"' || b == '\\' || b < 0x20) break;
      ++j;
    }
    out.append(s.data() + i, j - i);  // one append per run
    if (j == stop) {
      i = j;
      break;
    }
    const auto b = static_cast<unsigned char>(s[j]);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0xF]);
    }
    i = j + 1;
  }
  // Never end a piece inside a UTF-8 sequence.
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) out.push_back(s[i++]);
  return i >= s.size() ? std::string::npos : i;
}

void appendQuoted(std::string_view s, std::string& out) {
  out.push_back('"');
  appendEscaped(s, 0, s.size(), out);
  out.push_back('"');
}

void appendNumber(const platform::Decimal& d, std::string& out) {
  const std::int64_t e = d.base10Exponent();
  if (e >= 0) {
    if (d.isZero()) {
      out.push_back('0');
      return;
    }
    const std::string digits = d.coefficient().toString();
    if (static_cast<std::uint64_t>(e) <= maxFixedDigits && digits.size() + static_cast<std::size_t>(e) <= maxFixedDigits) {
      out += digits;
      out.append(static_cast<std::size_t>(e), '0');
      return;
    }
  }
  d.appendTo(out);
}

// The renderer: a stack of open arrays and objects, and the string being
// written, resumed chunk by chunk.
struct Renderer {
  struct Open {
    const ValueVector* array = nullptr;
    std::vector<std::pair<Key, Value>> members;
    std::size_t next = 0;
  };
  Value root;
  bool started = false;
  std::vector<Open> open;
  platform::Text pending;  // a string value being written
  std::size_t pendingAt = std::string::npos;

  void value(const Value& v, std::string& out) {
    switch (v.tag()) {
      case Tag::Null: out += "null"; return;
      case Tag::Bool: out += *v.asBool() ? "true" : "false"; return;
      case Tag::Number: {
        const NumberRef n = v.asNumber();  // kept, so that `*n` is no copy
        appendNumber(*n, out);
        return;
      }
      case Tag::String:
        out.push_back('"');
        pending = *v.asString();
        pendingAt = 0;
        return;
      case Tag::Array: {
        const ValueVector* a = v.asArray();
        if (a->size() == 0) {
          out += "[]";
          return;
        }
        out.push_back('[');
        open.push_back(Open{a, {}, 0});
        return;
      }
      case Tag::Object: {
        if (v.asObject()->null()) {
          out += "{}";
          return;
        }
        out.push_back('{');
        open.push_back(Open{nullptr, keymap::toList(*v.asObject()), 0});
        return;
      }
    }
  }

  // Some output; false when everything is written.
  bool step(std::string& out) {
    if (pendingAt != std::string::npos) {
      const std::string_view s = pending.bytes().charView();
      pendingAt = appendEscaped(s, pendingAt, chunkSize, out);
      if (pendingAt == std::string::npos) {
        out.push_back('"');
        pending = platform::Text();
      }
      return true;
    }
    if (!started) {
      started = true;
      value(root, out);
      return true;
    }
    if (open.empty()) return false;
    Open& o = open.back();
    if (o.array != nullptr) {
      if (o.next == static_cast<std::size_t>(o.array->size())) {
        out.push_back(']');
        open.pop_back();
        return true;
      }
      if (o.next > 0) out.push_back(',');
      const Value& v = (*o.array)[o.next++];
      value(v, out);  // may push onto `open`: `o` is not used after this
      return true;
    }
    if (o.next == o.members.size()) {
      out.push_back('}');
      open.pop_back();
      return true;
    }
    if (o.next > 0) out.push_back(',');
    const std::pair<Key, Value> m = o.members[o.next++];
    appendQuoted(m.first.unKey().bytes().charView(), out);
    out.push_back(':');
    value(m.second, out);
    return true;
  }
};

}  // namespace

platform::LazyText renderValue(const Value& v) {
  auto r = std::make_shared<Renderer>();
  r->root = v;
  return platform::LazyText::generate([r]() -> std::optional<platform::Text> {
    std::string out;
    while (out.size() < chunkSize && r->step(out)) {
    }
    if (out.empty()) return std::nullopt;
    return platform::Text::unchecked(platform::Bytes::adopt(std::move(out)));
  });
}

}  // namespace orvane::internal
