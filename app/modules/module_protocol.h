// A module's firmware download by the protocol it is addressed with
// (GetDeviceProtocol): SCSI WRITE BUFFER to a module that speaks SAS, ATA
// DOWNLOAD MICROCODE to a SATA one.
#pragma once

#include <cstdint>

// The module's firmware download by its protocol: SCSI WRITE BUFFER for
// SAS, else ATA DOWNLOAD MICROCODE with the mode. 0 downloaded, else 1.
uint32_t DownloadModuleImage(uint32_t adapterIndex, uint8_t slot, uint32_t protocol, const uint8_t* image,
                             uint32_t size, uint8_t mode);
