// Printing other lines while a bar is drawn. The bar's handle and the log
// share one lock and remember the bar's last drawing, so a log line erases
// the bar, is written, and puts the bar back below it.
#include <System/Tallyline.hpp>
#include <platform/time/clock.hpp>  // ManualClock

#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

// Where the bytes go. A program writes them to standard error unchanged;
// here "\r" is shown as <CR> and a line break, the erase "\x1b[K" as <EL>.
void emit(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      std::cout << "<CR>\n";
    } else if (s.substr(i, 3) == "\x1b[K") {
      std::cout << "<EL>";
      i += 2;
    } else {
      std::cout << s[i];
    }
  }
}

class Console {
 public:
  // The bar's handle. A draw is the line, then its ending, then a flush:
  // the pieces are kept and written whole at the flush.
  tallyline::Handle handle() {
    return tallyline::Handle(
        [this](std::string_view s) {
          std::lock_guard<std::mutex> lock(m_);
          pending_ += s;
        },
        [this] {
          std::lock_guard<std::mutex> lock(m_);
          emit(pending_);
          // A line that ends in "\r" is the bar, still on screen; the
          // completion ending leaves none.
          bar_ = !pending_.empty() && pending_.back() == '\r' ? pending_ : std::string();
          pending_.clear();
          std::cout.flush();
        });
  }
  // A line of text above the bar: erase the bar's line (the cursor is at its
  // start), write the text, draw the bar again below it.
  void log(std::string_view text) {
    std::lock_guard<std::mutex> lock(m_);
    emit(bar_.empty() ? std::string(text) + "\n" : "\x1b[K" + std::string(text) + "\n" + bar_);
    std::cout.flush();
  }

 private:
  std::mutex m_;
  std::string pending_, bar_;
};

int main() {
  using namespace tallyline;
  Console console;  // outlives the bar, which writes through it
  tallyline::Style<> style = defStyle();
  style.styleWidth = ConstantWidth(30);
  style.stylePostfix = exact();
  // hNewTallyline also takes the clock the bar reads; a ManualClock makes
  // this run's draws the same on every machine.
  platform::ManualClock clock(platform::SystemTime{1700000000, 0});
  Tallyline<> bar = hNewTallyline(console.handle(), style, 10.0, Progress<>{0, 3, {}}, clock);
  for (const char* file : {"a.txt", "b.txt", "c.txt"}) {
    clock.advance(std::chrono::milliseconds(500));
    console.log(std::string("copied ") + file);  // from any thread
    incProgress(bar, 1);
  }
  console.log("all copied");
}
