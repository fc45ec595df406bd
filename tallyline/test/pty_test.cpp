// Draws bars inside a pseudo-terminal of known width and checks what the
// screen shows at the end.
#include <System/Tallyline.hpp>

#include <gtest/gtest.h>

#include <pty.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tallyline;

// A minimal terminal: printable bytes overwrite at the cursor, "\r" moves to
// the line's start, "\n" to a new line, ESC [ K erases to the line's end.
std::vector<std::string> screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t col = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    std::string& line = lines.back();
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      col = 0;
    } else if (c == '\x1b' && bytes.compare(i, 3, "\x1b[K") == 0) {
      line.resize(col < line.size() ? col : line.size());
      i += 2;
    } else {
      if (col < line.size())
        line[col] = c;
      else
        line.push_back(c);
      ++col;
    }
  }
  return lines;
}

// Runs a bar of 10 steps on standard output while file descriptor 1 is a
// pseudo-terminal of `cols` columns (no child process: forking under a
// user-mode emulator is unreliable); gives everything the terminal received.
std::string runInTerminal(unsigned short cols, OnComplete oc) {
  struct winsize ws {};
  ws.ws_row = 24;
  ws.ws_col = cols;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return "openpty failed";
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(slave, 1);
  try {
    Style<> s = defStyle();
    s.styleOnComplete = oc;
    auto bar = hNewTallyline(Handle::file(stdout), s, -1, Progress<>{0, 10, {}});
    for (int i = 0; i < 10; ++i) incProgress(bar, 1);
  } catch (...) {
  }
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(slave);
  std::string out;
  char buf[4096];
  for (;;) {
    // Waits for the bytes in flight; the closed other side ends the stream
    // (EIO) once everything is read. The timeout only guards against a hang.
    struct pollfd pfd {master, POLLIN, 0};
    const int r = ::poll(&pfd, 1, 5000);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(master);
  return out;
}

TEST(Pty, FinalScreenLine) {
  const auto lines = screen(runInTerminal(30, OnComplete::WriteNewline));
  ASSERT_EQ(lines.size(), 2u);  // the finished bar, then an empty line
  EXPECT_EQ(lines[0], "[" + std::string(23, '=') + "] 100%");
  EXPECT_EQ(lines[1], "");
}

TEST(Pty, ClearLeavesAnEmptyLine) {
  const std::string bytes = runInTerminal(30, OnComplete::Clear);
  EXPECT_NE(bytes.find("[" + std::string(23, '=') + "] 100%\r\x1b[K"), std::string::npos);
  const auto lines = screen(bytes);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "");
}

}  // namespace
