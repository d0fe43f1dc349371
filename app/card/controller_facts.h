// Whether the controller answered IOC FACTS for the card information: a
// card whose controller refuses them tells nothing its devices can be
// listed by (their slots, their protocol), so a listing must not go on.
#pragma once

#include "cardlib/libzk.h"

// True when the IOC FACTS reply the card information holds was written
// (its message length covers the status) and carries IOCStatus 0.
bool IocFactsAnswered(const CardInfo& info);
