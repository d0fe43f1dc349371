// The modules' sections of the dump file: a SATA module's IDENTIFY data,
// SMART values and thresholds and its SMART logs; a module that speaks SAS
// its INQUIRY, VPD, mode and log pages. Titles carry the low 8 bits of the
// module's SSD handle. A section whose read fails is noted in its place,
// never written as data.
#pragma once

#include <cstdint>

#include "app/dump/dump_gaps.h"

void DumpAtaIdentify(uint32_t vxHandle, uint32_t ssdHandle, const DumpSink& sink);
void DumpSataSmart(uint32_t vxHandle, uint32_t ssdHandle, const DumpSink& sink);
void DumpSasModule(uint32_t ssdHandle, const DumpSink& sink);

// The log table of the SMART log section: 81 rows of a log address and a
// title format (empty: the generic title).
inline constexpr uint32_t kDumpLogRows = 81;
struct DumpLogRow {
  uint8_t address;
  const char* title;
};
const DumpLogRow& DumpLogTableRow(uint32_t row);
