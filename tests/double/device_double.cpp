// The device double: a library preloaded (LD_PRELOAD) into the shipped
// tessvarc that puts the emulated card under the program's own system calls.
// Nothing of the program is rebuilt: its POSIX port calls the C library as
// on a real machine, and the calls that reach the card are answered here by
// the emulator, in the program's process, so that the pointers the driver's
// request blocks carry are the program's own:
//   - open, close, ioctl and fcntl on the control nodes (/dev/qmx2ctl_cx,
//     /dev/qmx2ctl, ...): each open descriptor is a real descriptor of
//     /dev/null (so its number is the process's and cannot clash), mapped to
//     the emulator's descriptor;
//   - fopen, stat, lstat, opendir, readdir and closedir of /proc and /sys;
//   - the clock and the sleeps (time, localtime_r, sleep, usleep,
//     nanosleep) on the emulator's virtual clock, so that a run equals the
//     same run of tessvarc-emu.
// Every other path and descriptor goes to the C library (the next
// definition: dlsym RTLD_NEXT). The card file, the trace and the clock file
// are tessvarc-emu's (TESSVARC_EMU_CARD, TESSVARC_EMU_TRACE,
// TESSVARC_EMU_CLOCK); the card is saved when the program ends.
//
// What only a real machine does beyond the emulator is set with
// TESSVARC_DOUBLE_NODE_ACCESS: a comma-separated list of PATH=MODE, MODE
// "r" (the node may be opened for reading only; an open for writing fails
// with EACCES, as for a user without write permission) or "none" (every open
// fails with EACCES).
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "emu/host/card_session.h"
#include "emu/host/emulator.h"

namespace {

constexpr const char* kProgram = "tessvarc-double";

bool g_started = false;

// The next definition of a C library function (the library's own, or a
// sanitizer's in front of it).
template <typename F>
F Next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    fprintf(stderr, "%s: no %s to forward to\n", kProgram, name);
    _exit(1);
  }
  return reinterpret_cast<F>(found);
}

#define NEXT(name) \
  static auto next_##name = Next<decltype(&::name)>(#name)

emu::Emulator* Card() { return g_started ? &emu::Current() : nullptr; }

bool Played(const char* path) {
  emu::Emulator* card = Card();
  return card != nullptr && path != nullptr && card->Plays(path);
}

bool IsNodePath(const char* path) { return strncmp(path, "/dev/", 5) == 0; }

// --- control-node descriptors ---

// The emulator's descriptor of each open node, by the process's descriptor.
std::map<int, int>& Nodes() {
  static std::map<int, int> nodes;
  return nodes;
}

int EmulatorDescriptor(int fd) {
  auto found = Nodes().find(fd);
  return found == Nodes().end() ? -1 : found->second;
}

enum class Access { kAny, kReadOnly, kNone };

Access NodeAccess(const char* path) {
  const char* knob = getenv("TESSVARC_DOUBLE_NODE_ACCESS");
  if (knob == nullptr) return Access::kAny;
  std::string list = knob;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(start, comma - start);
    size_t equals = item.rfind('=');
    if (equals != std::string::npos && item.compare(0, equals, path) == 0 &&
        equals == strlen(path)) {
      std::string mode = item.substr(equals + 1);
      if (mode == "r") return Access::kReadOnly;
      if (mode == "none") return Access::kNone;
    }
    start = comma + 1;
  }
  return Access::kAny;
}

int OpenNode(const char* path, int flags) {
  NEXT(open);
  int accessMode = flags & O_ACCMODE;
  Access allowed = NodeAccess(path);
  if (allowed == Access::kNone || (allowed == Access::kReadOnly && accessMode != O_RDONLY)) {
    // A node that is there; the permission check comes before the driver.
    if (Card()->model().FindNode(path) != nullptr) {
      errno = EACCES;
      return -1;
    }
  }
  int descriptor = Card()->OpenNode(
      path, accessMode == O_RDONLY ? os::NodeAccess::kReadOnly : os::NodeAccess::kReadWrite);
  if (descriptor < 0) {
    errno = Card()->LastErrorNumber();
    return -1;
  }
  int fd = next_open("/dev/null", accessMode | (flags & O_CLOEXEC));
  if (fd < 0) {
    int error = errno;
    Card()->CloseNode(descriptor);
    errno = error;
    return -1;
  }
  Nodes()[fd] = descriptor;
  return fd;
}

// --- /proc and /sys files ---

struct Cookie {
  std::unique_ptr<os::File> file;
};

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  return static_cast<ssize_t>(static_cast<Cookie*>(cookie)->file->Read(buffer, size));
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  size_t written = static_cast<Cookie*>(cookie)->file->Write(buffer, size);
  if (written == 0 && size != 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(written);
}

// Only a move to the start is known to a virtual file.
int CookieSeek(void* cookie, off64_t* offset, int whence) {
  if (whence != SEEK_SET || *offset != 0 || !static_cast<Cookie*>(cookie)->file->Rewind()) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

int CookieClose(void* cookie) {
  delete static_cast<Cookie*>(cookie);
  return 0;
}

FILE* OpenVirtualFile(const char* path, const char* mode) {
  std::unique_ptr<os::File> file = Card()->OpenFile(path, mode);
  if (file == nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  cookie_io_functions_t functions = {CookieRead, CookieWrite, CookieSeek, CookieClose};
  Cookie* cookie = new Cookie{std::move(file)};
  FILE* stream = fopencookie(cookie, mode, functions);
  if (stream == nullptr) delete cookie;
  return stream;
}

// What stat tells of a played path, in either layout of struct stat.
template <typename Stat>
int DescribePlayed(const char* path, bool follow, Stat* out) {
  os::PathStatus status;
  bool found = follow ? Card()->Stat(path, &status) : Card()->Lstat(path, &status);
  if (!found) {
    errno = ENOENT;
    return -1;
  }
  memset(out, 0, sizeof *out);
  out->st_nlink = 1;
  if (status.isDirectory) {
    out->st_mode = S_IFDIR | 0555;
  } else if (status.isSymlink) {
    out->st_mode = S_IFLNK | 0777;
  } else if (status.isRegular) {
    out->st_mode = S_IFREG | 0444;
    out->st_size = static_cast<decltype(out->st_size)>(status.size);
  } else if (IsNodePath(path)) {
    out->st_mode = S_IFCHR | 0600;
  }
  return 0;
}

// --- /proc and /sys folders ---

// A folder listing handed out as a DIR; only this library reads it.
struct VirtualDir {
  std::vector<std::string> names;
  size_t next = 0;
  struct dirent entry;
  struct dirent64 entry64;
};

std::set<void*>& Dirs() {
  static std::set<void*> dirs;
  return dirs;
}

VirtualDir* FindDir(DIR* dir) {
  return Dirs().count(dir) != 0 ? reinterpret_cast<VirtualDir*>(dir) : nullptr;
}

template <typename Entry>
Entry* NextEntry(VirtualDir* dir, Entry* entry) {
  if (dir->next >= dir->names.size()) return nullptr;
  const std::string& name = dir->names[dir->next];
  memset(entry, 0, sizeof *entry);
  entry->d_ino = dir->next + 1;
  entry->d_type = DT_UNKNOWN;
  snprintf(entry->d_name, sizeof entry->d_name, "%s", name.c_str());
  entry->d_reclen = sizeof *entry;
  ++dir->next;
  return entry;
}

// --- the run ---

// The library's constructors run in link order, this one before the
// emulator's files: the emulator therefore keeps no state that needs
// dynamic initialisation at namespace scope (its state is made on first use).
__attribute__((constructor)) void StartDouble() {
  if (!emu::StartCardSession(kProgram)) _exit(1);
  g_started = true;
  // The card is saved at exit, before the emulator itself goes.
  atexit(emu::EndCardSession);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  NEXT(open);
  if (Played(path)) return OpenNode(path, flags);
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  return next_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  NEXT(open64);
  if (Played(path)) return OpenNode(path, flags);
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  return next_open64(path, flags, mode);
}

int close(int fd) {
  NEXT(close);
  int descriptor = EmulatorDescriptor(fd);
  if (descriptor >= 0) {
    Card()->CloseNode(descriptor);
    Nodes().erase(fd);
  }
  return next_close(fd);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* block = va_arg(args, void*);
  va_end(args);
  int descriptor = EmulatorDescriptor(fd);
  if (descriptor < 0) {
    NEXT(ioctl);
    return next_ioctl(fd, request, block);
  }
  if (Card()->Ioctl(descriptor, static_cast<uint32_t>(request), block) != 0) {
    errno = Card()->LastErrorNumber();
    return -1;
  }
  return 0;
}

// The owner and the asynchronous mode of a node are the emulator's to
// record; the real descriptor keeps its access mode for F_GETFL.
static int NodeFcntl(int fd, int command, long argument) {
  int descriptor = EmulatorDescriptor(fd);
  NEXT(fcntl);
  if (descriptor >= 0) {
    if (command == F_SETOWN && !Card()->OwnDescriptor(descriptor)) {
      errno = Card()->LastErrorNumber();
      return -1;
    }
    if (command == F_SETFL && (argument & O_ASYNC) != 0) {
      if (!Card()->SetAsyncMode(descriptor)) {
        errno = Card()->LastErrorNumber();
        return -1;
      }
      return 0;
    }
  }
  return next_fcntl(fd, command, argument);
}

int fcntl(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  long argument = va_arg(args, long);
  va_end(args);
  return NodeFcntl(fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  long argument = va_arg(args, long);
  va_end(args);
  return NodeFcntl(fd, command, argument);
}

FILE* fopen(const char* path, const char* mode) {
  NEXT(fopen);
  if (Played(path)) return OpenVirtualFile(path, mode);
  return next_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  NEXT(fopen64);
  if (Played(path)) return OpenVirtualFile(path, mode);
  return next_fopen64(path, mode);
}

int stat(const char* path, struct stat* out) {
  NEXT(stat);
  if (Played(path)) return DescribePlayed(path, true, out);
  return next_stat(path, out);
}

int lstat(const char* path, struct stat* out) {
  NEXT(lstat);
  if (Played(path)) return DescribePlayed(path, false, out);
  return next_lstat(path, out);
}

int stat64(const char* path, struct stat64* out) {
  NEXT(stat64);
  if (Played(path)) return DescribePlayed(path, true, out);
  return next_stat64(path, out);
}

int lstat64(const char* path, struct stat64* out) {
  NEXT(lstat64);
  if (Played(path)) return DescribePlayed(path, false, out);
  return next_lstat64(path, out);
}

DIR* opendir(const char* path) {
  NEXT(opendir);
  if (!Played(path)) return next_opendir(path);
  auto* dir = new VirtualDir;
  if (!Card()->ListDirectory(path, &dir->names)) {
    delete dir;
    errno = ENOENT;
    return nullptr;
  }
  Dirs().insert(dir);
  return reinterpret_cast<DIR*>(dir);
}

struct dirent* readdir(DIR* dir) {
  NEXT(readdir);
  if (VirtualDir* listing = FindDir(dir)) return NextEntry(listing, &listing->entry);
  return next_readdir(dir);
}

struct dirent64* readdir64(DIR* dir) {
  NEXT(readdir64);
  if (VirtualDir* listing = FindDir(dir)) return NextEntry(listing, &listing->entry64);
  return next_readdir64(dir);
}

int closedir(DIR* dir) {
  NEXT(closedir);
  if (VirtualDir* listing = FindDir(dir)) {
    Dirs().erase(dir);
    delete listing;
    return 0;
  }
  return next_closedir(dir);
}

time_t time(time_t* out) {
  if (Card() == nullptr) {
    NEXT(time);
    return next_time(out);
  }
  time_t now = static_cast<time_t>(Card()->Time());
  if (out != nullptr) *out = now;
  return now;
}

struct tm* localtime_r(const time_t* seconds, struct tm* out) {
  if (Card() == nullptr) {
    NEXT(localtime_r);
    return next_localtime_r(seconds, out);
  }
  if (seconds == nullptr || !Card()->LocalTime(static_cast<int64_t>(*seconds), out)) {
    errno = EOVERFLOW;
    return nullptr;
  }
  return out;
}

unsigned int sleep(unsigned int seconds) {
  if (Card() == nullptr) {
    NEXT(sleep);
    return next_sleep(seconds);
  }
  Card()->Sleep(seconds);
  return 0;
}

int usleep(useconds_t microseconds) {
  if (Card() == nullptr) {
    NEXT(usleep);
    return next_usleep(microseconds);
  }
  Card()->Usleep(static_cast<uint32_t>(microseconds));
  return 0;
}

int nanosleep(const struct timespec* wait, struct timespec* left) {
  if (Card() == nullptr) {
    NEXT(nanosleep);
    return next_nanosleep(wait, left);
  }
  if (wait == nullptr || wait->tv_nsec < 0 || wait->tv_nsec >= 1000000000L || wait->tv_sec < 0) {
    errno = EINVAL;
    return -1;
  }
  if (wait->tv_sec > 0) Card()->Sleep(static_cast<uint32_t>(wait->tv_sec));
  // Parts of a microsecond count as a whole one: a wait is never shorter.
  uint32_t microseconds = static_cast<uint32_t>((wait->tv_nsec + 999) / 1000);
  if (microseconds > 0) Card()->Usleep(microseconds);
  if (left != nullptr) *left = timespec{};
  return 0;
}

}  // extern "C"
