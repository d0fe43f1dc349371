// Arming and matching the faults of model().faults.
#include "emu/host/emulator.h"

namespace emu {
namespace {

// A fault always has to name the page type. A negative page number or extended type in the fault
// matches any value. For example, a fault with pageType 15, pageNumber -1 and extType -1 matches
// every page of type 15.
bool PageMatches(const Fault& fault, const PageKey& page) {
  return fault.pageType == page.type &&
         (fault.pageNumber < 0 || fault.pageNumber == page.number) &&
         (fault.extType < 0 || fault.extType == page.extType);
}

// A negative ioc means no adapter filter. Otherwise the fault acts only when the block's IOC
// number is equal to it.
bool AdapterMatches(const Fault& fault, uint32_t ioc) {
  return fault.ioc < 0 || static_cast<uint32_t>(fault.ioc) == ioc;
}

// A fault on every request acts at the driver's entry alone (function -1),
// so that a COMMAND counts once against its skip.
bool RequestMatches(const Fault& fault, uint32_t request, int function) {
  // An any-request fault skips the one request held in spared. It is also checked only at entry,
  // where function is negative.
  if (fault.anyRequest) return function < 0 && fault.spared != request;
  // Both must be equal. A fault with function -1 acts only at the entry check, and one with
  // function 5 acts only where the COMMAND path asks with function 5.
  return fault.request == request && fault.function == function;
}

}  // namespace

void Emulator::ArmFault(const Fault& fault) {
  // Negative times is kept as it came, with no change to -1.
  if (fault.times == 0) return;
  model_.faults.push_back(fault);
}

void Emulator::FailIoctl(uint32_t request, int errorNumber, int times, int function) {
  if (times == 0) return;
  Fault fault;
  fault.kind = FaultKind::kIoctlError;
  fault.request = request;
  fault.errorNumber = errorNumber;
  // Every negative function becomes -1, the value the entry check passes. A FailIoctl with
  // function -3 therefore still acts at entry.
  fault.function = function < 0 ? -1 : function;
  // Spend counts down only a positive times, so -1 keeps the fault until ClearFaults.
  fault.times = times < 0 ? -1 : times;
  model_.faults.push_back(fault);
}

void Emulator::AnswerFunction(uint8_t function, uint16_t iocStatus, uint32_t logInfo, int times) {
  if (times == 0) return;
  Fault fault;
  fault.kind = FaultKind::kAnswer;
  fault.function = function;
  fault.iocStatus = iocStatus;
  fault.logInfo = logInfo;
  fault.times = times < 0 ? -1 : times;
  model_.faults.push_back(fault);
}

void Emulator::AnswerConfigPage(uint8_t type, uint8_t number, uint8_t extType,
                                uint16_t iocStatus, uint32_t logInfo, int times) {
  if (times == 0) return;
  Fault fault;
  fault.kind = FaultKind::kAnswer;
  // This is the CONFIG function the header speaks of. TakeAnswerFault finds this fault only when
  // it is called with a page, because pageType is set here.
  fault.function = 0x04;
  fault.iocStatus = iocStatus;
  fault.logInfo = logInfo;
  fault.pageType = type;
  fault.pageNumber = number;
  // Same rule as in AddPageFault.
  fault.extType = type == kPageExtended ? extType : -1;
  fault.times = times < 0 ? -1 : times;
  model_.faults.push_back(fault);
}

void Emulator::RemovePage(uint8_t type, uint8_t number, uint8_t extType) {
  // A missing page has no byte count.
  AddPageFault(FaultKind::kPageMissing, type, number, extType, 0);
}

// A page fault names its page; the extended type counts only for an
// extended page.
void Emulator::AddPageFault(FaultKind kind, uint8_t type, uint8_t number, uint8_t extType, uint32_t bytes) {
  // times is left at its default. FindPageFault never spends a fault, so page faults stay until
  // ClearFaults.
  Fault fault;
  fault.kind = kind;
  fault.pageType = type;
  fault.pageNumber = number;
  fault.extType = type == kPageExtended ? extType : -1;
  fault.bytes = bytes;
  model_.faults.push_back(fault);
}

void Emulator::CutPage(uint8_t type, uint8_t number, uint8_t extType, uint32_t bytes) {
  AddPageFault(FaultKind::kPageCut, type, number, extType, bytes);
}

void Emulator::OverstatePage(uint8_t type, uint8_t number, uint8_t extType, uint32_t bytes) {
  AddPageFault(FaultKind::kPageOverstated, type, number, extType, bytes);
}

void Emulator::CutReply(uint8_t function, uint32_t bytes, int times) {
  if (times == 0) return;
  Fault fault;
  fault.kind = FaultKind::kReplyCut;
  fault.function = function;
  fault.bytes = bytes;
  fault.times = times < 0 ? -1 : times;
  model_.faults.push_back(fault);
}

bool Emulator::LetsPass(size_t index) {
  // skip counts down the matching requests that go through before the fault acts. With skip 2, the
  // first two matches pass and the third is answered with the fault.
  Fault& armed = model_.faults[index];
  if (armed.skip <= 0) return false;
  --armed.skip;
  return true;
}

Fault Emulator::Spend(size_t index) {
  // The copy is taken before the erase. Once erased, neither armed nor the vector element exists
  // any more. With times 1, the count falls to 0, the entry is erased, and the copy is returned
  // still reading times 1.
  Fault fault = model_.faults[index];
  Fault& armed = model_.faults[index];
  if (armed.times > 0 && --armed.times == 0) {
    model_.faults.erase(model_.faults.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return fault;
}

std::optional<Fault> Emulator::TakeIoctlFault(uint32_t request, int function, uint32_t ioc) {
  // Faults are tried in the order they were armed, and the first that acts wins. Spend may erase
  // element i, but the loop returns at once, so indexing is not disturbed.
  for (size_t i = 0; i < model_.faults.size(); ++i) {
    const Fault& f = model_.faults[i];
    if (f.kind == FaultKind::kIoctlError && RequestMatches(f, request, function) && AdapterMatches(f, ioc)) {
      // A fault that lets this request pass uses up one skip. The search then goes on, so a fault
      // armed later can still act on the same request.
      if (LetsPass(i)) continue;
      return Spend(i);
    }
  }
  return std::nullopt;
}

std::optional<Fault> Emulator::TakeAnswerFault(uint8_t function, const PageKey* page, uint32_t ioc,
                                               int action) {
  for (size_t i = 0; i < model_.faults.size(); ++i) {
    const Fault& f = model_.faults[i];
    if (f.kind != FaultKind::kAnswer || f.function != function || !AdapterMatches(f, ioc)) continue;
    // With no page, only faults without a page filter (pageType negative) count. With a page, only
    // page-filtered faults that match it count, and a negative action matches every action.
    bool matches = page == nullptr
                       ? f.pageType < 0
                       : f.pageType >= 0 && PageMatches(f, *page) && (f.action < 0 || f.action == action);
    if (!matches || LetsPass(i)) continue;
    return Spend(i);
  }
  return std::nullopt;
}

// The pointer points into the fault vector. Any arming, spending or clearing of faults can leave
// it dangling.
const Fault* Emulator::FindPageFault(FaultKind kind, const PageKey& page, uint32_t ioc) const {
  for (const Fault& f : model_.faults) {
    if (f.kind == kind && PageMatches(f, page) && AdapterMatches(f, ioc)) return &f;
  }
  return nullptr;
}

std::optional<Fault> Emulator::TakeReplyCut(uint8_t function, uint32_t ioc) {
  for (size_t i = 0; i < model_.faults.size(); ++i) {
    const Fault& f = model_.faults[i];
    if (f.kind != FaultKind::kReplyCut || f.function != function || !AdapterMatches(f, ioc)) continue;
    if (LetsPass(i)) continue;
    return Spend(i);
  }
  return std::nullopt;
}

bool Emulator::TakeReadBackFault(uint32_t ioc) {
  for (size_t i = 0; i < model_.faults.size(); ++i) {
    const Fault& f = model_.faults[i];
    if (f.kind != FaultKind::kReadBackDiffers || !AdapterMatches(f, ioc)) continue;
    if (LetsPass(i)) continue;
    // Only whether some fault acted matters, so the spent copy is dropped.
    Spend(i);
    return true;
  }
  return false;
}

bool Emulator::TakeModuleAbort(uint32_t ioc, uint16_t handle) {
  for (size_t i = 0; i < model_.faults.size(); ++i) {
    const Fault& f = model_.faults[i];
    if (f.kind != FaultKind::kModuleAbort || !AdapterMatches(f, ioc)) continue;
    // A negative handle matches every module.
    if (f.handle >= 0 && f.handle != handle) continue;
    if (LetsPass(i)) continue;
    Spend(i);
    return true;
  }
  return false;
}

}  // namespace emu
