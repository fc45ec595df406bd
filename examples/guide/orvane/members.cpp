// An object's members: a ValueMap keyed by orvane::Key.
#include <Data/Orvane.hpp>

#include <iostream>
#include <string>
#include <vector>

int main() {
  using namespace orvane;
  Value doc = throwDecodeStrict<Value>(R"({"zone": "eu", "hosts": 3, "énergie": true})");
  const ValueMap& members = *doc.asObject();

  // Walking the map gives each key as an orvane::Key, in key order (by
  // bytes); view() is a std::string_view of its UTF-8, toText() the
  // platform::Text.
  for (const auto& [key, value] : members) {
    const platform::Text& text = key.toText();
    std::cout << key.view() << " (" << text.size() << " bytes): " << encodeStrict(value).toString() << "\n";
  }

  // A string converts to a Key where one is asked for; Key(text) makes one
  // from a platform::Text.
  std::vector<Key> keys = keymap::keys(members);
  std::cout << keys.size() << " keys, first " << keys.front().view() << "\n";
  const Key wanted(platform::Text("hosts"));
  std::cout << "hosts: " << encodeStrict(*keymap::lookup(wanted, members)).toString() << "\n";
  ValueMap more = keymap::insert(Key(std::string("port")), Number(443), members);
  std::cout << encodeStrict(Object(more)).toString() << "\n";
}
