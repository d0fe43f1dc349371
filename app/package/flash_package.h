// Reading a flash package: its whole-file checks, the checks against the
// selected card, and the flashing of its entries.
#pragma once

#include <cstdint>

#include "app/card/slot_naming.h"

// The wrapping sum of the bytes, taken as if the header's checksum field
// were 0 (length at least the header's size; else the plain sum).
uint32_t ComputeFlashPkgChecksum(const uint8_t* package, uint32_t length);

// The checks of the file alone, in order: header and entry table inside the
// file, signatures, header version, checksum, package type, every entry's
// data at its place (right after the table or the entry before it) and
// inside the file, and at most one controller firmware entry. 0 valid; 1
// after the failing check's message.
uint32_t CheckFlashPkgFile(const uint8_t* package, uint32_t size);

// CheckFlashPkgFile, then every entry's image against the selected card
// (controller firmware, BIOS and UEFI images as -f and -b check them, a
// BIOS-type image only for whether the current BIOS region takes it whole,
// module firmware against every SATA module's configuration ID), the
// required images and the file size. 0 valid, else non-zero. A BIOS or
// UEFI entry's device ID may be rewritten in the buffer (ValidateBiosImage).
uint32_t ValidateFlashPkg(uint8_t* package, uint32_t size);

// 0 compatible, 1 not: the package type against the card's board type (type
// 5 against the PCI subsystem ID 0x72). Prints the package line. With
// `names`, the card's slots as named on that board go there.
uint32_t CheckPkgBoardType(const uint8_t* package, uint32_t subsystemId, uint32_t adapterIndex,
                           SlotNames* names = nullptr);

// 1 when the package fits the selected card: board type, the board name of
// its controller firmware entry and the OEM identifier against the firmware
// in flash; else 0 after the message. With `names`, the card's slots as
// named when the board type was read go there.
uint32_t CheckPkgOemAndBoardName(const uint8_t* package, uint32_t size, SlotNames* names = nullptr);

// The module firmware image to every module of the selected card. 0 when
// every module took it, else 1. A module that did not take it is named as
// in `names` (the slots as named when the update began).
uint32_t FlashPkgSsdFirmware(const uint8_t* image, uint32_t size, const SlotNames& names);
