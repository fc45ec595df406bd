// The Builder: an immutable, shared rope of literal bytes, escaped texts,
// concatenations, writers and whole values, made here and run by the walk
// of Builder/Walk.cpp; and the Builder forms of the token writers (the date
// and time ones are in Builder/Time.cpp).
#include "Builder.hpp"

#include <Data/Orvane/Encoding/Builder/Node.hpp>

#include <platform/text/bytes.hpp>
#include <platform/text/sink.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace orvane::builder {

using platform::Sink;

using detail::Node;

// Empty input yields the null node rather than an empty Literal, which lets operator+ drop it.
Builder Builder::literal(std::string_view staticBytes) {
  if (staticBytes.empty()) return Builder();
  auto n = std::make_shared<Node>();
  // Only the address and length are passed on, so the characters must outlive every builder that
  // shares this node.
  n->bytes = platform::Bytes(nullptr, reinterpret_cast<const std::uint8_t*>(staticBytes.data()), staticBytes.size());
  // Converting to shared_ptr<const void> keeps the deleter made for Node, so ~Node still runs when
  // the last owner goes.
  return Builder(std::move(n));
}

Builder Builder::bytes(platform::Bytes b) {
  if (b.empty()) return Builder();
  auto n = std::make_shared<Node>();
  n->bytes = std::move(b);
  return Builder(std::move(n));
}

// The bytes are stored unescaped; the Escaped kind marks them for the table when the rope is run.
Builder Builder::escaped(platform::Text t) {
  if (t.empty()) return Builder();
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Escaped;
  n->bytes = t.bytes();
  return Builder(std::move(n));
}

// Has no empty case: a function that writes nothing still gets a node, so isTriviallyEmpty() is
// false for it.
Builder Builder::writer(std::function<void(Sink&)> f) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Writer;
  n->fn = std::move(f);
  return Builder(std::move(n));
}

Builder Builder::whole(Value v) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Whole;
  n->value = std::move(v);
  return Builder(std::move(n));
}

// Constant time, sharing both operands' nodes. Returning the other operand when one is null means
// a Concat made here has two non-null children. Repeated appends nest to the left: x + y + z
// becomes Concat(Concat(x, y), z), one level deeper per append.
Builder operator+(const Builder& a, const Builder& b) {
  if (a.n_ == nullptr) return b;
  if (b.n_ == nullptr) return a;
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Concat;
  n->a = a.n_;
  n->b = b.n_;
  return Builder(std::move(n));
}

// The old node becomes a child of a new one and is not changed, so other copies of this builder
// keep their bytes, and b += b simply doubles the output.
Builder& Builder::operator+=(const Builder& b) { return *this = *this + b; }

// ---- Builder forms of the writers ------------------------------------------------------------

Builder null_() {
  // Built once, on the first call; later calls share the node and allocate nothing.
  static const Builder b = Builder::literal("null");
  return b;
}
Builder bool_(bool v) {
  static const Builder t = Builder::literal("true");
  static const Builder f = Builder::literal("false");
  return v ? t : f;
}
Builder emptyArray_() {
  static const Builder b = Builder::literal("[]");
  return b;
}
Builder emptyObject_() {
  static const Builder b = Builder::literal("{}");
  return b;
}
Builder unquoted(platform::Text t) { return Builder::escaped(std::move(t)); }
// Uses a writer, not an Escaped node, so an empty text still writes its two quotes.
Builder text(platform::Text t) {
  return Builder::writer([t = std::move(t)](Sink& s) { text(s, t); });
}
Builder string(std::u32string chars) {
  // The closure owns the code points and the view is taken anew on each run, so it cannot outlive
  // them.
  return Builder::writer([c = std::move(chars)](Sink& s) { string(s, std::u32string_view(c)); });
}
Builder quote(const Builder& b) {
  static const Builder q = Builder::literal("\"");
  // With an empty b, b + q is just q, and the result is the two quotes.
  return q + (b + q);
}
Builder scientific(platform::Decimal d) {
  return Builder::writer([d = std::move(d)](Sink& s) { scientific(s, d); });
}
Builder ascii2(T cs) {
  return Builder::writer([cs](Sink& s) { ascii2(s, cs); });
}
Builder ascii4(std::pair<T, T> cs) {
  return Builder::writer([cs](Sink& s) { ascii4(s, cs); });
}
Builder ascii5(std::pair<char32_t, std::pair<T, T>> cs) {
  return Builder::writer([cs](Sink& s) { ascii5(s, cs); });
}
// Uses a Whole node instead of a writer closure, because a writer part can't be split across lazy
// chunks.
Builder encodeToBuilder(Value v) { return Builder::whole(std::move(v)); }
Builder array(ValueVector v) { return encodeToBuilder(Array(std::move(v))); }
Builder object(ValueMap m) { return encodeToBuilder(Object(std::move(m))); }

}  // namespace orvane::builder
