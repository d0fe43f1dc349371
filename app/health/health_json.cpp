/*
 * Writes the health report's JSON through a JsonWriter. WriteHealthJsonHeader opens the top
 * object, which stays open while the modules are written. Each module record becomes one object in
 * the "device" array, and the first module (counter 0) opens that array. Closing the array is left
 * to the caller. A module object holds slot, cage, location and serial, then a currentData and a
 * cumulativeData object; EndModule closes the second of these and the module together.
 */
#include "app/health/health_json.h"

#include "app/shell/json_writer.h"
#include "app/shell/memory_strings.h"

namespace {

using Style = JsonWriter::FloatStyle;

constexpr char kVxVersion[] = "111.00.01.00";

// Opens the array before the first module and the module object with the
// fields every module has.
void BeginModule(JsonWriter* json, int8_t moduleCounter, uint32_t slot, uint32_t cage, const char* location,
                 const char* serial) {
  // The counter is the number of modules written so far, so only the first one opens the array.
  if (moduleCounter == 0) json->BeginArray("device");
  json->BeginObject();
  json->Unsigned("slot", slot);
  json->Unsigned("cage", cage);
  // A null location is written as "Unknown".
  json->String("location", location != nullptr ? location : "Unknown");
  // Zero-filled with a spare byte, so the kept text is always terminated. Exactly 20 bytes are
  // scanned, because the serial is not terminated, and non-alphanumeric characters are dropped
  // rather than replaced: " AB 12-C" becomes "AB12C".
  char kept[kJsonSerialSize + 1] = {};
  size_t length = 0;
  for (uint32_t i = 0; i < kJsonSerialSize; ++i) {
    if (IsAlnumChar(static_cast<unsigned char>(serial[i]))) kept[length++] = serial[i];
  }
  json->String("serialNum", kept);
}

void EndModule(JsonWriter* json, bool unconfigured, uint32_t warranty) {
  // The warranty is written only for an unconfigured card, inside cumulativeData before it closes.
  if (unconfigured) json->Unsigned("warrantyRemaining", warranty);
  json->EndObject();  // cumulativeData
  json->EndObject();  // the module
}

// "NA" stands for a count that could not be read, never a made-up zero.
void WriteTrimCount(JsonWriter* json, bool read, uint64_t count) {
  if (read) {
    json->Unsigned("trimCount", count);
  } else {
    json->String("trimCount", "NA");
  }
}

}  // namespace

void WriteHealthJsonHeader(JsonWriter* json, uint32_t controller) {
  json->BeginObject();
  json->String("name", "health");
  json->String("vxVersion", kVxVersion);
  json->Unsigned("corvexiumID", controller);
}

void WriteSataSmartJson(JsonWriter* json, int8_t moduleCounter, const SataJsonRecord& r) {
  BeginModule(json, moduleCounter, r.slot, r.cage, r.location, r.serial);
  json->BeginObject("currentData");
  json->Unsigned("bytesRead", r.bytesRead);
  json->Float("wearRangeDelta", r.wearRangeDelta, Style::kOneDecimal);
  json->Float("softReadErrorRate", r.softReadErrorRate,
              r.softReadErrorExponent != 0 ? Style::kExponent : Style::kTwoDecimals);
  json->Unsigned("uParix", r.uParix);
  // The temperature and error counts use QuotedUnsigned, unlike the other counts.
  json->QuotedUnsigned("temp", r.temp);
  json->QuotedUnsigned("uECC", r.uECC);
  json->QuotedUnsigned("sataRerr", r.sataRerr);
  json->EndObject();
  json->BeginObject("cumulativeData");
  json->Unsigned("retiredBlkCnt", r.retiredBlkCnt);
  json->Float("powerOnHours", r.powerOnHours, Style::kOneDecimal);
  json->Unsigned("powerCycleCnt", r.powerCycleCnt);
  json->Unsigned("gbErased", r.gbErased);
  json->Unsigned("reservedBlockCnt", r.reservedBlockCnt);
  json->Unsigned("programFailCnt", r.programFailCnt);
  json->Unsigned("eraseFailCnt", r.eraseFailCnt);
  json->Unsigned("unexpectedPwrLossCnt", r.unexpectedPwrLossCnt);
  json->Unsigned("ioErrCodeRate", r.ioErrCodeRate);
  // The same value is written a second time, once in each of the two objects.
  json->Unsigned("uParix", r.uParix);
  json->QuotedUnsigned("maxLifetimeTemp", r.maxLifetimeTemp);
  json->Unsigned("lifeLeft", r.lifeLeft);
  // The 0/1 field becomes a JSON boolean.
  json->Bool("peLimited", r.peLimited != 0);
  json->Unsigned("totalHostWrites", r.totalHostWrites);
  json->Unsigned("totalHostReads", r.totalHostReads);
  json->Float("writeAmplifier", r.writeAmplifier, Style::kTwoDecimals);
  json->Unsigned("percentResvBlocksRemaining", r.percentResvBlocksRemaining);
  WriteTrimCount(json, r.trimCountRead, r.trimCount);
  EndModule(json, r.unconfigured, r.warranty);
}

void WriteSasSmartJson(JsonWriter* json, int8_t moduleCounter, const SasJsonRecord& r) {
  BeginModule(json, moduleCounter, r.slot, r.cage, r.location, r.serial);
  json->BeginObject("currentData");
  json->Unsigned("rawReadErrRate", r.rawReadErrRate);
  json->Float("eccRate", r.eccRate, Style::kTwoDecimals);
  json->QuotedUnsigned("temp", r.temp);
  json->QuotedUnsigned("uncorrectableErrCnt", r.uncorrectableErrCnt);
  json->QuotedUnsigned("errPrimCnt", r.errPrimCnt);
  json->EndObject();
  json->BeginObject("cumulativeData");
  json->Unsigned("reallocBlkCnt", r.reallocBlkCnt);
  // SAS power-on hours is an integer, where the SATA form is a float with one decimal.
  json->Unsigned("powerOnHours", r.powerOnHours);
  json->Unsigned("accuStartStopCycles", r.accuStartStopCycles);
  json->Unsigned("reservedBlockCnt", r.reservedBlockCnt);
  json->Unsigned("totalUncorrectedWriteErr", r.totalUncorrectedWriteErr);
  json->Unsigned("eraseFailCnt", r.eraseFailCnt);
  json->QuotedUnsigned("maxLifetimeTemp", r.maxLifetimeTemp);
  json->Unsigned("lifeLeft", r.lifeLeft);
  json->Bool("peLimited", r.peLimited != 0);
  json->Unsigned("gbErased", r.gbErased);
  json->Unsigned("totalHostWrites", r.totalHostWrites);
  json->Unsigned("totalHostReads", r.totalHostReads);
  json->Float("writeAmplifier", r.writeAmplifier, Style::kTwoDecimals);
  json->Unsigned("percentResvBlocksRemaining", r.percentResvBlocksRemaining);
  // NA replaces the number when the slot's trim count was not on page 221.
  WriteTrimCount(json, r.trimCountRead, r.trimCount);
  EndModule(json, r.unconfigured, r.warranty);
}
