// A live bar: made once, advanced from the work, redrawn at most `rate`
// times a second and once more when complete.
#include <System/Tallyline.hpp>

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

int main() {
  using namespace tallyline;
  // Where the bar is drawn. Handle::standardError() and Handle::file(FILE*)
  // are the usual ones; this one shows each redraw on a line of its own
  // ("\r" returns to the start of the line on a terminal).
  Handle shown([](std::string_view s) {
    for (char c : s) std::cout << (c == '\r' ? std::string("<CR>\n") : std::string(1, c));
  });
  Style<> style = defStyle();
  style.styleWidth = ConstantWidth(30);
  style.stylePostfix = exact();

  // At most 1000 draws a second; the work below takes longer per step.
  Tallyline<> bar = hNewTallyline(shown, style, 1000.0, Progress<>{0, 4, {}});
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    incProgress(bar, 1);  // or updateProgress(bar, f) with f(Progress) -> Progress
  }
  // Copies of `bar` share one bar, and any thread may advance it.
}
