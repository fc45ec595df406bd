// The running process: its argument words and name, the terminal's width,
// writing to standard output and error, exiting, and running a command for its output.
#include <platform/system/process.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
extern "C" char* program_invocation_short_name;

namespace platform::process {

// The words come from the kernel's record of the command line, where each one ends in a NUL byte,
// so main's argv is not needed. If the file cannot be opened, the text is empty and so is the
// result.
std::vector<std::string> argumentWords() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    // A last word without its NUL runs to the end of the text. An empty argument between two NULs
    // is kept as an empty word.
    if (end == std::string::npos) end = all.size();
    words.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::string programName() { return program_invocation_short_name ? program_invocation_short_name : ""; }

namespace {
void writeAll(std::FILE* f, const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}
}  // namespace

void writeOut(const std::string& s) { writeAll(stdout, s); }
void writeErr(const std::string& s) { writeAll(stderr, s); }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::optional<long long> terminalColumns(int fd) {
  struct winsize ws {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return static_cast<long long>(ws.ws_col);
}

void exitWith(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

std::optional<std::string> runCapture(const std::string& program, const std::vector<std::string>& args) {
  int in[2], out[2];
  // Both pipes close on exec, so the child keeps only the copies that dup2 puts on descriptors 0
  // and 1, which do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // The pointers lead into the strings of argv, so argv must be complete before this loop and stay
  // unchanged until the spawn. The null pointer ends the list.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(in[1]);  // the child's standard input gets nothing
  // While the parent held this write end open, the read loop below would never see end of file.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string captured;
  bool readOk = true;
  char buf[4096];
  for (;;) {
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0) {
      captured.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      readOk = false;
      break;
    }
  }
  // Closing the read end before waiting keeps a child that still writes after a read error from
  // blocking on a full pipe.
  close(out[0]);
  int status = 0;
  // Reaps the child even when reading failed, so no zombie stays behind; a wait cut short by a
  // signal is repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!readOk || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return captured;
}

}  // namespace platform::process
