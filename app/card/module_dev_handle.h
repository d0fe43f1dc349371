// The controller's DevHandle of a module, which the messages the application
// builds itself (task management, the device pages) address.
#pragma once

#include <cstdint>

// The DevHandle of the module behind the SSD handle: a device of its own
// (kind 0x02) or a member disk of the card's volume (kind 0x08). 0; 1 when
// its record cannot be read.
uint32_t ModuleDevHandle(uint32_t vxHandle, uint32_t ssdHandle, uint16_t* devHandle);
