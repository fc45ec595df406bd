// One field renamed, the others kept: a modifier of one's own.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <platform/describe.hpp>

#include <iostream>
#include <string>
#include <string_view>

struct Account {
  std::string userName;
  int id;
};
PLATFORM_RECORD(Account, "App", userName, id)

// Runs on each field name (while compiling) and writes the JSON name.
struct Rename {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    const std::string_view name = in == "userName" ? "user" : in;
    for (char c : name) out.push_back(c);
  }
};
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions::withFieldLabelModifier<Rename>, Account)

int main() {
  std::cout << orvane::encodeStrict(Account{"ada", 7}).toString() << "\n";
  std::cout << orvane::throwDecodeStrict<Account>(R"({"user": "bob", "id": 8})").userName << "\n";
}
