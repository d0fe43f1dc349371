// A module's phy (the phy number is the slot) taken off the bus or put
// back on it in the current copy of SAS IO unit page 1, and what a command
// that took phys off says when the controller reset that was to apply its
// change fails.
#pragma once

#include <cstdint>

// Sets (disabled) or clears the PhyFlags disable bit of the slot's phy in
// SAS IO unit page 1's current copy; the non-volatile copy is left alone,
// so a controller reset brings the phy back as that copy has it. 0, the
// library's status after "ERROR: Failed to read (write) SAS IO Unit Page 1.
// Status %02X", or 1 after the memory message.
uint32_t SetSlotPhyDisabled(uint32_t adapter, uint32_t slot, bool disabled);

// After the controller reset that was to apply a change failed while the
// phys of the slots flagged in takenOff (kCardModuleSlots entries) were off
// the bus: puts each back on in the current copy, names every slot that
// stays off, and says that the change is not in effect, what the volume is
// left as (volumeHeld: a volume holds those modules) and that the card
// needs a reset. false when a phy stays off the bus.
bool RecoverFromFailedReset(uint32_t adapter, const bool* takenOff, bool volumeHeld);
