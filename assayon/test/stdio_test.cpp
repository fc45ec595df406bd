// A chatty run writes its report to standard output and its progress line
// to standard error only when that is a terminal: checked in a child
// process whose standard error is a pseudo-terminal, then a pipe.
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace assayon;

namespace {
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Runs a chatty check of a passing property over 3 tests in a child; the
// child's standard output is a pipe, its standard error `errFd`.
std::pair<std::string, std::string> runChild(bool stderrIsTerminal) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  int errRead = -1, errWrite = -1;
  if (stderrIsTerminal) {
    termios raw{};
    cfmakeraw(&raw);
    EXPECT_EQ(::openpty(&errRead, &errWrite, nullptr, &raw, nullptr), 0);
  } else {
    int e[2];
    EXPECT_EQ(::pipe(e), 0);
    errRead = e[0];
    errWrite = e[1];
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(errWrite, 2);
    Args a = stdArgs();
    a.maxSuccess = 3;
    assayonWith(a, [](long long) { return true; });
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(out[1]);
  ::close(errWrite);
  std::string o = drain(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A terminal's reading end gives what was written before the child ended.
  const int flags = ::fcntl(errRead, F_GETFL);
  ::fcntl(errRead, F_SETFL, flags | O_NONBLOCK);
  std::string e = drain(errRead);
  ::close(out[0]);
  ::close(errRead);
  EXPECT_TRUE(WIFEXITED(status));
  return {o, e};
}
}  // namespace

TEST(Stdio, ProgressLineOnlyOnATerminal) {
  auto [out, err] = runChild(true);
  EXPECT_EQ(out, "+++ OK, passed 3 tests.\n");
  const std::string b9(9, '\b'), b8(8, '\b');
  EXPECT_EQ(err, "(0 tests)" + b9 + std::string(9, ' ') + b9 + "(1 test)" + b8 + std::string(8, ' ') + b8 +
                     "(2 tests)" + b9 + std::string(9, ' ') + b9);
  auto [pout, perr] = runChild(false);
  EXPECT_EQ(pout, "+++ OK, passed 3 tests.\n");
  EXPECT_EQ(perr, "");
}
