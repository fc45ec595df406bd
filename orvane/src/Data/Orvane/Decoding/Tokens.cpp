// The token types' out-of-line bodies: their refusals and printed forms.
#include <Data/Orvane/Decoding/Tokens.hpp>

#include <platform/core/error.hpp>
#include <platform/forms/show.hpp>

#include <string>

namespace orvane::tokens::detail {

// Appends printed forms and raises errors for the token templates, with nothing here depending on
// K or E. The two refusals never return, and the two printers append to the caller's string
// without clearing it.
void notAToken(const char* what) {
  std::string m = "orvane::tokens: not a ";
  m += what;
  m += " token";
  throw platform::Error(m);
}

void emptyStructure(const char* what) {
  std::string m = what;
  m += ": empty structure";
  throw OrvaneException(m);
}

void showLit(Lit l, std::string& out) {
  out += l == Lit::LitNull ? "LitNull" : l == Lit::LitTrue ? "LitTrue" : "LitFalse";
}

// showChain passes prec 11, so the form name and its payload are wrapped together as one field.
void showNumber(int prec, const Number& n, std::string& out) {
  platform::showParen(prec >= 11, out, [&] {
    switch (n.form()) {
      case Number::Form::NumInteger:
        out += "NumInteger ";
        platform::showsPrec(11, n.integer(), out);
        return;
      case Number::Form::NumDecimal:
        out += "NumDecimal ";
        break;
      case Number::Form::NumScientific:
        out += "NumScientific ";
        break;
    }
    // Only the two decimal forms get here; NumInteger has already returned after printing its
    // integer, not the Decimal.
    platform::showsPrec(11, n.toDecimal(), out);
  });
}

}  // namespace orvane::tokens::detail
