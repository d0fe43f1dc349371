/*
 * Builds the request block for a message the card library sends itself; zero-filling first leaves
 * every field it does not set, such as the timeout, at 0.
 */
#include "cardlib/entry/request_block.h"

#include "cardlib/entry/os_wrappers.h"

QmxRequestBlock CardRequestBlock(uint32_t vxHandle, uint8_t* frame, uint32_t frameLength, uint8_t* reply,
                                 uint32_t replyLength) {
  QmxRequestBlock block;
  ZkFill(&block, 0, sizeof(block));
  block.size = kRequestBlockSize;
  block.adapterHandle = vxHandle;
  block.magic = kRequestBlockMagic;
  block.requestLength = frameLength;
  block.requestFrame = AddressOf(frame);
  block.replyLength = replyLength;
  block.reply = AddressOf(reply);
  return block;
}
