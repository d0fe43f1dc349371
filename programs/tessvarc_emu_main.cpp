// tessvarc bound to the emulated Corvexium. TESSVARC_EMU_CARD names the card
// file: unset, the default card runs and nothing is saved; a file that does
// not exist is created with the default card; otherwise the file is read.
// When the program ends the card's state is written back, so that a flashed
// image or a written page is there on the next run. TESSVARC_EMU_TRACE names
// a file that receives one line per ioctl. TESSVARC_EMU_CLOCK names a file
// that receives, when the program ends, what the run cost on the virtual
// clock: the program's waits (sleeps and polls) and the time the driver
// spent inside requests (hard resets), for benchmarks.
#include <cstdlib>

#include "app/shell/program_entry.h"
#include "emu/host/card_session.h"

int main(int argc, char** argv) {
  if (!emu::StartCardSession("tessvarc-emu")) return 1;
  // A program that leaves through exit() still saves the card.
  std::atexit(emu::EndCardSession);
  int status = TessvarcMain(argc, argv);
  emu::EndCardSession();
  return status;
}
