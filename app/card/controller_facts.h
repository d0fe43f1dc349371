// Whether the controller gave the library its IOC FACTS: a card whose
// controller refuses them tells nothing its devices can be found by (their
// slots, their protocol), so a command that needs its modules must not go
// on as if the card had none.
#pragma once

#include <cstdint>

// True when the library holds the IOC FACTS of the selected controller (its
// information is asked first, which gives the controller one more chance to
// answer them). Otherwise prints "Failed getting controller information."
// and answers false: the command fails.
bool RequireControllerFacts();
