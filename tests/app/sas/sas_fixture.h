// The SAS card (slot 7's module speaks SAS; a volume member, reached
// through the RAID passthrough) with the library open, controller 1
// selected, and what the module received since a mark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "emu/card_file/named_cards.h"

namespace app_test {

class SasCard : public CardFixture {
 protected:
  static constexpr uint32_t kSasSlot = 7;

  void SetUp() override { StartSas(emu::SasModuleHost()); }
  void StartSas(emu::HostModel host) {
    ResetProgramState();
    Start(std::move(host));
    ControllerCount = 1;
    SelectedController = 1;
    ASSERT_EQ(LibZKGetSSDHandle(adapter_, kSasSlot, &ssd_), 0u);
    Mark();
  }
  void TearDown() override {
    SelectedController = 0;
    CardFixture::TearDown();
  }

  void Mark() { mark_ = card().ModuleActivity(kSasSlot).scsiCommands.size(); }
  // The CDBs the module received since the mark, of the given operation
  // codes (all when none are given).
  std::vector<std::vector<uint8_t>> Cdbs(const std::vector<uint8_t>& opcodes = {}) {
    const std::vector<emu::ScsiCommandRecord>& all = card().ModuleActivity(kSasSlot).scsiCommands;
    std::vector<std::vector<uint8_t>> got;
    for (size_t i = mark_; i < all.size(); ++i) {
      bool wanted = opcodes.empty();
      for (uint8_t op : opcodes) wanted = wanted || all[i].cdb.at(0) == op;
      if (wanted) got.push_back(all[i].cdb);
    }
    return got;
  }
  // The module answers CHECK CONDITION (ILLEGAL REQUEST, invalid field in
  // CDB) to every command with this operation code.
  void Refuse(uint8_t opcode) {
    emu::TargetSense& sense = card().Module(kSasSlot)->sense;
    sense.checkCondition = {0x05, 0x24, 0x00};
    sense.checkConditionTimes = -1;
    sense.checkConditionOpcode = opcode;
  }
  static std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
    return text;
  }

  uint32_t ssd_ = 0;
  size_t mark_ = 0;
};

// A card without a volume whose one module, in slot 7, speaks SAS: the
// commands that treat every module of a card alike.
inline emu::HostModel SasOnlyHost() {
  emu::HostModel host = emu::UnconfiguredHost();
  emu::AdapterModel& adapter = *host.FirstAdapter();
  std::erase_if(adapter.modules, [](const emu::ModuleModel& m) { return m.slot != 7; });
  emu::ModuleModel& module = adapter.modules.at(0);
  module.deviceInfo = emu::SasModuleHost().FirstAdapter()->FindModule(7)->deviceInfo;
  module.model = "ZKM128-SAS12G";
  host.files = emu::DefaultVirtualFiles(host);
  return host;
}

}  // namespace app_test
