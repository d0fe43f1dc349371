// SCSI data the targets return: INQUIRY, the vital product data pages, READ
// CAPACITY (10) and (16); and what they take: the CDB fields and parameter
// lists of WRITE BUFFER and FORMAT UNIT. SCSI data is big-endian.
#pragma once

#include <cstdint>

namespace emu::scsi {

enum Opcode : uint8_t {
  kTestUnitReady = 0x00,
  kRequestSense = 0x03,
  kFormatUnit = 0x04,
  kInquiry = 0x12,
  kReadCapacity10 = 0x25,
  kWriteBuffer = 0x3B,
  kReadBuffer = 0x3C,
  kLogSense = 0x4D,
  kModeSelect10 = 0x55,
  kModeSense10 = 0x5A,
  kServiceActionIn16 = 0x9E,
};
inline constexpr uint8_t kReadCapacity16Action = 0x10;  // service action, CDB byte 1 low 5 bits

namespace inquiry {
inline constexpr uint32_t kEvpd = 1;          // CDB byte 1 bit 0
inline constexpr uint32_t kPageCode = 2;      // CDB
inline constexpr uint32_t kAllocation = 3;    // CDB, u16
inline constexpr uint32_t kStandardBytes = 96;
inline constexpr uint32_t kPeripheral = 0;
inline constexpr uint32_t kVersion = 2;
inline constexpr uint32_t kResponseFormat = 3;
inline constexpr uint32_t kAdditionalLength = 4;
inline constexpr uint32_t kFlags7 = 7;        // 0x02 command queueing
inline constexpr uint32_t kVendor = 8;
inline constexpr uint32_t kProduct = 16;
inline constexpr uint32_t kRevision = 32;
inline constexpr uint32_t kVendorSerial = 36; // 20 characters: the module's serial number
inline constexpr uint32_t kVendorSerialBytes = 20;
inline constexpr uint32_t kVendorFlags = 57;  // bit 0 clear: the module has ATA security
inline constexpr uint8_t kNoLun = 0x7F;       // peripheral qualifier 3, type 0x1F
}  // namespace inquiry

namespace vpd {
inline constexpr uint32_t kPageCode = 1;
inline constexpr uint32_t kPageLength = 2;   // u16
inline constexpr uint32_t kData = 4;
inline constexpr uint8_t kSupportedPages = 0x00;
inline constexpr uint8_t kUnitSerial = 0x80;
inline constexpr uint8_t kDeviceId = 0x83;
inline constexpr uint8_t kBlockCharacteristics = 0xB1;
// designation descriptors of page 0x83
inline constexpr uint32_t kDescCodeSet = 0;   // low 4 bits: 1 binary, 2 ASCII
inline constexpr uint32_t kDescType = 1;      // bits 4-5 association, 0-3 designator type
inline constexpr uint32_t kDescLength = 3;
inline constexpr uint32_t kDescHeaderBytes = 4;
inline constexpr uint8_t kTypeT10Vendor = 1;
inline constexpr uint8_t kTypeNaa = 3;
// page 0xB1
inline constexpr uint32_t kRotationRate = 4;  // u16: 1 non-rotating
inline constexpr uint32_t kFormFactor = 7;    // low 4 bits
inline constexpr uint32_t kB1Length = 0x3C;
}  // namespace vpd

namespace capacity {
inline constexpr uint32_t k10Bytes = 8;       // last LBA u32, block length u32
inline constexpr uint32_t k16Bytes = 32;      // last LBA u64, block length u32
inline constexpr uint32_t k16Allocation = 10; // CDB, u32
}  // namespace capacity

// LOG SENSE: CDB byte 2 page control (bits 6-7) and page code, byte 3 the
// subpage, bytes 7-8 the allocation length. A page: code at 0, subpage at
// 1, the length of what follows (u16) at 2.
namespace log_sense {
inline constexpr uint32_t kPageControl = 2;
inline constexpr uint32_t kSubpage = 3;
inline constexpr uint32_t kAllocation = 7;   // u16
inline constexpr uint8_t kPageCodeMask = 0x3F;
inline constexpr uint32_t kPageLength = 2;   // u16
inline constexpr uint32_t kHeaderBytes = 4;
}  // namespace log_sense

namespace sense {
inline constexpr uint32_t kFixedBytes = 18;
inline constexpr uint32_t kDescriptorBytes = 8;
inline constexpr uint8_t kFixed = 0x70;
inline constexpr uint8_t kDescriptor = 0x72;
}  // namespace sense

// WRITE BUFFER (10-byte CDB): mode in byte 1 bits 0-4, buffer ID at 2,
// buffer offset (24 bits) at 3, parameter list length (24 bits) at 6.
namespace write_buffer {
inline constexpr uint32_t kMode = 1;
inline constexpr uint8_t kModeMask = 0x1F;
inline constexpr uint32_t kBufferId = 2;
inline constexpr uint32_t kOffset = 3;
inline constexpr uint32_t kLength = 6;
inline constexpr uint8_t kDownloadAndSave = 0x05;  // download microcode and save
}  // namespace write_buffer

// READ BUFFER (10-byte CDB): mode in byte 1 bits 0-4, buffer ID at 2,
// buffer offset (24 bits) at 3, allocation length (24 bits) at 6. In the
// error history mode (0x1C) buffer IDs 0x00 and 0x01 read the directory
// (0x01 takes a new snapshot), 0x10-0xEF a vendor's history buffer, 0xFE
// and 0xFF clear the I_T nexus (0xFF also releases the snapshot) and move
// no data. The directory: the T10 vendor at 0, the directory length (u16)
// at 30, then 8-byte entries: buffer ID at +0, format at +1, the most the
// buffer holds (u32) at +4.
namespace read_buffer {
inline constexpr uint32_t kMode = 1;
inline constexpr uint8_t kModeMask = 0x1F;
inline constexpr uint8_t kErrorHistory = 0x1C;
inline constexpr uint32_t kBufferId = 2;
inline constexpr uint32_t kOffset = 3;
inline constexpr uint32_t kAllocation = 6;
inline constexpr uint8_t kDirectory = 0x00;
inline constexpr uint8_t kDirectorySnapshot = 0x01;
inline constexpr uint8_t kFirstVendorBuffer = 0x10;
inline constexpr uint8_t kLastVendorBuffer = 0xEF;
inline constexpr uint8_t kClearNexus = 0xFE;
inline constexpr uint8_t kReleaseSnapshot = 0xFF;
inline constexpr uint32_t kVendor = 0;
inline constexpr uint32_t kDirectoryLength = 30;  // u16
inline constexpr uint32_t kHeaderBytes = 32;
inline constexpr uint32_t kEntryBytes = 8;
inline constexpr uint32_t kEntryId = 0;
inline constexpr uint32_t kEntryFormat = 1;
inline constexpr uint32_t kEntryLength = 4;       // u32
}  // namespace read_buffer

// FORMAT UNIT (6-byte CDB): byte 1 FMTDATA (a parameter list follows as
// data-out) and LONGLIST (its header is 8 bytes, else 4). The header: flags
// at 1, the defect list length after it (u16 at 2, or u32 at 4).
namespace format_unit {
inline constexpr uint32_t kFlags = 1;
inline constexpr uint8_t kFmtData = 0x10;
inline constexpr uint8_t kLongList = 0x20;
inline constexpr uint32_t kShortHeaderBytes = 4;
inline constexpr uint32_t kLongHeaderBytes = 8;
inline constexpr uint32_t kShortDefectLength = 2;  // u16
inline constexpr uint32_t kLongDefectLength = 4;   // u32
}  // namespace format_unit

// MODE SENSE (10) and MODE SELECT (10). CDB byte 1: DBD 0x08 (SENSE: no
// block descriptor), PF 0x10 and SP 0x01 (SELECT: page format, save);
// byte 2 page control (bits 6-7) and page code (SENSE); byte 3 subpage;
// bytes 7-8 the allocation or parameter list length. The data: an 8-byte
// header (mode data length u16 at 0, reserved in a SELECT; LONGLBA bit 0 of
// byte 4; block descriptor length u16 at 6), a short block descriptor
// (number of blocks u32 at 0, block length 24 bits at 5), then the pages
// (PS bit 7 and page code in byte 0, the length of what follows in byte 1).
namespace mode {
inline constexpr uint32_t kCdbFlags = 1;
inline constexpr uint8_t kDisableBlockDescriptors = 0x08;
inline constexpr uint8_t kPageFormat = 0x10;
inline constexpr uint32_t kPageControl = 2;
inline constexpr uint8_t kPageCodeMask = 0x3F;
inline constexpr uint32_t kPageControlShift = 6;
inline constexpr uint8_t kChangeableValues = 1;
inline constexpr uint32_t kSubpage = 3;
inline constexpr uint32_t kLength = 7;             // u16
inline constexpr uint32_t kHeaderBytes = 8;
inline constexpr uint32_t kDataLength = 0;         // u16
inline constexpr uint32_t kLongLba = 4;            // bit 0
inline constexpr uint32_t kDescriptorLength = 6;   // u16
inline constexpr uint32_t kDescriptorBytes = 8;
inline constexpr uint32_t kBlocks = 0;             // u32, in the descriptor
inline constexpr uint32_t kBlockLength = 5;        // 24 bits, in the descriptor
inline constexpr uint8_t kPageSaveable = 0x80;     // PS: reported by SENSE, must be 0 in SELECT
inline constexpr uint8_t kErrorRecoveryPage = 0x01;
inline constexpr uint8_t kErrorRecoveryLength = 0x0A;
inline constexpr uint8_t kAllPages = 0x3F;
inline constexpr uint8_t kRecoveryFlags = 0xC0;    // AWRE, ARRE
inline constexpr uint8_t kReadRetries = 8;
}  // namespace mode

}  // namespace emu::scsi
