// The token road's decoding: the tokenizer's steps folded straight into a Value
// (no token nodes, the open containers on stacks), and bytes into token streams.
#include <Data/Orvane/Decoding.hpp>

#include <Data/Orvane/Parser/Internal.hpp>

#include <iterator>
#include <utility>
#include <vector>

namespace orvane::internal {

using tokenizer::Event;
using tokenizer::Kind;
using tokenizer::State;

namespace {
// The containers a fold has open, innermost last, with where each one's
// elements (in `items`) or members (in `members`, their keys waiting in
// `keys`) start.
struct OpenContainers {
  struct Open {
    bool array;
    std::size_t start;
  };
  std::vector<Open> open;
  std::vector<Value> items;
  std::vector<std::pair<Key, Value>> members;
  std::vector<Key> keys;
};
}  // namespace

// The steps of the tokenizer in a loop, the open containers on a stack:
// element values wait in `items`, members (key and value, in text order) in
// `members`, until their container closes. No token node is made and
// nothing recurses; the values are placed in one region, as the value
// parser places them.
TokenDecode decodeTokens(tokenizer::Cursor c) {
  OpenContainers st;
  auto& [open, items, members, keys] = st;
  NodeRegion region;
  tokenizer::TextArena texts;
  State s = State::Value;
  Event ev;
  ev.arena = &texts;
  for (;;) {
    tokenizer::step(s, c, ev);
    Value v;
    switch (ev.kind) {
      case Kind::TkLit:
        v = ev.lit == tokens::Lit::LitNull ? Null() : Bool(ev.lit == tokens::Lit::LitTrue);
        break;
      case Kind::TkText:
        v = region.make<2>(std::move(ev.text));
        break;
      case Kind::TkNumber:
        v = region.make<3>(ev.number.toDecimal());
        break;
      case Kind::TkArrayOpen:
        open.push_back({true, items.size()});
        s = State::ArrayFirst;
        continue;
      case Kind::TkRecordOpen:
        open.push_back({false, members.size()});
        s = State::RecordFirst;
        continue;
      case Kind::TkPair:
        keys.push_back(Key(std::move(ev.text)));
        [[fallthrough]];
      case Kind::TkItem:
        s = State::Value;
        continue;
      case Kind::TkArrayEnd: {
        const std::size_t start = open.back().start;
        v = region.make<1>(ValueVector::fromRangeIn(region.region(),
                                                    std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(start)),
                                                    items.size() - start));
        items.resize(start);
        open.pop_back();
        break;
      }
      case Kind::TkRecordEnd: {
        // A repeated key keeps its first value.
        const std::size_t start = open.back().start;
        open.pop_back();
        v = region.make<0>(membersMap(members, start, true, &region.region()));
        break;
      }
      default: {
        TokenDecode out;
        out.message = ev.errorText();
        return out;
      }
    }
    if (open.empty()) {
      TokenDecode out;
      out.ok = true;
      out.value = std::move(v);
      out.rest = std::move(c);
      return out;
    }
    if (open.back().array) {
      items.push_back(std::move(v));
      s = State::ArrayNext;
    } else {
      members.emplace_back(std::move(keys.back()), std::move(v));
      keys.pop_back();
      s = State::RecordNext;
    }
  }
}

struct ValueFold::Stacks : OpenContainers {};

ValueFold::ValueFold() : s_(new Stacks()) {}
ValueFold::~ValueFold() { delete s_; }

void ValueFold::open(bool array) { s_->open.push_back({array, array ? s_->items.size() : s_->members.size()}); }

void ValueFold::key(Key k) { s_->keys.push_back(std::move(k)); }

Value ValueFold::closeArray() {
  std::vector<Value>& items = s_->items;
  const std::size_t start = s_->open.back().start;
  Value v = Array(ValueVector::generate(static_cast<long long>(items.size() - start),
                                        [&](long long i) { return std::move(items[start + static_cast<std::size_t>(i)]); }));
  items.resize(start);
  s_->open.pop_back();
  return v;
}

Value ValueFold::closeObject() {
  std::vector<std::pair<Key, Value>>& members = s_->members;
  const std::size_t start = s_->open.back().start;
  // Newest first, so that the map keeps a repeated key's first value.
  std::vector<std::pair<Key, Value>> newestFirst(std::make_move_iterator(members.rbegin()),
                                                 std::make_move_iterator(members.rend() - static_cast<std::ptrdiff_t>(start)));
  members.resize(start);
  s_->open.pop_back();
  return Object(keymap::fromList(std::move(newestFirst)));
}

bool ValueFold::nested() const noexcept { return !s_->open.empty(); }

void ValueFold::add(Value v) {
  if (s_->open.back().array) {
    s_->items.push_back(std::move(v));
  } else {
    s_->members.emplace_back(std::move(s_->keys.back()), std::move(v));
    s_->keys.pop_back();
  }
}

}  // namespace orvane::internal

namespace orvane {

tokens::Tokens<platform::Bytes, std::string> bsToTokens(const platform::Bytes& input) {
  return internal::tokenizer::strictChain(input);
}
tokens::Tokens<platform::Bytes, std::string> bsToTokens(std::string_view input) {
  return internal::tokenizer::strictChain(platform::Bytes::copy(input));
}
tokens::Tokens<platform::LazyBytes, std::string> lbsToTokens(const platform::LazyBytes& input) {
  return internal::tokenizer::lazyChain(input);
}

}  // namespace orvane
