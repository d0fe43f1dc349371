// The adapter's event queue: the driver's new entries, filtered by the
// adapter's mask, oldest first.
#include <cstring>

#include "ctl/base/byte_order.h"
#include "ctl/base/lib_buffer.h"
#include "ctl/events/events.h"
#include "ctl/events/record_queue.h"
#include "ctl/frames/event_blocks.h"
#include "ctl/objects/object_tree.h"
#include "os/port.h"

namespace {

// Codes from 128 up have no mask bit and always pass. Below that, bit (code mod 32) of
// little-endian word code/32 decides: code 37 is bit 5 of the word at bytes 4 to 7.
bool TypeEnabled(const uint8_t mask[kEventMaskBytes], uint32_t code) {
  if (code >= kEventCodesMasked) return true;
  return (GetLe32(mask, 4 * (code / 32)) >> (code % 32) & 1u) != 0;
}

// Reads the sequence word of the index-th 200-byte driver entry, at byte index × 200 + 4.
uint32_t SequenceAt(const uint8_t* entries, size_t index) {
  return GetLe32(entries, index * event_entry::kSize + event_entry::kSequence);
}

// Queues one driver entry when it is new and its type is enabled; false when
// memory ran out.
bool Offer(LibContext* context, AdapterRecord* adapter, const LibHandle* handle, const uint8_t* entry) {
  uint32_t sequence = GetLe32(entry, event_entry::kSequence);
  // Sequence 0 marks an empty ring slot, and a number at or below the last one queued was seen
  // before. lastSequence moves only when a record is queued, so entries the mask filters out leave
  // it where it was.
  if (sequence == 0 || sequence <= adapter->events.lastSequence) return true;
  if (!TypeEnabled(adapter->events.typeMask, GetLe32(entry, event_entry::kCode))) return true;
  // The record is zero-filled so the word at offset 4 stays 0. It holds the size word, the queue
  // time and the 200-byte driver entry, copied whole from offset 16.
  uint8_t record[EventRecord::kSize] = {};
  PutLe32(record, EventRecord::kSizeWord, EventRecord::kSize);
  PutLe64(record, EventRecord::kTime, static_cast<uint64_t>(os::ActivePort().Time()));
  std::memcpy(record + EventRecord::kEntry, entry, event_entry::kSize);
  return QueueEventRecord(context, handle, record) == kLibOk;
}

}  // namespace

LibStatus SetEventMask(LibContext* context, const LibHandle* adapter, const uint8_t mask[16]) {
  if (mask == nullptr) return kLibBadParameter;
  AdapterRecord* record = nullptr;
  LibStatus status = FindAdapter(context, adapter, &record);
  if (status != kLibOk) return status;
  std::memcpy(record->events.typeMask, mask, kEventMaskBytes);
  return kLibOk;
}

LibStatus QueueEventRecord(LibContext* context, const LibHandle* adapter, const uint8_t* record) {
  if (record == nullptr) return kLibBadParameter;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  // lastSequence is taken from the record only after the append succeeded, so a record lost to low
  // memory is offered again by the next collection.
  if (!AppendRecord(context, &a->events.eventQueue, record, EventRecord::kSize)) return kLibNoMemory;
  a->events.lastSequence = GetLe32(record, EventRecord::kSequence);
  return kLibOk;
}

LibStatus NextEventRecord(LibContext* context, const LibHandle* adapter, uint8_t* record) {
  if (record == nullptr) return kLibBadParameter;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  // The caller sets the size word to 216 first. Checking it before popping leaves the queue
  // untouched when the size is wrong.
  if (GetLe32(record, EventRecord::kSizeWord) != EventRecord::kSize) return kLibWrongRecordSize;
  if (!PopRecord(context, &a->events.eventQueue, record, EventRecord::kSize)) return kLibEventQueueEmpty;
  return kLibOk;
}

LibStatus CollectEvents(LibContext* context, const LibHandle* adapter) {
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  uint16_t kept = 0;
  // A null mask asks only for the number of entries the driver keeps, which sizes the buffer.
  status = EventQuery(context, adapter, nullptr, &kept);
  if (status != kLibOk) return status;
  LibBuffer entries(context, size_t{kept} * event_entry::kSize);
  if (!entries) return kLibNoMemory;
  uint16_t count = kept;
  status = EventReport(context, adapter, entries.get(), &count);
  if (status != kLibOk) return status;
  if (count == 0) return kLibOk;

  const uint8_t* e = entries.get();
  // The ring's oldest entry holds the smallest sequence number in use.
  size_t oldest = count;
  // Finds the smallest non-zero sequence. For sequences 7, 8, 3, 4, 5, 6 the oldest is index 2, so
  // the first loop offers 3 to 6. Since 7 exceeds 6 the ring has wrapped, and the second loop
  // offers 7 and 8.
  for (size_t i = 0; i < count; ++i) {
    uint32_t sequence = SequenceAt(e, i);
    if (sequence != 0 && (oldest == count || sequence < SequenceAt(e, oldest))) oldest = i;
  }
  if (oldest == count) return kLibOk;  // the ring is empty

  for (size_t i = oldest; i < count; ++i) {
    // Offer skips zero-sequence slots in this range; only running out of memory stops the walk.
    if (!Offer(context, a, adapter, e + i * event_entry::kSize)) return kLibNoMemory;
  }
  // Entries before the oldest one are newer when the ring has wrapped.
  const uint32_t smallest = SequenceAt(e, oldest);
  if (oldest != 0 && SequenceAt(e, 0) > SequenceAt(e, count - 1)) {
    // Stops at the first slot whose sequence is not above the smallest one.
    for (size_t i = 0; i < oldest && SequenceAt(e, i) > smallest; ++i) {
      if (!Offer(context, a, adapter, e + i * event_entry::kSize)) return kLibNoMemory;
    }
  }
  return kLibOk;
}

void FreeEventQueues(LibContext* context, AdapterRecord* adapter) {
  FreeRecords(context, &adapter->events.eventQueue);
  FreeRecords(context, &adapter->events.eventLogQueue);
}
