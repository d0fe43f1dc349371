/*
 * Builds SCSI passthrough requests for the commands that identify a device or physical disk, and
 * turns their big-endian answers into little-endian fields of a device part. Every command goes
 * through IdentificationCommand, so a non-zero SCSI status fails the call just as a transport
 * error does. Reading and storing are separate steps: the Read functions fill DiskCapacity or
 * BlockCharacteristics, and the Store functions then copy those values into the part at the
 * device_part offsets.
 */
#include "ctl/devices/scsi_identify.h"

#include <algorithm>
#include <cstring>

#include "ctl/base/byte_order.h"
#include "ctl/devices/device_info.h"
#include "ctl/devices/device_senders.h"
#include "ctl/frames/scsi_commands.h"
#include "ctl/devices/scsi_io.h"

namespace {

// The request is value-initialized, so every CDB byte the caller leaves unset is zero. The data
// buffer is passed by address and must hold length bytes.
ScsiPassthroughRequest DataInCommand(uint8_t cdbLength, uint8_t* buffer, uint32_t length) {
  ScsiPassthroughRequest request{};
  request.size = kScsiPassthroughSize;
  request.cdbLength = cdbLength;
  request.direction = kScsiDataIn;
  request.dataLength = length;
  request.dataBuffer = AddressOf(buffer);
  return request;
}

// The EVPD bit together with a page code asks for that VPD page instead of the standard INQUIRY
// data.
LibStatus InquiryVpd(LibContext* context, const LibHandle* object, uint8_t pageCode, uint8_t* data) {
  ScsiPassthroughRequest request = DataInCommand(6, data, scsi_cdb::kInquiryLength);
  request.cdb[0] = scsi_cdb::kInquiry;
  request.cdb[1] = scsi_cdb::kInquiryEvpd;
  request.cdb[scsi_cdb::kInquiryPageCode] = pageCode;
  request.cdb[scsi_cdb::kInquiryAllocation] = scsi_cdb::kInquiryLength;
  return IdentificationCommand(context, object, &request);
}

}  // namespace

LibStatus IdentificationCommand(LibContext* context, const LibHandle* object, ScsiPassthroughRequest* request) {
  LibStatus status = ScsiCommandRetry(context, object, request);
  // A transport failure keeps its own status. Only a command that completed with a non-zero SCSI
  // status becomes kLibFailure.
  if (status == kLibOk && request->scsiStatus != 0) status = kLibFailure;
  return status;
}

LibStatus InquiryStandard(LibContext* context, const LibHandle* object, uint8_t* data) {
  ScsiPassthroughRequest request = DataInCommand(6, data, scsi_cdb::kInquiryLength);
  request.cdb[0] = scsi_cdb::kInquiry;
  request.cdb[scsi_cdb::kInquiryAllocation] = scsi_cdb::kInquiryLength;
  return IdentificationCommand(context, object, &request);
}

LibStatus ReadDiskCapacity(LibContext* context, const LibHandle* object, DiskCapacity* capacity) {
  uint8_t short_answer[scsi_cdb::kReadCapacity10Length] = {};
  ScsiPassthroughRequest request = DataInCommand(10, short_answer, sizeof(short_answer));
  request.cdb[0] = scsi_cdb::kReadCapacity10;
  LibStatus status = IdentificationCommand(context, object, &request);
  if (status != kLibOk) return status;
  uint32_t lastLba = GetBe32(short_answer, read_capacity10::kLastLba);
  // The too-large marker means the device cannot report its last LBA in 32 bits, so READ CAPACITY
  // (16) is asked instead of storing the marker.
  if (lastLba != read_capacity10::kLbaTooLarge) {
    capacity->lastLba = lastLba;
    capacity->blockLength = GetBe32(short_answer, read_capacity10::kBlockLength);
    return kLibOk;
  }
  uint8_t long_answer[scsi_cdb::kReadCapacity16Length] = {};
  request = DataInCommand(16, long_answer, sizeof(long_answer));
  request.cdb[0] = scsi_cdb::kServiceActionIn16;
  request.cdb[1] = scsi_cdb::kReadCapacity16Action;
  request.cdb[scsi_cdb::kReadCapacity16Allocation] = scsi_cdb::kReadCapacity16Length;
  status = IdentificationCommand(context, object, &request);
  if (status != kLibOk) return status;
  // capacity is written only after a command succeeds. On any failure it keeps the caller's
  // values.
  capacity->lastLba = GetBe64(long_answer, read_capacity16::kLastLba);
  capacity->blockLength = GetBe32(long_answer, read_capacity16::kBlockLength);
  return kLibOk;
}

LibStatus ReadBlockCharacteristics(LibContext* context, const LibHandle* object, BlockCharacteristics* out) {
  uint8_t list[scsi_cdb::kInquiryLength] = {};
  LibStatus status = InquiryVpd(context, object, vpd_page::kSupportedPages, list);
  if (status != kLibOk) return status;
  // The page length is the device's word: the list ends with the buffer.
  size_t end = std::min<size_t>(vpd_page::kBody + list[vpd_page::kPageLength + 1], sizeof(list));
  bool listed = std::find(list + vpd_page::kBody, list + end, vpd_page::kBlockCharacteristics) != list + end;
  // A device that does not list the page is no failure: out is left untouched and kLibOk is
  // returned.
  if (!listed) return kLibOk;
  uint8_t page[scsi_cdb::kInquiryLength] = {};
  status = InquiryVpd(context, object, vpd_page::kBlockCharacteristics, page);
  if (status != kLibOk) return status;
  out->present = true;
  out->rotationRate = GetBe16(page, vpd_page::kRotationRate);
  // Only the low four bits of this byte are kept as the form factor.
  out->formFactor = page[vpd_page::kFormFactor] & 0x0F;
  return kLibOk;
}

void StoreCapacity(uint8_t* part, const DiskCapacity& capacity) {
  PutLe64(part, device_part::kLastLba, capacity.lastLba);
  PutLe32(part, device_part::kBlockLength, capacity.blockLength);
  // Bytes() is (lastLba + 1) * blockLength. For lastLba 999 and 512-byte blocks that gives 512000.
  PutLe64(part, device_part::kCapacity, capacity.Bytes());
}

void StoreBlockCharacteristics(uint8_t* part, const BlockCharacteristics& c) {
  if (!c.present) return;
  PutLe16(part, device_part::kRotationRate, c.rotationRate);
  // The non-rotating word is only ever set to 1 here. For other rates the part keeps whatever that
  // word already held.
  if (c.rotationRate == vpd_page::kNonRotating) PutLe32(part, device_part::kNonRotating, 1);
  Put8(part, device_part::kFormFactor, c.formFactor);
}

void StoreIdentifier(uint8_t* part, const uint8_t* identifier, uint32_t length, uint8_t codeSet) {
  // A longer identifier is cut to kIdentifierSize bytes, and the cut length is the one stored.
  uint32_t kept = std::min<uint32_t>(length, device_part::kIdentifierSize);
  std::memcpy(part + device_part::kIdentifier, identifier, kept);
  PutLe32(part, device_part::kIdentifierLength, kept);
  Put8(part, device_part::kIdentifierType, codeSet);
}

LibStatus ReadAndStoreIdentifier(LibContext* context, const LibHandle* object, uint8_t* part) {
  ScsiPassthroughRequest scratch{};
  uint8_t* identifier = nullptr;
  uint32_t length = 0;
  uint8_t codeSet = 0;
  LibStatus status = ReadDeviceIdVpd(context, object, &scratch, &identifier, &length, &codeSet);
  // A zero length stores nothing and still counts as success when the INQUIRY succeeded.
  if (status == kLibOk && length != 0) StoreIdentifier(part, identifier, length, codeSet);
  // The buffer handed back by ReadDeviceIdVpd is freed on every path, after the store has copied
  // from it.
  QmxFree(context, identifier);
  return status;
}
