// The tape road against the parse machine: every eager parser over complete
// input gives the machine's outcome (acceptance, position, message,
// labels), and on every input it accepts a value that agrees with the
// machine's in equality, ordering, hashing, show and both encoders, and
// whose every accessor answers the same.
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvane::ParseResult;
using orvane::Value;

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

std::string encoded(const Value& v) {
  platform::Sink s(64);
  orvane::builder::encodeToBuilder(s, v);
  return s.finish().toStrict().toString();
}

// Every accessor of a and b answers the same, with an explicit stack.
void sameAnswers(const Value& a, const Value& b) {
  std::vector<std::pair<const Value*, const Value*>> todo{{&a, &b}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    require(x->tag() == y->tag(), "tag");
    if (x->asBool()) require(y->asBool() && *x->asBool() == *y->asBool(), "asBool");
    if (x->asNumber()) require(y->asNumber() && *x->asNumber() == *y->asNumber() &&
                                   x->asNumber()->base10Exponent() == y->asNumber()->base10Exponent(),
                               "asNumber");
    if (x->asString()) require(y->asString() && x->asString()->view() == y->asString()->view(), "asString");
    if (const orvane::ValueVector* xa = x->asArray()) {
      require(y->asArray() && xa->size() == y->asArray()->size(), "asArray");
      for (std::size_t i = 0; i < static_cast<std::size_t>(xa->size()); ++i)
        todo.emplace_back(&(*xa)[i], &(*y->asArray())[i]);
    }
    if (const orvane::ValueMap* xm = x->asObject()) {
      const orvane::ValueMap* ym = y->asObject();
      require(ym && orvane::keymap::size(*xm) == orvane::keymap::size(*ym), "asObject");
      for (const auto& [k, v] : *xm) {
        const Value* other = ym->find(k);
        require(other != nullptr && xm->find(k) == &v, "find");
        todo.emplace_back(&v, other);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  for (const orvane::ValueParser* p :
       {&orvane::json_(), &orvane::jsonEOF_(), &orvane::jsonLast_(), &orvane::jsonNoDup_()}) {
    const ParseResult tape = p->runStrict(input);
    const ParseResult machine = orvane::internal::runMachine(*p, input);
    require(tape.ok == machine.ok && tape.position == machine.position && tape.message == machine.message &&
                tape.contexts == machine.contexts,
            "the outcome");
    if (!tape.ok) continue;
    require(tape.value == machine.value && machine.value == tape.value, "==");
    require(compare(tape.value, machine.value) == 0, "compare");
    require(platform::hash(tape.value) == platform::hash(machine.value), "hash");
    require(platform::show(tape.value) == platform::show(machine.value), "show");
    require(encoded(tape.value) == encoded(machine.value), "encoding");
    require(orvane::encoding::value(tape.value).toBytes() == orvane::encoding::value(machine.value).toBytes(),
            "lazy encoding");
    sameAnswers(tape.value, machine.value);
  }
  return 0;
}
