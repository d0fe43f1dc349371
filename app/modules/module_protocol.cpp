/*
 * Chooses the LibZK download call by protocol and reduces its status to 0 or 1; the mode reaches
 * only the ATA call.
 */
#include "app/modules/module_protocol.h"

#include "app/card/device_protocol.h"
#include "cardlib/libzk.h"

uint32_t DownloadModuleImage(uint32_t adapterIndex, uint8_t slot, uint32_t protocol, const uint8_t* image,
                             uint32_t size, uint8_t mode) {
  if (protocol == kProtocolSas) return LibZKSSDDownloadFirmwareScsi(adapterIndex, slot, image, size) == 0 ? 0 : 1;
  return LibZKSSDDownloadFirmware(adapterIndex, slot, image, size, mode) == 0 ? 0 : 1;
}
