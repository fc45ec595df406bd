// The printed and displayed forms of OrvaneException.
#include "Exception.hpp"

namespace orvane {

std::string displayException(const OrvaneException& e) { return "orvane: " + e.message(); }

}  // namespace orvane

void platform::Show<orvane::OrvaneException>::showsPrec(int prec, const orvane::OrvaneException& e, std::string& out) {
  showParen(prec >= 11, out, [&] {
    out += "OrvaneException ";
    platform::showsPrec(11, e.message(), out);
  });
}
