#pragma once
// Runs a shell command line for the tests, capturing its output and status.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

struct RunResult {
  std::string out, err;
  int status = -1;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program built in the folder of the running test program, found at run
// time: the tests' compile then holds no absolute path of the clone.
inline std::string besideThisProgram(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}
#ifdef FLAGWISE_DEMO_NAME
#define FLAGWISE_DEMO besideThisProgram(FLAGWISE_DEMO_NAME)
#endif

// A single-quoted shell word.
inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

inline RunResult runShell(const std::string& cmd) {
  auto dir = std::filesystem::temp_directory_path() / ("flagwise_run_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto out = dir / "out", err = dir / "err";
  std::string full = "bash -c " + shellQuote(cmd) + " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
  int rc = std::system(full.c_str());
  RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  std::filesystem::remove_all(dir);
  return r;
}
