// A RAID ACTION to one of the card's volumes, built here as the card's own
// message: any action code goes out as given, with the volume's DevHandle.
#include "cardlib/board/board_power.h"
#include "cardlib/entry/os_wrappers.h"
#include "cardlib/entry/request_block.h"
#include "ctl/base/byte_order.h"
#include "ctl/frames/message_reply.h"
#include "ctl/frames/raid_action_frame.h"
#include "ctl/facade/qmx.h"

namespace {

// The reply room of this message: the reply's head and the start of its
// action data.
constexpr uint32_t kModuleRaidActionReplySize = 40;
static_assert(kModuleRaidActionReplySize > raid_action_reply::kIocStatus + 2);

}  // namespace

uint32_t SendModuleRaidAction(uint32_t vxHandle, uint32_t volumeIndex, uint8_t action) {
  VolumeInfo volume;
  ZkFill(&volume, 0, sizeof(volume));
  uint32_t size = sizeof(volume);
  if (QmxGetVolumeInfo(nullptr, volumeIndex, &vxHandle, 1, &volume, &size) != kLibOk) return 1;

  uint8_t frame[raid_action_frame::kRequestLength] = {};
  Put8(frame, raid_action_frame::kAction, action);
  Put8(frame, raid_action_frame::kFunction, kFunctionRaidAction);
  PutLe16(frame, raid_action_frame::kVolumeDevHandle, GetLe16(volume.bytes, volume_info::kDevHandle));
  PutLe32(frame, raid_action_frame::kActionData, 0);
  uint8_t reply[kModuleRaidActionReplySize] = {};

  QmxRequestBlock block = CardRequestBlock(vxHandle, frame, raid_action_frame::kRequestLength, reply, sizeof(reply));
  block.timeout = raid_action_frame::kTimeout;
  if (QmxIssueRequest(&block) != kLibOk) return 1;
  return block.status.iocStatus != 0 ? 1 : 0;
}

uint32_t ModuleRaidPlaceholder(uint32_t, uint32_t) { return 0; }
