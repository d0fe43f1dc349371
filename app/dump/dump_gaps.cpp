#include "app/dump/dump_gaps.h"

#include "app/dump/hex_block.h"
#include "app/shell/console.h"
#include "app/shell/utility_names.h"

namespace {

// A title as it stands in a note: without the line breaks and blanks around it.
std::string Bare(const std::string& title) {
  size_t first = title.find_first_not_of("\n ");
  if (first == std::string::npos) return "";
  size_t last = title.find_last_not_of("\n ");
  return title.substr(first, last - first + 1);
}

}  // namespace

void NoteLeftOut(const DumpSink& sink, const std::string& what) {
  char note[256] = {};
  FormatString(note, sizeof note, "\n%s: Failed to dump %s \n", kUtilityTitle, Bare(what).c_str());
  DumpText(sink.file, note);
  if (sink.leftOut != nullptr) *sink.leftOut = true;
}
