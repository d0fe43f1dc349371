/*
 * Implements the port with POSIX calls and C stdio. Files become StdioFile objects that own their
 * FILE* and close it when destroyed. Node, signal and descriptor calls go straight to open,
 * sigaction, fcntl and ioctl, and stat results are copied into PathStatus. Each failing node,
 * signal, descriptor or CreateNewFile call stores errno in lastError_ before returning, so
 * LastErrorNumber() must be read right after the failing call. Stat, Lstat, ListDirectory,
 * OpenFile, RenameFile and RemoveFile leave lastError_ as it was.
 */
#include "os/posix_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace os {
namespace {

// Takes ownership of the stream it is given. Each method calls the matching stdio function and
// passes its result through unchanged.
class StdioFile : public File {
 public:
  explicit StdioFile(std::FILE* stream) : stream_(stream) {}
  ~StdioFile() override { std::fclose(stream_); }
  size_t Read(void* buffer, size_t length) override { return std::fread(buffer, 1, length, stream_); }
  size_t Write(const void* buffer, size_t length) override { return std::fwrite(buffer, 1, length, stream_); }
  // Uses fseek rather than rewind so that a failure can be reported. A successful seek also clears
  // the end-of-file indicator, so reading can continue after a Rewind.
  bool Rewind() override { return std::fseek(stream_, 0, SEEK_SET) == 0; }
  char* ReadLine(char* buffer, int size) override { return std::fgets(buffer, size, stream_); }
  bool Flush() override { return std::fflush(stream_) == 0; }

 private:
  std::FILE* stream_;
};

// The notification signal only wakes the program; it has nothing to do.
void OnNotification(int) {}

// Copies only the three type tests and the size. After stat a link is followed, so isSymlink can
// only be true after lstat.
void FillStatus(const struct stat& st, PathStatus* status) {
  status->isRegular = S_ISREG(st.st_mode);
  status->isDirectory = S_ISDIR(st.st_mode);
  status->isSymlink = S_ISLNK(st.st_mode);
  status->size = static_cast<uint64_t>(st.st_size);
}

}  // namespace

int PosixPort::OpenNode(const char* path, NodeAccess access) {
  int fd = ::open(path, access == NodeAccess::kReadWrite ? O_RDWR : O_RDONLY);
  if (fd < 0) lastError_ = errno;
  return fd;
}

void PosixPort::CloseNode(int descriptor) { ::close(descriptor); }

// SA_RESTART makes slow calls that SIGIO interrupts restart instead of failing with EINTR. The
// empty mask blocks no extra signal while the handler runs, and no other signal's disposition is
// changed.
bool PosixPort::IgnoreNotificationSignal() {
  struct sigaction action = {};
  action.sa_handler = OnNotification;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGIO, &action, nullptr) != 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

// SIGIO for this descriptor is delivered to the process set as its owner, which here is the
// calling process.
bool PosixPort::OwnDescriptor(int descriptor) {
  if (::fcntl(descriptor, F_SETOWN, ::getpid()) < 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

bool PosixPort::SetAsyncMode(int descriptor) {
  // Reads the current status flags first and ORs O_ASYNC into them, so flags already set are kept.
  // A failure of either fcntl records errno.
  int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_ASYNC) < 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

// Any negative result becomes -1 and any other result becomes 0, so a positive value returned by
// the driver is not passed up.
int PosixPort::Ioctl(int descriptor, uint32_t request, void* block) {
  int rc = ::ioctl(descriptor, static_cast<unsigned long>(request), block);
  if (rc < 0) {
    lastError_ = errno;
    return -1;
  }
  return 0;
}

bool PosixPort::Stat(const char* path, PathStatus* status) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  FillStatus(st, status);
  return true;
}

bool PosixPort::Lstat(const char* path, PathStatus* status) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return false;
  FillStatus(st, status);
  return true;
}

// names is cleared only after opendir succeeds, so the caller's vector is untouched when the
// directory cannot be opened.
bool PosixPort::ListDirectory(const char* path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return false;
  names->clear();
  while (struct dirent* entry = ::readdir(dir)) names->emplace_back(entry->d_name);
  ::closedir(dir);
  return true;
}

std::unique_ptr<File> PosixPort::OpenFile(const char* path, const char* mode) {
  std::FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) return nullptr;
  return std::make_unique<StdioFile>(stream);
}

// Only modes starting with 'w' are accepted, because the descriptor is opened for writing; a '+'
// anywhere in the mode selects O_RDWR. O_EXCL makes the open fail when anything exists at the
// path, and O_NOFOLLOW makes it fail when the path is a symbolic link. The umask narrows 0666.
std::unique_ptr<File> PosixPort::CreateNewFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr || mode[0] != 'w') return nullptr;
  bool readBack = std::strchr(mode, '+') != nullptr;
  int flags = (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW;
  int fd = ::open(path, flags, 0666);
  if (fd < 0) {
    lastError_ = errno;
    return nullptr;
  }
  // The stdio mode must agree with the descriptor's access: "wb" on O_WRONLY, "wb+" on O_RDWR. If
  // fdopen fails, the file this call just created is closed and unlinked, so no empty file is left
  // at the path.
  std::FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr) {
    lastError_ = errno;
    ::close(fd);
    ::unlink(path);
    return nullptr;
  }
  return std::make_unique<StdioFile>(stream);
}

bool PosixPort::RenameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return false;
  // rename replaces a file that already has the target name.
  return std::rename(from, to) == 0;
}

bool PosixPort::RemoveFile(const char* path) { return path != nullptr && std::remove(path) == 0; }

int64_t PosixPort::Time() { return static_cast<int64_t>(std::time(nullptr)); }

bool PosixPort::LocalTime(int64_t seconds, std::tm* out) {
  std::time_t t = static_cast<std::time_t>(seconds);
  // localtime_r fills the caller's struct instead of a shared static buffer.
  return ::localtime_r(&t, out) != nullptr;
}

void PosixPort::Sleep(uint32_t seconds) { ::sleep(seconds); }

void PosixPort::Usleep(uint32_t microseconds) { ::usleep(microseconds); }

int PosixPort::ReadChar() { return std::getchar(); }

// outputFailed_ only ever goes from false to true, so one short write or failed flush stays
// reported for the rest of the run. Flushing after every write lets a full disk show up at the
// write that hit it.
void PosixPort::WriteOut(const char* text, size_t length) {
  bool written = std::fwrite(text, 1, length, stdout) == length;
  bool flushed = std::fflush(stdout) == 0;
  if (!written || !flushed) outputFailed_ = true;
}

// Failures on the error stream are not recorded anywhere.
void PosixPort::WriteError(const char* text, size_t length) {
  std::fwrite(text, 1, length, stderr);
  std::fflush(stderr);
}

}  // namespace os
