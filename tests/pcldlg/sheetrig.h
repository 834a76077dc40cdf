// A sheet context for the dialog DLL's tests: PCLUIDATA with option-record
// blocks written byte by byte at the records' documented offsets, and the
// VJKEW2DA services the pages bind by name (CallBackAccess, RefreshProc)
// played by this program, which records what they were asked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pcldlg/dlgcontrol.h"
#include "pcldlg/sheetctx.h"
#include "win/windows.h"

// One option record as bytes: its head, then the words from byte 6.
struct RecordBytes {
  WORD type;
  BYTE tag;
  WORD size;
  std::vector<WORD> words;  // from byte 6 on, little-endian
};
// A range record (14 bytes: value, default, minimum, maximum).
RecordBytes RangeRecord(WORD type, WORD value, WORD defaultValue, BYTE tag = 0);
// A list record (124 bytes): value, default, then {a, b, c} entries from 10
// and the end value 0xFFFF.
RecordBytes ListRecord(WORD type, WORD value, WORD defaultValue, std::vector<std::array<WORD, 3>> entries,
                       BYTE tag = 0);
// A paper-size record (22 bytes).
RecordBytes PaperRecord(WORD value, WORD defaultValue);
// A source record (100 bytes): value, default, a zero word, then {mask,
// value, tray-name index, 0} from 12 and an end mask 0.
RecordBytes SourceRecord(WORD value, WORD defaultValue, std::vector<std::array<WORD, 3>> sources);
// A paper-type record (1326 bytes): 120-byte blocks from 6 of {source,
// current type, 0, {type, table index, 0}..., 0xFFFF}, then a zero block.
struct TypeBlock {
  WORD source;
  WORD current;
  std::vector<std::array<WORD, 2>> choices;
};
RecordBytes PaperTypeRecord(std::vector<TypeBlock> blocks, BYTE tag = 0);

// A context over the records: both blocks equal, both slot arrays indexed,
// the self pointers set, this program as VJKEW2DA.
struct SheetRig {
  PCLUIDATA context{};
  std::vector<BYTE> current;
  std::vector<BYTE> applied;
  explicit SheetRig(const std::vector<RecordBytes>& records);
  // The record of `type` in the current (applied) block, as bytes.
  const BYTE* Current(WORD type) const { return reinterpret_cast<const BYTE*>(context.slots[type]); }
  const BYTE* Applied(WORD type) const { return reinterpret_cast<const BYTE*>(context.appliedSlots[type]); }
  WORD Value(WORD type) const;
  SheetRig(const SheetRig&) = delete;
  SheetRig& operator=(const SheetRig&) = delete;
};

// What this program's CallBackAccess and RefreshProc were asked.
struct ServiceLog {
  int applies = 0;                  // request 24
  std::vector<BYTE> appliedBlock;   // the applied block at the last request 24
  int refreshes = 0;                // RefreshProc calls
  std::vector<std::string> names;   // request 3: "list:id"
  int paperLists = 0;               // request 34
};
ServiceLog& Services();
void ResetServices();
// The papers that request 34 lists: {id, name, standard}.
struct PaperEntry {
  WORD id;
  const char* name;
  bool standard;
};
void SetPapers(std::vector<PaperEntry> papers);

// The built dialog DLL loaded from the driver folder as VJKEW2DA loads it.
HMODULE LoadDialogDll();
// The template record of the models with every page: 7100 to 7112.
PAGETEMPLATES AllTemplates();
// Opens a sheet through compstui whose pages DialogControl of `dll` adds
// for `rig` (`pageCount` 10: document, 3: device) and runs `host` while it
// is up; answers what compstui answered. The context's callback and sheet
// handle are the sheet's.
LONG RunSheet(HMODULE dll, SheetRig& rig, const PAGETEMPLATES& templates, WORD pageCount,
              std::function<void(HANDLE)> host);
