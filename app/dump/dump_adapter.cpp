#include "app/dump/dump_adapter.h"

#include "app/card/device_protocol.h"
#include "app/dump/config_page_dump.h"
#include "app/dump/hex_block.h"
#include "app/dump/module_dump.h"
#include "app/images/flash_version.h"
#include "app/images/image_transfer.h"
#include "app/images/option_rom_layout.h"
#include "app/images/rom_image_version.h"
#include "app/shell/console.h"
#include "app/shell/file_slots.h"
#include "app/shell/memory_strings.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "ctl/frames/ioc_frames.h"
#include "ctl/frames/message_reply.h"

namespace {

// PORT FACTS is asked for the controller's first port: the card has one.
constexpr uint8_t kFirstPort = 0;

// The dump file, closed whatever way the dump ends.
class DumpFile {
 public:
  explicit DumpFile(const char* name) {
    uint32_t size = 0;
    handle_ = FileOpen(name, "w", &size);
  }
  ~DumpFile() { FileClose(handle_); }
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;
  bool open() const { return handle_ != kInvalidFileHandle; }
  uint32_t handle() const { return handle_; }
  bool WrittenWhole() const { return FileWrittenWhole(handle_); }

 private:
  uint32_t handle_ = kInvalidFileHandle;
};

void Line(uint32_t file, const char* format, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  char text[96] = {};
  FormatString(text, sizeof text, format, a, b, c, d);
  DumpText(file, text);
}

// The bytes of the IOC FACTS reply the controller gave: none when it was not read.
uint32_t FactsHeld(const CardInfo& info) {
  if (!info.iocFactsRead) return 0;
  return ClampHexLength(4u * info.iocFacts[ioc_facts_reply::kMessageLength], sizeof info.iocFacts);
}

bool FactsHold(const CardInfo& info, size_t offset, size_t width) { return offset + width <= FactsHeld(info); }

// Whether a PORT FACTS reply holds the port's facts. A refused request comes
// back with a reply all the same (its status alone): that, or a reply
// shorter than the facts, is a read that failed.
bool PortFactsHeld(const uint8_t (&reply)[port_facts_reply::kSize], uint32_t size) {
  uint32_t got = size < sizeof reply ? size : static_cast<uint32_t>(sizeof reply);
  if (ClampHexLength(4u * reply[message_reply::kMessageLength], got) < port_facts_reply::kSize) return false;
  return (GetLe16(reply, message_reply::kIocStatus) & kIocStatusMask) == 0;
}

void DumpVersions(uint32_t file, uint32_t vx, const CardInfo& info) {
  // The firmware version word, written most significant byte first.
  const uint8_t* firmware = info.iocFacts + ioc_facts_reply::kFirmwareVersion;
  if (FactsHold(info, ioc_facts_reply::kFirmwareVersion, 4)) {
    Line(file, "\nFirmware Version : %02d.%02d.%02d.%02d\n", firmware[3], firmware[2], firmware[1], firmware[0]);
  } else {
    DumpText(file, "\nFirmware Version : N/A\n");
  }
  uint32_t version = 0;
  if (GetFlashBiosVersion(vx, &version, kImageTypeBiosRegion, option_rom::kCodeTypeLegacy) == 1 && version != kNoRomVersion) {
    Line(file, "Legacy BIOS Version : %02d.%02d.%02d.%02d\n", version >> 24, (version >> 16) & 0xFF,
         (version >> 8) & 0xFF, version & 0xFF);
  } else {
    DumpText(file, "Legacy BIOS Version : N/A\n");
  }
  version = 0;
  if (GetFlashBiosVersion(vx, &version, kImageTypeBiosRegion, option_rom::kCodeTypeUefi) == 1 && version != kNoRomVersion) {
    Line(file, "UEFI BSD Version : %02d.%02d.%02d.%02d\n", (version >> 13) & 0x7, (version >> 8) & 0x1F,
         (version >> 4) & 0xF, version & 0xF);
  } else {
    DumpText(file, "UEFI BSD Version : N/A\n");
  }
}

// The facts, the PORT FACTS reply and the configuration pages. What could
// not be read is noted in its place and the rest is written all the same:
// the pages do not depend on either reply. Without the capabilities of the
// IOC FACTS it is not known whether the controller has the RAID families.
void DumpFacts(const DumpSink& sink, uint32_t vx, const CardInfo& info) {
  if (FactsHeld(info) != 0) {
    DumpHexBlock(sink.file, info.iocFacts, FactsHeld(info), "IOCFactsReply");
  } else {
    NoteLeftOut(sink, "IOCFactsReply");
  }
  LibHandle adapter = vx;
  uint8_t reply[port_facts_reply::kSize] = {};
  uint32_t size = sizeof reply;
  IocStatusInfo status{};
  if (QmxGetPortFacts(&adapter, kFirstPort, reply, &size, &status) == kLibOk && PortFactsHeld(reply, size)) {
    DumpHexBlock(sink.file, reply, port_facts_reply::kSize, "PortFactsReply");
  } else {
    NoteLeftOut(sink, "PortFactsReply");
  }
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  PageDumpTarget target{sink.file, vx, &iocStatus, &iocLogInfo, sink.leftOut};
  IntegratedRaid raid = IntegratedRaid::kNotRead;
  if (FactsHold(info, ioc_facts_reply::kIocCapabilities, 4)) {
    uint32_t capabilities = GetLe32(info.iocFacts, ioc_facts_reply::kIocCapabilities);
    raid = (capabilities & ioc_facts_reply::kCapabilityIntegratedRaid) != 0 ? IntegratedRaid::kYes : IntegratedRaid::kNo;
  }
  DumpAllConfigPages(target, raid);
}

// The module in each slot and its protocol. A slot whose module could not be
// looked up, or whose protocol could not be read, is not taken for an empty
// one: it is named in the file and on the console and left out.
struct SlotModule {
  uint32_t handle = kNoModuleHandle;
  uint32_t protocol = 0;
  bool unread = false;
};

void FindModules(uint32_t vx, SlotModule (&modules)[kCardModuleSlots]) {
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    SlotModule& module = modules[slot];
    uint32_t lookup = LibZKFindSSDHandle(vx, slot, &module.handle);
    if (lookup == kModuleNotThere) continue;
    module.unread = lookup != kModuleFound || GetDeviceProtocol(slot, &module.protocol) != 0;
    if (module.unread) ConsolePrint("\n%s: The module in slot %u could not be read.\n", kUtilityTitle, slot);
  }
}

void DumpModules(const DumpSink& sink, uint32_t vx, const SlotModule (&modules)[kCardModuleSlots]) {
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    const SlotModule& module = modules[slot];
    if (module.unread) {
      char what[64] = {};
      FormatString(what, sizeof what, "the module in slot %u", slot);
      NoteLeftOut(sink, what);
      continue;
    }
    if (module.handle == kNoModuleHandle) continue;
    if (module.protocol == kProtocolSata) {
      DumpAtaIdentify(vx, module.handle, sink);
      DumpSataSmart(vx, module.handle, sink);
    } else if (module.protocol == kProtocolSas) {
      DumpSasModule(module.handle, sink);
    } else {
      ConsolePrint("Unknown Drive found: Protocol Type %d\n", module.protocol);
    }
  }
}

}  // namespace

uint32_t DumpAdapter(uint32_t adapterIndex, const char* fileName) {
  DumpFile file(fileName);
  if (!file.open()) {
    ConsolePrint("\n%s: Error opening a file. Name: %s.\n", kUtilityTitle, fileName);
    return 1;
  }
  // Card information that fails for its names (manufacturing page 0) still
  // holds the adapter and the facts, which are all the dump takes from it.
  CardInfo info{};
  uint32_t vx = 0;
  bool adapterRead = true;
  if (GetCardInfo(adapterIndex, &info) == 0 || info.iocFactsRead) {
    vx = info.adapterInfo.adapterHandle;
  } else {
    adapterRead = LibZKGetVXHandle(adapterIndex, &vx) == 0;
  }
  bool leftOut = false;
  DumpSink sink{file.handle(), &leftOut};

  SlotModule modules[kCardModuleSlots];
  FindModules(vx, modules);

  DumpVersions(file.handle(), vx, info);
  if (adapterRead) {
    DumpFacts(sink, vx, info);
  } else {
    NoteLeftOut(sink, "the controller's facts and pages: its information could not be read");
  }

  uint32_t count = 0;
  uint32_t status = LibZKCountSSDs(vx, &count);
  if (status != 0) {
    NoteLeftOut(sink, "the modules: they could not be counted");
    ConsolePrint("\n%s: The modules could not be counted: none is in %s.\n", kUtilityTitle, fileName);
    return status;
  }
  DumpModules(sink, vx, modules);
  // The sections above go on past a failed write, as they do past a failed
  // read; a dump that is not all in the file still fails.
  if (!file.WrittenWhole()) {
    ConsolePrint("\n%s: Error writing a file. Name: %s.\n", kUtilityTitle, fileName);
    return 1;
  }
  if (leftOut) {
    ConsolePrint("\n%s: Some data could not be read: %s notes each part left out.\n", kUtilityTitle, fileName);
    return 1;
  }
  return 0;
}
