// renderDuration's clock-like text, and a formatter of one's own for a bar
// whose times are mostly under a minute.
#include <System/Tallyline.hpp>

#include <iostream>
#include <string>

int main() {
  using namespace tallyline;
  // Under a minute only the seconds are written, always two digits; from a
  // minute on "MM:SS", from an hour on "HH:MM:SS" (minutes kept when 00).
  for (long long s : {0, 2, 59, 60, 65, 3599, 3600, 3605, 5400, -65})
    std::cout << s << " s: " << renderDuration(Duration::fromSeconds(platform::Integer(s))).view() << "\n";

  // A formatter is any function from a Duration to a Text: this one names
  // the unit under a minute and keeps renderDuration's form above it.
  DurationFormatter clock = [](const Duration& d) -> Text {
    const platform::Integer s = d.roundSeconds();
    if (s < platform::Integer(60) && s > platform::Integer(-60)) return Text(s.toString() + " s");
    return renderDuration(d);
  };
  const ClockTime start = platform::systemToUTCTime(platform::SystemTime{1700000000, 0});
  const ClockTime now = platform::systemToUTCTime(platform::SystemTime{1700000002, 0});
  Style<> usual = defStyle();
  usual.styleWidth = ConstantWidth(50);
  usual.stylePostfix = elapsedTime<>(renderDuration) + Label<>(", ") + remainingTime<>(renderDuration, "?") +
                       Label<>(" left");
  Style<> named = usual;
  named.stylePostfix = elapsedTime<>(clock) + Label<>(", ") + remainingTime<>(clock, "?") + Label<>(" left");
  std::cout << renderTallyline(usual, Progress<>{2, 3, {}}, Timing{start, now}).view() << "\n";
  std::cout << renderTallyline(named, Progress<>{2, 3, {}}, Timing{start, now}).view() << "\n";
}
