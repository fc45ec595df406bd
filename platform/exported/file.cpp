// Files by path: reading lazily in chunks, and writing through a temporary file
// renamed over the target only when complete (links followed, modes kept).
// The guides offer these to users, so every library carries this code and
// exports it (platform/system/file.hpp).
#include <platform/system/file.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void ioFail(const std::string& path, const char* op, int err) {
  throw IOError(path + ": " + op + ": " + std::strerror(err));
}

// A file descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

void writeAll(int fd, const std::string& path, std::span<const std::uint8_t> b) {
  while (!b.empty()) {
    ssize_t n = ::write(fd, b.data(), b.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ioFail(path, "write", errno);
    }
    b = b.subspan(static_cast<std::size_t>(n));
  }
}

// Writes the whole output into an open file.
using Body = std::function<void(int fd)>;

// The file a path finally names, following symbolic links, so that the
// rename replaces the target and keeps the link.
std::string resolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
  }
  return path;
}

}  // namespace

static void writeFileWith(const std::string& path, const Body& body) {
  const std::string target = resolveTarget(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.fd < 0) ioFail(path, "openFile", errno);
    body(fd.fd);
    if (::close(fd.release()) != 0) ioFail(path, "close", errno);
    return;
  }

  // A fresh name beside the target; O_EXCL makes the creation race-free and
  // the mode 0666 lets the process's umask apply as for any new file.
  std::string tmp;
  int raw = -1;
  for (unsigned attempt = 0; raw < 0; ++attempt) {
    tmp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(attempt);
    raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && (errno != EEXIST || attempt > 1000)) ioFail(path, "openFile", errno);
  }
  Fd fd(raw);
  try {
    if (exists && ::fchmod(fd.fd, st.st_mode & 07777) != 0) ioFail(path, "fchmod", errno);
    body(fd.fd);
    if (::fsync(fd.fd) != 0) ioFail(path, "fsync", errno);
    if (::close(fd.release()) != 0) ioFail(path, "close", errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) ioFail(path, "rename", errno);
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
}

void writeFile(const std::string& path, const ChunkProducer& produce) {
  writeFileWith(path, [&](int fd) {
    while (std::optional<Bytes> chunk = produce()) writeAll(fd, path, chunk->span());
  });
}

void writeFilePushed(const std::string& path, const std::function<void(const ChunkConsumer&)>& push) {
  writeFileWith(path, [&](int fd) { push([&](const Bytes& chunk) { writeAll(fd, path, chunk.span()); }); });
}

LazyBytes readFileLazy(const std::string& path, std::size_t chunkSize) {
  auto fd = std::make_shared<Fd>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd->fd < 0) ioFail(path, "openBinaryFile", errno);
  if (chunkSize == 0) chunkSize = 1;
  return LazyBytes::generate([fd, path, chunkSize]() -> std::optional<Bytes> {
    if (fd->fd < 0) return std::nullopt;
    std::vector<std::uint8_t> buf(chunkSize);
    for (;;) {
      ssize_t n = ::read(fd->fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ioFail(path, "read", errno);
      if (n == 0) {
        ::close(fd->release());
        return std::nullopt;
      }
      buf.resize(static_cast<std::size_t>(n));
      return Bytes::adopt(std::move(buf));
    }
  });
}

}  // namespace platform
