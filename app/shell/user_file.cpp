#include "app/shell/user_file.h"

#include "app/shell/file_slots.h"
#include "os/port.h"

UserFile::~UserFile() {
  FileClose(handle_);
  if (madeHere_ && !kept_) FileRemove(name_.c_str());
}

bool UserFile::Open(const char* name, const char* mode) {
  if (handle_ != kInvalidFileHandle || name == nullptr || name[0] == '\0') return false;
  os::PathStatus before;
  const bool stoodThere = os::ActivePort().Lstat(name, &before);
  uint32_t size = 0;
  handle_ = FileOpen(name, mode, &size);
  if (handle_ == kInvalidFileHandle) return false;
  name_ = name;
  madeHere_ = !stoodThere;
  return true;
}

bool UserFile::Write(const void* data, uint32_t length) { return FileWrite(handle_, length, data) == 1; }

bool UserFile::Close() {
  if (handle_ == kInvalidFileHandle) return false;
  // A full disk often shows only when the stream's buffer is flushed.
  const bool whole = FileWrittenWhole(handle_);
  FileClose(handle_);
  handle_ = kInvalidFileHandle;
  return whole;
}
