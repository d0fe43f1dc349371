#include "app/shell/staged_file.h"

#include "app/shell/console.h"
#include "app/shell/file_slots.h"
#include "app/shell/utility_names.h"
#include "os/port.h"

namespace {
constexpr char kStagingSuffix[] = ".part";
}  // namespace

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Open(const char* name, const char* mode) {
  Discard();
  if (name == nullptr || name[0] == '\0') return false;
  name_ = name;
  staging_ = name_ + kStagingSuffix;
  // The names are predictable and the directory may be one others can
  // write: a stale staging file (or a link planted under its name) is taken
  // away, which never follows a link, and the new one is created only where
  // nothing stands, so the bytes land in no file but our own. A folder is
  // never taken away: it fails the open. The final rename then replaces
  // whatever has the final name, a link included.
  os::PathStatus stale;
  if (os::ActivePort().Lstat(staging_.c_str(), &stale) && !stale.isDirectory) FileRemove(staging_.c_str());
  uint32_t size = 0;
  handle_ = FileCreateNew(staging_.c_str(), mode, &size);
  if (handle_ == kInvalidFileHandle) staging_.clear();
  return handle_ != kInvalidFileHandle;
}

bool StagedFile::Write(const void* data, uint32_t length) {
  if (handle_ == kInvalidFileHandle) return false;
  return FileWrite(handle_, length, data) == 1;
}

bool StagedFile::Close() {
  if (handle_ == kInvalidFileHandle) return !staging_.empty();
  // Closing flushes what the stream still holds: a full disk shows there.
  FileSlot* slot = FindFileSlot(handle_);
  bool flushed = slot != nullptr && slot->stream != nullptr && slot->stream->Flush();
  FileClose(handle_);
  handle_ = kInvalidFileHandle;
  if (!flushed) Discard();
  return flushed;
}

bool StagedFile::Commit() {
  if (!Close()) return false;
  if (!FileRename(staging_.c_str(), name_.c_str())) {
    ConsolePrint("\n%s: Error placing a file at its name. Name: %s.\n", kUtilityTitle, name_.c_str());
    Discard();
    return false;
  }
  staging_.clear();
  return true;
}

void StagedFile::Discard() {
  if (handle_ != kInvalidFileHandle) {
    FileClose(handle_);
    handle_ = kInvalidFileHandle;
  }
  if (staging_.empty()) return;
  FileRemove(staging_.c_str());
  staging_.clear();
}
