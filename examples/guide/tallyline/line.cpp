// How a bar looks: a style, rendered for some progress and times.
#include <System/Tallyline.hpp>

#include <iostream>

int main() {
  using namespace tallyline;
  // Times of the bar's start and its last update (here 75 s apart).
  const ClockTime start = platform::systemToUTCTime(platform::SystemTime{1700000000, 0});
  const ClockTime now = platform::systemToUTCTime(platform::SystemTime{1700000075, 0});
  const Timing timing{start, now};

  // The default: "[", "]", '=', '>', '.', the percentage after the bar.
  Style<> plain = defStyle();
  plain.styleWidth = ConstantWidth(40);  // the whole line; TerminalWidth(n) reads the terminal
  std::cout << renderTallyline(plain, Progress<>{30, 100, {}}, timing).view() << "\n";

  // Labels before and after the bar; + joins them.
  Style<> s = defStyle();
  s.styleWidth = ConstantWidth(60);
  s.stylePrefix = Label<>("copy ") + exact();  // "30/100"
  s.stylePostfix = percentage() + Label<>(" ") + elapsedTime<>(renderDuration) + Label<>(", ") +
                   remainingTime<>(renderDuration, "?") + Label<>(" left");
  std::cout << renderTallyline(s, Progress<>{30, 100, {}}, timing).view() << "\n";

  // A label of one's own reads the progress and the times.
  s.stylePostfix = Label<>([](const Progress<>& p, const Timing&) -> Text {
    return Text(std::to_string(p.progressTodo - p.progressDone) + " files to go");
  });
  s.styleDone = U'#';
  s.styleCurrent = U'#';
  s.styleTodo = U' ';
  std::cout << renderTallyline(s, Progress<>{30, 100, {}}, timing).view() << "\n";
}
