// The out-of-line parts of the printed forms (platform/forms/show.hpp):
// escaping characters and texts inside literals, and writing a printed form
// to a stream; the walk of the trees' printed forms
// (platform/forms/showtree.hpp). Every library carries this code and
// exports it.

#include <platform/forms/show.hpp>
#include <platform/forms/showtree.hpp>

#include <ostream>
#include <string>

namespace platform::detail {

// Writes values as escaped literals and prints trees without recursion. Literals go character by
// character through appendLitChar, with one Pending kept across the whole literal, since an escape
// can change how the next character reads. For trees, ShowTreeWalk::run calls step once per node,
// and step describes that node through ShowTreePartsBase: pieces before the first child can go
// straight to the output, later ones wait on the walk's stack until that child is printed.
std::ostream& streamText(std::ostream& os, const std::string& text) { return os << text; }

// Indexed by the character's code, without the backslash: code 10 gives n, printed as \n.
constexpr std::string_view controlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",  "b",  "t",  "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

void appendLitChar(std::string& out, char32_t c, char quote, Pending& pending) {
  if (c > 0x10FFFF) c = utf8::replacementChar;
  // A digit here would be read as part of the number before it: code 200 then 1 is written
  // \200\&1, not \2001.
  if (pending == Pending::Numeric && c >= '0' && c <= '9') out.append("\\&");
  // Without the empty escape, code 14 followed by H would read as \SOH, which is code 1.
  if (pending == Pending::SO && c == 'H') out.append("\\&");
  pending = Pending::None;
  if (c == static_cast<char32_t>(quote)) {
    out.push_back('\\');
    out.push_back(quote);
  } else if (c == '\\') {
    out.append("\\\\");
  } else if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
  } else if (c == 0x7F) {
    out.append("\\DEL");
  } else if (c > 0x7F) {
    out.push_back('\\');
    appendDecimal(out, c);
    pending = Pending::Numeric;
  } else {
    out.push_back('\\');
    out.append(controlNames[c]);
    if (c == 0x0E) pending = Pending::SO;
  }
}

}  // namespace platform::detail

namespace platform {

void showLitUtf8(std::string_view s, std::string& out) {
  out.push_back('"');
  auto pending = detail::Pending::None;
  while (!s.empty()) {
    char32_t c = utf8::replacementChar;
    // A malformed byte is consumed alone, so the loop moves on even when decoding fails.
    std::size_t len = 1;
    if (auto d = utf8::decodeOne(s)) {
      c = d->codePoint;
      len = d->length;
    }
    s.remove_prefix(len);
    detail::appendLitChar(out, c, '"', pending);
  }
  out.push_back('"');
}

void Show<char32_t>::showsPrec(int, char32_t c, std::string& out) {
  out.push_back('\'');
  auto pending = detail::Pending::None;
  detail::appendLitChar(out, c, '\'', pending);
  out.push_back('\'');
}

void Show<std::u32string>::showsPrec(int, const std::u32string& s, std::string& out) { showLitString(s, out); }

void Show<std::u32string_view>::showsPrec(int, std::u32string_view s, std::string& out) { showLitString(s, out); }

}  // namespace platform

namespace platform::detail {

void ShowTreePartsBase::lit(const char* s) {
  if (direct_) {
    out_ += s;
  } else {
    parts_.push_back({s, nullptr, 0, noShowTreeText});
  }
}

std::string& ShowTreePartsBase::text() {
  if (direct_) return out_;
  // The reference holds only until the next call, which may move the strings as texts_ grows;
  // waiting parts therefore name a text by index.
  texts_.emplace_back();
  parts_.push_back({nullptr, nullptr, 0, texts_.size() - 1});
  return texts_.back();
}

void ShowTreePartsBase::parenIf(bool paren) {
  if (!paren) return;
  lit("(");
  close_ = true;
}

void ShowTreePartsBase::subNode(const void* n, int prec) {
  // From here on nothing may go straight to the output, as it would come out ahead of this child.
  direct_ = false;
  parts_.push_back({nullptr, n, prec, noShowTreeText});
}

void ShowTreeWalk::run(int prec, const void* root, std::string& out, Step step, void* context) {
  std::vector<ShowTreeItem> stack{{nullptr, root, prec, noShowTreeText}};
  std::vector<ShowTreeItem> parts;
  // Texts written for parts still waiting, kept until the walk ends.
  std::vector<std::string> texts;
  while (!stack.empty()) {
    const ShowTreeItem it = stack.back();
    stack.pop_back();
    if (it.literal) {
      out += it.literal;
      continue;
    }
    if (it.text != noShowTreeText) {
      out += texts[it.text];
      continue;
    }
    parts.clear();
    ShowTreePartsBase p(out, parts, texts);
    step(context, it.node, it.prec, p);
    if (p.close_) parts.push_back({")", nullptr, 0, noShowTreeText});
    // Pushed last to first, so the first part is popped first and a child's whole subtree is
    // printed before the parts that follow it.
    for (std::size_t k = parts.size(); k-- > 0;) stack.push_back(parts[k]);
  }
}

}  // namespace platform::detail
