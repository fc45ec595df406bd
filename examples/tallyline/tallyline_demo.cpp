// Draws a progress bar on standard output that advances over about three
// seconds, as wide as the terminal (50 columns when stdout is no terminal).
//
//   tallyline_demo [steps]
#include <System/Tallyline.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const long long steps = argc > 1 ? std::atoll(argv[1]) : 60;
  if (steps <= 0) return 2;
  tallyline::Style<> style = tallyline::defStyle();
  style.stylePrefix = tallyline::Label<>("demo ") + tallyline::exact();
  style.stylePostfix = tallyline::percentage() + tallyline::Label<>(" ") +
                       tallyline::elapsedTime<>(tallyline::renderDuration);
  auto bar = tallyline::hNewTallyline(tallyline::Handle::file(stdout), style, 20.0,
                                      tallyline::Progress<>{0, steps, {}});
  const auto pause = std::chrono::milliseconds(3000 / steps);
  for (long long i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(pause);
    tallyline::incProgress(bar, 1);
  }
  return 0;
}
