// The scanning cursor's step to the next chunk of lazy input.
#include <Data/Orvane/Parser/Scan.hpp>

namespace orvane::internal {

bool Cursor::fetch() {
  auto u = rest.uncons();
  if (!u) return false;
  chunk = std::move(u->first);
  off = 0;
  rest = std::move(u->second);
  return true;
}

}  // namespace orvane::internal
