#include <cstring>

#include "cardlib/libzk.h"
#include "cardlib/entry/os_wrappers.h"
#include "ctl/pages/manufacturing_pages.h"
#include "ctl/facade/qmx.h"
#include "ctl/ioc/ioc_facts_held.h"
#include "ctl/frames/config_frame.h"

namespace {

constexpr uint32_t kNameSize = manufacturing_page0::kNameSize;
constexpr uint32_t kBoardNameAt = manufacturing_page0::kBoardName;
constexpr uint32_t kChipNameAt = manufacturing_page0::kChipName;
// IOC FACTS are asked once more when the controller refuses them: the
// callers take the firmware version and the capabilities from them.
constexpr int kIocFactsAsks = 2;

// A page that ends before the board name holds no names to trust.
constexpr uint32_t kNamesEnd = kBoardNameAt + kNameSize;
static_assert(kChipNameAt + kNameSize <= kNamesEnd);
// A page 5 that ends before its first SAS address does not hold it.
constexpr uint32_t kSasAddressEnd = manufacturing_page5::kSasAddressHigh + 4;

bool ReadIocFacts(const LibHandle* card, uint8_t (&facts)[ioc_facts_reply::kSize]) {
  for (int ask = 0; ask < kIocFactsAsks; ++ask) {
    uint32_t size = sizeof facts;
    // A refused request comes back with a reply too: its status, no facts.
    if (QmxGetIocFacts(card, facts, &size, nullptr) == kLibOk && IocFactsHeld(facts, size)) return true;
  }
  return false;
}

}  // namespace

uint32_t GetCardInfo(uint32_t adapterIndex, CardInfo* info) {
  if (info == nullptr) return 1;
  char boardName[kNameSize];
  char chipName[kNameSize];
  ZkStrnCopy(boardName, "Corvexium", kNameSize);
  ZkFill(chipName, 0, kNameSize);
  info->adapterIndex = adapterIndex;
  info->mfgPage5Read = false;
  info->iocFactsRead = false;

  uint32_t size = sizeof(AdapterInfoBlock);
  if (QmxGetAdapterInfo(adapterIndex, nullptr, &info->adapterInfo, &size) != kLibOk) return 1;
  const LibHandle* card = &info->adapterInfo.adapterHandle;

  // Neither of these two decides the result: a failed read leaves the field
  // as the caller's record had it. Whether the SAS address was read is kept,
  // so that no reader shows or stores the caller's bytes as the card's, and
  // the facts' flag says whether they were read.
  size = sizeof(info->mfgPage5);
  info->mfgPage5Read = ReadConfigPage(card, 0, kPageTypeManufacturing, manufacturing_page5::kNumber, 0,
                                      kReadCurrent, info->mfgPage5, &size) == kLibOk &&
                       size >= kSasAddressEnd;
  info->iocFactsRead = ReadIocFacts(card, info->iocFacts);

  PageCopy page;
  LibStatus status = ReadConfigPageCopy(card, 0, kPageTypeManufacturing, manufacturing_page0::kNumber, 0,
                                        kReadNvram, &page);
  // Without the page's size or a buffer for it the names stay untouched; a
  // failed read (or one too short) gives the default names.
  if (status != kLibOk && page.failedStep() == PageCopyStep::kBuffer) return 16;
  if (status != kLibOk && page.failedStep() != PageCopyStep::kRead) return 1;
  bool read = status == kLibOk && page.Holds(0, kNamesEnd);
  if (read) {
    ZkStrnCopy(boardName, reinterpret_cast<const char*>(page.data() + kBoardNameAt), kNameSize);
    ZkStrnCopy(chipName, reinterpret_cast<const char*>(page.data() + kChipNameAt), kNameSize);
  }
  ZkCopy(info->boardName, boardName, kNameSize);
  ZkCopy(info->chipName, chipName, kNameSize);
  return read ? 0 : 1;
}
