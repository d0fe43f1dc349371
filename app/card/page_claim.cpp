/*
 * Reads the length a configuration page's own header claims, in bytes, and checks that claim
 * against the bytes the buffer really holds.
 */
#include "app/card/page_claim.h"

#include "ctl/base/byte_order.h"
#include "ctl/frames/config_frame.h"

uint32_t PageClaimedBytes(const uint8_t* page, uint32_t held) {
  if (page == nullptr || held < page_header::kSize) return 0;
  // For a plain page the length byte counts 4-byte units: a length byte of 7 claims 28 bytes.
  if (Get8(page, page_header::kType) != kPageTypeExtended) return 4u * Get8(page, page_header::kLength);
  // An extended page announces its length in the extended header; its
  // length byte is 0.
  if (held < page_header::kExtSize) return 0;
  return 4u * GetLe16(page, page_header::kExtLength);
}

bool PageClaimFits(const uint8_t* page, uint32_t held) {
  if (page == nullptr || held < page_header::kSize) return false;
  // An extended page with its extended header cut off would make PageClaimedBytes answer 0, which
  // would pass the size test below, so it is refused here first.
  if (Get8(page, page_header::kType) == kPageTypeExtended && held < page_header::kExtSize) return false;
  return PageClaimedBytes(page, held) <= held;
}
