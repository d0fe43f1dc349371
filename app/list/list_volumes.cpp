// The volume section of -list: each RAID volume of the card, its state,
// size and members.
#include <cstdint>

#include "app/card/config_page_layouts.h"
#include "app/card/whole_page.h"
#include "app/shell/console.h"
#include "app/shell/json_writer.h"
#include "app/list/list_layouts.h"
#include "app/list/list_sections.h"
#include "app/list/list_texts.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/pages/raid_volume_pages.h"
#include "ctl/frames/config_frame.h"
#include "ctl/pages/manufacturing_pages.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

namespace {

constexpr uint32_t kRaidTypeRaid0 = 0;
// Blocks of 512 bytes in a MiB.
constexpr uint32_t kBlocksPerMbShift = 11;

// One volume's data as both printers use it. The block size, block count and capacity are only
// filled, and only printed, when `page0Read` is true.
struct VolumeSummary {
  uint16_t devHandle = 0;
  bool inactive = false;
  const char* state = "";
  const char* level = "";
  int64_t sizeMb = 0;
  bool page0Read = false;
  uint16_t blockSize = 0;
  int64_t blocks = 0;
  int64_t capacity = 0;
  uint32_t memberCount = 0;
  // This points into the `VolumeMemberTable` it was summarized from and is not a copy. It is valid
  // only until that table is cleared for the next volume, and only `memberCount` entries are read.
  const uint32_t* memberSlots = nullptr;
};

// The block size from the volume's RAID volume page 0; false when the page
// cannot be read or is too short for it.
bool ReadVolumeBlockSize(uint32_t vx, uint16_t devHandle, uint16_t* blockSize) {
  PageCopy page;
  PageId id{kPageTypeRaidVolume, 0, 0, kPageAddressForm1 | devHandle};
  // A page that was read but is too short for the two-byte block size counts as unreadable, so
  // `*blockSize` is only written on success.
  if (!ReadWholePage(vx, id, kReadCurrent, PageUse::kFields, &page).ok() ||
      !page.Holds(raid_volume_page0::kBlockSize, 2)) {
    return false;
  }
  *blockSize = GetLe16(page.data(), raid_volume_page0::kBlockSize);
  return true;
}

// A page-0 failure only blanks the three size fields; the volume is still listed.
VolumeSummary Summarize(uint32_t vx, const VolumeMemberTable& table) {
  const uint8_t* v = table.volume.bytes;
  VolumeSummary s;
  s.devHandle = GetLe16(v, volume_info::kDevHandle);
  s.inactive = GetLe32(v, volume_info::kVolumeInactive) != 0;
  s.state = VolumeStateText(GetLe32(v, volume_info::kVolumeState));
  s.level = GetLe32(v, volume_info::kRaidType) == kRaidTypeRaid0 ? "RAID0" : "Unknown";
  // The last LBA plus one is the block count. Shifting by 11 gives MiB: max LBA 2047999 gives
  // 2048000 blocks and 1000 MB, and with 512-byte blocks a capacity of 1048576000 bytes.
  uint64_t blocks = GetLe64(v, volume_info::kMaxLba) + 1;
  s.sizeMb = static_cast<int64_t>(blocks >> kBlocksPerMbShift);
  s.page0Read = ReadVolumeBlockSize(vx, s.devHandle, &s.blockSize);
  if (s.page0Read) {
    s.blocks = static_cast<int64_t>(blocks);
    s.capacity = static_cast<int64_t>(blocks * s.blockSize);
  }
  // The table holds one slot per module slot of the card at most.
  uint32_t members = Get8(v, volume_info::kMemberCount);
  // Clamping keeps both printers from reading past the table's last slot.
  s.memberCount = members < kCardModuleSlots ? members : kCardModuleSlots;
  s.memberSlots = table.memberSlot;
  return s;
}

void PrintVolumeText(const VolumeSummary& s) {
  ConsolePrint("  Volume ID                               : %d\n", s.devHandle);
  ConsolePrint("  Status of Volume                        : %s%s\n", s.inactive ? "Inactive, " : "", s.state);
  ConsolePrint("  RAID level                              : %s\n", s.level);
  ConsolePrint("  Size (in MB)                            : %lld\n", static_cast<long long>(s.sizeMb));
  if (s.page0Read) {
    ConsolePrint("  Block Size                              : %d\n", s.blockSize);
    ConsolePrint("  Number of Blocks                        : %lld\n", static_cast<long long>(s.blocks));
    ConsolePrint("  Capacity (in bytes)                     : %lld\n", static_cast<long long>(s.capacity));
  } else {
    // The sizes come from a page that could not be read: say so.
    ConsolePrint("  Block Size                              : N/A\n");
    ConsolePrint("  Number of Blocks                        : N/A\n");
    ConsolePrint("  Capacity (in bytes)                     : N/A\n");
  }
  // Each member line begins with its own newline, so the closing "\n\n" ends the last line and
  // adds a blank line. A volume with no members prints only the heading.
  ConsolePrint("  Physical SSDs                     ");
  for (uint32_t i = 0; i < s.memberCount; ++i) {
    ConsolePrint("\n  Physical SSD [%d] SSD Slot#              : %d", static_cast<int>(i),
                 static_cast<int>(s.memberSlots[i]));
  }
  ConsolePrint("\n\n");
}

// Produces the same fields as the text layout, as one "volume" object in the command's document.
// Here the inactive prefix has no space, and unread sizes are the string "NA".
void PrintVolumeJson(JsonWriter* json, VolumeSummary s) {
  char status[48];
  FormatString(status, sizeof status, "%s%s", s.inactive ? "Inactive," : "", s.state);
  json->BeginObject("volume");
  json->QuotedUnsigned("volumeID", s.devHandle);
  json->String("status", status);
  json->String("level", s.level);
  json->Signed("sizeMB", s.sizeMb);
  if (s.page0Read) {
    json->QuotedUnsigned("blkSize", s.blockSize);
    json->QuotedUnsigned("numBlocks", static_cast<uint64_t>(s.blocks));
    json->QuotedUnsigned("capacity", static_cast<uint64_t>(s.capacity));
  } else {
    json->String("blkSize", "NA");
    json->String("numBlocks", "NA");
    json->String("capacity", "NA");
  }
  json->BeginArray("diskSlot");
  for (uint32_t i = 0; i < s.memberCount; ++i) json->Unsigned(nullptr, s.memberSlots[i]);
  json->EndArray();
  json->EndObject();
}

}  // namespace

int PrintVolumeInfo(JsonWriter* json) {
  bool text = json == nullptr;
  // The heading is printed before any read, so it appears even when the section fails at once.
  if (text) ConsolePrint("%sVolume Information\n%s", kListRule, kListRule);
  uint32_t vx = 0;
  if (LibZKGetVXHandle(SelectedController - 1, &vx) != 0) {
    ConsoleDiagnostic("\n%s: Failed getting controller information.\n", kUtilityTitle);
    return text ? 1 : kListJsonCardFailed;
  }
  LibHandle adapter = vx;
  uint32_t count = 0;
  // A failed count ends the section before any volume is listed.
  if (QmxCountVolumes(&adapter, &count) != kLibOk) {
    ConsoleDiagnostic("%s: Corvexium is not in a proper state.\n", kUtilityTitle);
    return text ? 1 : kListJsonVolumeCountFailed;
  }
  int result = 0;
  int code = 0;
  VolumeMemberTable table;
  for (uint32_t index = 0; index < count; ++index) {
    // The table is zeroed for every index so that nothing of the previous volume survives a short
    // or failed read.
    MemSet(&table, 0, sizeof table);
    uint32_t read = GetVolumeMemberTable(vx, index, &table);
    if (read != 0) {
      // An unreadable volume is left out and the listing goes on, but it
      // says so: the section is not the card's whole volume information.
      ConsoleDiagnostic("\n%s: Failed getting volume information.\n", kUtilityTitle);
      // Neither result is reset by a later readable volume. With several unreadable volumes, text
      // returns the last one's status and JSON returns 18 once.
      result = static_cast<int>(read);
      code = kListJsonVolumeUnreadable;
      continue;
    }
    VolumeSummary s = Summarize(vx, table);
    if (text) {
      PrintVolumeText(s);
    } else {
      PrintVolumeJson(json, s);
    }
  }
  return text ? result : code;
}
