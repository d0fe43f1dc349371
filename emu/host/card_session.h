// A run of a program on the emulated card, set up from the environment the
// way tessvarc-emu and the device double under the shipped tessvarc both
// take it: TESSVARC_EMU_CARD names the card file (unset: the default card,
// nothing saved; a file that does not exist: created with the default card;
// otherwise read), TESSVARC_EMU_TRACE a file that receives one line per
// ioctl, TESSVARC_EMU_CLOCK a file that receives what the run cost on the
// virtual clock when it ends. Standard streams are the process's own.
#pragma once

namespace emu {

// Installs the emulator of the card file. When the file cannot be read,
// parsed or created, or the trace file cannot be opened, one line
// "<program>: ..." goes to standard error and the answer is false.
bool StartCardSession(const char* program);

// Writes the card's state back to its file and the clock file, once; later
// calls do nothing. A file that cannot be written is named on standard error.
void EndCardSession();

}  // namespace emu
