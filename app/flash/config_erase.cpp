/*
 * Erases the controller's persistent configuration region with a toolbox clean request, then
 * downloads new firmware and resets the controller, keeping manufacturing pages 0 and 1 across the
 * erase. ToolboxClean builds and issues the raw request, and EraseConfigRegion turns its three
 * status sources into a single pass or fail. EraseConfigAndFlash runs the whole order: read both
 * pages, erase, flash, write the pages back, then print a last line for a failed run. Unless the
 * restore is skipped, nothing is erased until both pages have been read.
 */
#include "app/flash/config_erase.h"

#include "app/card/config_page_layouts.h"
#include "app/card/whole_page.h"
#include "app/flash/kept_pages.h"
#include "app/images/image_download.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "ctl/frames/config_frame.h"
#include "ctl/frames/message_reply.h"
#include "ctl/frames/toolbox_frames.h"

namespace {

// The clean rewrites a whole flash region: it may take minutes.
constexpr uint32_t kToolboxCleanTimeout = 270;
// ToolboxClean copies its whole answer into the caller's reply, which callers size by
// kToolboxCleanReplySize, so the two sizes must agree.
static_assert(toolbox_clean_reply::kSize == kToolboxCleanReplySize);

}  // namespace

LibStatus ToolboxClean(uint32_t adapter, uint32_t flags, uint8_t* reply, IocStatusInfo* status) {
  uint8_t frame[toolbox_clean_frame::kRequestLength] = {};
  uint8_t answer[toolbox_clean_reply::kSize] = {};
  Put8(frame, toolbox_clean_frame::kTool, kToolClean);
  Put8(frame, toolbox_clean_frame::kFunction, kFunctionToolbox);
  PutLe32(frame, toolbox_clean_frame::kFlags, flags);
  QmxRequestBlock block;
  MemSet(&block, 0, sizeof block);
  block.size = kRequestBlockSize;
  block.adapterHandle = adapter;
  block.magic = kRequestBlockMagic;
  block.requestLength = sizeof frame;
  block.requestFrame = AddressOf(frame);
  block.replyLength = sizeof answer;
  block.reply = AddressOf(answer);
  block.timeout = kToolboxCleanTimeout;
  LibStatus result = QmxIssueRequest(&block);
  // The answer is copied even when the request failed. Because it starts zeroed, a request that
  // wrote nothing hands back an IOC status and log info of 0.
  if (reply != nullptr) MemCopy(reply, answer, sizeof answer);
  if (status != nullptr) *status = block.status;
  return result;
}

uint32_t EraseConfigRegion(uint32_t adapter, uint32_t flags, uint16_t* iocStatus, uint32_t* iocLogInfo) {
  uint8_t reply[kToolboxCleanReplySize] = {};
  IocStatusInfo status{};
  LibStatus result = ToolboxClean(adapter, flags, reply, &status);
  uint16_t replyStatus = GetLe16(reply, message_reply::kIocStatus);
  if (iocStatus != nullptr) *iocStatus = replyStatus;
  if (iocLogInfo != nullptr) *iocLogInfo = GetLe32(reply, message_reply::kIocLogInfo);
  // The region counts as erased only when the library call, the request block's status and the
  // reply's IOC status under kIocStatusMask all report 0. The reply's status and log info are
  // handed out either way.
  bool erased = result == kLibOk && status.iocStatus == 0 && (replyStatus & kIocStatusMask) == 0;
  return erased ? 1 : 0;
}

uint32_t EraseConfigAndFlash(const uint8_t* image, uint32_t size, uint32_t skipRestore) {
  CardInfo card;
  MemSet(&card, 0, sizeof card);
  // Any nonzero answer from GetCardInfo ends the run with 1, the failure value, before anything is
  // read or erased.
  if (GetCardInfo(SelectedController - 1, &card) != 0) return 1;
  uint32_t adapter = card.adapterInfo.adapterHandle;

  // Both pages are read whole, by the rule a write-back needs, before
  // anything is erased.
  PageCopy page0;
  PageCopy page1;
  if (skipRestore == 0) {
    const PageId id0{kPageTypeManufacturing, manufacturing_page0::kNumber};
    PageRead read0 = ReadWholePage(adapter, id0, kReadNvram, PageUse::kKeep, &page0);
    if (read0.result == PageReadResult::kNoMemory) return 1;  // after "Insufficient memory."
    if (!read0.ok()) {
      ConsolePrint("\t\tManufacturing Page 0 read failed.\n\n");
      return 1;
    }
    ConsolePrint("\t\tManufacturing Page 0 read successfully.\n\n");
    const PageId id1{kPageTypeManufacturing, VpdPage::kNumber};
    // Page 1 is read with the no-memory message quiet, so a lack of memory for it shows only as
    // the read-failed line.
    if (!ReadWholePage(adapter, id1, kReadNvram, PageUse::kKeep, &page1, NoMemoryMessage::kQuiet).ok()) {
      ConsolePrint("\t\tManufacturing Page 1 read failed.\n\n");
      return 1;
    }
    ConsolePrint("\t\tManufacturing Page 1 read successfully.\n\n");
  }

  // What the run did, for its last word.
  enum class Step { kEraseRefused, kNotFlashed, kNotReset, kFlashed };
  Step step = Step::kFlashed;
  ConsolePrint("\t\tErasing Persistent Configuration Region...\n\n");
  if (EraseConfigRegion(adapter, kCleanPersistentConfig, nullptr, nullptr) == 0) {
    ConsolePrint("\t\tERROR: Erase Flash Operation Failed.\n\n");
    step = Step::kEraseRefused;
  } else {
    ConsolePrint("\t\tErase Flash Operation Successful.\n\n");
    ConsolePrint("\t\tBeginning Firmware Download...\n\n");
    FwDownload download = DownloadAndResetFw(adapter, image, size, nullptr, nullptr);
    // Any outcome but flashed-and-reset is a failure. Only kNotFlashed means the image is not in
    // flash; any other failure is taken as flashed but not reset.
    if (download != FwDownload::kFlashedAndReset) {
      ConsolePrint("\t\tFlash Firmware Image Failed!\n\n");
      step = download == FwDownload::kNotFlashed ? Step::kNotFlashed : Step::kNotReset;
    } else {
      ConsolePrint("\t\tFlash Firmware Image Successful.\n\n");
    }
  }
  // With the restore skipped, neither page was read, so the run ends here: 0 only when the
  // firmware was flashed and the controller reset.
  if (skipRestore != 0) return step == Step::kFlashed ? 0 : 1;

  // The pages go back whatever happened above: the erase may have run
  // even when its answer said otherwise. A page that cannot be put back is
  // shown as it was.
  const PageRestore back0 = RestoreKeptPage(adapter, manufacturing_page0::kNumber, page0);
  if (back0 == PageRestore::kRestored) {
    ConsolePrint("\t\tManufacturing page 0 restored successfully.\n\n");
  } else {
    if (back0 == PageRestore::kFailed) ConsolePrint("\t\tRestoring manufacturing page 0 failed.\n\n");
    ReportPageNotRestored(manufacturing_page0::kNumber, back0, page0);
  }
  const PageRestore back1 = RestoreKeptPage(adapter, VpdPage::kNumber, page1);
  if (back1 == PageRestore::kRestored) {
    ConsolePrint("\t\tManufacturing page 1 restored successfully.\n\n");
  } else {
    if (back1 == PageRestore::kFailed) ConsolePrint("\t\tRestoring Manufacturing page 1 failed.\n\n");
    ReportPageNotRestored(VpdPage::kNumber, back1, page1);
  }

  // A failed run's last word says why it failed, after the pages' lines.
  if (step == Step::kEraseRefused) {
    ConsolePrint("\t\tERROR: The erase of the persistent configuration region failed: no firmware was flashed.\n\n");
  } else if (step == Step::kNotFlashed) {
    ConsolePrint("\t\tERROR: The persistent configuration region was erased, but the firmware flash failed.\n\n");
  } else if (step == Step::kNotReset) {
    ConsolePrint("\t\tERROR: The new firmware is in flash, but the controller was not reset: it runs from the"
                 " controller's next reset (-reset).\n\n");
  } else if (back0 != PageRestore::kRestored && back1 == PageRestore::kRestored) {
    // This line appears only when page 0 alone failed to come back. A failure of page 1, or of
    // both pages, ends with the lines ReportPageNotRestored printed.
    ConsolePrint(back0 == PageRestore::kUnverified
                     ? "\t\tERROR: Manufacturing page 0 was written back but could not be verified.\n\n"
                     : "\t\tERROR: Manufacturing page 0 could not be restored.\n\n");
  }
  // A result of 0 needs the flash and reset and both pages restored. A page that was written back
  // but could not be verified counts as not restored.
  return step == Step::kFlashed && back0 == PageRestore::kRestored && back1 == PageRestore::kRestored ? 0 : 1;
}
