// A type with codecs of its own: a temperature that refuses impossible values.
#include <Data/Orvane.hpp>

#include <iostream>
#include <vector>

struct Celsius {
  double degrees;
};

template <>
struct orvane::ToJSON<Celsius> {
  static Value toJSON(const Celsius& c) { return orvane::toJSON(c.degrees); }  // as its double
};
template <>
struct orvane::FromJSON<Celsius> {
  // withScientific checks that the value is a number (the failure names
  // "Celsius") and hands it over; failAt fails at the current path.
  static IResult<Celsius> decode(const Value& v, const ParseContext& c) {
    return withScientific("Celsius", v, c, [](const platform::Decimal& d, const ParseContext& at) {
      if (d.toDouble() < -273.15) return failAt<Celsius>(at, "below absolute zero");
      return IResult<Celsius>::pure(Celsius{d.toDouble()});
    });
  }
};

int main() {
  auto temps = orvane::throwDecodeStrict<std::vector<Celsius>>("[21.5, -4]");
  std::cout << temps[1].degrees << "\n";
  std::cout << orvane::encodeStrict(temps).toString() << "\n";
  std::cout << orvane::eitherDecodeStrict<std::vector<Celsius>>("[1, -300]").left() << "\n";
  std::cout << orvane::eitherDecodeStrict<std::vector<Celsius>>(R"([1, "hot"])").left() << "\n";
}
