// The request block of a message the card library builds itself and sends
// with QmxIssueRequest: the card's adapter, the frame and the reply room,
// no data phase.
#pragma once

#include <cstdint>

#include "ctl/facade/qmx.h"

// Zero-filled but for size, adapter, magic, frame and reply; timeout 0 is
// the transport's 10 seconds.
QmxRequestBlock CardRequestBlock(uint32_t vxHandle, uint8_t* frame, uint32_t frameLength, uint8_t* reply,
                                 uint32_t replyLength);
