// What a configuration page's own header claims of it: the bytes a
// write-back of the page sends. The controller answers the page's length at
// the header step and the page carries it again in its own header; the two
// must agree, or a write-back would send bytes the buffer does not hold.
#pragma once

#include <cstdint>

// 4 × the length byte, or for an extended page (type 15) 4 × its extended
// length; 0 when the `held` bytes do not hold the page's header whole.
uint32_t PageClaimedBytes(const uint8_t* page, uint32_t held);

// True when the header is held whole and claims no more than the `held`
// bytes of the buffer.
bool PageClaimFits(const uint8_t* page, uint32_t held);
