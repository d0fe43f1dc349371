// A file written under the name the user gave, opened as given: whatever
// the name points at is written (a device, a FIFO, the file behind a link),
// and a file that stands there keeps its mode and its other links. A file
// that this run made and could not finish is taken away again; one that
// stood there before is left as the failed write left it.
#pragma once

#include <cstdint>
#include <string>

class UserFile {
 public:
  UserFile() = default;
  ~UserFile();  // closes; a file this run made and that was not kept is taken away
  UserFile(const UserFile&) = delete;
  UserFile& operator=(const UserFile&) = delete;

  // Opens the name with a standard-library mode ("w", "wb", "wb+"); false
  // when it cannot be opened.
  bool Open(const char* name, const char* mode);
  // Writes length bytes; false when not all were written.
  bool Write(const void* data, uint32_t length);
  // Closes the file; false when not every byte reached it.
  bool Close();
  // The file stays at its name whatever follows.
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  uint32_t handle_ = 0xFFFFFFFF;
  bool madeHere_ = false;  // nothing stood at the name before the open
  bool kept_ = false;
};
