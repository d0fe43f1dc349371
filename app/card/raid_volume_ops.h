// The two volume operations of the format and DLC commands: delete every
// volume of the card, and create one RAID0 volume from a list of module
// slots. Each keeps the volume attributes of manufacturing page 4 (bytes
// 105 and 106) up to date afterwards.
#pragma once

#include <cstdint>

inline constexpr uint32_t kVolumeTypeRaid0Only = 0;

// Deletes the volumes one by one (always the first, since each delete
// moves the next to the front), rescans the adapter, sets both volume
// attribute bytes to the card's module count and rescans again. 0, or 1
// after the message of the step that failed (a failed rescan or module
// count does not stop the later steps).
uint32_t DeleteRaidVolume(uint32_t adapterIndex);

// What became of a volume creation.
enum class VolumeCreation : uint8_t {
  kNotCreated = 0,
  kCreated = 1,
  // The controller built the volume, and it stands; only its attributes
  // (member count and device count) could not be stored afterwards. The
  // steps that follow a creation still apply.
  kAttributesNotSet = 2,
  // The controller reported the creation as failed, and the card could not
  // be read afterwards to tell whether the volume stands: nothing may be
  // said of it either way.
  kUnknown = 3,
};

// Whether the adapter holds a volume now, read afresh from the card.
// false when the card could not be read (*stands is then untouched).
bool ReadVolumeStands(uint32_t vx, bool* stands);

// Creates a RAID0 volume (volume type 0) of the listed slots, in list
// order, with the controller's default settings and the largest size the
// members allow. Refused with a message and kNotCreated: modules of
// different flash types, a member count outside the RAID limits, fewer than
// two devices or fewer than the members, a slot without a device, a
// creation the controller refused and after which no volume stands (a
// creation whose answer was lost but whose volume stands goes on as made;
// one after which the card cannot be read is kUnknown, said so). Then the
// volume attributes: the member
// count and the device count; when they cannot be stored the output says
// that the volume stands and which attributes were not set
// (kAttributesNotSet).
VolumeCreation CreateRaidVolume(uint32_t adapterIndex, uint32_t memberCount, const uint32_t* slots,
                                uint32_t volumeType);
