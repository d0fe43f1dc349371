// What the dump could not read. A section left out because a read failed is
// noted in its place in the file, as "<title>: Failed to dump <what>", and
// the dump that left something out does not end as a success.
#pragma once

#include <cstdint>
#include <string>

// The dump file and whether a section has been left out of it.
struct DumpSink {
  uint32_t file;
  bool* leftOut;
};

// Notes in the file that `what` (a section's title: its line ends and
// trailing blanks are left out of the note) could not be read, and marks
// the dump as not whole.
void NoteLeftOut(const DumpSink& sink, const std::string& what);
