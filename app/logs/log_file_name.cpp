/*
 * Builds the names of the per-module log files: the two-argument `BuildLogFileName` looks up the
 * slot's protocol and reads the board through a fresh `SlotNamer`, then hands over to the full
 * overload. That overload appends the parts in a fixed order: prefix, slot, cage, location, module
 * identifier, date, ".bin". It then strips blanks and copies the result out only if it fits whole.
 * Every failure goes through `Refuse`, so the caller's buffer is either a complete name or empty.
 * `JoinLogPath` then places a name in a directory.
 */
#include "app/logs/log_file_name.h"

#include <string>

#include "app/card/device_protocol.h"
#include "app/card/module_ata.h"
#include "app/card/module_scsi.h"
#include "app/card/slot_naming.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "os/port.h"

namespace {

// IDENTIFY DEVICE words 10 to 19: the serial number, two characters a word.
constexpr size_t kIdentifySerial = 20;
constexpr size_t kIdentifySerialSize = 20;
// IDENTIFY data is read as a `kIdentifySize` block, so the 20 serial bytes starting at byte 20
// (word 10) must lie inside it.
static_assert(kIdentifySerial + kIdentifySerialSize <= kIdentifySize);

void AppendFormatted(std::string* name, const char* format, uint32_t value) {
  char part[32] = {};
  FormatString(part, sizeof part, format, value);
  name->append(part);
}

// The diagnostic block gives the model type as at least two hex digits and the configuration id as
// eight. Model 3 with id 0x1A2B gives "_0300001a2b".
bool AppendConfigId(uint32_t vx, uint32_t ssd, std::string* name) {
  uint8_t diag[diag_info::kReadSize] = {};
  if (LibZKSSDGetDiagInfo(vx, ssd, diag, diag_info::kReadSize) != 0) return false;
  char part[32] = {};
  FormatString(part, sizeof part, "_%02x%08x", GetLe32(diag, diag_info::kModelType),
               GetLe32(diag, diag_info::kConfigId));
  name->append(part);
  return true;
}

bool AppendAtaSerial(uint32_t vx, uint32_t ssd, std::string* name) {
  uint8_t identify[kIdentifySize] = {};
  if (AtaIdentifyDevice(vx, ssd, identify) != 0) return false;
  uint8_t serial[kIdentifySerialSize] = {};
  // ATA strings hold each word's first character in its high byte, so the two bytes of each word
  // are swapped. Bytes 'B','A' at offset 20 become "AB". The loop runs i = 0, 2, …, 18 and so
  // covers all 20 bytes.
  for (size_t i = 0; i + 1 < kIdentifySerialSize; i += 2) {
    serial[i] = identify[kIdentifySerial + i + 1];
    serial[i + 1] = identify[kIdentifySerial + i];
  }
  name->push_back('_');
  AppendModuleText(name, serial, sizeof serial);
  return true;
}

bool AppendSasSerial(uint32_t ssd, std::string* name) {
  uint8_t serial[kSerialNumberSize] = {};
  if (ScsiSerialNumber(ssd, serial) != 0) return false;
  name->push_back('_');
  AppendModuleText(name, serial, sizeof serial);
  return true;
}

// `tm_mon` counts from 0 and `tm_year` from 1900, hence the +1 and +1900. The stamp is day, month,
// four-digit year, then hours, minutes and seconds.
bool AppendDate(const std::tm& when, std::string* name) {
  char part[48] = {};
  FormatString(part, sizeof part, "_%02d%02d%d_%02d%02d%02d", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900,
               when.tm_hour, when.tm_min, when.tm_sec);
  name->append(part);
  return true;
}

// The module's parts in their order; false as soon as a query fails.
bool AppendModuleParts(uint32_t vx, uint32_t ssd, uint32_t protocol, const LogNameOptions& options,
                       std::string* name) {
  // A SAS module is named by its unit serial number alone: the config-id and ATA-serial options
  // are not consulted for it. Any other protocol adds the config id first, then the ATA serial.
  if (protocol == kProtocolSas) return AppendSasSerial(ssd, name);
  if (options.configId != 0 && !AppendConfigId(vx, ssd, name)) return false;
  if (options.ataSerial != 0 && !AppendAtaSerial(vx, ssd, name)) return false;
  return true;
}

// Clears the whole output buffer so that a failed build never leaves a partial name behind.
uint32_t Refuse(char* name, size_t size) {
  if (name != nullptr && size > 0) MemSet(name, 0, size);
  return 1;
}

}  // namespace

void AppendModuleText(std::string* name, const uint8_t* text, size_t length) {
  constexpr uint8_t kFirstPrintable = 0x20;
  constexpr uint8_t kDelete = 0x7F;
  // Stops at the first NUL or after `length` bytes. Bytes above 0x7F pass through. "AB 1/2"
  // becomes "AB12".
  for (size_t i = 0; i < length && text[i] != 0; ++i) {
    const uint8_t c = text[i];
    if (c == ' ' || c == '\t' || c == '/' || c < kFirstPrintable || c == kDelete) continue;
    name->push_back(static_cast<char>(c));
  }
}

uint32_t BuildLogFileName(uint32_t vxHandle, uint32_t ssdHandle, const char* prefix, uint32_t slot,
                          const LogNameOptions& options, char* name, size_t size) {
  if (name == nullptr || size == 0) return 1;
  uint32_t protocol = 0;
  // A slot whose protocol cannot be read gets no name, because the protocol decides which
  // identifier is appended.
  if (GetDeviceProtocol(slot, &protocol) != 0) return Refuse(name, size);
  const SlotNamer names;
  return BuildLogFileName(vxHandle, ssdHandle, prefix, slot, protocol, names, options, name, size);
}

uint32_t BuildLogFileName(uint32_t vxHandle, uint32_t ssdHandle, const char* prefix, uint32_t slot,
                          uint32_t protocol, const SlotNamer& names, const LogNameOptions& options, char* name,
                          size_t size) {
  if (name == nullptr || size == 0) return 1;
  if (prefix == nullptr) return Refuse(name, size);
  // Cage and location are only asked of a board that `names` managed to read. Otherwise the build
  // fails rather than name the file by a value it does not have.
  if ((options.cage != 0 || options.location != 0) && !names.Known()) return Refuse(name, size);
  os::Port& port = os::ActivePort();
  std::tm when{};
  // The clock is read for every name, but its failure only refuses the name when the date part is
  // asked for.
  bool clock = port.LocalTime(port.Time(), &when);

  std::string text = prefix;
  auto place = static_cast<uint16_t>(slot);
  // The slot is two decimal digits at least: slot 3 gives "_slot03".
  if (options.slot != 0) AppendFormatted(&text, "_slot%02d", slot);
  if (options.cage != 0) AppendFormatted(&text, "_cage%02d", names.Cage(place));
  if (options.location != 0) {
    text.push_back('_');
    text.append(names.Location(place));
  }
  if (!AppendModuleParts(vxHandle, ssdHandle, protocol, options, &text)) return Refuse(name, size);
  if (options.date != 0 && (!clock || !AppendDate(when, &text))) return Refuse(name, size);
  text.append(".bin");

  // Stripping only removes characters, so a buffer one byte longer than the text always has room.
  // The stripper's return value becomes the new length.
  std::string stripped(text.size() + 1, '\0');
  stripped.resize(StripBlanks(text.c_str(), stripped.data()));
  // The terminator must fit too: a 512-byte buffer takes at most 511 characters. Longer names are
  // refused, never cut.
  if (stripped.size() + 1 > size) return Refuse(name, size);
  MemCopy(name, stripped.c_str(), stripped.size() + 1);
  return 0;
}

bool JoinLogPath(const char* directory, const char* name, char* path, size_t size) {
  if (path == nullptr || size == 0) return false;
  std::string joined;
  // A null or empty directory yields the name alone. Otherwise a '/' is always inserted between
  // the two parts.
  if (directory != nullptr && directory[0] != '\0') {
    joined = directory;
    joined.push_back('/');
  }
  joined.append(name != nullptr ? name : "");
  if (joined.size() + 1 > size) {
    MemSet(path, 0, size);
    return false;
  }
  MemCopy(path, joined.c_str(), joined.size() + 1);
  return true;
}

void PrintSlotNotRead(const SlotNamer& names, uint32_t slot) {
  auto place = static_cast<uint16_t>(slot);
  uint32_t cage = names.Cage(place);
  // A cage of 0 is taken as no cage, so only the slot number is printed. Otherwise the cage is
  // printed in hex with the location text.
  if (cage == 0) {
    ConsolePrint("Failed reading the component in SSD slot %u\n", slot);
  } else {
    ConsolePrint("Failed reading the component in SSD slot %u (Cage = %02x Location = %s)\n", slot, cage,
                 names.Location(place));
  }
}
