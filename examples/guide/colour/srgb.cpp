// Colours from hex codes and names, mixed, and written back as hex.
#include <Data/Colour.hpp>       // Colour, blend, over, withOpacity, the text forms
#include <Data/Colour/Names.hpp>  // colour::navy<T>(), readColourName
#include <Data/Colour/SRGB.hpp>   // sRGB24read, sRGB24show, sRGB, toSRGB24

#include <iostream>
#include <optional>
#include <string>
#include <variant>

int main() {
  using namespace colour;
  // A Colour<double> holds linear light; the sRGB functions convert from
  // and to the usual encoded channels.
  Colour<double> orange = sRGB24read<double>("#ff8000");
  Colour<double> navy = readColourName<Colour<double>>("navy");  // throws colour::Error if unknown

  std::cout << sRGB24show(blend(0.5, orange, navy)) << "\n";        // half of each, in linear light
  std::cout << sRGB24show(over(withOpacity(orange, 0.25), white<double>())) << "\n";  // a quarter over white

  RGB<std::uint8_t> c = toSRGB24(navy);
  std::cout << int(c.channelRed) << " " << int(c.channelGreen) << " " << int(c.channelBlue) << "\n";
  std::cout << sRGB24show(sRGB(0.5, 0.5, 0.5)) << "\n";

  // Unknown names: an empty optional, or the message in a variant.
  std::optional<Colour<double>> none = readColourName<std::optional<Colour<double>>>("nosuchcolour");
  std::cout << std::boolalpha << none.has_value() << "\n";
  auto either = readColourName<std::variant<std::string, Colour<double>>>("nosuchcolour");
  std::cout << std::get<std::string>(either) << "\n";
  try {
    sRGB24read<double>("#12345");
  } catch (const colour::Error& e) {
    std::cout << e.what() << "\n";
  }
}
