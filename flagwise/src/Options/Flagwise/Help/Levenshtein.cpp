#include "Levenshtein.hpp"

#include <platform/utf8.hpp>

namespace flagwise {

long long editDistance(const std::string& a, const std::string& b) {
  return editDistance(platform::utf8::decodeLenient(a), platform::utf8::decodeLenient(b));
}

}  // namespace flagwise
