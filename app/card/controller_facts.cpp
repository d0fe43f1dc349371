#include "app/card/controller_facts.h"

#include "ctl/ioc/ioc_facts_held.h"

bool IocFactsAnswered(const CardInfo& info) { return IocFactsHeld(info.iocFacts, sizeof info.iocFacts); }
