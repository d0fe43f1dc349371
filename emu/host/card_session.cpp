/*
 * Sets up a run on the emulated card from the environment and saves its results when the run ends.
 * StartCardSession reads or creates the card model, installs an emulator with the process's own
 * standard streams, opens the trace file and notes the clock path. EndCardSession writes the model
 * back to the card file and the clock totals to the clock file. Both share one Session reached
 * through State(). Start has to run first for any path to be set; if no card path is set, End
 * saves no card.
 */
#include "emu/host/card_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "emu/host/emulator.h"

namespace emu {
namespace {

// The session's state, made on first use: a preloaded library starts the
// session from its constructor, which may run before this file's own
// static initialisers would.
struct Session {
  std::string program;
  std::string cardPath;
  // This flag makes SaveCard act once.
  bool saved = false;
  // This path is cleared by SaveClock, which makes it that function's once-guard.
  std::string clockPath;
};

Session& State() {
  // A function-local static is set up on first call, whatever the order of static initialisation.
  // It is never deleted, so no destructor runs on it.
  static Session* session = new Session;  // outlives every exit handler
  return *session;
}

bool ReadWhole(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  // The text is written beside the target and renamed over it, so a failed write leaves the old
  // file in place. The inner block closes the stream before the rename.
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // For example, "/cards/a.card" gives "/cards", "/a.card" gives "/" (a slash at 0 is kept), and
  // "a.card" gives "".
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

void SaveCard() {
  Session& session = State();
  if (session.cardPath.empty() || session.saved) return;
  // The flag is set before writing, so a failed write is reported once and never tried again.
  session.saved = true;
  if (!WriteWhole(session.cardPath, FormatHostFile(Current().model()))) {
    std::fprintf(stderr, "%s: cannot write the card file %s\n", session.program.c_str(),
                 session.cardPath.c_str());
  }
}

// "waits N", "waited-microseconds N", "busy-microseconds N", one a line.
void SaveClock() {
  Session& session = State();
  if (session.clockPath.empty()) return;
  const Emulator& emulator = Current();
  std::ostringstream text;
  text << "waits " << emulator.waits().size() << "\n"
       << "waited-microseconds " << emulator.WaitedMicroseconds() << "\n"
       << "busy-microseconds " << emulator.BusyMicroseconds() << "\n";
  std::string path = session.clockPath;
  // The path is cleared before writing, so later calls return early even when this write fails.
  session.clockPath.clear();
  if (!WriteWhole(path, text.str())) {
    std::fprintf(stderr, "%s: cannot write the clock file %s\n", session.program.c_str(), path.c_str());
  }
}

}  // namespace

bool StartCardSession(const char* program) {
  Session& session = State();
  session.program = program;
  HostModel model = DefaultHost();
  const char* card = std::getenv("TESSVARC_EMU_CARD");
  // An empty variable counts as unset: the default card is used and nothing is saved.
  if (card != nullptr && card[0] != '\0') {
    session.cardPath = card;
    std::string text;
    if (!ReadWhole(session.cardPath, &text)) {
      // A read can fail either because the file is absent or because it cannot be read. If fopen
      // succeeds, the file exists and reading failed, which is an error. Otherwise the default
      // model is written to create the file.
      std::FILE* probe = std::fopen(session.cardPath.c_str(), "rb");
      if (probe != nullptr) {
        std::fclose(probe);
        std::fprintf(stderr, "%s: cannot read the card file %s\n", program, session.cardPath.c_str());
        return false;
      }
      if (!WriteWhole(session.cardPath, FormatHostFile(model))) {
        std::fprintf(stderr, "%s: cannot create the card file %s\n", program, session.cardPath.c_str());
        return false;
      }
    } else {
      std::string error;
      // The parser gets the card file's folder along with its text.
      if (!ParseHostFile(text, FolderOf(session.cardPath), &model, &error)) {
        std::fprintf(stderr, "%s: card file %s: %s\n", program, session.cardPath.c_str(), error.c_str());
        return false;
      }
    }
  }

  Emulator& emulator = Install(std::move(model), /*realStdio=*/true);
  const char* trace = std::getenv("TESSVARC_EMU_TRACE");
  if (trace != nullptr && trace[0] != '\0' && !emulator.SetTraceFile(trace)) {
    std::fprintf(stderr, "%s: cannot open the trace file %s\n", program, trace);
    return false;
  }
  const char* clock = std::getenv("TESSVARC_EMU_CLOCK");
  // An empty value sets an empty path, which SaveClock treats as no clock file.
  if (clock != nullptr) session.clockPath = clock;
  return true;
}

void EndCardSession() {
  // The card is written before the clock. Each one reports its own failure and does not stop the
  // other.
  SaveCard();
  SaveClock();
}

}  // namespace emu
