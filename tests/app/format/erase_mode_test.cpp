// A module's media erase mode set, put back and switched to standard, and
// a write the module answers as done but does not keep or refuses: only
// the byte the module then holds counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/format/erase_mode.h"
#include "card_fixture.h"
#include "emu/modules/module_images.h"

namespace {

// Slot 5 holds the module under test. The two offsets index the module's configuration image as
// emu::ConfigImage builds it: the first is the erase mode byte, the second the DLC state.
constexpr uint8_t kSlot = 5;
constexpr size_t kModeByte = 1698;
constexpr size_t kDlcStateA = 2624;

// One message per failure: a write answered but not kept, a write refused, a module not unlocked.
// kSwitched is printed when the check finds mode 2.
const char kModifyFailed[] = "\nERROR : Failed to modify the Security Erase behavior\n";
const char kWriteFailed[] = "\nERROR : Error in SSD write configuration.\n";
const char kUnlockFailed[] = "\nERROR : Error in LibZKSSDUnlock.\n";
const char kSwitched[] = "\nMedia Erase is set to extended\nMedia Erase is changed to standard";

class EraseMode : public app_test::CardFixture {
 public:
  void SetUp() override {
    CardFixture::SetUp();
    ASSERT_EQ(LibZKGetSSDHandle(adapter_, kSlot, &ssd_), 0u);
  }
  // Rebuilds the image from the module each time, then sets only the two bytes, so every case
  // starts from the same image apart from them.
  void PutModule(uint8_t mode, uint8_t dlcState) {
    emu::ModuleModel& module = *card().Module(kSlot);
    module.configImage = emu::ConfigImage(module);
    module.configImage[kModeByte] = mode;
    module.configImage[kDlcStateA] = dlcState;
  }
  // Reads what the module holds now, not the image the call filled in, so a lost write shows as
  // the old byte.
  uint8_t ModuleMode() { return emu::ConfigImage(*card().Module(kSlot))[kModeByte]; }
  uint32_t ssd_ = 0;
};

TEST_F(EraseMode, TheModuleHoldsTheByteOrTheCallFails) {
  enum class Call { kSet, kPutBack, kCheck };
  // sent: whether the image write went out (only then is there anything to
  // put back); a module that cannot be unlocked is never written.
  struct Case {
    // lost counts writes answered but not kept, and refused counts writes refused; ok is whether
    // the call returned 0, and after is the byte the module ends with.
    const char* what;
    Call call;
    uint8_t before;
    uint32_t mode;
    int lost, refused;
    bool locked;
    bool ok;
    bool sent;
    uint8_t after;
    std::string output;
  };
  // Setting 2 on 0x41 gives 0x42, while putting back passes the whole byte. The check leaves any
  // mode other than 2 alone without writing: those two cases arm a lost write and still succeed,
  // which shows no write went out.
  const Case cases[] = {
      {"extended keeps the other bits", Call::kSet, 0x41, 2, 0, 0, false, true, true, 0x42, ""},
      {"put back whole", Call::kPutBack, 0x42, 0x41, 0, 0, false, true, true, 0x41, ""},
      {"set, write lost", Call::kSet, 0x41, 2, 1, 0, false, false, true, 0x41, kModifyFailed},
      {"put back, write lost", Call::kPutBack, 0x42, 0x41, 1, 0, false, false, true, 0x42, kModifyFailed},
      {"set, write refused", Call::kSet, 0x41, 2, 0, 3, false, false, true, 0x41, kWriteFailed},
      {"set, not unlocked", Call::kSet, 0x41, 2, 0, 0, true, false, false, 0x41, kUnlockFailed},
      {"put back, not unlocked", Call::kPutBack, 0x42, 0x41, 0, 0, true, false, false, 0x42, kUnlockFailed},
      {"check switches 2 to standard", Call::kCheck, 2, 0, 0, 0, false, true, true, 1, kSwitched},
      {"check, write lost", Call::kCheck, 2, 0, 1, 0, false, false, true, 2, std::string(kSwitched) + kModifyFailed},
      {"check, write refused", Call::kCheck, 2, 0, 0, 3, false, false, true, 2,
       std::string(kSwitched) + kWriteFailed},
      {"check leaves 0x42 alone", Call::kCheck, 0x42, 0, 1, 0, false, true, false, 0x42, ""},
      {"check leaves standard alone", Call::kCheck, 1, 0, 1, 0, false, true, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutModule(c.before, 2);
    card().Module(kSlot)->configWritesLost = c.lost;
    card().Module(kSlot)->configWriteRefusals = c.refused;
    card().LockModule(kSlot, c.locked, "vexlock");
    SsdConfigImage image;
    // Markers the call must overwrite: saved keeps 0xEE only when the module is locked, and sent
    // starts opposite to the expected value.
    uint8_t saved = 0xEE;
    uint32_t dlcEnabled = 7;
    bool sent = !c.sent;
    uint32_t result = 0;
    switch (c.call) {
      case Call::kSet:
        result = SetSsdSecureEraseMode(adapter_, ssd_, &image, &saved, c.mode, &dlcEnabled, 1, &sent);
        // The old byte is saved only from an image that was read.
        EXPECT_EQ(saved, c.locked ? 0xEE : c.before);
        break;
      case Call::kPutBack:
        result = SetSsdSecureEraseMode(adapter_, ssd_, &image, nullptr, c.mode, &dlcEnabled, 1, &sent);
        break;
      case Call::kCheck:
        result = SetSsdSecureEraseMode(adapter_, ssd_, &image, nullptr, 0, &dlcEnabled, 0, &sent);
        break;
    }
    EXPECT_EQ(result == 0, c.ok);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(ModuleMode(), c.after);
    // PutModule sets the DLC state to 2, which reads as enabled; a locked module reports 0.
    EXPECT_EQ(dlcEnabled, c.locked ? 0u : 1u);
    EXPECT_EQ(card().TakeOutput(), c.output);
  }
  // The lock is lifted so later tests find the module unlocked.
  card().LockModule(kSlot, false, "");
}

TEST_F(EraseMode, TheDlcStateIsReadWithoutAWrite) {
  // Only state 2 reads as enabled. The write counter is reset first, so a read that wrote anything
  // would show.
  for (uint8_t state : {0, 1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(state));
    PutModule(0x41, state);
    card().ModuleActivity(kSlot).configWrites = 0;
    SsdConfigImage image;
    uint32_t dlcEnabled = 7;
    ASSERT_EQ(GetSsdDlcState(adapter_, ssd_, &image, &dlcEnabled), 0u);
    EXPECT_EQ(dlcEnabled, state == 2 ? 1u : 0u);
    EXPECT_EQ(card().ModuleActivity(kSlot).configWrites, 0u);
  }
  card().LockModule(kSlot, true, "vexlock");
  SsdConfigImage image;
  uint32_t dlcEnabled = 7;
  // When the module is locked, the read fails and sets dlcEnabled to 0, replacing its marker 7.
  EXPECT_NE(GetSsdDlcState(adapter_, ssd_, &image, &dlcEnabled), 0u);
  EXPECT_EQ(dlcEnabled, 0u);
  EXPECT_EQ(card().TakeOutput(), "\nERROR : Error in LibZKSSDUnlock.\n");
}

}  // namespace
