/*
 * Wraps the library's configuration-page reads and writes so each answers 1 or 0. A call succeeds
 * only when the library returns kLibOk and the controller's last reported IOCStatus is also 0.
 * Every entry point clears the caller's status outputs first and then fills them from the last
 * request status, so values from an earlier call are not left behind. SetCfgPage takes the page's
 * type, number and length from the page's own header, after PageClaimFits has checked that header
 * against the buffer.
 */
#include "app/card/config_page_wrappers.h"

#include "app/card/config_page_layouts.h"
#include "app/card/page_claim.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

namespace {

void ClearStatus(uint16_t* iocStatus, uint32_t* iocLogInfo) {
  if (iocStatus != nullptr) *iocStatus = 0;
  if (iocLogInfo != nullptr) *iocLogInfo = 0;
}

// Fills the outputs from the last request status and answers its IOCStatus.
uint32_t TakeStatus(uint16_t* iocStatus, uint32_t* iocLogInfo) {
  // Zero-initialised, so any field the library leaves unwritten reads as 0; the IOCStatus returned
  // below is used whether or not its valid bit is set.
  IocStatusInfo last{};
  QmxGetLastStatus(&last);
  if ((last.validBits & kIocStatusValid) != 0 && iocStatus != nullptr) {
    *iocStatus = static_cast<uint16_t>(last.iocStatus);
  }
  if ((last.validBits & kIocLogInfoValid) != 0 && iocLogInfo != nullptr) *iocLogInfo = last.iocLogInfo;
  return last.iocStatus;
}

}  // namespace

uint32_t GetCfgPage(uint32_t adapter, uint8_t pageType, uint8_t pageNumber, uint8_t extType, uint32_t size,
                    uint8_t action, void* buffer, uint32_t pageAddress, uint16_t* iocStatus,
                    uint32_t* iocLogInfo, uint32_t* pageSize) {
  ClearStatus(iocStatus, iocLogInfo);
  if (pageSize != nullptr) *pageSize = 0;
  uint32_t readKind = 0;
  switch (action) {
    case kConfigActionReadCurrent: readKind = kReadCurrent; break;
    case kConfigActionReadDefault: readKind = kReadDefault; break;
    case kConfigActionReadNvram: readKind = kReadNvram; break;
    // An unknown action sends no request and leaves the outputs cleared.
    default: return 0;
  }
  LibHandle handle = adapter;
  uint32_t got = size;
  LibStatus status = ReadConfigPage(&handle, pageAddress, pageType, pageNumber, extType, readKind, buffer, &got);
  uint32_t controllerStatus = TakeStatus(iocStatus, iocLogInfo);
  if (status != kLibOk || controllerStatus != 0) return 0;
  // The clamp reports only what the buffer holds: a 64-byte page read into 128 bytes gives 64, and
  // a 200-byte page read into 128 bytes gives 128.
  if (pageSize != nullptr) *pageSize = got < size ? got : size;
  return 1;
}

uint32_t SetCfgPage(uint32_t adapter, uint8_t action, uint32_t pageAddress, const void* page, uint32_t held,
                    uint16_t* iocStatus, uint32_t* iocLogInfo) {
  ClearStatus(iocStatus, iocLogInfo);
  uint32_t writeKind = 0;
  switch (action) {
    case kConfigActionWriteCurrent: writeKind = kWriteCurrent; break;
    case kConfigActionWriteNvram: writeKind = kWriteNvram; break;
    default: return 0;
  }
  // The write sends what the page's header announces: never more than the
  // buffer holds.
  const auto* bytes = static_cast<const uint8_t*>(page);
  if (!PageClaimFits(bytes, held)) return 0;
  uint8_t type = Get8(bytes, page_header::kType);
  uint8_t number = Get8(bytes, page_header::kNumber);
  // Only extended pages carry an extended type in the header; other pages send 0.
  uint8_t extType = type == kPageTypeExtended ? Get8(bytes, page_header::kExtType) : 0;
  uint32_t length = PageClaimedBytes(bytes, held);
  LibHandle handle = adapter;
  LibStatus status = WriteConfigPage(&handle, pageAddress, type, number, extType, writeKind, page, &length);
  uint32_t controllerStatus = TakeStatus(iocStatus, iocLogInfo);
  return status == kLibOk && controllerStatus == 0 ? 1 : 0;
}

uint32_t WriteMfgPage(uint32_t adapter, const void* page, uint32_t held, uint16_t* iocStatus,
                      uint32_t* iocLogInfo) {
  return SetCfgPage(adapter, kConfigActionWriteNvram, 0, page, held, iocStatus, iocLogInfo);
}

uint32_t GetCfgPageHeader(uint32_t adapter, uint8_t pageType, uint8_t pageNumber, uint8_t extType,
                          uint32_t pageAddress, uint16_t* length, uint16_t* iocStatus, uint32_t* iocLogInfo) {
  ClearStatus(iocStatus, iocLogInfo);
  LibHandle handle = adapter;
  uint32_t size = 0;
  // kReadSizeOnly with a null buffer asks only for the page's size, which comes back in size.
  LibStatus status =
      ReadConfigPage(&handle, pageAddress, pageType, pageNumber, extType, kReadSizeOnly, nullptr, &size);
  uint32_t controllerStatus = TakeStatus(iocStatus, iocLogInfo);
  if (status != kLibOk || controllerStatus != 0) return 0;
  if (length != nullptr) *length = static_cast<uint16_t>(size);
  return 1;
}
