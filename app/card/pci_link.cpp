/*
 * Reads two PCI facts of an adapter from configuration pages: the PCIe link width and speed from
 * IO unit page 7, and the slot number from IOC page 1. Each reads the current copy into a PageCopy
 * of its own and answers 1 unless the needed bytes are held. Outputs are written only on success
 * and may be null.
 */
#include "app/card/pci_link.h"

#include "app/card/whole_page.h"
#include "ctl/base/byte_order.h"
#include "ctl/frames/config_frame.h"
#include "ctl/pages/io_unit_pages.h"

namespace {

// IOC page 1 (type 1, number 1): the PCI slot number, 0xFF when not known.
inline constexpr uint32_t kIoc1PciSlot = 13;  // u8

}  // namespace

uint32_t GetPcieLinkInfo(uint32_t adapter, uint8_t* width, uint8_t* speed) {
  PageCopy page;
  // Both bytes are checked against the held size before either is read, so a short page leaves
  // width and speed untouched.
  if (!ReadWholePage(adapter, {kPageTypeIoUnit, io_unit_page7::kNumber}, kReadCurrent, PageUse::kFields, &page).ok() ||
      !page.Holds(io_unit_page7::kPcieLinkWidth, 1) || !page.Holds(io_unit_page7::kPcieLinkSpeed, 1)) {
    return 1;
  }
  if (width != nullptr) *width = Get8(page.data(), io_unit_page7::kPcieLinkWidth);
  if (speed != nullptr) *speed = Get8(page.data(), io_unit_page7::kPcieLinkSpeed);
  return 0;
}

uint32_t GetPciSlotFromIoc(uint32_t adapter, uint8_t* slot) {
  PageCopy page;
  if (!ReadWholePage(adapter, {kPageTypeIoc, 1}, kReadCurrent, PageUse::kFields, &page).ok() ||
      !page.Holds(kIoc1PciSlot, 1)) {
    return 1;
  }
  if (slot != nullptr) *slot = Get8(page.data(), kIoc1PciSlot);
  return 0;
}
