#include <Data/Orvane/Decoding.hpp>

#include <Data/Orvane/Parser/Internal.hpp>

#include <iterator>

namespace orvane::internal {

using tokenizer::Event;
using tokenizer::Kind;
using tokenizer::State;

// The steps of the tokenizer in a loop, the open containers on a stack:
// element values wait in `items`, members (key and value, in text order) in
// `members`, until their container closes. No token node is made and
// nothing recurses; the values are placed in one region, as the value
// parser places them.
TokenDecode decodeTokens(tokenizer::Cursor c) {
  struct Open {
    bool array;
    std::size_t start;
  };
  std::vector<Open> open;
  std::vector<Value> items;
  std::vector<std::pair<Key, Value>> members;
  std::vector<Key> keys;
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

}  // namespace orvane::internal
