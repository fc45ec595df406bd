#pragma once
// Token streams: one JSON value as a chain of tokens, each holding the place
// where the stream goes on, made when first read and then shared.
//
// The chain of the design has a continuation type that grows with depth
// (the element of an array continues with the rest of the array). Here the
// depth is erased: `Tokens<K, E>`, `TkArray<K, E>` and `TkRecord<K, E>` are
// handles to one node type, and a token's continuation (`Cont<K, E>`) is
// either the top-level K or the chain of the enclosing array or object. So
// the element chain of a `TkItem` is a `Tokens<K, E>` whose scalars continue
// with a `TkArray<K, E>`.
//
//   auto t = orvane::bsToTokens(platform::Bytes::copy("[1]"));
//   t.kind();                        // Tokens<...>::Kind::TkArrayOpen
//   t.array().item().number();       // NumInteger 1
//
// Reading, comparing, printing and dropping a chain use loops, never
// recursion in proportion to its length or depth.

#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/Key.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/functional/effect.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/core/error.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/text.hpp>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::tokens {

// ---- literals and numbers -------------------------------------------------------

enum class Lit : std::uint8_t { LitNull, LitTrue, LitFalse };

// A number as it was written: an integer (no fraction, no exponent), a
// decimal with a fraction and no exponent, or one with an exponent. The
// decimals are kept as built (1.50 is coefficient 150, exponent -2).
class Number {
 public:
  enum class Form : std::uint8_t { NumInteger, NumDecimal, NumScientific };

  Number() = default;
  static Number integer(platform::Integer i) { return Number(Form::NumInteger, platform::Decimal(std::move(i), 0)); }
  static Number decimal(platform::Decimal d) { return Number(Form::NumDecimal, std::move(d)); }
  static Number scientific(platform::Decimal d) { return Number(Form::NumScientific, std::move(d)); }

  Form form() const noexcept { return form_; }
  // NumInteger: its integer; the others: the coefficient.
  const platform::Integer& integer() const noexcept { return d_.coefficient(); }
  // The value as a decimal (an integer with exponent 0).
  const platform::Decimal& toDecimal() const noexcept { return d_; }

  // Same form and an equal payload (integers by value, decimals by the
  // decimal's equality); different forms are never equal.
  friend bool operator==(const Number& a, const Number& b) {
    return a.form_ == b.form_ &&
           (a.form_ == Form::NumInteger ? a.d_.coefficient() == b.d_.coefficient() : a.d_ == b.d_);
  }

 private:
  Number(Form f, platform::Decimal d) : form_(f), d_(std::move(d)) {}
  Form form_ = Form::NumInteger;
  platform::Decimal d_;
};

inline Number NumInteger(platform::Integer i) { return Number::integer(std::move(i)); }
inline Number NumDecimal(platform::Decimal d) { return Number::decimal(std::move(d)); }
inline Number NumScientific(platform::Decimal d) { return Number::scientific(std::move(d)); }

// ---- the chain --------------------------------------------------------------------

template <class K, class E>
class Tokens;
template <class K, class E>
class TkArray;
template <class K, class E>
class TkRecord;

namespace detail {

// Throws the failure of a handle asked for a token of another kind
// ("orvane::tokens: not a <what> token").
[[noreturn]] ORVANE_API void notAToken(const char* what);

enum class Kind : std::uint8_t {
  TkLit, TkText, TkNumber, TkArrayOpen, TkRecordOpen, TkErr,  // Tokens
  TkItem, TkArrayEnd, TkArrayErr,                             // TkArray
  TkPair, TkRecordEnd, TkRecordErr                            // TkRecord
};

template <class K, class E>
struct Node;
template <class K, class E>
using NodePtr = std::shared_ptr<const Node<K, E>>;

// What a node leads to: the next node (a successor, an element, a member
// value, or the chain of the enclosing container), the top-level K, or the
// error payload.
template <class K, class E>
using Next = std::variant<NodePtr<K, E>, K, E>;

template <class K, class E>
struct Node {
  Kind kind;
  Lit lit = Lit::LitNull;
  platform::Text text;  // TkText: the text; TkPair: the key's text
  Number number;
  platform::Lazy<Next<K, E>> next;

  Node(Kind k, platform::Lazy<Next<K, E>> n) : kind(k), next(std::move(n)) {}
};

template <class K, class E>
NodePtr<K, E> make(Kind k, platform::Lazy<Next<K, E>> next) {
  return std::make_shared<const Node<K, E>>(k, std::move(next));
}

}  // namespace detail

// Where a scalar, or the end of an array or object, goes on: the top-level
// continuation K, or the chain of the enclosing array or object.
template <class K, class E>
class Cont {
 public:
  Cont(K k) : v_(std::in_place_index<0>, std::move(k)) {}  // NOLINT: implicit on purpose
  Cont(TkArray<K, E> a);                                    // NOLINT
  Cont(TkRecord<K, E> r);                                   // NOLINT

  bool isTop() const noexcept { return v_.index() == 0; }
  bool isArray() const noexcept {
    if (v_.index() == 0) return false;
    const detail::Kind k = std::get<1>(v_)->kind;
    return k >= detail::Kind::TkItem && k <= detail::Kind::TkArrayErr;
  }
  bool isRecord() const noexcept { return v_.index() == 1 && !isArray(); }
  const K& top() const { return std::get<0>(v_); }
  TkArray<K, E> array() const;
  TkRecord<K, E> record() const;

  // The erased successor.
  detail::Next<K, E> toNext() const {
    if (v_.index() == 0) return detail::Next<K, E>(std::in_place_index<1>, std::get<0>(v_));
    return detail::Next<K, E>(std::in_place_index<0>, std::get<1>(v_));
  }
  static Cont fromNode(detail::NodePtr<K, E> n) { return Cont(Raw{}, std::move(n)); }

 private:
  struct Raw {};
  Cont(Raw, detail::NodePtr<K, E> n) : v_(std::in_place_index<1>, std::move(n)) {}
  friend class TkArray<K, E>;
  friend class TkRecord<K, E>;
  std::variant<K, detail::NodePtr<K, E>> v_;
};

// Shared by the three handle types: the node and its successor.
template <class K, class E>
class ChainHandle {
 public:
  using Kind = detail::Kind;
  Kind kind() const noexcept { return node_->kind; }
  const detail::NodePtr<K, E>& node() const noexcept { return node_; }

 protected:
  ChainHandle() = default;
  explicit ChainHandle(detail::NodePtr<K, E> n) : node_(std::move(n)) {}
  const detail::Next<K, E>& next() const { return node_->next.get(); }
  detail::NodePtr<K, E> nextNode() const { return std::get<0>(next()); }
  Cont<K, E> cont() const {
    const auto& n = next();
    if (n.index() == 1) return Cont<K, E>(std::get<1>(n));
    return Cont<K, E>::fromNode(std::get<0>(n));
  }
  void expect(bool ok, const char* what) const {
    if (!ok) detail::notAToken(what);
  }
  detail::NodePtr<K, E> node_;
};

// What stands where a JSON value begins.
template <class K, class E>
class Tokens : public ChainHandle<K, E> {
  using B = ChainHandle<K, E>;

 public:
  using Kind = detail::Kind;
  explicit Tokens(detail::NodePtr<K, E> n) : B(std::move(n)) {}

  Lit lit() const { return this->node_->lit; }
  const platform::Text& text() const { return this->node_->text; }
  const Number& number() const { return this->node_->number; }
  // TkLit, TkText, TkNumber: where the stream goes on (made now if pending).
  Cont<K, E> rest() const {
    this->expect(this->kind() <= Kind::TkNumber, "scalar");
    return this->cont();
  }
  TkArray<K, E> array() const {
    this->expect(this->kind() == Kind::TkArrayOpen, "TkArrayOpen");
    return TkArray<K, E>(this->nextNode());
  }
  TkRecord<K, E> record() const {
    this->expect(this->kind() == Kind::TkRecordOpen, "TkRecordOpen");
    return TkRecord<K, E>(this->nextNode());
  }
  const E& error() const {
    this->expect(this->kind() == Kind::TkErr, "TkErr");
    return std::get<2>(this->next());
  }
};

// What stands inside an array after its opening bracket or an element.
template <class K, class E>
class TkArray : public ChainHandle<K, E> {
  using B = ChainHandle<K, E>;

 public:
  using Kind = detail::Kind;
  explicit TkArray(detail::NodePtr<K, E> n) : B(std::move(n)) {}

  // TkItem: the element's tokens; its scalars continue with this array.
  Tokens<K, E> item() const {
    this->expect(this->kind() == Kind::TkItem, "TkItem");
    return Tokens<K, E>(this->nextNode());
  }
  // TkArrayEnd: what follows the closing bracket.
  Cont<K, E> end() const {
    this->expect(this->kind() == Kind::TkArrayEnd, "TkArrayEnd");
    return this->cont();
  }
  const E& error() const {
    this->expect(this->kind() == Kind::TkArrayErr, "TkArrayErr");
    return std::get<2>(this->next());
  }
};

// What stands inside an object after its opening brace or a member's value.
template <class K, class E>
class TkRecord : public ChainHandle<K, E> {
  using B = ChainHandle<K, E>;

 public:
  using Kind = detail::Kind;
  explicit TkRecord(detail::NodePtr<K, E> n) : B(std::move(n)) {}

  // TkPair: the key and the member value's tokens.
  Key key() const { return Key(this->node_->text); }
  Tokens<K, E> value() const {
    this->expect(this->kind() == Kind::TkPair, "TkPair");
    return Tokens<K, E>(this->nextNode());
  }
  Cont<K, E> end() const {
    this->expect(this->kind() == Kind::TkRecordEnd, "TkRecordEnd");
    return this->cont();
  }
  const E& error() const {
    this->expect(this->kind() == Kind::TkRecordErr, "TkRecordErr");
    return std::get<2>(this->next());
  }
};

template <class K, class E>
Cont<K, E>::Cont(TkArray<K, E> a) : v_(std::in_place_index<1>, a.node()) {}
template <class K, class E>
Cont<K, E>::Cont(TkRecord<K, E> r) : v_(std::in_place_index<1>, r.node()) {}
template <class K, class E>
TkArray<K, E> Cont<K, E>::array() const {
  return TkArray<K, E>(std::get<1>(v_));
}
template <class K, class E>
TkRecord<K, E> Cont<K, E>::record() const {
  return TkRecord<K, E>(std::get<1>(v_));
}

// ---- constructors ---------------------------------------------------------------
//
// Each takes its fields in order; a continuation, nested chain or error may
// be given made or as a platform::Lazy made on first read.

namespace detail {
template <class K, class E>
platform::Lazy<Next<K, E>> lazyCont(platform::Lazy<Cont<K, E>> c) {
  return platform::Lazy<Next<K, E>>::after(std::move(c), [](const Cont<K, E>& x) { return x.toNext(); });
}
template <class K, class E>
platform::Lazy<Next<K, E>> readyCont(const Cont<K, E>& c) {
  return platform::Lazy<Next<K, E>>::ready(c.toNext());
}
template <class K, class E, class H>
platform::Lazy<Next<K, E>> lazyNode(platform::Lazy<H> h) {
  return platform::Lazy<Next<K, E>>::after(std::move(h), [](const H& x) {
    return Next<K, E>(std::in_place_index<0>, x.node());
  });
}
template <class K, class E>
platform::Lazy<Next<K, E>> lazyError(platform::Lazy<E> e) {
  return platform::Lazy<Next<K, E>>::after(std::move(e), [](const E& x) { return Next<K, E>(std::in_place_index<2>, x); });
}
template <class K, class E>
NodePtr<K, E> scalar(Kind kind, platform::Lazy<Next<K, E>> next, Lit lit, platform::Text text, Number number) {
  auto n = std::make_shared<Node<K, E>>(kind, std::move(next));
  n->lit = lit;
  n->text = std::move(text);
  n->number = std::move(number);
  return n;
}
}  // namespace detail

template <class K, class E>
Tokens<K, E> TkLit(Lit l, platform::Lazy<Cont<K, E>> k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkLit, detail::lazyCont(std::move(k)), l, {}, {}));
}
template <class K, class E>
Tokens<K, E> TkLit(Lit l, const Cont<K, E>& k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkLit, detail::readyCont(k), l, {}, {}));
}
template <class K, class E>
Tokens<K, E> TkText(platform::Text t, platform::Lazy<Cont<K, E>> k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkText, detail::lazyCont(std::move(k)), Lit::LitNull, std::move(t), {}));
}
template <class K, class E>
Tokens<K, E> TkText(platform::Text t, const Cont<K, E>& k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkText, detail::readyCont(k), Lit::LitNull, std::move(t), {}));
}
template <class K, class E>
Tokens<K, E> TkNumber(Number x, platform::Lazy<Cont<K, E>> k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkNumber, detail::lazyCont(std::move(k)), Lit::LitNull, {}, std::move(x)));
}
template <class K, class E>
Tokens<K, E> TkNumber(Number x, const Cont<K, E>& k) {
  return Tokens<K, E>(detail::scalar<K, E>(detail::Kind::TkNumber, detail::readyCont(k), Lit::LitNull, {}, std::move(x)));
}
template <class K, class E>
Tokens<K, E> TkArrayOpen(platform::Lazy<TkArray<K, E>> a) {
  return Tokens<K, E>(detail::make<K, E>(detail::Kind::TkArrayOpen, detail::lazyNode<K, E>(std::move(a))));
}
template <class K, class E>
Tokens<K, E> TkArrayOpen(const TkArray<K, E>& a) {
  return TkArrayOpen(platform::Lazy<TkArray<K, E>>::ready(a));
}
template <class K, class E>
Tokens<K, E> TkRecordOpen(platform::Lazy<TkRecord<K, E>> r) {
  return Tokens<K, E>(detail::make<K, E>(detail::Kind::TkRecordOpen, detail::lazyNode<K, E>(std::move(r))));
}
template <class K, class E>
Tokens<K, E> TkRecordOpen(const TkRecord<K, E>& r) {
  return TkRecordOpen(platform::Lazy<TkRecord<K, E>>::ready(r));
}
template <class K, class E>
Tokens<K, E> TkErr(platform::Lazy<E> e) {
  return Tokens<K, E>(detail::make<K, E>(detail::Kind::TkErr, detail::lazyError<K, E>(std::move(e))));
}
template <class K, class E>
Tokens<K, E> TkErr(E e) {
  return TkErr<K, E>(platform::Lazy<E>::ready(std::move(e)));
}
template <class K, class E>
TkArray<K, E> TkItem(platform::Lazy<Tokens<K, E>> t) {
  return TkArray<K, E>(detail::make<K, E>(detail::Kind::TkItem, detail::lazyNode<K, E>(std::move(t))));
}
template <class K, class E>
TkArray<K, E> TkItem(const Tokens<K, E>& t) {
  return TkItem(platform::Lazy<Tokens<K, E>>::ready(t));
}
template <class K, class E>
TkArray<K, E> TkArrayEnd(platform::Lazy<Cont<K, E>> k) {
  return TkArray<K, E>(detail::make<K, E>(detail::Kind::TkArrayEnd, detail::lazyCont(std::move(k))));
}
template <class K, class E>
TkArray<K, E> TkArrayEnd(const Cont<K, E>& k) {
  return TkArray<K, E>(detail::make<K, E>(detail::Kind::TkArrayEnd, detail::readyCont(k)));
}
template <class K, class E>
TkArray<K, E> TkArrayErr(platform::Lazy<E> e) {
  return TkArray<K, E>(detail::make<K, E>(detail::Kind::TkArrayErr, detail::lazyError<K, E>(std::move(e))));
}
template <class K, class E>
TkArray<K, E> TkArrayErr(E e) {
  return TkArrayErr<K, E>(platform::Lazy<E>::ready(std::move(e)));
}
template <class K, class E>
TkRecord<K, E> TkPair(Key key, platform::Lazy<Tokens<K, E>> t) {
  auto n = std::make_shared<detail::Node<K, E>>(detail::Kind::TkPair, detail::lazyNode<K, E>(std::move(t)));
  n->text = key.unKey();
  return TkRecord<K, E>(std::move(n));
}
template <class K, class E>
TkRecord<K, E> TkPair(Key key, const Tokens<K, E>& t) {
  return TkPair(std::move(key), platform::Lazy<Tokens<K, E>>::ready(t));
}
template <class K, class E>
TkRecord<K, E> TkRecordEnd(platform::Lazy<Cont<K, E>> k) {
  return TkRecord<K, E>(detail::make<K, E>(detail::Kind::TkRecordEnd, detail::lazyCont(std::move(k))));
}
template <class K, class E>
TkRecord<K, E> TkRecordEnd(const Cont<K, E>& k) {
  return TkRecord<K, E>(detail::make<K, E>(detail::Kind::TkRecordEnd, detail::readyCont(k)));
}
template <class K, class E>
TkRecord<K, E> TkRecordErr(platform::Lazy<E> e) {
  return TkRecord<K, E>(detail::make<K, E>(detail::Kind::TkRecordErr, detail::lazyError<K, E>(std::move(e))));
}
template <class K, class E>
TkRecord<K, E> TkRecordErr(E e) {
  return TkRecordErr<K, E>(platform::Lazy<E>::ready(std::move(e)));
}

// The error token of a token type, for code written over any of the three
// (`tkErr<T>(e)`): TkErr for Tokens, TkArrayErr for TkArray, TkRecordErr for
// TkRecord.
template <class T>
struct AsError;
template <class K, class E>
struct AsError<Tokens<K, E>> {
  static Tokens<K, E> tkErr(platform::Lazy<E> e) { return TkErr<K, E>(std::move(e)); }
};
template <class K, class E>
struct AsError<TkArray<K, E>> {
  static TkArray<K, E> tkErr(platform::Lazy<E> e) { return TkArrayErr<K, E>(std::move(e)); }
};
template <class K, class E>
struct AsError<TkRecord<K, E>> {
  static TkRecord<K, E> tkErr(platform::Lazy<E> e) { return TkRecordErr<K, E>(std::move(e)); }
};
template <class T, class E>
T tkErr(platform::Lazy<E> e) {
  return AsError<T>::tkErr(std::move(e));
}
template <class T, class E>
T tkErr(E e) {
  return AsError<T>::tkErr(platform::Lazy<E>::ready(std::move(e)));
}

// ---- equality -----------------------------------------------------------------------
//
// Node by node from the first token: a different kind or payload ends the
// walk before the successor is read; K and E by their own ==.

namespace detail {
template <class K, class E>
bool equalChains(NodePtr<K, E> a, NodePtr<K, E> b) {
  for (;;) {
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
      case Kind::TkLit:
        if (a->lit != b->lit) return false;
        break;
      case Kind::TkText:
      case Kind::TkPair:
        if (a->text.bytes() != b->text.bytes()) return false;
        break;
      case Kind::TkNumber:
        if (!(a->number == b->number)) return false;
        break;
      default:
        break;
    }
    const Next<K, E>& na = a->next.get();
    const Next<K, E>& nb = b->next.get();
    if (na.index() != nb.index()) return false;
    if (na.index() == 1) return std::get<1>(na) == std::get<1>(nb);
    if (na.index() == 2) return std::get<2>(na) == std::get<2>(nb);
    a = std::get<0>(na);
    b = std::get<0>(nb);
  }
}
}  // namespace detail

template <class K, class E>
bool operator==(const Tokens<K, E>& a, const Tokens<K, E>& b) { return detail::equalChains(a.node(), b.node()); }
template <class K, class E>
bool operator==(const TkArray<K, E>& a, const TkArray<K, E>& b) { return detail::equalChains(a.node(), b.node()); }
template <class K, class E>
bool operator==(const TkRecord<K, E>& a, const TkRecord<K, E>& b) { return detail::equalChains(a.node(), b.node()); }

// ---- printed form --------------------------------------------------------------------
//
// `TkNumber (NumInteger (-5)) k`, `TkItem (TkLit LitNull (TkArrayEnd k))`:
// every field at precedence 11, a constructor with fields parenthesised at
// 11 and above. Printed by a loop that opens one parenthesis per nested
// chain and closes them all at the leaf.

namespace detail {
inline const char* kindName(Kind k) {
  static constexpr const char* names[] = {"TkLit",  "TkText",     "TkNumber",   "TkArrayOpen", "TkRecordOpen", "TkErr",
                                          "TkItem", "TkArrayEnd", "TkArrayErr", "TkPair",      "TkRecordEnd",  "TkRecordErr"};
  return names[static_cast<int>(k)];
}
ORVANE_API void showLit(Lit l, std::string& out);
ORVANE_API void showNumber(int prec, const Number& n, std::string& out);
template <class K, class E>
void showChain(int prec, NodePtr<K, E> n, std::string& out) {
  std::size_t open = 0;
  for (;;) {
    if (prec >= 11) {
      out.push_back('(');
      ++open;
    }
    out += kindName(n->kind);
    out.push_back(' ');
    switch (n->kind) {
      case Kind::TkLit:
        showLit(n->lit, out);
        out.push_back(' ');
        break;
      case Kind::TkText:
      case Kind::TkPair:
        platform::showLitUtf8(n->text.bytes().charView(), out);
        out.push_back(' ');
        break;
      case Kind::TkNumber:
        showNumber(11, n->number, out);
        out.push_back(' ');
        break;
      default:
        break;
    }
    const Next<K, E>& nx = n->next.get();
    if (nx.index() == 0) {
      n = std::get<0>(nx);
      prec = 11;
      continue;
    }
    if (nx.index() == 1)
      platform::showsPrec(11, std::get<1>(nx), out);
    else
      platform::showsPrec(11, std::get<2>(nx), out);
    out.append(open, ')');
    return;
  }
}
}  // namespace detail

// ---- walks over the two parameters ----------------------------------------------
//
// Every chain has one leaf: the continuation K after its last token, or the
// error payload E that ends it. The maps rebuild the chain on demand, each
// new successor made when first read, and call their function on the leaf
// only when the new leaf is read; the folds walk to the leaf in a loop and
// call their function on it once. `bitraverse` calls one function on the
// leaf and maps the rebuilding of the chain over its effect.
//
//   auto t = mapSecond([](const std::string& m) { return m.size(); }, bsToTokens("[1,"));
//   length(t);                                  // 1: the stream ends in an error

namespace detail {

// The leaf: walks the chain to its end.
template <class K, class E>
const Next<K, E>& leafOf(NodePtr<K, E> n) {
  for (;;) {
    const Next<K, E>& x = n->next.get();
    if (x.index() != 0) return x;
    n = std::get<0>(x);
  }
}

// The chain with the same tokens and f(k) or g(e) in place of its leaf.
template <class K2, class E2, class K, class E, class F, class G>
NodePtr<K2, E2> mapNode(const NodePtr<K, E>& n, std::shared_ptr<const std::pair<F, G>> fg) {
  auto m = std::make_shared<Node<K2, E2>>(
      n->kind, platform::Lazy<Next<K2, E2>>::after(n->next, [fg](const Next<K, E>& x) -> Next<K2, E2> {
        switch (x.index()) {
          case 0: return Next<K2, E2>(std::in_place_index<0>, mapNode<K2, E2>(std::get<0>(x), fg));
          case 1: return Next<K2, E2>(std::in_place_index<1>, std::invoke(fg->first, std::get<1>(x)));
          default: return Next<K2, E2>(std::in_place_index<2>, std::invoke(fg->second, std::get<2>(x)));
        }
      }));
  m->lit = n->lit;
  m->text = n->text;
  m->number = n->number;
  return m;
}

template <class Chain>
struct ChainTraits;
template <class K, class E>
struct ChainTraits<Tokens<K, E>> {
  using k = K;
  using e = E;
  template <class K2, class E2>
  using with = Tokens<K2, E2>;
};
template <class K, class E>
struct ChainTraits<TkArray<K, E>> {
  using k = K;
  using e = E;
  template <class K2, class E2>
  using with = TkArray<K2, E2>;
};
template <class K, class E>
struct ChainTraits<TkRecord<K, E>> {
  using k = K;
  using e = E;
  template <class K2, class E2>
  using with = TkRecord<K2, E2>;
};
template <class Chain>
using KOf = typename ChainTraits<Chain>::k;
template <class Chain>
using EOf = typename ChainTraits<Chain>::e;

struct Identity {
  template <class X>
  X operator()(const X& x) const { return x; }
};

[[noreturn]] ORVANE_API void emptyStructure(const char* what);

}  // namespace detail

template <class Chain>
concept TokenChain = requires { typename detail::ChainTraits<Chain>::k; };

// The same tokens with the continuation f(k) or the error g(e).
template <class F, class G, TokenChain Chain>
auto mapBoth(F f, G g, const Chain& s) {
  using K = detail::KOf<Chain>;
  using E = detail::EOf<Chain>;
  using K2 = std::decay_t<std::invoke_result_t<F&, const K&>>;
  using E2 = std::decay_t<std::invoke_result_t<G&, const E&>>;
  using Out = typename detail::ChainTraits<Chain>::template with<K2, E2>;
  auto fg = std::make_shared<const std::pair<F, G>>(std::move(f), std::move(g));
  return Out(detail::mapNode<K2, E2>(s.node(), std::move(fg)));
}
template <class F, TokenChain Chain>
auto mapFirst(F f, const Chain& s) {
  return mapBoth(std::move(f), detail::Identity{}, s);
}
template <class G, TokenChain Chain>
auto mapSecond(G g, const Chain& s) {
  return mapBoth(detail::Identity{}, std::move(g), s);
}
template <class G, TokenChain Chain>
auto fmap(G g, const Chain& s) {
  return mapSecond(std::move(g), s);
}
// Every error payload replaced by x (`<$`).
template <class X, TokenChain Chain>
auto replace(X x, const Chain& s) {
  return mapSecond([x = std::move(x)](const detail::EOf<Chain>&) { return x; }, s);
}

// f(k) or g(e) at the leaf.
template <class F, class G, TokenChain Chain>
auto foldMapBoth(F f, G g, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 1) return std::invoke(f, std::get<1>(leaf));
  return std::invoke(g, std::get<2>(leaf));
}
template <TokenChain Chain>
auto foldBoth(const Chain& s) {
  return foldMapBoth(detail::Identity{}, detail::Identity{}, s);
}
// f(k, z) or g(e, z).
template <class F, class G, class Z, TokenChain Chain>
Z bifoldr(F f, G g, Z z, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 1) return std::invoke(f, std::get<1>(leaf), std::move(z));
  return std::invoke(g, std::get<2>(leaf), std::move(z));
}
// f(z, k) or g(z, e).
template <class F, class G, class Z, TokenChain Chain>
Z bifoldl(F f, G g, Z z, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 1) return std::invoke(f, std::move(z), std::get<1>(leaf));
  return std::invoke(g, std::move(z), std::get<2>(leaf));
}

// onEnd(k) or onError(e), each giving a computation of an effect (the one
// `platform::EffectTagOf` names for their results, which must agree), with
// the rebuilt chain mapped over it. Only the effect's map is used.
template <class OnEnd, class OnError, TokenChain Chain>
auto bitraverse(OnEnd onEnd, OnError onError, const Chain& s) {
  using K = detail::KOf<Chain>;
  using E = detail::EOf<Chain>;
  using MK = std::decay_t<std::invoke_result_t<OnEnd&, const K&>>;
  using ME = std::decay_t<std::invoke_result_t<OnError&, const E&>>;
  using Tag = platform::EffectTag<MK>;
  static_assert(std::is_same_v<Tag, platform::EffectTag<ME>>, "bitraverse: both functions must give the same effect");
  using K2 = platform::EffectValue<MK>;
  using E2 = platform::EffectValue<ME>;
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 1) {
    return platform::Effect<Tag>::map(
        [s](K2 k) {
          return mapBoth([k](const K&) { return k; }, [](const E&) -> E2 { throw platform::Error("unreachable"); }, s);
        },
        std::invoke(onEnd, std::get<1>(leaf)));
  }
  return platform::Effect<Tag>::map(
      [s](E2 e) {
        return mapBoth([](const K&) -> K2 { throw platform::Error("unreachable"); }, [e](const E&) { return e; }, s);
      },
      std::invoke(onError, std::get<2>(leaf)));
}
// bitraverse with pure on the continuation.
template <class G, TokenChain Chain>
auto traverse(G g, const Chain& s) {
  using E = detail::EOf<Chain>;
  using Tag = platform::EffectTag<std::decay_t<std::invoke_result_t<G&, const E&>>>;
  return bitraverse([](const detail::KOf<Chain>& k) { return platform::Effect<Tag>::pure(k); }, std::move(g), s);
}
template <class G, TokenChain Chain>
auto mapM(G g, const Chain& s) {
  return traverse(std::move(g), s);
}
template <TokenChain Chain>
auto sequenceA(const Chain& s) {
  return traverse(detail::Identity{}, s);
}
template <TokenChain Chain>
auto sequence(const Chain& s) {
  return sequenceA(s);
}

// ---- folds over the error payload ---------------------------------------------------
//
// A chain holds no element when it ends in its continuation and the one
// element e when it ends in an error.

template <TokenChain Chain>
std::optional<detail::EOf<Chain>> errorOf(const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 2) return std::get<2>(leaf);
  return std::nullopt;
}
template <TokenChain Chain>
std::vector<detail::EOf<Chain>> toList(const Chain& s) {
  std::vector<detail::EOf<Chain>> out;
  if (auto e = errorOf(s)) out.push_back(std::move(*e));
  return out;
}
template <TokenChain Chain>
bool null(const Chain& s) { return detail::leafOf(s.node()).index() != 2; }
template <TokenChain Chain>
long long length(const Chain& s) { return null(s) ? 0 : 1; }
template <class X, TokenChain Chain>
bool elem(const X& x, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  return leaf.index() == 2 && x == std::get<2>(leaf);
}
template <class F, TokenChain Chain>
auto foldMap(F f, const Chain& s) {
  using M = std::decay_t<std::invoke_result_t<F&, const detail::EOf<Chain>&>>;
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 2) return M(std::invoke(f, std::get<2>(leaf)));
  return platform::mempty<M>();
}
template <class F, TokenChain Chain>
auto foldMap_(F f, const Chain& s) {
  using M = std::decay_t<std::invoke_result_t<F&, const detail::EOf<Chain>&>>;
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 2) return platform::mappend(platform::mempty<M>(), std::invoke(f, std::get<2>(leaf)));
  return platform::mempty<M>();
}
template <TokenChain Chain>
auto fold(const Chain& s) { return foldMap(detail::Identity{}, s); }
template <class F, class Z, TokenChain Chain>
Z foldr(F f, Z z, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 2) return std::invoke(f, std::get<2>(leaf), std::move(z));
  return z;
}
template <class F, class Z, TokenChain Chain>
Z foldr_(F f, Z z, const Chain& s) { return foldr(std::move(f), std::move(z), s); }
template <class F, class Z, TokenChain Chain>
Z foldl(F f, Z z, const Chain& s) {
  const auto& leaf = detail::leafOf(s.node());
  if (leaf.index() == 2) return std::invoke(f, std::move(z), std::get<2>(leaf));
  return z;
}
template <class F, class Z, TokenChain Chain>
Z foldl_(F f, Z z, const Chain& s) { return foldl(std::move(f), std::move(z), s); }
// The one element; raises "foldr1: empty structure" (and so on) without one.
template <class F, TokenChain Chain>
detail::EOf<Chain> foldr1(F, const Chain& s) {
  if (auto e = errorOf(s)) return std::move(*e);
  detail::emptyStructure("foldr1");
}
template <class F, TokenChain Chain>
detail::EOf<Chain> foldl1(F, const Chain& s) {
  if (auto e = errorOf(s)) return std::move(*e);
  detail::emptyStructure("foldl1");
}
template <TokenChain Chain>
detail::EOf<Chain> maximum(const Chain& s) {
  if (auto e = errorOf(s)) return std::move(*e);
  detail::emptyStructure("maximum");
}
template <TokenChain Chain>
detail::EOf<Chain> minimum(const Chain& s) {
  if (auto e = errorOf(s)) return std::move(*e);
  detail::emptyStructure("minimum");
}
template <TokenChain Chain>
detail::EOf<Chain> sum(const Chain& s) {
  using E = detail::EOf<Chain>;
  if (auto e = errorOf(s)) return E(0) + *e;
  return E(0);
}
template <TokenChain Chain>
detail::EOf<Chain> product(const Chain& s) {
  using E = detail::EOf<Chain>;
  if (auto e = errorOf(s)) return E(1) * *e;
  return E(1);
}

}  // namespace orvane::tokens

template <>
struct platform::Show<orvane::tokens::Lit> {
  static void showsPrec(int, orvane::tokens::Lit l, std::string& out) { orvane::tokens::detail::showLit(l, out); }
};
template <>
struct platform::Show<orvane::tokens::Number> {
  static void showsPrec(int prec, const orvane::tokens::Number& n, std::string& out) {
    orvane::tokens::detail::showNumber(prec, n, out);
  }
};
template <class K, class E>
struct platform::Show<orvane::tokens::Tokens<K, E>> {
  static void showsPrec(int prec, const orvane::tokens::Tokens<K, E>& t, std::string& out) {
    orvane::tokens::detail::showChain(prec, t.node(), out);
  }
};
template <class K, class E>
struct platform::Show<orvane::tokens::TkArray<K, E>> {
  static void showsPrec(int prec, const orvane::tokens::TkArray<K, E>& t, std::string& out) {
    orvane::tokens::detail::showChain(prec, t.node(), out);
  }
};
template <class K, class E>
struct platform::Show<orvane::tokens::TkRecord<K, E>> {
  static void showsPrec(int prec, const orvane::tokens::TkRecord<K, E>& t, std::string& out) {
    orvane::tokens::detail::showChain(prec, t.node(), out);
  }
};
