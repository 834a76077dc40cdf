// The binary PPD cache (BPD): packing a parsed PPD object into one
// relocatable little-endian block whose pointers are offsets, checking and
// unpacking such a block in place, the BPD file next to the PPD, and PpdCreate.
#pragma once

#include <cstddef>

#include "psui/core/ppd/ppdobj.h"

// The most UI groups, options of one group, constraints and order
// dependencies a packed block holds: the format counts them in 16 bits (and
// the unpacker takes no more).
inline constexpr DWORD PPD_PACKED_MAX = 0xFFFF;

// Places of the packed block's fields: the records' own layout, their
// pointer fields holding offsets from the start of the block.
inline constexpr DWORD kBpdHeadSize = offsetof(PPDOBJ, packedSize);
inline constexpr DWORD kBpdHeadPpdPath = offsetof(PPDOBJ, ppdPath);
inline constexpr DWORD kBpdHeadVersion = offsetof(PPDOBJ, version);
inline constexpr DWORD kBpdHeadDocGroups = offsetof(PPDOBJ, docGroups);
inline constexpr DWORD kBpdHeadInstGroups = offsetof(PPDOBJ, instGroups);
inline constexpr DWORD kBpdHeadGroups = offsetof(PPDOBJ, groups);
inline constexpr DWORD kBpdHeadPredefined = offsetof(PPDOBJ, predefined);
inline constexpr DWORD kBpdHeadOrderDeps = offsetof(PPDOBJ, orderDeps);
inline constexpr DWORD kBpdHeadConstraints = offsetof(PPDOBJ, constraints);
inline constexpr DWORD kBpdHeadFontDir = offsetof(PPDOBJ, fontDir);
inline constexpr DWORD kBpdItemLink = offsetof(LISTITEM, link);
inline constexpr DWORD kBpdItemKeyword = offsetof(LISTITEM, keyword);
inline constexpr DWORD kBpdGroupTranslation = offsetof(UIGROUP, translation);
inline constexpr DWORD kBpdGroupDefault = offsetof(UIGROUP, defaultIndex);
inline constexpr DWORD kBpdGroupOptionSize = offsetof(UIGROUP, optionSize);
inline constexpr DWORD kBpdGroupIndex = offsetof(UIGROUP, groupIndex);
inline constexpr DWORD kBpdGroupClassIndex = offsetof(UIGROUP, classIndex);
inline constexpr DWORD kBpdGroupInstallable = offsetof(UIGROUP, installable);
inline constexpr DWORD kBpdGroupOptions = offsetof(UIGROUP, options);
inline constexpr DWORD kBpdOptionTranslation = offsetof(UIOPTION, translation);
inline constexpr DWORD kBpdOptionInvocation = offsetof(UIOPTION, invocation);
inline constexpr DWORD kBpdOptionExt = offsetof(UIOPTION, ext);
inline constexpr DWORD kBpdMediaExt = offsetof(MEDIAOPTION, ext);
inline constexpr DWORD kBpdMediaPageSizeCode = offsetof(MEDIAOPTION, pageSizeCode);
inline constexpr DWORD kBpdMediaPageRegionCode = offsetof(MEDIAOPTION, pageRegionCode);
inline constexpr DWORD kBpdResJclCode = offsetof(RESOPTION, jclCode);
inline constexpr DWORD kBpdResSetResCode = offsetof(RESOPTION, setResCode);
inline constexpr DWORD kBpdExtDrvCfg = offsetof(EXTOPTION, drvCfg);
inline constexpr DWORD kBpdExtDrvCfgCount = offsetof(EXTOPTION, drvCfgCount);
inline constexpr DWORD kBpdExtBidi = offsetof(EXTOPTION, bidi);
inline constexpr DWORD kBpdExtBitmap = offsetof(EXTOPTION, bitmap);
inline constexpr DWORD kBpdExtBitmapCount = offsetof(EXTOPTION, bitmapCount);
inline constexpr DWORD kBpdExtResource = offsetof(EXTOPTION, resource);
inline constexpr DWORD kBpdExtResourceCount = offsetof(EXTOPTION, resourceCount);
inline constexpr DWORD kBpdExtOptFeat = offsetof(EXTOPTION, optFeat);
inline constexpr DWORD kBpdTableCount = offsetof(PPDTABLE, count);
inline constexpr DWORD kBpdTableEntrySize = offsetof(PPDTABLE, entrySize);
inline constexpr DWORD kBpdFontDirCount = offsetof(FONTDIR, count);
inline constexpr DWORD kBpdFontDirEntries = offsetof(FONTDIR, entries);
// A table entry's {group, option} pairs: one in an order dependency, two in a
// constraint, each pair one entry-pair size after the one before.
inline constexpr DWORD kBpdEntryGroup = offsetof(CONSTRAINTENTRY, group1);
inline constexpr DWORD kBpdEntryOption = offsetof(CONSTRAINTENTRY, option1);
inline constexpr DWORD kBpdEntryPairSize = offsetof(CONSTRAINTENTRY, group2);
static_assert(offsetof(ORDERDEPENTRY, group) == kBpdEntryGroup && offsetof(ORDERDEPENTRY, option) == kBpdEntryOption);

// The head's string fields in the order their strings are packed; the wide
// PPD path comes first.
inline constexpr DWORD kBpdHeadStrings[] = {
    offsetof(PPDOBJ, nickName),        offsetof(PPDOBJ, fileVersion),        offsetof(PPDOBJ, password),
    offsetof(PPDOBJ, exitServer),      offsetof(PPDOBJ, customCode),         offsetof(PPDOBJ, jclBegin),
    offsetof(PPDOBJ, jclToPs),         offsetof(PPDOBJ, jclEnd),             offsetof(PPDOBJ, prtFamilyId),
    offsetof(PPDOBJ, modelSizeId),     offsetof(PPDOBJ, bitmapDll),          offsetof(PPDOBJ, duplexFront),
    offsetof(PPDOBJ, duplexBack),      offsetof(PPDOBJ, jclColorModelBW),    offsetof(PPDOBJ, jclColorModelColor),
    offsetof(PPDOBJ, colorModelBW),    offsetof(PPDOBJ, colorModelColor),    offsetof(PPDOBJ, webModelId)};
static_assert(kBpdHeadStrings[0] == 8 && kBpdHeadStrings[6] == 240 && kBpdHeadStrings[10] == 212 && kBpdHeadStrings[17] == 292);

// What packing found and kept of the items the format counts in 16 bits;
// anything beyond PPD_PACKED_MAX is cut (the first ones in PPD order kept).
struct PPDPACKINFO {
  DWORD groups, groupsKept;
  DWORD optionGroupsCut;      // groups whose options were cut
  CHAR firstOptionGroup[41];  // keyword of the first of them
  DWORD firstOptions;         // its number of options in the PPD
  DWORD constraints, constraintsKept;
  DWORD orderDeps, orderDepsKept;
};
// TRUE when packing cut anything.
BOOL PpdPackCut(const PPDPACKINFO* info);

// Packs a parsed object into a new zero-filled GlobalAlloc block (the
// caller frees it) and deletes the parsed object, also on failure. Null when
// memory ran out. Items beyond what the format counts are cut first, so the
// block is always one UnpackPpdData takes; PackPpdDataEx says what was cut.
PBYTE PackPpdData(PPDOBJ* ppd);
PBYTE PackPpdDataEx(PPDOBJ* ppd, PPDPACKINFO* info);
// Puts the groups in packed order (document groups, then installable ones,
// each in PPD order), numbers them within their class and counts both.
void PpdSortUiGroups(PPDOBJ* ppd);

// Checks a packed block of `size` bytes and turns its offsets into pointers
// in place. The block is outside input: its size word, version, every offset
// (inside the block, aligned for records, strings terminated inside it, each
// item after the one before it in layout order, so lists end and nothing
// overlaps), every count and record size and every table index are checked
// before use. FALSE, the block unusable (partly converted), when any check
// fails.
BOOL UnpackPpdData(PBYTE block, DWORD size);

// The BPD name: the text after the path's last '.' replaced by "BPD", or
// ".BPD" appended when there is no '.'. `out` holds MAX_PATH characters;
// FALSE when the name does not fit.
BOOL GenerateBpdFilename(PWSTR out, LPCWSTR ppdPath);
// A copy of a current BPD file in a GlobalAlloc block (size in *size), or
// null: missing, older than the PPD, too short, a size word other than the
// file size, or a stored PPD time older than the PPD's.
PBYTE GetBinaryPpdData(LPCWSTR ppdPath, DWORD* size);
// Writes the packed block to the BPD file; FALSE when it could not.
BOOL SaveBinaryPpdData(LPCWSTR ppdPath, const BYTE* block);

// What PpdCreateEx did, for tools and tests.
struct PPDCREATEINFO {
  BOOL fromBpd;       // the BPD file was current and used
  BOOL bpdRejected;   // a BPD file existed but was refused
  BOOL bpdWritten;    // the BPD file was rewritten
  PPDPARSEINFO parse; // the parse, when the PPD was parsed
  PPDPACKINFO pack;   // what packing the parse cut, when the PPD was parsed
};

// An unpacked PPD block from the current BPD file, or by parsing the PPD
// (the BPD then rewritten; write errors ignored). A PPD that packing had to
// cut is not written to the BPD, so that every load finds and reports the
// cut. Null when the PPD cannot be parsed. Runs under psuiSemaphore in the DLL. PpdDelete frees the block.
PPDOBJ* PpdCreate(LPCWSTR ppdPath);
PPDOBJ* PpdCreateEx(LPCWSTR ppdPath, PPDCREATEINFO* info);
void PpdDelete(PPDOBJ* ppd);
