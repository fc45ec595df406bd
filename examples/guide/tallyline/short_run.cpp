// A short run's last draw: "100% 00, ? left", and a postfix that reads
// better for runs of about a second.
#include <System/Tallyline.hpp>
#include <platform/time/clock.hpp>  // ManualClock

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

int main() {
  using namespace tallyline;
  Handle shown([](std::string_view s) {
    for (char c : s) std::cout << (c == '\r' ? std::string("<CR>\n") : std::string(1, c));
  });
  Style<> style = defStyle();
  style.styleWidth = ConstantWidth(40);
  style.stylePostfix = percentage() + Label<>(" ") + elapsedTime<>(renderDuration) + Label<>(", ") +
                       remainingTime<>(renderDuration, "?") + Label<>(" left");

  // Four steps of 110 ms: the whole run takes 0.44 s.
  platform::ManualClock clock(platform::SystemTime{1700000000, 0});
  Tallyline<> bar = hNewTallyline(shown, style, 5.0, Progress<>{0, 4, {}}, clock);
  for (int i = 0; i < 4; ++i) {
    clock.advance(std::chrono::milliseconds(110));
    incProgress(bar, 1);
  }

  // The complete line after other run times: no estimate up to 1 s.
  auto after = [](long long ms) {
    return platform::systemToUTCTime(
        platform::SystemTime{1700000000 + ms / 1000, static_cast<std::uint32_t>(ms % 1000 * 1000000)});
  };
  const ClockTime start = after(0);
  for (long long ms : {440, 1000, 1200, 2600})
    std::cout << ms << " ms: " << renderTallyline(style, Progress<>{4, 4, {}}, Timing{start, after(ms)}).view() << "\n";

  // A label of one's own: "done" once the work is complete, else the estimate.
  const Label<> estimate = remainingTime<>(renderDuration, "?") + Label<>(" left");
  Style<> own = style;
  own.stylePostfix = percentage() + Label<>(" ") + elapsedTime<>(renderDuration) + Label<>(", ") +
                     Label<>([estimate](const Progress<>& p, const Timing& t) -> Text {
                       return p.progressDone >= p.progressTodo ? Text("done") : estimate(p, t);
                     });
  std::cout << renderTallyline(own, Progress<>{4, 4, {}}, Timing{start, after(440)}).view() << "\n";
  std::cout << renderTallyline(own, Progress<>{3, 4, {}}, Timing{start, after(2600)}).view() << "\n";
}
