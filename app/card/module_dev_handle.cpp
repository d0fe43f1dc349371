/*
 * Finds a module's DevHandle from its SSD handle. A physical-disk handle is answered from its
 * member-disk record; any other handle is answered from the device record looked up through the
 * adapter. Both read a little-endian 16-bit field.
 */
#include "app/card/module_dev_handle.h"

#include "app/shell/memory_strings.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

uint32_t ModuleDevHandle(uint32_t vxHandle, uint32_t ssdHandle, uint16_t* devHandle) {
  LibHandle adapter = vxHandle;
  LibHandle module = ssdHandle;
  if (HandleKind(module) == kKindPhysDisk) {
    PhysDiskInfo disk;
    MemSet(&disk, 0, sizeof disk);
    uint32_t size = sizeof disk;
    if (QmxGetMemberDiskInfo(&module, 0, nullptr, 0, &disk, &size) != kLibOk) return 1;
    *devHandle = GetLe16(disk.bytes, phys_disk_info::kDevHandle);
    return 0;
  }
  DeviceInfoBlock device;
  MemSet(&device, 0, sizeof device);
  uint32_t size = sizeof device;
  if (QmxGetDeviceInfo(0, &adapter, &module, &device, &size) != kLibOk) return 1;
  *devHandle = GetLe16(device.bytes, device_info::kDevHandle);
  return 0;
}
