// The installed paper sources and output bins of the settings table (items
// 256 and 257) and the output-position codes of "PrinterConfig" that the bins
// decide: the capacities of the bin positions, the rebuild of the codes from
// the installed bins and the setting of one code, all by model number.
#pragma once

#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/devmode/devmode.h"

// The highest bin number whose class, kind, presence and capacity a read of
// item 257 notes for the rebuild of the output codes.
inline constexpr int kDvBinNumbers = 21;

// The installed bins of a read of item 257, by bin number (the low 16 bits
// of the bin's DCD value, 0 to 20).
typedef struct _DVCFGBINNOTES {
  BYTE present[kDvBinNumbers];
  DWORD classes[kDvBinNumbers];
  DWORD kinds[kDvBinNumbers];
  DWORD capacities[kDvBinNumbers];
} DVCFGBINNOTES;

// How "PrinterConfig" stood when a reader that rewrites it began: read into
// the record, absent or empty (the record starts from zeros), or present but
// unreadable (another size, a failing read). An unreadable value is left as
// it is and the item that would rewrite it applies nothing, so the installed
// options it holds are not lost to zeros.
enum class DvConfigState { kLoaded, kFresh, kUnreadable };
DvConfigState LoadPrinterConfigForUpdate(HANDLE printer, BYTE* record);

// Item 256: one record per paper source of the model's table other than the
// automatic one {1 source kind (the value map given), 2 installed 15 or 16,
// 3 option value, 5 tray media}. The argument is the paper-source map of
// item 2. Writer: 1 written, 0 nothing (no table, no record), -1 stream
// failure. Reader: sets `installedSources`, the trays' media and, when the
// context updates the printer configuration, the sources' option fields of
// "PrinterConfig"; 1 when a record was applied. A "PrinterConfig" that
// exists but cannot be read is kept as it is and the item applies nothing
// (0); an absent or empty one starts from zeros.
short WriteInstalledSources(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* sourceMap);
short ReadInstalledSources(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* sourceMap);

// Item 257: one record per entry of the model's output-bin position table
// {1 bin kind (the value map given), 2 installed 15 or 16, 4 bin class,
// 3 capacity}. The argument is the output-bin map of item 6. The reader sets
// `installedBins` and, when the context updates the printer configuration,
// rebuilds the output codes of "PrinterConfig" from the installed bins (an
// unreadable one as for item 256); 1 when a record was applied.
short WriteInstalledBins(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* binMap);
short ReadInstalledBins(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* binMap);

// Output-position code n (1 to 10) of the packed words: P1-P6 are the 3-bit
// fields from bit 14 of `w` (the record's second word), P7-P10 the 3-bit
// fields from bit 0 of `third`. SetOutputCode stores the low 3 bits of code.
BYTE GetOutputCode(DWORD w, DWORD third, int n);
void SetOutputCode(DWORD* w, DWORD* third, int n, BYTE code);

// The capacities of bin positions 0 to positions - 1 (at most the room of
// `capacities`) from the codes of `w` and the model number (model word 34):
// every position 0 but those the rules give 500.
void ComputeBinCapacities(DWORD w, int positions, WORD* capacities, WORD model);
// Clears P1-P10 (bits 14-31 of *w, 0-29 of *third) and bits 0-11 of *fourth,
// then sets the codes that the classes of installed bins 1, 2, 3 and 6 and
// the model number call for.
void RebuildOutputOptions(DWORD* w, DWORD* third, DWORD* fourth, const DVCFGBINNOTES* bins, WORD model);
// Applies option type 1 to 9 for position kind 1, 2, 3 or 6 to the codes;
// 1 when a code changed, else 0.
BOOL SetOutputOptionCode(DWORD* w, DWORD* third, WORD type, WORD kind);

// The media detail record (type 267) named by the first entry of the model's
// tray-media table (type 266) with DMBIN value `bin` and media index
// `mediaIndex`; false when the table, the entry or the record is missing.
// Its entries are {16-bit key, 16-bit media code, two words} from byte 0.
bool LoadTrayMediaDetail(const PCLDEVMODE* devmode, SHORT bin, BYTE mediaIndex, MODELTABLE* detail);
int TrayMediaDetailCount(const MODELTABLE* detail);
