// The link power fields of a device: which pages are asked, in which order
// and how, and what each answer leaves in the fields.
#include <functional>
#include <ostream>

#include "ctl/base/byte_order.h"
#include "ctl/devices/device_scan.h"

#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// One CONFIG message as the controller saw it.
struct ConfigAsk {
  uint8_t action;
  uint8_t type;
  uint8_t extType;
  uint8_t number;
  uint32_t address;
  bool operator==(const ConfigAsk&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ConfigAsk& a) {
  return out << "{action " << int(a.action) << ", type " << int(a.type) << "/" << int(a.extType) << " number "
             << int(a.number) << ", address 0x" << std::hex << a.address << std::dec << "}";
}

class LinkPower : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    adapter_ = StartDefaultCard();
    module_ = card().model().FirstAdapter()->FindModule(5);
    ASSERT_NE(module_, nullptr);
  }

  // The link power fields (valid, slumber, partial, condition) after a fill.
  std::vector<uint32_t> Fill() {
    uint8_t part[1024];
    for (uint8_t& b : part) b = 0xEE;
    card().ClearLog();
    FillLinkPowerFields(context(), &adapter_, module_->devHandle, part, LinkPowerOwner::kDevice);
    std::vector<uint32_t> fields;
    for (uint32_t i = 0; i < 4; ++i) fields.push_back(GetLe32(part + device_part::kLinkPowerValid, 4 * i));
    return fields;
  }

  std::vector<ConfigAsk> Asked() const {
    std::vector<ConfigAsk> asked;
    for (const emu::LoggedCall* call : Commands(0x04)) {
      asked.push_back(ConfigAsk{call->frame[0], call->frame[23], call->frame[6], call->frame[22],
                                Le32(call->frame, 24)});
    }
    return asked;
  }

  LibHandle adapter_ = 0;
  emu::ModuleModel* module_ = nullptr;
};

TEST_F(LinkPower, EachPageIsAskedAsItIsUsed) {
  // The device page and SAS IO unit page 5 are read whole (size, then the
  // page); of the phy page only PhyInfo is wanted, so no size is asked.
  const uint32_t byHandle = 0x20000000 | module_->devHandle;
  std::vector<ConfigAsk> expected = {
      {0, 15, 0x12, 0, byHandle}, {0, 15, 0x12, 0, byHandle}, {1, 15, 0x12, 0, byHandle},
      {0, 15, 0x13, 0, 5},        {1, 15, 0x13, 0, 5},
      {0, 15, 0x10, 5, 0},        {0, 15, 0x10, 5, 0},        {6, 15, 0x10, 5, 0},
  };
  struct Case {
    uint8_t linkPower;
    uint32_t condition;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.linkPower));
    module_->linkPower = c.linkPower;
    EXPECT_EQ(Fill(), (std::vector<uint32_t>{1, 1, 1, c.condition}));
    EXPECT_EQ(Asked(), expected);
  }
}

TEST_F(LinkPower, APhyPageThatCannotTellPhyInfoLeavesTheFieldsInvalid) {
  struct Case {
    const char* name;
    std::function<void(emu::Emulator&)> change;
    size_t asked;  // CONFIG messages sent: the device page's 3, then the phy page's
  } cases[] = {
      {"the phy page is missing", [](emu::Emulator& e) { e.RemovePage(15, 0, 0x13); }, 4},
      {"its header is refused", [](emu::Emulator& e) { e.AnswerConfigPage(15, 0, 0x13, 0x0004, 0, 1); }, 4},
      {"its read is refused",
       [](emu::Emulator& e) {
         emu::Fault f;
         f.kind = emu::FaultKind::kAnswer;
         f.function = 0x04;
         f.iocStatus = 0x0004;
         f.pageType = 15;
         f.pageNumber = 0;
         f.extType = 0x13;
         f.action = 1;
         f.times = 1;
         e.ArmFault(f);
       },
       5},
      // 24 bytes end where PhyInfo begins: the page cannot hold it.
      {"the page is too short for PhyInfo", [](emu::Emulator& e) { e.CutPage(15, 0, 0x13, 24); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card().ClearFaults();
    c.change(card());
    std::vector<uint32_t> fields = Fill();
    EXPECT_EQ(fields[0], 0u);
    EXPECT_EQ(fields[3], 0xEEEEEEEEu);  // no condition taken from a page that does not hold it
    EXPECT_EQ(Asked().size(), c.asked);
  }
  // A page of exactly PhyInfo's end is enough.
  card().ClearFaults();
  card().CutPage(15, 0, 0x13, 28);
  module_->linkPower = 2;
  EXPECT_EQ(Fill(), (std::vector<uint32_t>{1, 1, 1, 2}));
}

}  // namespace
}  // namespace ctltest
