// orvane::Value: any JSON document, read, walked, built and written.
#include <Data/Orvane.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main() {
  using namespace orvane;
  Value doc = throwDecodeStrict<Value>(R"({"name": "demo", "ports": [80, 443], "tls": true, "owner": null})");

  // Each as...() gives a pointer, null when the value is of another kind.
  const ValueMap& members = *doc.asObject();
  std::optional<Value> name = keymap::lookup("name", members);
  std::cout << "name: " << name->asString()->view() << "\n";
  for (const Value& p : *keymap::lookup("ports", members)->asArray())
    std::cout << "port: " << p.asNumber()->toDouble() << "\n";
  std::cout << std::boolalpha << "tls: " << *keymap::lookup("tls", members)->asBool()
            << ", owner is null: " << keymap::lookup("owner", members)->isNull() << "\n";

  // A part of the document decoded to a C++ type, its failures with paths.
  std::cout << fromJSON<std::vector<int>>(*keymap::lookup("ports", members)).value().size() << " ports\n";

  // Building one: object() takes key-value pairs, each a Value.
  Value built = object({{"ok", Bool(true)},
                        {"list", Array(ValueVector{Number(1), String("two"), Null()})}});
  std::cout << encodeStrict(built).toString() << "\n";
  std::cout << (built == throwDecodeStrict<Value>(R"({"list":[1,"two",null],"ok":true})")) << "\n";
}
