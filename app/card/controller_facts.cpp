#include "app/card/controller_facts.h"

#include "ctl/base/byte_order.h"
#include "ctl/frames/ioc_frames.h"
#include "ctl/frames/message_reply.h"

bool IocFactsAnswered(const CardInfo& info) {
  static_assert(message_reply::kIocStatus + 2 <= sizeof(CardInfo::iocFacts));
  uint32_t length = 4u * Get8(info.iocFacts, ioc_facts_reply::kMessageLength);
  if (length < message_reply::kIocStatus + 2) return false;
  return (GetLe16(info.iocFacts, message_reply::kIocStatus) & kIocStatusMask) == 0;
}
