// The controller's events through the facade: the driver's event ioctls,
// the adapter's event queue (ring order, mask, records handed out one at a
// time) and the event-log queue from log page 0.
#include <cerrno>
#include <cstring>
#include <vector>

#include "ctl/events/events.h"
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// The request numbers of the event query, enable and report ioctls; the tests match logged calls
// and armed failures against them.
constexpr uint32_t kEventQueryRequest = 0xC0204C15;
constexpr uint32_t kEventEnableRequest = 0xC01C4C16;
constexpr uint32_t kEventReportRequest = 0xC0D44C17;
constexpr int64_t kStartTime = 1717243200;  // the emulated clock's start

// A driver entry: code, sequence number and a recognisable data byte.
std::vector<uint8_t> Entry(uint32_t code, uint32_t sequence) {
  // The entry is 200 bytes, and its last byte is set to 0xA5 so a test can see that a copy reached
  // the entry's end; byte 8 repeats the sequence's low byte.
  std::vector<uint8_t> entry(200, 0);
  PutLe32(&entry, 0, code);
  PutLe32(&entry, 4, sequence);
  entry[8] = static_cast<uint8_t>(sequence);
  entry[199] = 0xA5;
  return entry;
}

std::vector<uint8_t> EmptyRecord(uint32_t sizeWord) {
  // Every byte but the leading size word is 0xEE, so any byte still holding 0xEE shows the library
  // did not write it.
  std::vector<uint8_t> record(216, 0xEE);
  PutLe32(&record, 0, sizeWord);
  return record;
}

class Events : public CardTest {
 protected:
  LibHandle StartWithRing(const std::vector<std::vector<uint8_t>>& ring) {
    // Swaps the first adapter's ring in the emulated model after start-up, so later calls read
    // these entries as the driver's.
    LibHandle adapter = StartDefaultCard();
    card().model().FirstAdapter()->eventRing = ring;
    return adapter;
  }
  void EnableAll(LibHandle adapter) {
    uint8_t all[16];
    // Sets all 128 bits of the 16-byte mask, so every event code below 128 is queued.
    std::memset(all, 0xFF, sizeof all);
    ASSERT_EQ(QmxSetEventMask(&adapter, all), kLibOk);
  }
  // The sequence numbers of every queued record, popped oldest first.
  std::vector<uint32_t> Drain(LibHandle adapter) {
    std::vector<uint32_t> sequences;
    // Pops until the queue reports empty; any other status is flagged and also ends the loop, so a
    // broken queue cannot spin forever.
    for (;;) {
      std::vector<uint8_t> record = EmptyRecord(216);
      LibStatus status = QmxNextEventRecord(&adapter, record.data());
      if (status == kLibEventQueueEmpty) break;
      EXPECT_EQ(status, kLibOk);
      if (status != kLibOk) break;
      // A record carries the 200-byte entry from byte 16, so the entry's sequence word at 4 is
      // read at 20.
      sequences.push_back(Le32(record, 20));
    }
    return sequences;
  }
};

TEST_F(Events, QueryEnableAndTheBlocksTheDriverSees) {
  LibHandle adapter = StartWithRing({Entry(1, 1), Entry(2, 2), Entry(3, 3)});
  uint32_t* driverMask = card().model().FirstAdapter()->eventMask;
  // Words 0 and 3 are preset so the query can report them and the enable can show they are kept.
  driverMask[0] = 0x1;
  driverMask[3] = 0x80000000;

  uint8_t mask[16] = {};
  uint16_t entries = 0;
  ASSERT_EQ(QmxEventQuery(&adapter, mask, &entries), kLibOk);
  EXPECT_EQ(entries, 3);
  // The mask comes back as four little-endian words: word 0 at byte 0, word 3 at byte 12.
  EXPECT_EQ(Le32(std::vector<uint8_t>(mask, mask + 16), 0), 0x1u);
  EXPECT_EQ(Le32(std::vector<uint8_t>(mask, mask + 16), 12), 0x80000000u);
  EXPECT_EQ(QmxEventQuery(&adapter, nullptr, nullptr), kLibOk);  // both outputs may be left out

  // Enabling adds to what the driver has.
  const uint32_t more[4] = {0x4, 0, 0x10, 0};
  uint32_t written[4] = {};
  // Enable ORs the words into the driver's mask: word 0 becomes 0x1 | 0x4 = 0x5, word 2 gains 0x10
  // and word 3 keeps 0x80000000; the result is both reported and stored.
  ASSERT_EQ(QmxEventEnable(&adapter, more, written), kLibOk);
  const uint32_t expected[4] = {0x5, 0, 0x10, 0x80000000};
  for (int word = 0; word < 4; ++word) {
    EXPECT_EQ(written[word], expected[word]) << word;
    EXPECT_EQ(driverMask[word], expected[word]) << word;
  }
  // Enabling from the adapter leaves all four words of the driver's mask at zero.
  ASSERT_EQ(QmxEventEnableFromAdapter(&adapter), kLibOk);
  for (int word = 0; word < 4; ++word) EXPECT_EQ(driverMask[word], 0u) << word;

  // Each block names the adapter and the size the driver may use.
  for (const emu::LoggedCall& call : card().log()) {
    ASSERT_GE(call.block.size(), 12u);
    EXPECT_EQ(Le32(call.block, 0), 0u);  // IOC number
    EXPECT_EQ(Le32(call.block, 4), 0u);  // port
    if (call.request == kEventQueryRequest) {
      EXPECT_EQ(Le32(call.block, 8), 32u);
    } else if (call.request == kEventEnableRequest) {
      EXPECT_EQ(Le32(call.block, 8), 28u);
    }
  }
  // The library keeps no node open between calls.
  EXPECT_EQ(card().OpenDescriptors(), 0);
}

TEST_F(Events, FailedIoctlsAndUnknownAdapters) {
  LibHandle adapter = StartWithRing({Entry(1, 1)});
  // A handle the emulated host has no adapter for; the query fails with kLibAdapterNotFound.
  LibHandle missing = 0x01000077;
  uint16_t entries = 0;
  EXPECT_EQ(QmxEventQuery(&missing, nullptr, &entries), kLibAdapterNotFound);
  // The query's EIO comes back as kLibIoctlFailed, not as the error number.
  card().FailIoctl(kEventQueryRequest, EIO, 1);
  EXPECT_EQ(QmxEventQuery(&adapter, nullptr, &entries), kLibIoctlFailed);
  card().FailIoctl(kEventEnableRequest, EIO, 1);
  const uint32_t more[4] = {1, 0, 0, 0};
  uint32_t written[4] = {7, 7, 7, 7};
  EXPECT_EQ(QmxEventEnable(&adapter, more, written), kLibIoctlFailed);
  // Also, on a failed enable the caller's written words keep their old values.
  EXPECT_EQ(written[0], 7u);  // nothing reported as written
  card().FailIoctl(kEventReportRequest, EIO, 1);
  // Collection fails when its report ioctl fails.
  EXPECT_EQ(QmxCollectEvents(&adapter), kLibIoctlFailed);
  EnableAll(adapter);
  // With the report failed, nothing reaches the queue even with every type enabled.
  EXPECT_EQ(Drain(adapter), std::vector<uint32_t>{});
}

// The driver keeps more entries than the caller made room for: the copy
// stops at the room, and the block the driver is told of holds just that.
TEST_F(Events, ReportCopiesNoMoreThanTheRoom) {
  LibHandle adapter = StartWithRing({Entry(1, 1), Entry(2, 2), Entry(3, 3), Entry(4, 4), Entry(5, 5)});
  // Room for three entries, filled with 0xCC, while the caller asks for only two.
  std::vector<uint8_t> buffer(3 * 200, 0xCC);
  uint16_t count = 2;
  ASSERT_EQ(QmxEventReport(&adapter, buffer.data(), &count), kLibOk);
  EXPECT_EQ(count, 2);
  // Each 200-byte entry holds its sequence at 4: entry 1 at byte 4, entry 2 at byte 204.
  EXPECT_EQ(Le32(buffer, 4), 1u);
  EXPECT_EQ(Le32(buffer, 204), 2u);
  // The third entry's room, bytes 400 to 599, must stay untouched.
  for (size_t i = 400; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCC) << i;
  const emu::LoggedCall& report = card().log().back();
  ASSERT_EQ(report.request, kEventReportRequest);
  EXPECT_EQ(Le32(report.block, 8), 412u);  // (2 - 1) x 200 + 212

  count = 9;  // room for more than the driver keeps
  std::vector<uint8_t> large(9 * 200, 0xCC);
  ASSERT_EQ(QmxEventReport(&adapter, large.data(), &count), kLibOk);
  // The count drops to the five entries the driver keeps, and nothing is written past them: byte
  // 1000 still holds 0xCC.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(large[5 * 200], 0xCC);
}

TEST_F(Events, CollectTakesTheRingOldestFirst) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> ring;
    std::vector<uint32_t> queued;
  };
  // An all-zero entry has sequence 0, which the cases use as an unused slot.
  const std::vector<uint8_t> unused(200, 0);
  // Rings list slots in storage order; reading starts at the entry with the lowest sequence and
  // goes on round the end. In "wrapped", 3 sits in slot 2, so 3, 4, 5, 6 come first and 7, 8 from
  // slots 0 and 1 follow.
  const Case cases[] = {
      {"in order", {Entry(1, 1), Entry(1, 2), Entry(1, 3)}, {1, 2, 3}},
      {"room left at the end", {Entry(1, 1), Entry(1, 2), unused, unused}, {1, 2}},
      {"wrapped", {Entry(1, 7), Entry(1, 8), Entry(1, 3), Entry(1, 4), Entry(1, 5), Entry(1, 6)}, {3, 4, 5, 6, 7, 8}},
      {"wrapped once", {Entry(1, 9), Entry(1, 5), Entry(1, 6), Entry(1, 7), Entry(1, 8)}, {5, 6, 7, 8, 9}},
      {"empty", {unused, unused}, {}},
      {"no entries kept", {}, {}},
  };
  for (const Case& c : cases) {
    LibHandle adapter = StartWithRing(c.ring);
    EnableAll(adapter);
    ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk) << c.name;
    EXPECT_EQ(Drain(adapter), c.queued) << c.name;
    // What was queued once is not queued again.
    ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk) << c.name;
    EXPECT_EQ(Drain(adapter), std::vector<uint32_t>{}) << c.name;
  }
}

TEST_F(Events, OnlyNewEntriesFollowLater) {
  // Slots 2 and 3 hold sequence 0 and are left unqueued.
  LibHandle adapter = StartWithRing({Entry(1, 1), Entry(1, 2), Entry(1, 0), Entry(1, 0)});
  EnableAll(adapter);
  ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk);
  EXPECT_EQ(Drain(adapter), (std::vector<uint32_t>{1, 2}));
  // The driver fills the ring and wraps over the oldest entry.
  card().model().FirstAdapter()->eventRing = {Entry(1, 5), Entry(1, 2), Entry(1, 3), Entry(1, 4)};
  // Sequence 2 was queued already; only 3, 4 and 5 are newer, and they come oldest first although
  // 5 sits in slot 0.
  ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk);
  EXPECT_EQ(Drain(adapter), (std::vector<uint32_t>{3, 4, 5}));
}

TEST_F(Events, TheAdaptersMaskChoosesTheTypes) {
  struct Case {
    const char* name;
    uint32_t word;
    uint32_t bits;
    std::vector<uint32_t> queued;  // of codes 1, 33, 140 at sequences 1, 2, 3
  };
  // Code c maps to bit c mod 32 of word c / 32, so code 33 is bit 1 of word 1; code 140 lies past
  // the 128 bits and is queued whatever the mask holds.
  const Case cases[] = {
      {"nothing enabled: only codes of 128 and above", 0, 0, {3}},
      {"bit 1 of word 0 is code 1", 0, 0x2, {1, 3}},
      {"bit 1 of word 1 is code 33", 1, 0x2, {2, 3}},
      {"bit 0 of word 1 is code 32, not 33", 1, 0x1, {3}},
  };
  for (const Case& c : cases) {
    LibHandle adapter = StartWithRing({Entry(1, 1), Entry(33, 2), Entry(140, 3)});
    std::vector<uint8_t> mask(16, 0);
    // The case's bits go into one word of an otherwise empty mask, at byte 4 × word.
    PutLe32(&mask, 4 * c.word, c.bits);
    ASSERT_EQ(QmxSetEventMask(&adapter, mask.data()), kLibOk) << c.name;
    ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk) << c.name;
    EXPECT_EQ(Drain(adapter), c.queued) << c.name;
  }
}

TEST_F(Events, RecordsAreHandedOutWhole) {
  LibHandle adapter = StartWithRing({Entry(0x21, 4)});
  EnableAll(adapter);
  ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk);

  std::vector<uint8_t> wrong = EmptyRecord(200);
  // A size word of 200 instead of 216 is refused, and the queued record stays for the next call.
  EXPECT_EQ(QmxNextEventRecord(&adapter, wrong.data()), kLibWrongRecordSize);
  EXPECT_EQ(wrong[4], 0xEE);  // nothing written, nothing popped

  std::vector<uint8_t> record = EmptyRecord(216);
  // The first 16 bytes are the header: size 216, a zero word, the time and another zero word;
  // bytes 16 to 215 hold the driver's entry, so entry byte 8 lands at 24 and entry byte 199 at
  // 215.
  ASSERT_EQ(QmxNextEventRecord(&adapter, record.data()), kLibOk);
  EXPECT_EQ(Le32(record, 0), 216u);
  EXPECT_EQ(Le32(record, 4), 0u);
  EXPECT_EQ(Le32(record, 8), static_cast<uint32_t>(kStartTime));
  EXPECT_EQ(Le32(record, 12), 0u);
  EXPECT_EQ(Le32(record, 16), 0x21u);
  EXPECT_EQ(Le32(record, 20), 4u);
  EXPECT_EQ(record[24], 4);
  EXPECT_EQ(record[215], 0xA5);  // the last byte of the event data

  record = EmptyRecord(216);
  EXPECT_EQ(QmxNextEventRecord(&adapter, record.data()), kLibEventQueueEmpty);

  // A record queued by hand is the last one queued.
  std::vector<uint8_t> own(216, 0);
  PutLe32(&own, 0, 216);
  PutLe32(&own, 20, 50);
  // The hand-queued record with sequence 50 becomes the mark collection compares against, so entry
  // 49 is skipped and only 51 follows it.
  ASSERT_EQ(QueueEventRecord(context(), &adapter, own.data()), kLibOk);
  card().model().FirstAdapter()->eventRing = {Entry(1, 49), Entry(1, 51)};
  ASSERT_EQ(QmxCollectEvents(&adapter), kLibOk);
  EXPECT_EQ(Drain(adapter), (std::vector<uint32_t>{50, 51}));
}

// Log page 0: 48-byte entries from byte 20, their count at 16.
std::vector<uint8_t> LogPage(const std::vector<std::pair<uint16_t, uint16_t>>& entries, uint16_t count) {
  // 20 bytes before the entries plus 48 per entry: three entries make 164 bytes.
  std::vector<uint8_t> page = MakeExtPage(0x14, 0, static_cast<uint32_t>(20 + 48 * entries.size()));
  // The first eight bytes from MakeExtPage are kept and the rest zeroed, so fields left unset read
  // as zero.
  std::fill(page.begin() + 8, page.end(), 0);
  // The count is given apart from the entries so a test can claim more than the page holds.
  PutLe16(&page, 16, count);
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t at = 20 + 48 * i;
    PutLe32(&page, at, 0x1000 + static_cast<uint32_t>(i));  // time stamp
    PutLe16(&page, at + 12, entries[i].first);                // log sequence
    PutLe16(&page, at + 14, entries[i].second);               // qualifier
    // Entry byte 20 repeats the sequence's low byte as a marker.
    page[at + 20] = static_cast<uint8_t>(entries[i].first);
  }
  return page;
}

class EventLog : public Events {
 protected:
  std::vector<uint16_t> DrainLog(LibHandle adapter) {
    std::vector<uint16_t> sequences;
    for (;;) {
      // A 64-byte record filled with 0xEE, with 64 as its size word.
      std::vector<uint8_t> record(64, 0xEE);
      PutLe32(&record, 0, 64);
      LibStatus status = QmxNextEventLogEntry(&adapter, record.data());
      if (status == kLibEventQueueEmpty) break;
      EXPECT_EQ(status, kLibOk);
      if (status != kLibOk) break;
      EXPECT_EQ(Le32(record, 4), 0u);
      EXPECT_EQ(Le32(record, 8), static_cast<uint32_t>(kStartTime));
      // A log record holds the 48-byte entry from byte 16 (16 + 48 = 64), so the entry's sequence
      // at 12 is read at 28.
      sequences.push_back(Le16(record, 16 + 12));
    }
    return sequences;
  }
  void SetLog(const std::vector<uint8_t>& page) { SetPage(15, 0, 0x14, 0, page); }
};

// The page lists the newest entry first; entries are offered from the
// oldest up, and one already queued is refused.
TEST_F(EventLog, EntriesNewerThanTheLastOneAreQueued) {
  LibHandle adapter = StartDefaultCard();
  // The page lists 3, 2, 1, newest first; they are queued as 1, 2, 3.
  SetLog(LogPage({{3, 1}, {2, 1}, {1, 1}}, 3));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), (std::vector<uint16_t>{1, 2, 3}));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), std::vector<uint16_t>{});

  // 3 and 2 were queued already; only 4 and 5 are newer.
  SetLog(LogPage({{5, 1}, {4, 1}, {3, 1}, {2, 1}}, 4));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), (std::vector<uint16_t>{4, 5}));
}

TEST_F(EventLog, SequenceNumbersStartAgainAfter0xFFFF) {
  LibHandle adapter = StartDefaultCard();
  SetLog(LogPage({{0xFFFF, 1}, {0xFFFE, 1}}, 2));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), (std::vector<uint16_t>{0xFFFE, 0xFFFF}));
  // 0 and 1 count as newer than the already queued 0xFFFF, so the comparison wraps at 16 bits; the
  // repeated 0xFFFF is refused.
  SetLog(LogPage({{1, 1}, {0, 1}, {0xFFFF, 1}}, 3));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), (std::vector<uint16_t>{0, 1}));
}

TEST_F(EventLog, TheCountIsBoundByThePage) {
  LibHandle adapter = StartDefaultCard();
  SetLog(LogPage({{2, 1}, {1, 1}}, 500));  // says 500, holds 2
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  // Only the two entries the page holds are read, not the 500 it claims.
  EXPECT_EQ(DrainLog(adapter), (std::vector<uint16_t>{1, 2}));
  // An empty page with count 0 queues nothing and still succeeds.
  SetLog(LogPage({}, 0));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  EXPECT_EQ(DrainLog(adapter), std::vector<uint16_t>{});
}

TEST_F(EventLog, RecordSizeEmptyQueueAndOldControllers) {
  LibHandle adapter = StartDefaultCard();
  SetLog(LogPage({{1, 1}}, 1));
  ASSERT_EQ(QmxReadEventLogEntries(&adapter), kLibOk);
  std::vector<uint8_t> wrong(216, 0);
  PutLe32(&wrong, 0, 216);
  // The log queue refuses a 216-byte record, and the entry stays queued for the 64-byte pop that
  // follows.
  EXPECT_EQ(QmxNextEventLogEntry(&adapter, wrong.data()), kLibWrongRecordSize);
  EXPECT_EQ(DrainLog(adapter), std::vector<uint16_t>{1});  // the entry stayed

  emu::HostModel host = emu::DefaultHost();
  // A message version of 0x0105 makes the read return kLibNotSupported before any page command is
  // sent.
  host.FirstAdapter()->messageVersion = 0x0105;
  LibHandle old = StartScannedCard(std::move(host));
  EXPECT_EQ(QmxReadEventLogEntries(&old), kLibNotSupported);
  EXPECT_TRUE(Commands(0x04).empty());  // no page was asked for
}

// The default card's machine with the first-generation control node as well.
emu::HostModel HostWithNotificationNode() {
  // The added node is what enabling asynchronous notification opens; without it the open fails.
  emu::HostModel host = emu::DefaultHost();
  emu::NodeModel node;
  node.path = "/dev/qmx2ctl";
  host.nodes.push_back(node);
  return host;
}

TEST_F(Events, AsyncNotificationTouchesOnlyItsOwnSignal) {
  Start(HostWithNotificationNode());
  // Enabling opens the node, sets the handler, makes the read-only descriptor owned and
  // asynchronous, and stores it in the context with the flag set.
  ASSERT_EQ(QmxEnableAsyncEvents(), kLibOk);
  ASSERT_EQ(context()->asyncEventsEnabled, 1u);
  int descriptor = context()->asyncEventDescriptor;
  EXPECT_TRUE(card().NotificationHandlerSet());
  EXPECT_TRUE(card().DescriptorReadOnly(descriptor));
  EXPECT_TRUE(card().DescriptorOwned(descriptor));
  EXPECT_TRUE(card().DescriptorAsync(descriptor));
  EXPECT_EQ(card().OpenDescriptors(), 1);
  EXPECT_EQ(QmxEnableAsyncEvents(), kLibOk);  // one descriptor serves every adapter
  EXPECT_EQ(card().OpenDescriptors(), 1);
  // Starts a new context, which, as the next test shows, closes the descriptor.
  ASSERT_EQ(QmxLibOpen(), kLibOk);
}

TEST_F(Events, ANewContextClosesTheOldOnesNotificationDescriptor) {
  Start(HostWithNotificationNode());
  ASSERT_EQ(Discover(), kLibOk);
  ASSERT_EQ(QmxEnableAsyncEvents(), kLibOk);
  int descriptor = context()->asyncEventDescriptor;
  ASSERT_TRUE(card().DescriptorAsync(descriptor));
  // Replacing the context closes the old one's descriptor, takes it out of asynchronous mode and
  // clears the flag.
  ASSERT_EQ(QmxLibOpen(), kLibOk);
  EXPECT_EQ(card().OpenDescriptors(), 0);  // closed, and with it out of asynchronous mode
  EXPECT_FALSE(card().DescriptorAsync(descriptor));
  EXPECT_EQ(context()->asyncEventsEnabled, 0u);
  // Enabling notification in the new context opens one descriptor, not a second.
  ASSERT_EQ(QmxEnableAsyncEvents(), kLibOk);
  EXPECT_EQ(card().OpenDescriptors(), 1);
  EXPECT_TRUE(card().DescriptorAsync(context()->asyncEventDescriptor));
  ASSERT_EQ(QmxLibOpen(), kLibOk);
  EXPECT_EQ(card().OpenDescriptors(), 0);
}

TEST_F(Events, AFailedAsyncStepClosesTheDescriptor) {
  using Step = emu::Emulator::NotificationStep;
  // Each step of enabling is made to fail in turn with EPERM.
  const Step steps[] = {Step::kHandler, Step::kOwner, Step::kAsyncMode};
  for (Step step : steps) {
    Start(HostWithNotificationNode());
    card().FailNotificationStep(step, EPERM);
    // The error number itself is returned as the status, the flag stays clear and the descriptor
    // opened before the failing step is closed.
    EXPECT_EQ(QmxEnableAsyncEvents(), static_cast<LibStatus>(EPERM));
    EXPECT_EQ(context()->asyncEventsEnabled, 0u);
    EXPECT_EQ(card().OpenDescriptors(), 0);
  }
  // A machine without the node answers the open's error number.
  Start(EmptyHost());
  // ENOENT from the failed open comes back as the status.
  EXPECT_EQ(QmxEnableAsyncEvents(), static_cast<LibStatus>(ENOENT));
}

}  // namespace
}  // namespace ctltest
