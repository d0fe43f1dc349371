// Whether an IOC FACTS reply holds the controller's facts. A request the
// controller refused comes back with a reply all the same (its status, the
// facts zero), so a reply counts only when its message length covers the
// status and the status is 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ctl/base/byte_order.h"
#include "ctl/frames/message_reply.h"

// `size`: the bytes of the reply kept.
inline bool IocFactsHeld(const uint8_t* reply, size_t size) {
  if (reply == nullptr || size <= message_reply::kMessageLength) return false;
  size_t length = 4u * Get8(reply, message_reply::kMessageLength);
  if (length > size) length = size;
  if (length < message_reply::kIocStatus + 2) return false;
  return (GetLe16(reply, message_reply::kIocStatus) & kIocStatusMask) == 0;
}
