// Helpers of the PostScript driver's DCD item writers and readers: opening and
// ending items and sub-records, numbers, switches, strings and measurements in
// the forms of the tagged-block format.
#include <cstring>

#include "byteorder.h"
#include "dcd_ids.h"
#include "psui/core/dcditems.h"

// Every record is written by opening a tag on the shared dcd->writer, adding its data and then
// ending it, with flags that choose whether the tag is appended to its parent and whether it is
// closed. The Put helpers write one sub-record into the item that is open at that moment, so the
// caller opens the item first and ends it after them. The reading helpers check that data is
// present and long enough before they decode it.
void DcdItemOpen(CreateCfgDataCntrl* dcd, DWORD id) { (void)TagCreate_Create(dcd->writer, id, kTagItemGrowth); }

BOOL DcdItemEnd(CreateCfgDataCntrl* dcd, DWORD flags) {
  // The append comes before the close, while the tag is still open. Without the append flag the
  // answer is TRUE, since nothing was tried that could fail.
  BOOL appended = (flags & kTagAppendToParent) ? TagCreate_AddTagToParentTag(dcd->writer) : TRUE;
  if (flags & kTagCloseTag) TagCreate_Close(dcd->writer);
  return appended;
}

BOOL DcdSubEnd(CreateCfgDataCntrl* dcd) { return DcdItemEnd(dcd, kTagAppendAndClose); }

BOOL DcdPutNumber(CreateCfgDataCntrl* dcd, DWORD sub, LONG value) {
  BYTE bytes[4];
  Put32Le(bytes, static_cast<DWORD>(value));
  DcdItemOpen(dcd, sub);
  BOOL added = TagCreate_AddData(dcd->writer, sizeof(bytes), bytes);
  // The sub-record is ended before `added` is looked at; with the operands swapped, a failed add
  // would skip the end and leave the tag open.
  return DcdSubEnd(dcd) && added;
}

BOOL DcdPutString(CreateCfgDataCntrl* dcd, DWORD sub, const void* text, bool wide, DWORD codePage) {
  if (text == nullptr) return FALSE;
  // Empty text is refused before anything is opened, so FALSE here leaves the writer untouched.
  if (wide ? static_cast<LPCWSTR>(text)[0] == 0 : static_cast<LPCSTR>(text)[0] == 0) return FALSE;
  DcdItemOpen(dcd, sub);
  DWORD stringFlags = kTagFlagData | kTagFlagString | (wide ? kTagFlagWide : kTagFlagAnsi);
  BOOL written = CreateStringSubTag(text, stringFlags, codePage, dcd, kTagAppendAndClose);
  // A sub-record whose string could not be made is left out whole.
  if (!written) {
    // Closed without the append, which keeps the nesting balanced for the next sub-record.
    TagCreate_Close(dcd->writer);
    return FALSE;
  }
  return DcdSubEnd(dcd);
}

BOOL DcdPutMeasure(CreateCfgDataCntrl* dcd, DWORD sub, DWORD value, DWORD scale, DWORD unit) {
  BYTE bytes[kDcdMeasureSize];
  // Five little-endian DWORDs: size, value, scale, base, unit. DcdMeasure reads back the ones at
  // bytes 4 and 16, so both functions must keep the same layout.
  Put32Le(bytes, kDcdMeasureSize);
  Put32Le(bytes + 4, value);
  Put32Le(bytes + 8, scale);
  Put32Le(bytes + 12, kDcdMeasureBase);
  Put32Le(bytes + 16, unit);
  DcdItemOpen(dcd, sub);
  BOOL added = TagCreate_AddData(dcd->writer, sizeof(bytes), bytes);
  return DcdSubEnd(dcd) && added;
}

BOOL DcdWriteNumberItem(CreateCfgDataCntrl* dcd, DWORD id, LONG value, DWORD flags) {
  DcdItemOpen(dcd, id);
  (void)DcdPutNumber(dcd, 1, value);
  return DcdItemEnd(dcd, flags);
}

BOOL DcdNumber(const TagInfo& info, LONG* value) {
  if (info.data == nullptr || info.length < 4) return FALSE;
  *value = static_cast<LONG>(Get32Le(info.data));
  return TRUE;
}

int DcdReadString(ParseCfgDataCntrl* dcd, void* dst, DWORD dstSize, bool wide) {
  int result = kTagStringMissing;
  DcdForEachChild(dcd, [&](const TagInfo& wrapper) {
    if (wrapper.id != kDcdStringWrapperId) return;
    DWORD count = 0;
    int r = ParseStringSubTag(dcd->reader, dst, dstSize, &count, 0, wide ? kTagFlagWide : 0);
    // A wrapper without a string does not wipe out the result of an earlier one; among several
    // with a result, the last decides.
    if (r != kTagStringMissing) result = r;
  });
  return result;
}

BOOL DcdMeasure(const TagInfo& info, DWORD* value, DWORD* unit) {
  if (info.data == nullptr || info.length < kDcdMeasureSize) return FALSE;
  *value = Get32Le(info.data + 4);
  *unit = Get32Le(info.data + 16);
  return TRUE;
}

void DcdApplySwitch(DWORD* word, DWORD mask, LONG value) {
  // Any value other than on or off leaves the masked bits as the caller set them.
  if (value == kDcdSwitchOn) *word |= mask;
  if (value == kDcdSwitchOff) *word &= ~mask;
}
