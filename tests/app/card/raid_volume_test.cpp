// The configuration-page wrappers, the page readers, the RAID limits and
// the two volume operations, against the emulated card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/card/bay_flash_type.h"
#include "app/card/config_page_wrappers.h"
#include "app/card/device_by_slot.h"
#include "app/shell/memory_strings.h"
#include "app/card/page_readers.h"
#include "app/shell/program_state.h"
#include "app/card/raid_limits.h"
#include "app/card/raid_volume_ops.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "ctl/base/byte_order.h"
#include "emu/controller/command_handler.h"
#include "emu/controller/handlers.h"
#include "emu/card_file/named_cards.h"

namespace {

using app_test::kTitle;

// Each test starts with the fixture's card unless it calls StartCard, which replaces that card
// with a named one for the rest of the test.
class VolumeHelpers : public app_test::CardFixture {
 protected:
  // An ASSERT inside this void helper ends only the helper, so a card that fails to build still
  // lets the test body run and fail on its own checks.
  void StartCard(const std::string& name) {
    emu::HostModel host;
    ASSERT_TRUE(emu::BuildNamedCard(name, &host));
    Start(std::move(host));
    SelectedController = 1;
  }
  // Returns the NVRAM copy of page type 9 number 4, or an empty vector when the card has no such
  // page.
  std::vector<uint8_t> Page4() const {
    const emu::ConfigPage* page = card_->model().FirstAdapter()->FindPage(9, 4);
    return page == nullptr ? std::vector<uint8_t>() : page->nvram;
  }
  // Counts the RAID actions the card logged with this action code; the tests count creations as
  // action 2 and deletions as action 3.
  size_t Actions(uint8_t action) {
    size_t n = 0;
    for (const emu::RaidActionRecord& r : card().RaidActions()) n += r.action == action;
    return n;
  }
};

// A good read returns 1, clears status and logInfo to 0 and sets held to the size of the page's
// NVRAM copy.
TEST_F(VolumeHelpers, PageWrappersReportTheControllersStatus) {
  std::vector<uint8_t> page(256, 0);
  uint16_t status = 0x7777;
  uint32_t logInfo = 0x77777777;
  uint32_t held = 99;
  EXPECT_EQ(GetCfgPage(adapter_, 9, 10, 0, 256, kConfigActionReadNvram, page.data(), 0, &status, &logInfo, &held), 1u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(logInfo, 0u);
  EXPECT_EQ(page[4], 0x80);
  EXPECT_EQ(held, card_->model().FirstAdapter()->FindPage(9, 10)->nvram.size());

  // The armed answer still applies to the header query below: that query returns 0 and leaves
  // length at 7 until ClearFaults, and after ClearFaults it returns 1 and reports the NVRAM size.
  card().AnswerConfigPage(9, 10, 0, 0x0022, 0x12345678, -1);
  EXPECT_EQ(GetCfgPage(adapter_, 9, 10, 0, 256, kConfigActionReadCurrent, page.data(), 0, &status, &logInfo, &held),
            0u);
  EXPECT_EQ(status, 0x0022);
  EXPECT_EQ(logInfo, 0x12345678u);
  EXPECT_EQ(held, 0u);
  uint16_t length = 7;
  EXPECT_EQ(GetCfgPageHeader(adapter_, 9, 10, 0, 0, &length, &status, &logInfo), 0u);
  EXPECT_EQ(length, 7);
  card().ClearFaults();
  EXPECT_EQ(GetCfgPageHeader(adapter_, 9, 10, 0, 0, &length, &status, &logInfo), 1u);
  EXPECT_EQ(length, card_->model().FirstAdapter()->FindPage(9, 10)->nvram.size());
  // Only the read and write actions the wrappers know are sent.
  card().ClearLog();
  // A write action handed to the read wrapper, and a read action handed to the write wrapper, each
  // return 0 before any CONFIG request (function 0x04) is logged.
  EXPECT_EQ(GetCfgPage(adapter_, 9, 10, 0, 256, kConfigActionWriteNvram, page.data(), 0, &status, &logInfo), 0u);
  EXPECT_EQ(SetCfgPage(adapter_, kConfigActionReadCurrent, 0, page.data(), 256, &status, &logInfo), 0u);
  EXPECT_TRUE(Commands(0x04).empty());

  // A write takes type, number and length from the page's own header.
  std::vector<uint8_t> four = Page4();
  // Byte 105 is one of page 4's attribute bytes; the write returns 1 and the card's NVRAM copy
  // then shows the 3 set here.
  ASSERT_GT(four.size(), 106u);
  four[105] = 3;
  EXPECT_EQ(WriteMfgPage(adapter_, four.data(), static_cast<uint32_t>(four.size()), &status, &logInfo), 1u);
  EXPECT_EQ(Page4()[105], 3);
}

// ReadMfgPage10 returns 0 on success, and on this card byte 5 of the copy is 7.
TEST_F(VolumeHelpers, PageReadersHandOutTheirBuffer) {
  PageCopy page;
  EXPECT_EQ(ReadMfgPage10(adapter_, PageUse::kFields, &page), 0u);
  ASSERT_TRUE(page.Holds(5, 1));
  EXPECT_EQ(page.data()[5], 7);

  // Without its signature the page is held but the read fails.
  emu::ConfigPage* ten = model().FindPage(9, 10);
  // Byte 4 held 0x80 in the read above; with it cleared, the read returns 1 while the copy still
  // holds byte 5.
  ten->nvram[4] = 0x00;
  EXPECT_EQ(ReadMfgPage10(adapter_, PageUse::kFields, &page), 1u);
  EXPECT_TRUE(page.Holds(5, 1));

  // With IO unit page 8 removed, the library's status 258 comes back unchanged and the copy is
  // left empty.
  card().RemovePage(0, 8);
  EXPECT_EQ(ReadIoUnitPage8(adapter_, &page), 258u);  // the library's status
  EXPECT_EQ(page.size(), 0u);

  // Page 4 cut to 104 bytes no longer reaches the attribute bytes, so the read returns false
  // without printing anything.
  EXPECT_TRUE(ReadVolumeAttrPage(adapter_, &page));
  card().CutPage(9, 4, 0, 104);  // too short for the attribute bytes
  EXPECT_FALSE(ReadVolumeAttrPage(adapter_, &page));
  EXPECT_EQ(card().TakeOutput(), "");
}

// LoadIocPage6Limits sets three globals; with IOC page 6 present they are 4 expected members, at
// least 2 members and at most 4 physical disks.
TEST_F(VolumeHelpers, RaidLimitsFromIocPage6OrTheDefaults) {
  LoadIocPage6Limits(adapter_);
  EXPECT_EQ(RaidExpectedMembers, 4);  // the board's module count
  EXPECT_EQ(RaidMinMembers, 2);
  EXPECT_EQ(RaidMaxPhysDisks, 4);
  // The unary plus turns each captureless lambda into a plain function pointer, so the braced list
  // has one element type. The three lambdas remove page 6, refuse it with status 0x0004, or cut it
  // to 20 bytes, and each falls back to the defaults 10, 2 and 14.
  for (auto arm : {+[](emu::Emulator& e) { e.RemovePage(1, 6); },
                   +[](emu::Emulator& e) { e.AnswerConfigPage(1, 6, 0, 0x0004, 0); },
                   +[](emu::Emulator& e) { e.CutPage(1, 6, 0, 20); }}) {
    // ClearFaults undoes the previous case's fault, as the check for 4 shows, so each case starts
    // from the page's limits and not from the defaults the last case left.
    card().ClearFaults();
    LoadIocPage6Limits(adapter_);
    ASSERT_EQ(RaidExpectedMembers, 4);
    arm(card());
    LoadIocPage6Limits(adapter_);
    EXPECT_EQ(RaidExpectedMembers, 10);
    EXPECT_EQ(RaidMinMembers, 2);
    EXPECT_EQ(RaidMaxPhysDisks, 14);
  }
  EXPECT_EQ(card().TakeOutput(), "");
}

// On the unconfigured card, slot 6 has device handle 0x000B, while slots 3 and 8 have no device
// and return 1.
TEST_F(VolumeHelpers, DeviceBySlot) {
  StartCard("unconfigured");
  DeviceInfoBlock record;
  EXPECT_EQ(FindDeviceBySlot(adapter_, 6, &record), 0u);
  EXPECT_EQ(GetLe16(record.bytes, device_info::kSlot), 6);
  EXPECT_EQ(GetLe16(record.bytes, device_info::kDevHandle), 0x000B);
  EXPECT_EQ(FindDeviceBySlot(adapter_, 3, &record), 1u);
  EXPECT_EQ(FindDeviceBySlot(adapter_, 8, &record), 1u);
}

// A single member is below the minimum of 2, so creation stops with a message and logs no action
// 2.
TEST_F(VolumeHelpers, CreatingFromOneModuleIsRefused) {
  StartCard("unconfigured");
  const uint32_t slots[] = {4};
  EXPECT_EQ(CreateRaidVolume(0, 1, slots, 0), VolumeCreation::kNotCreated);
  EXPECT_EQ(card().TakeOutput(), kTitle + ": Incorrect number of devices specified for RAID0 !\n");
  EXPECT_EQ(Actions(2), 0u);
}

// Creation stops at the first mismatching module, which here is bay 5.
TEST_F(VolumeHelpers, ModulesOfAnotherFlashTypeAreRefused) {
  StartCard("unconfigured");
  card().Module(5)->configId = "2516";
  const uint32_t slots[] = {4, 5, 6, 7};
  EXPECT_EQ(CreateRaidVolume(0, 4, slots, 0), VolumeCreation::kNotCreated);
  EXPECT_EQ(card().TakeOutput(), "\t\t SSD Flash type mismatch on bay 5\n");
  EXPECT_EQ(Actions(2), 0u);
  // Each module that differs from the first says so, the last one too.
  card().Module(7)->modelType = '4';
  // CheckBayFlashType compares every listed module with the first and prints one line for each
  // mismatch, including bay 7 at the end of the list.
  EXPECT_EQ(CheckBayFlashType(adapter_, 4, slots), 1u);
  EXPECT_EQ(card().TakeOutput(),
            "\t\t SSD Flash type mismatch on bay 5\n\t\t SSD Flash type mismatch on bay 7\n");
  // The adapter's devices when no list is given.
  EXPECT_EQ(CheckBayFlashType(adapter_, 0, nullptr), 1u);
  // With modules 5 and 7 still mismatched, both the adapter's own device list and adapter 0 return
  // 1.
  EXPECT_EQ(CheckBayFlashType(0, 4, slots), 1u);
}

// Creating from four modules logs one action 2, builds one volume with four members, and writes 4
// into page 4 bytes 105 and 106. A delete then logs one action 3 and leaves both bytes at 4.
TEST_F(VolumeHelpers, CreateAndDeleteKeepTheVolumeAttributes) {
  StartCard("unconfigured");
  const uint32_t slots[] = {4, 5, 6, 7};
  ASSERT_EQ(CreateRaidVolume(0, 4, slots, 0), VolumeCreation::kCreated);
  EXPECT_EQ(card().TakeOutput(), "");
  ASSERT_EQ(Actions(2), 1u);
  ASSERT_EQ(card().model().FirstAdapter()->raid.volumes.size(), 1u);
  EXPECT_EQ(card().model().FirstAdapter()->raid.volumes[0].members.size(), 4u);
  EXPECT_EQ(Page4()[105], 4);
  EXPECT_EQ(Page4()[106], 4);

  ASSERT_EQ(DeleteRaidVolume(0), 0u);
  EXPECT_EQ(card().TakeOutput(), "");
  EXPECT_EQ(Actions(3), 1u);
  EXPECT_TRUE(card().model().FirstAdapter()->raid.volumes.empty());
  EXPECT_EQ(Page4()[105], 4);
  EXPECT_EQ(Page4()[106], 4);
  // Without volumes the delete still counts the modules and writes.
  card().Module(7)->state = emu::ModuleState::kMissing;
  EXPECT_EQ(DeleteRaidVolume(0), 0u);
  EXPECT_EQ(Page4()[105], 3);
}

// A volume the controller built stands although its attributes could not
// be stored: the answer tells it from one never built.
TEST_F(VolumeHelpers, AVolumeWhoseAttributesAreNotSetStands) {
  // The controller builds the volume, but page 4 is too short to take its attributes.
  // kAttributesNotSet tells this result apart from kNotCreated, and the volume stays on the card.
  StartCard("unconfigured");
  card().CutPage(9, 4, 0, 104);  // too short for the attribute bytes
  const uint32_t slots[] = {4, 5, 6, 7};
  EXPECT_EQ(CreateRaidVolume(0, 4, slots, 0), VolumeCreation::kAttributesNotSet);
  EXPECT_EQ(card().TakeOutput(), kTitle + ": Unable to retrieve volume attributes \n" + kTitle +
                                     ": The volume was created and stands, but its attributes were not set: member "
                                     "count 4, device count 4.\n");
  ASSERT_EQ(card().model().FirstAdapter()->raid.volumes.size(), 1u);
  EXPECT_EQ(card().model().FirstAdapter()->raid.volumes[0].members.size(), 4u);
}

// This card's IOC page 6 allows at most four members, so five are refused on count alone.
TEST_F(VolumeHelpers, CreateChecksTheLimitsAndTheDevices) {
  // Five modules where IOC page 6 allows four.
  StartCard("unconfigured-five");
  const uint32_t five[] = {3, 4, 5, 6, 7};
  EXPECT_EQ(CreateRaidVolume(0, 5, five, 0), VolumeCreation::kNotCreated);
  EXPECT_EQ(card().TakeOutput(), kTitle + ": Incorrect number of devices specified for RAID0 !\n");
  // With IOC page 6 gone the limits are 2 to 10: five members pass, but
  // this card has four devices.
  StartCard("unconfigured");
  // With page 6 removed, the default limits let five members pass the count check, but the card
  // has only four devices, so creation fails on that check.
  card().RemovePage(1, 6);
  const uint32_t twice[] = {4, 4, 5, 6, 7};
  EXPECT_EQ(CreateRaidVolume(0, 5, twice, 0), VolumeCreation::kNotCreated);
  EXPECT_EQ(card().TakeOutput(), kTitle +
                                     ": Number of drives specified is higher than number of drives available to "
                                     "create a RAID volume!\n");
  // Slot 3 has no device (see DeviceBySlot), so the device lookup fails before any action is sent.
  const uint32_t gap[] = {4, 3};
  EXPECT_EQ(CreateRaidVolume(0, 2, gap, 0), VolumeCreation::kNotCreated);
  EXPECT_NE(card().TakeOutput().find("Failed getting device information."), std::string::npos);
  EXPECT_EQ(Actions(2), 0u);
}

// A creation that the library's own checks refuse is never sent: it is
// not reported with the status of an earlier request, which reads as a
// success, and no volume stands.
TEST_F(VolumeHelpers, ACreationTheChecksRefuseIsSaidNotSent) {
  // A repeated slot passes the count and device checks but fails the library's member checks. The
  // message gives the number of problems and no IocStatus, and no action 2 is logged.
  StartCard("unconfigured");
  const uint32_t twice[] = {4, 4, 6, 7};
  EXPECT_EQ(CreateRaidVolume(0, 4, twice, 0), VolumeCreation::kNotCreated);
  const std::string said = card().TakeOutput();
  EXPECT_EQ(said.find("IocStatus"), std::string::npos) << said;
  EXPECT_EQ(said, kTitle + ": The volume creation was refused before it was sent: its checks found 1 problem(s) "
                           "with the members.\n");
  EXPECT_EQ(Actions(2), 0u);
  EXPECT_TRUE(card().model().FirstAdapter()->raid.volumes.empty());
}

// The wrapped handler passes every RAID action except 3 to the default one. Action 3 gets a
// 44-byte reply with status 0x0008 and logInfo 0x31110000, which are printed in hex. Capturing
// base by value keeps the default handler inside the lambda.
TEST_F(VolumeHelpers, DeleteFailures) {
  StartCard("default");
  // The controller refuses the delete (RAID ACTION 3) alone.
  emu::FunctionHandler base = emu::RaidActionHandler();
  card().RegisterFunction(0x15, emu::FunctionHandler{base.minimumFrameBytes, [base](emu::CommandRequest& request,
                                                                                    emu::CommandAnswer& answer) {
                            if (request.frame.at(0) != 3) return base.handle(request, answer);
                            answer.reply = emu::NewReply(request, 44);
                            emu::SetReplyStatus(&answer.reply, 0x0008, 0x31110000);
                          }});
  EXPECT_EQ(DeleteRaidVolume(0), 1u);
  EXPECT_EQ(card().TakeOutput(), kTitle + ": IocStatus = 8 IocLogInfo = 31110000\n" + kTitle +
                                     ": Cannot  remove existing volume!\n");
  // Registering the default handler again lets deletes through, so the next failure comes only
  // from the missing page 4.
  card().RegisterFunction(0x15, emu::RaidActionHandler());
  card().RemovePage(9, 4);
  EXPECT_EQ(DeleteRaidVolume(0), 1u);
  EXPECT_EQ(card().TakeOutput(), kTitle + ": Unable to retrieve volume attributes \n");
}

}  // namespace
