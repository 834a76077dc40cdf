// The settings table as constant data: the value maps, the field descriptors
// and the tree of items (the root group holds the 71 rows in writing order),
// kept together in the data section DVCFGTBL.
#include <iterator>

#include "dcd_ids.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/dcd/dvcfgbins.h"
#include "pclui/model/dcd/dvcfgpapers.h"
#include "pclui/model/dcd/dvcfglistitems.h"

// Translates between a device mode and its settings block by description alone. A map pairs stored
// values with block values, a descriptor ties a map or a number range to an offset, and an entry
// joins a descriptor to a writer and a reader; groups nest entries up to kDrvCfgRoot.
// WriteDrvCfgTable descends from that root in table order and selects by scope, while
// ApplyDCDToDevmode matches incoming tags in three passes. Entries hold addresses of objects
// defined above them, so definitions run from the leaves to the root.
#define DVCFG_DATA [[gnu::section("DVCFGTBL")]]

namespace {

// The cast drops the high bits without a diagnostic, so a field must lie within the first 65536
// bytes of its structure.
constexpr WORD Off(size_t offset) { return static_cast<WORD>(offset); }
// Works out as 76: 64 bytes of device name, four WORDs and the DWORD of field bits come before
// dmOrientation.
constexpr WORD kOffOrientation = Off(offsetof(DEVMODEW, dmOrientation));
constexpr WORD kOffCopies = Off(offsetof(DEVMODEW, dmCopies));
constexpr WORD kOffQuality = Off(offsetof(DEVMODEW, dmPrintQuality));
constexpr WORD kOffDuplex = Off(offsetof(DEVMODEW, dmDuplex));
constexpr WORD kOffTTOption = Off(offsetof(DEVMODEW, dmTTOption));
constexpr WORD kOffCollate = Off(offsetof(DEVMODEW, dmCollate));
constexpr WORD kOffDither = Off(offsetof(DEVMODEW, dmDitherType));
constexpr WORD kOffColor = Off(offsetof(DEVMODEW, dmColor));
constexpr WORD kOffICMMethod = Off(offsetof(DEVMODEW, dmICMMethod));
constexpr WORD kOffICMIntent = Off(offsetof(DEVMODEW, dmICMIntent));
// Public offsets are taken from DEVMODEW and private ones from PCLDEVMODE, yet the descriptors
// built from them do not record which. One base pointer can serve both only while the DEVMODEW
// stands at the start of PCLDEVMODE.
#define PCL(field) Off(offsetof(PCLDEVMODE, field))

// A value map from its pairs.
#define DVCFG_MAP(name, ...)                                     \
  DVCFG_DATA constexpr DVCFGPAIR name##Pairs[] = {__VA_ARGS__}; \
  DVCFG_DATA constexpr DVCFGMAP name = {std::size(name##Pairs), name##Pairs}

// In each pair the stored value comes first and the block value second, so a stored 0 is written
// as 2, not 0. The order shows in maps such as kDarknessMap, whose second values reach 260
// although the stored field is a byte.
DVCFG_MAP(kBoolMap, {0, 2}, {1, 1});
DVCFG_MAP(kOrientMap, {1, 1}, {2, 2});
// The sense is opposite to kBoolMap: here a stored 0 becomes 1 and a stored 1 becomes 2.
// Exchanging the two maps would compile and invert the setting.
DVCFG_MAP(kNoRotateMap, {0, 1}, {1, 2});
// Three stored values share 15, so the way back is ambiguous: 15 alone does not tell 1, 2 and 3
// apart. That is why the entry using this map has ReadDuplexUnit as its reader instead of
// ReadMappedField.
DVCFG_MAP(kDuplexUnitMap, {0, 16}, {3, 15}, {2, 15}, {1, 15});
// Shared by the paper source setting and the list of installed sources, so a changed pair affects
// both. The LONG casts are needed because 0x80000001 is an unsigned literal beyond the LONG range,
// which brace initialization would reject as narrowing.
DVCFG_MAP(kSourceMap, {0, 257}, {1, 258}, {2, 259}, {3, 288}, {4, 289}, {5, 260}, {6, 261}, {7, 256}, {8, 262},
          {9, LONG(0x80000001)}, {10, LONG(0x80000002)}, {11, LONG(0x80000003)}, {12, LONG(0x80000004)},
          {13, LONG(0x80000005)}, {14, 290});
DVCFG_MAP(kAutoSourceMap, {0, 1}, {1, 2});
// The negative keys are the DMRES constants that dmPrintQuality holds in place of a resolution,
// from DMRES_DRAFT (-1) to DMRES_HIGH (-4). Positive values are dots per inch and pass through
// unchanged.
DVCFG_MAP(kResolutionMap, {-1, 7}, {-2, 8}, {-3, 9}, {-4, 10}, {300, 300}, {600, 600}, {1200, 1200});
DVCFG_MAP(kMonoScreenMap, {0, 2}, {1, 257}, {4, 259});
DVCFG_MAP(kDuplexMap, {1, 256}, {2, 257}, {3, 258});
// The stored byte is an index and the block carries the count: index 5 is written as 9, and a 16
// in the block stands for index 7.
DVCFG_MAP(kNupMap, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 9}, {6, 12}, {7, 16});
DVCFG_MAP(kNupOrderMap, {0, 11}, {1, 12});
// Not an identity map: DMTT_DOWNLOAD_OUTLINE is 4 in the device mode and 3 in the block. The
// stored value 3, DMTT_SUBDEV, has no pair.
DVCFG_MAP(kTTOptionMap, {1, 1}, {2, 2}, {4, 3});
DVCFG_MAP(kDitherMap, {1, 6}, {3, 256}, {2, 257});
DVCFG_MAP(kGraphicsMap, {6, 1}, {1, 2}, {0, 3}, {2, 4}, {4, 6}, {5, 7});
DVCFG_MAP(kDarknessMap, {0, 0}, {1, 256}, {2, 257}, {3, 258}, {4, 259}, {5, 260});
// Serves both the output bin setting and the list of installed bins, which keeps their numbering
// the same. From index 2 on, the block value is 0x80000000 plus the index less one, so 16 gives
// 0x8000000F.
DVCFG_MAP(kOutputBinMap, {0, 0}, {1, 256}, {2, LONG(0x80000001)}, {3, LONG(0x80000002)}, {4, LONG(0x80000003)},
          {5, LONG(0x80000004)}, {6, LONG(0x80000005)}, {7, LONG(0x80000006)}, {8, LONG(0x80000007)},
          {9, LONG(0x80000008)}, {10, LONG(0x80000009)}, {11, LONG(0x8000000A)}, {12, LONG(0x8000000B)},
          {13, LONG(0x8000000C)}, {14, LONG(0x8000000D)}, {15, LONG(0x8000000E)}, {16, LONG(0x8000000F)});
DVCFG_MAP(kSmoothingMap, {0, 0}, {1, 2}, {2, 1});
DVCFG_MAP(kHoldMap, {0, 1}, {1, 8}, {2, 5}, {3, 6}, {4, 7}, {5, 9});
DVCFG_MAP(kHolePunchMap, {0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4});
DVCFG_MAP(kJobOffsetMap, {0, 0}, {1, 2}, {2, 257});
DVCFG_MAP(kSpoolMap, {0, 2}, {1, 257}, {2, 256});
DVCFG_MAP(kUseColorMap, {1, 2}, {2, 1});
DVCFG_MAP(kICMMethodMap, {1, 2}, {2, 1});
DVCFG_MAP(kICMMethod2Map, {1, 0}, {2, 1});
DVCFG_MAP(kICMIntentMap, {2, 1}, {1, 2}, {3, 3});
DVCFG_MAP(kColorCorrMap, {0, 0}, {1, 2}, {2, 256}, {3, 257}, {4, 262}, {5, LONG(0x80000001)});
// Close to kColorCorrMap but not interchangeable with it: a stored 2 is 257 here and 256 there,
// and a stored 3 is the reverse.
DVCFG_MAP(kColorCorrSubMap, {0, 0}, {1, 2}, {2, 257}, {3, 256}, {4, 263}, {5, 266});
DVCFG_MAP(kRegistrationMap, {0, 0}, {1, 256}, {2, 257});
DVCFG_MAP(kFinishQualityMap, {0, 0}, {1, 257}, {2, 258}, {3, 256});
DVCFG_MAP(kPrintQualityMap, {0, 258}, {1, 257}, {2, 256});
DVCFG_MAP(kPrintQuality2Map, {0, 7});
DVCFG_MAP(kPrintQuality3Map, {0, 2}, {1, 7});
DVCFG_MAP(kPrintDelayMap, {0, 0}, {1, 34}, {2, 2});
DVCFG_MAP(kPageLayoutMap, {0, 256}, {1, 257}, {2, 258}, {3, 259});
DVCFG_MAP(kPosterMap, {0, 1}, {1, 2}, {2, 3}, {3, 4});
DVCFG_MAP(kLevelMap, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5});
// Unlike kBoolMap, a stored 0 stays 0 here, and 2 is a third state written as 1. A stored 1 is
// written as 2, where kBoolMap would write 1.
DVCFG_MAP(kTriStateMap, {0, 0}, {1, 2}, {2, 1});

// A mapped field of 4 DCD bytes.
constexpr DVCFGFIELD Field(WORD offset, SHORT width, const DVCFGMAP* map) { return {offset, width, 4, 0, map, 0}; }
// The last three parameters have the same type, so a swapped minimum, maximum or fallback compiles
// silently. Keep them in that order, as in kSheets with 1, 99 and 16.
constexpr DVCFGNUMBER Number(WORD offset, SHORT width, LONG minimum, LONG maximum, LONG fallback) {
  return {offset, width, 4, 0, minimum, maximum, fallback};
}

// Entries: an item of `scope` read in `pass`; children carry every pass.
constexpr DVCFGENTRY Group(DWORD id, DWORD scope, DWORD pass, const DVCFGGROUP* group) {
  // WriteDrvCfgGroup and ReadDrvCfgGroup get the group as const void* and cast it back, so the
  // compiler checks its type here and not later. The mask of all ones makes the entry take exactly
  // one tag. When writing, a group whose children write nothing has its chunk discarded, so no
  // empty item is left in the block.
  return {id, 0xFFFFFFFF, pass, scope, WriteDrvCfgGroup, group, ReadDrvCfgGroup, group};
}
// The default pass matters for children: ReadDrvCfgGroup tests the pass again at each level. A
// child limited to pass 1 inside a group read in pass 4 would not be matched in any pass. Writing
// ignores passes.
constexpr DVCFGENTRY Mapped(DWORD id, DWORD scope, const DVCFGFIELD* field, DWORD pass = kDvPassAll) {
  // One descriptor goes to both directions, so offset, width and map cannot drift apart between
  // writing and reading.
  return {id, 0xFFFFFFFF, pass, scope, WriteMappedField, field, ReadMappedField, field};
}
constexpr DVCFGENTRY Numbered(DWORD id, DWORD scope, const DVCFGNUMBER* number) {
  return {id, 0xFFFFFFFF, kDvPassAll, scope, WriteNumberField, number, ReadNumberField, number};
}
// For handlers that need more than a map or a range. The argument is untyped and must point to
// whatever the writer and the reader both expect: a DVCFGFIELD, a WORD, a map or nothing.
constexpr DVCFGENTRY Special(DWORD id, DWORD scope, DVCFGWRITER writer, DVCFGREADER reader,
                             const void* argument = nullptr, DWORD pass = kDvPassAll, DWORD mask = 0xFFFFFFFF) {
  return {id, mask, pass, scope, writer, argument, reader, argument};
}

// A group from its entries.
#define DVCFG_GROUP(name, ...)                                       \
  DVCFG_DATA constexpr DVCFGENTRY name##Entries[] = {__VA_ARGS__}; \
  DVCFG_DATA constexpr DVCFGGROUP name = {std::size(name##Entries), name##Entries}

// Scope is tested at each level against the context's mask, so a child needs a scope that is
// selected together with its group's. A printer child in a document group would be skipped when
// only document settings are asked for.
constexpr DWORD kDoc = kDvScopeDocument, kPrn = kDvScopePrinter;

// Installed options.
DVCFG_DATA constexpr DVCFGSCALED kMemory = {PCL(installedMemory), kDvU16, 1024, 1, 4};
// Spelled out by hand, but equal to what Special would build: one exact tag, every pass, printer
// scope, and the same descriptor for writer and reader.
DVCFG_DATA constexpr DVCFGENTRY kMemoryEntries[] = {
    {1, 0xFFFFFFFF, kDvPassAll, kPrn, WriteScaledField, &kMemory, ReadInstalledMemoryField, &kMemory}};
// The count is a literal here. The walks go by it, so an entry added to kMemoryEntries stays
// unused until the count is raised.
DVCFG_DATA constexpr DVCFGGROUP kMemoryGroup = {1, kMemoryEntries};
DVCFG_DATA constexpr DVCFGFIELD kDuplexUnit = Field(PCL(duplexUnit), kDvU8, &kDuplexUnitMap);
DVCFG_GROUP(kDuplexUnitGroup, Special(1, kPrn, WriteMappedField, ReadDuplexUnit, &kDuplexUnit));
DVCFG_DATA constexpr DVCFGNUMBER kFlash = Number(PCL(flashMemory), kDvU8, 0, 9999, 0);
DVCFG_GROUP(kFlashGroup, Numbered(1, kPrn, &kFlash));
DVCFG_DATA constexpr DVCFGNUMBER kDisk = Number(PCL(hardDisk), kDvU8, 0, 9999, 0);
DVCFG_GROUP(kDiskGroup, Numbered(1, kPrn, &kDisk));

// Document settings.
DVCFG_DATA constexpr DVCFGFIELD kOrient = Field(kOffOrientation, kDvU16, &kOrientMap);
DVCFG_DATA constexpr DVCFGFIELD kNoRotate = Field(PCL(noRotate180), kDvU8, &kNoRotateMap);
DVCFG_DATA constexpr DVCFGFIELD kMirror = Field(PCL(mirror), kDvU8, &kBoolMap);
DVCFG_GROUP(kOrientGroup, Mapped(1, kDoc, &kOrient), Mapped(2, kDoc, &kNoRotate), Mapped(3, kDoc, &kMirror));
// These have to be named objects because an entry stores the address of its argument. The number
// is what tells the shared paper handlers which of the two groups they are working for.
DVCFG_DATA constexpr WORD kFirstPaper = 1, kSecondPaper = 30;
DVCFG_GROUP(kPaperGroup, Special(1, kDoc, WritePaperValue, ReadPaperValue, &kFirstPaper),
            Special(4, kDoc, WritePaperName, ReadPaperName, &kFirstPaper));
DVCFG_GROUP(kPaper2Group, Special(1, kDoc, WritePaperValue, ReadPaperValue, &kSecondPaper),
            Special(4, kDoc, WritePaperName, ReadPaperName, &kSecondPaper));
DVCFG_DATA constexpr DVCFGNUMBER kCopies = Number(kOffCopies, kDvU16, 1, 9999, 1);
DVCFG_GROUP(kCopiesGroup, Numbered(1, kDoc, &kCopies));
// No offset is given: the value goes through PaperSourceAccessor, and the map is applied by the
// accessor handlers.
DVCFG_DATA constexpr DVCFGACCESSOR kSource = {PaperSourceAccessor, 4, 0, &kSourceMap, 0};
DVCFG_GROUP(kSourceGroup, Special(1, kDoc, WriteAccessorField, ReadAccessorField, &kSource));
DVCFG_GROUP(kMediaGroup, Special(1, kDoc, WriteMediaType, ReadMediaType));
DVCFG_DATA constexpr DVCFGFIELD kAutoSource = Field(PCL(autoSelectSource), kDvU8, &kAutoSourceMap);
DVCFG_GROUP(kAutoSourceGroup, Mapped(1, kDoc, &kAutoSource));
// The signed width is essential. Taken as unsigned, a stored -4 would be 65532 and match no pair
// of the map.
DVCFG_DATA constexpr DVCFGFIELD kResolution = Field(kOffQuality, kDvS16, &kResolutionMap);
// Children 1 and 2 carry the same field, so 600 is written twice. When a block holds both with
// different values, the chunk that comes later in the stream decides.
DVCFG_GROUP(kResolutionGroup, Mapped(1, kDoc, &kResolution), Mapped(2, kDoc, &kResolution));
DVCFG_DATA constexpr DVCFGFIELD kMonoScreen = Field(PCL(resolutionVariant), kDvU8, &kMonoScreenMap);
DVCFG_GROUP(kMonoScreenGroup, Mapped(1, kDoc, &kMonoScreen));
DVCFG_DATA constexpr DVCFGFIELD kDuplex = Field(kOffDuplex, kDvU16, &kDuplexMap);
DVCFG_DATA constexpr DVCFGFIELD kManualDuplexPage = Field(PCL(manualDuplexInstructions), kDvU8, &kBoolMap);
DVCFG_DATA constexpr DVCFGFIELD kManualDuplex = Field(PCL(manualDuplex), kDvU8, &kBoolMap);
// The order 1, 3, 2 is the order of writing. Reading looks entries up by tag, so it does not
// depend on it.
DVCFG_GROUP(kDuplexGroup, Mapped(1, kDoc, &kDuplex), Mapped(3, kDoc, &kManualDuplexPage),
            Mapped(2, kDoc, &kManualDuplex));
DVCFG_DATA constexpr DVCFGFIELD kNup = Field(PCL(pagesPerSheetIndex), kDvU8, &kNupMap);
DVCFG_DATA constexpr DVCFGFIELD kNupOrder = Field(PCL(nupOrder), kDvU8, &kNupOrderMap);
DVCFG_DATA constexpr DVCFGFIELD kNupBorders = Field(PCL(nupBorders), kDvU8, &kBoolMap);
DVCFG_GROUP(kNupGroup, Mapped(1, kDoc, &kNup), Mapped(3, kDoc, &kNupOrder), Mapped(2, kDoc, &kNupBorders));
DVCFG_DATA constexpr DVCFGFIELD kTTOption = Field(kOffTTOption, kDvU16, &kTTOptionMap);
DVCFG_GROUP(kTTOptionGroup, Mapped(1, kDoc, &kTTOption));
DVCFG_DATA constexpr DVCFGFIELD kSubstTable = Field(PCL(useSubstTable), kDvU8, &kBoolMap);
DVCFG_GROUP(kSubstTableGroup, Mapped(1, kDoc, &kSubstTable));
DVCFG_DATA constexpr DVCFGFIELD kListFonts = Field(PCL(listPrinterFonts), kDvU8, &kBoolMap);
DVCFG_GROUP(kListFontsGroup, Mapped(1, kDoc, &kListFonts));
DVCFG_GROUP(kDbcsGroup, Special(2, kDoc, WriteDbcsFontOption, ReadDbcsFontOption));
DVCFG_DATA constexpr DVCFGFIELD kCollate = Field(kOffCollate, kDvU16, &kBoolMap);
DVCFG_GROUP(kCollateGroup, Mapped(1, kDoc, &kCollate));
// The width must follow the DEVMODEW member: dmDitherType is a DWORD, while dmDuplex and dmCollate
// are 16 bits wide.
DVCFG_DATA constexpr DVCFGFIELD kDither = Field(kOffDither, kDvU32, &kDitherMap);
DVCFG_GROUP(kDitherGroup, Mapped(1, kDoc, &kDither));
DVCFG_DATA constexpr DVCFGFIELD kGraphics = Field(PCL(graphicsMode), kDvU8, &kGraphicsMap);
DVCFG_GROUP(kGraphicsGroup, Mapped(1, kDoc, &kGraphics));
DVCFG_DATA constexpr DVCFGFIELD kDarkness = Field(PCL(printDarkness), kDvU8, &kDarknessMap);
DVCFG_GROUP(kDarknessGroup, Mapped(1, kDoc, &kDarkness));
DVCFG_GROUP(kToneGroup, Special(2, kDoc, WriteToneCurve, ReadToneCurve));
DVCFG_DATA constexpr DVCFGFIELD kOutputBin = Field(PCL(outputBin), kDvU8, &kOutputBinMap);
DVCFG_GROUP(kOutputBinGroup, Mapped(1, kDoc, &kOutputBin));
DVCFG_DATA constexpr DVCFGFIELD kPageProtect = Field(PCL(pageProtect), kDvU8, &kBoolMap);
DVCFG_GROUP(kPageProtectGroup, Mapped(1, kPrn, &kPageProtect));
DVCFG_DATA constexpr DVCFGFIELD kPrinterCollation = Field(PCL(printerCollation), kDvU8, &kBoolMap);
DVCFG_GROUP(kPrinterCollationGroup, Mapped(31, kPrn, &kPrinterCollation));
DVCFG_DATA constexpr DVCFGFIELD kBidi = Field(PCL(bidiUpdate), kDvU8, &kBoolMap);
DVCFG_GROUP(kBidiGroup, Mapped(2, kPrn, &kBidi));
// The two selections: each entry writes one element, the first reads them all.
DVCFG_DATA constexpr WORD kFirstSelection = 1, kSecondSelection = 2;
// A tag matches when its high 16 bits equal kDcdRepeatId, whatever the low 16 bits are, so the id
// itself must have a zero low word. Both entries match the same tags and MatchEntry returns the
// first in table order, so reading gets there with kFirstSelection for every element. Writing runs
// both, which is why the second entry is needed.
DVCFG_GROUP(kOverlaySelGroup,
            Special(kDcdRepeatId, kDoc, WriteOverlaySelection, ReadOverlaySelection, &kFirstSelection, kDvPassAll,
                    0xFFFF0000),
            Special(kDcdRepeatId, kDoc, WriteOverlaySelection, ReadOverlaySelection, &kSecondSelection, kDvPassAll,
                    0xFFFF0000));
DVCFG_GROUP(kStampSelGroup,
            Special(kDcdRepeatId, kDoc, WriteTextStampSelection, ReadTextStampSelection, &kFirstSelection,
                    kDvPassAll, 0xFFFF0000),
            Special(kDcdRepeatId, kDoc, WriteTextStampSelection, ReadTextStampSelection, &kSecondSelection,
                    kDvPassAll, 0xFFFF0000));
// Has no group of its own: row 184 of kItems maps it directly, one level higher than the other
// mapped fields.
DVCFG_DATA constexpr DVCFGFIELD kSmoothing = Field(PCL(smoothing), kDvU8, &kSmoothingMap);
DVCFG_GROUP(kEconomyGroup, Special(1, kDoc, WriteEconomy, ReadEconomy));
DVCFG_DATA constexpr DVCFGFIELD kHoldType = Field(PCL(holdType), kDvU8, &kHoldMap);
DVCFG_DATA constexpr DVCFGFIELD kHoldSecondary = Field(PCL(holdSecondary), kDvU8, &kHoldMap);
// Child 5 is one-sided: ReadHoldPin takes a value from a block, while the writing side is
// WriteNothing.
DVCFG_GROUP(kHoldGroup, Mapped(2, kDoc, &kHoldType), Mapped(9, kDoc, &kHoldSecondary),
            Special(4, kDoc, WriteHoldJobName, ReadHoldJobName), Special(5, kDoc, WriteNothing, ReadHoldPin));
DVCFG_DATA constexpr DVCFGFIELD kHolePunch = Field(PCL(holePunch), kDvU8, &kHolePunchMap);
DVCFG_GROUP(kHolePunchGroup, Mapped(1, kDoc, &kHolePunch));
DVCFG_DATA constexpr DVCFGFIELD kJobOffset = Field(PCL(jobOffset), kDvU8, &kJobOffsetMap);
DVCFG_GROUP(kJobOffsetGroup, Mapped(1, kDoc, &kJobOffset));
DVCFG_DATA constexpr DVCFGFIELD kAccounting = Field(PCL(jobAccounting), kDvU8, &kBoolMap);
DVCFG_DATA constexpr DVCFGFIELD kAccountingMessage = Field(PCL(accountingMessage), kDvU8, &kBoolMap);
// This scope holds both bits and ResolveDvScope reduces it to one: printer if the model's jobCaps
// has MODEL_JOB_ACCOUNTING, otherwise document. On such a model a walk for document settings alone
// passes the first scope test, fails the resolved one and skips the item. The children carry the
// same scope so that they resolve like their group.
DVCFG_GROUP(kAccountingGroup, Mapped(1, kDvScopeDocOrPrinter, &kAccounting),
            Mapped(2, kDvScopeDocOrPrinter, &kAccountingMessage));
DVCFG_DATA constexpr DVCFGFIELD kImageStep = Field(PCL(imageStep), kDvU8, &kTriStateMap);
DVCFG_GROUP(kImageStepGroup, Mapped(1, kDoc, &kImageStep));
DVCFG_DATA constexpr DVCFGFIELD kStatusWindow = Field(PCL(statusWindow), kDvU8, &kBoolMap);
DVCFG_GROUP(kStatusWindowGroup, Mapped(1, kDoc, &kStatusWindow));
DVCFG_DATA constexpr DVCFGFIELD kSpool = Field(PCL(spoolMode), kDvU8, &kSpoolMap);
DVCFG_GROUP(kSpoolGroup, Mapped(1, kDoc, &kSpool));
DVCFG_DATA constexpr DVCFGFIELD kEdgeToEdge = Field(PCL(edgeToEdge), kDvU8, &kAutoSourceMap);
DVCFG_GROUP(kEdgeToEdgeGroup, Mapped(1, kDoc, &kEdgeToEdge));
DVCFG_DATA constexpr DVCFGFIELD kUseColor = Field(kOffColor, kDvU16, &kUseColorMap);
DVCFG_GROUP(kUseColorGroup, Mapped(1, kDoc, &kUseColor));
DVCFG_DATA constexpr DVCFGFIELD kICMMethod = Field(kOffICMMethod, kDvU32, &kICMMethodMap);
// Shares dmICMMethod with kICMMethod under another map: a stored 1 is written as 2 by child 1 and
// as 0 by child 2, while a stored 2 gives 1 in both. On reading, the later chunk in the stream has
// the last word.
DVCFG_DATA constexpr DVCFGFIELD kICMMethod2 = Field(kOffICMMethod, kDvU32, &kICMMethod2Map);
DVCFG_DATA constexpr DVCFGFIELD kICMIntent = Field(kOffICMIntent, kDvU32, &kICMIntentMap);
DVCFG_GROUP(kColorMatchGroup, Mapped(1, kDoc, &kICMMethod), Mapped(2, kDoc, &kICMMethod2),
            Mapped(3, kDoc, &kICMIntent));
DVCFG_DATA constexpr DVCFGFIELD kColorCorr = Field(PCL(colorCorrection), kDvU8, &kColorCorrMap);
DVCFG_DATA constexpr DVCFGFIELD kColorCorrSub1 = Field(PCL(colorCorrectionSub[0]), kDvU8, &kColorCorrSubMap);
DVCFG_DATA constexpr DVCFGFIELD kColorCorrSub2 = Field(PCL(colorCorrectionSub[1]), kDvU8, &kColorCorrSubMap);
DVCFG_DATA constexpr DVCFGFIELD kColorCorrSub3 = Field(PCL(colorCorrectionSub[2]), kDvU8, &kColorCorrSubMap);
DVCFG_GROUP(kColorCorrSubGroup, Mapped(1, kDoc, &kColorCorrSub1), Mapped(2, kDoc, &kColorCorrSub2),
            Mapped(3, kDoc, &kColorCorrSub3));
// Here kDcdRepeatId is matched exactly, because Group sets the mask to all ones. The selection
// groups use the same id with a mask that leaves the low word free.
DVCFG_GROUP(kColorCorrGroup, Mapped(1, kDoc, &kColorCorr), Group(kDcdRepeatId, kDoc, kDvPassAll, &kColorCorrSubGroup));
DVCFG_DATA constexpr DVCFGFIELD kRegistration = Field(PCL(colorRegistration), kDvU8, &kRegistrationMap);
DVCFG_GROUP(kRegistrationGroup, Mapped(1, kDoc, &kRegistration));
DVCFG_DATA constexpr DVCFGFIELD kFinishQuality = Field(PCL(finishQuality), kDvU8, &kFinishQualityMap);
DVCFG_GROUP(kFinishQualityGroup, Mapped(1, kDoc, &kFinishQuality));
DVCFG_GROUP(kScreeningGroup, Special(1, kDoc, WriteScreening, ReadScreening));
DVCFG_DATA constexpr DVCFGFIELD kPrintQuality = Field(PCL(printQuality), kDvU8, &kPrintQualityMap);
// Second view of the printQuality byte. A stored 0 is 258 through the first map and 7 through this
// one; 1 and 2 have a pair only in the first.
DVCFG_DATA constexpr DVCFGFIELD kPrintQuality2 = Field(PCL(printQuality), kDvU8, &kPrintQuality2Map);
DVCFG_DATA constexpr DVCFGFIELD kPrintQuality3 = Field(PCL(printQualitySub3), kDvU8, &kPrintQuality3Map);
DVCFG_GROUP(kPrintQualityGroup, Mapped(1, kDoc, &kPrintQuality), Mapped(2, kDoc, &kPrintQuality2),
            Mapped(3, kDoc, &kPrintQuality3));
DVCFG_DATA constexpr DVCFGFIELD kPrintDelay = Field(PCL(printDelay), kDvU8, &kPrintDelayMap);
DVCFG_GROUP(kPrintDelayInner, Mapped(2, kDoc, &kPrintDelay));
// The extra level belongs to the block's layout: the value sits under item 193, then child 1, then
// child 2. Flattening it would make the reader look for the wrong tags.
DVCFG_GROUP(kPrintDelayGroup, Group(1, kDoc, kDvPassAll, &kPrintDelayInner));
DVCFG_DATA constexpr DVCFGFIELD kReverse = Field(PCL(reverseOrder), kDvU8, &kBoolMap);
DVCFG_GROUP(kReverseGroup, Mapped(1, kDoc, &kReverse));
DVCFG_DATA constexpr DVCFGFIELD kOption74 = Field(PCL(installedOptionDcd74), kDvU8, &kBoolMap);
DVCFG_GROUP(kOption74Group, Mapped(1, kPrn, &kOption74));
DVCFG_DATA constexpr DVCFGFIELD kOption26 = Field(PCL(installedOptionDcd26), kDvU8, &kBoolMap);
DVCFG_GROUP(kOption26Group, Mapped(1, kPrn, &kOption26));
DVCFG_DATA constexpr DVCFGFIELD kPageLayout = Field(PCL(pageLayout), kDvU8, &kPageLayoutMap);
DVCFG_GROUP(kPageLayoutGroup, Mapped(1, kDoc, &kPageLayout));
DVCFG_DATA constexpr DVCFGNUMBER kSheets = Number(PCL(sheetsPerBundle), kDvU8, 1, 99, 16);
DVCFG_DATA constexpr DVCFGFIELD kFoldMark = Field(PCL(foldMark), kDvU8, &kBoolMap);
DVCFG_DATA constexpr DVCFGFIELD kBindingEdge = Field(PCL(bindingEdge), kDvU8, &kBoolMap);
DVCFG_GROUP(kBookletGroup, Numbered(4, kDoc, &kSheets), Mapped(3, kDoc, &kFoldMark), Mapped(2, kDoc, &kBindingEdge));
DVCFG_DATA constexpr DVCFGFIELD kPoster = Field(PCL(posterSize), kDvU8, &kPosterMap);
DVCFG_DATA constexpr DVCFGFIELD kPosterSub4 = Field(PCL(posterSub4), kDvU8, &kBoolMap);
DVCFG_DATA constexpr DVCFGNUMBER kPosterSub6 = Number(PCL(posterSub6), kDvU32, 0, 65535, 0);
// The poster size is carried by children 1 and 2 alike, so a stored 3 is written as 4 in both.
DVCFG_GROUP(kPosterGroup, Mapped(1, kDoc, &kPoster), Mapped(2, kDoc, &kPoster), Mapped(4, kDoc, &kPosterSub4),
            Numbered(6, kDoc, &kPosterSub6));
DVCFG_DATA constexpr DVCFGFIELD kImageSmoothing = Field(PCL(imageSmoothing), kDvU8, &kBoolMap);
DVCFG_GROUP(kImageSmoothingGroup, Mapped(1, kDoc, &kImageSmoothing));
// WriteSignedByte and ReadSignedByte are given a bare offset, not a DVCFGFIELD. Since the argument
// is untyped, passing a field descriptor by mistake would still compile.
DVCFG_DATA constexpr WORD kBrightness = PCL(brightness);
DVCFG_DATA constexpr DVCFGFIELD kContrast = Field(PCL(contrast), kDvU8, &kLevelMap);
DVCFG_DATA constexpr DVCFGFIELD kSaturation = Field(PCL(saturation), kDvU8, &kLevelMap);
DVCFG_GROUP(kAdjustGroup, Special(2, kDoc, WriteSignedByte, ReadSignedByte, &kBrightness),
            Mapped(3, kDoc, &kContrast), Mapped(1, kDoc, &kSaturation));
DVCFG_DATA constexpr DVCFGFIELD kColorBalance = Field(PCL(colorBalance), kDvU8, &kBoolMap);
// An array, so that each plane's entry can point to an offset of its own; plane 0 belongs to child
// 2 and plane 3 to child 5.
DVCFG_DATA constexpr WORD kBalance[4] = {PCL(colorBalancePlanes[0]), PCL(colorBalancePlanes[1]),
                                         PCL(colorBalancePlanes[2]), PCL(colorBalancePlanes[3])};
DVCFG_GROUP(kBalanceGroup, Mapped(1, kDoc, &kColorBalance),
            Special(2, kDoc, WriteSignedByte, ReadSignedByte, &kBalance[0]),
            Special(3, kDoc, WriteSignedByte, ReadSignedByte, &kBalance[1]),
            Special(4, kDoc, WriteSignedByte, ReadSignedByte, &kBalance[2]),
            Special(5, kDoc, WriteSignedByte, ReadSignedByte, &kBalance[3]));
DVCFG_DATA constexpr DVCFGFIELD kGrayCorrection = Field(PCL(grayCorrection), kDvU8, &kBoolMap);
DVCFG_GROUP(kGrayCorrectionGroup, Mapped(1, kDoc, &kGrayCorrection));
DVCFG_DATA constexpr DVCFGFIELD kFineLines = Field(PCL(fineLines), kDvU8, &kBoolMap);
DVCFG_GROUP(kFineLinesGroup, Mapped(1, kDoc, &kFineLines));
DVCFG_DATA constexpr DVCFGFIELD kColorSaver = Field(PCL(colorSaver), kDvU8, &kTriStateMap);
DVCFG_GROUP(kColorSaverGroup, Mapped(1, kDoc, &kColorSaver));
DVCFG_DATA constexpr DVCFGFIELD kOption76 = Field(PCL(installedOptionDcd76), kDvU8, &kBoolMap);
DVCFG_GROUP(kOption76Group, Mapped(1, kPrn, &kOption76));

// Bits, not ordinals: ApplyDCDToDevmode doubles its pass from 1 to 4 and tests it with AND, so a
// row marked 3 would run in the first and the second pass. Custom forms and document settings thus
// find the earlier passes applied, wherever their chunks stand in the stream.
constexpr DWORD kPass1 = 1, kPass2 = 2, kPass4 = 4;

// The paper lists of item 9: user papers and the printable forms of the
// forms database.
DVCFG_GROUP(kUserPaperGroup,
            Special(kDcdRepeatId, kDvScopeUserPapers, WriteUserPapers, ReadUserPapers),
            Special(0x20000, kDvScopeUserPapers, WriteDatabaseForms, ReadDatabaseForms));

// The rows of the tree in writing order: printer settings and lists, custom
// forms, then the document settings.
DVCFG_DATA constexpr DVCFGENTRY kItems[] = {
    Special(kDcdINSTPaperSource, kPrn, WriteInstalledSources, ReadInstalledSources, &kSourceMap, kPass1),
    Special(kDcdINSTOutputBins, kPrn, WriteInstalledBins, ReadInstalledBins, &kOutputBinMap, kPass1),
    Group(kDcdInstalledMem, kPrn, kPass1, &kMemoryGroup),
    Group(kDcdINSTDuplexer, kPrn, kPass1, &kDuplexUnitGroup),
    Group(kDcdINSTFlashMemory, kPrn, kPass1, &kFlashGroup),
    Group(kDcdINSTHardDisk, kPrn, kPass1, &kDiskGroup),
    Special(kDcdSimpleText, kDvScopeTextStamps, WriteTextStamps, ReadTextStamps, nullptr, kPass1),
    Special(kDcdPclOverlay, kDvScopeOverlays, WriteOverlayList, ReadOverlayList, nullptr, kPass1),
    Group(kDcdUserPaper, kDvScopeUserPapers, kPass1, &kUserPaperGroup),
    Special(kDcdPclCustomForms, kDvScopeCustomForms, WriteCustomForms, ReadCustomForms, nullptr, kPass2),
    Special(kDcdPclDownloadedFont, kDvScopeFonts, WriteFontFiles, ReadFontFiles, nullptr, kPass1),
    Group(kDcdOrientation, kDoc, kPass4, &kOrientGroup),
    Group(kDcdPaperSize, kDoc, kPass4, &kPaperGroup),
    Group(kDcdPclPaperSize2, kDoc, kPass4, &kPaper2Group),
    Group(kDcdNumCopies, kDoc, kPass4, &kCopiesGroup),
    Group(kDcdPaperSource, kDoc, kPass4, &kSourceGroup),
    Group(kDcdMediaType, kDoc, kPass4, &kMediaGroup),
    Group(5, kDoc, kPass4, &kAutoSourceGroup),
    Group(kDcdResolution, kDoc, kPass4, &kResolutionGroup),
    Group(401, kDoc, kPass4, &kMonoScreenGroup),
    Group(kDcdDuplex, kDoc, kPass4, &kDuplexGroup),
    Group(kDcdNup, kDoc, kPass4, &kNupGroup),
    Group(416, kDoc, kPass4, &kTTOptionGroup),
    Group(419, kDoc, kPass4, &kSubstTableGroup),
    Group(418, kDoc, kPass4, &kListFontsGroup),
    Group(0x20202, kDoc, kPass4, &kDbcsGroup),
    Group(kDcdCollate, kDoc, kPass4, &kCollateGroup),
    Group(180, kDoc, kPass4, &kDitherGroup),
    Group(0x20020, kDoc, kPass4, &kGraphicsGroup),
    Group(177, kDoc, kPass4, &kDarknessGroup),
    Group(400, kDoc, kPass4, &kToneGroup),
    Group(kDcdOutputBins, kDoc, kPass4, &kOutputBinGroup),
    Group(71, kPrn, kPass4, &kPageProtectGroup),
    Group(kDcdPrinterBasedCollation, kPrn, kPass4, &kPrinterCollationGroup),
    Group(128, kPrn, kPass4, &kBidiGroup),
    Group(0x20002, kDoc, kPass4, &kOverlaySelGroup),
    Group(289, kDoc, kPass4, &kStampSelGroup),
    Special(448, kDoc, WriteCharSets, ReadCharSets, nullptr, kPass4),
    Mapped(184, kDoc, &kSmoothing, kPass4),
    Group(179, kDoc, kPass4, &kEconomyGroup),
    Group(kDcdOutputTo, kDoc, kPass4, &kHoldGroup),
    Special(kDcdStaple, kDoc, WriteStaple, ReadStaple, nullptr, kPass4),
    Group(kDcdHolePunch, kDoc, kPass4, &kHolePunchGroup),
    Group(kDcdJobOffset, kDoc, kPass4, &kJobOffsetGroup),
    Group(75, kDvScopeDocOrPrinter, kPass4, &kAccountingGroup),
    Group(181, kDoc, kPass4, &kImageStepGroup),
    Group(131, kDoc, kPass4, &kStatusWindowGroup),
    Group(23, kDoc, kPass4, &kSpoolGroup),
    Group(0x20021, kDoc, kPass4, &kEdgeToEdgeGroup),
    Group(352, kDoc, kPass4, &kUseColorGroup),
    Group(353, kDoc, kPass4, &kColorMatchGroup),
    Group(186, kDoc, kPass4, &kColorCorrGroup),
    Group(187, kDoc, kPass4, &kRegistrationGroup),
    Group(191, kDoc, kPass4, &kFinishQualityGroup),
    Special(354, kDoc, WritePlaneAdjustments, ReadPlaneAdjustments, nullptr, kPass4),
    Group(355, kDoc, kPass4, &kScreeningGroup),
    Group(178, kDoc, kPass4, &kPrintQualityGroup),
    Group(193, kDoc, kPass4, &kPrintDelayGroup),
    Group(kDcdReverse, kDoc, kPass4, &kReverseGroup),
    Group(74, kPrn, kPass4, &kOption74Group),
    Group(26, kPrn, kPass4, &kOption26Group),
    Group(kDcdPageLayout, kDoc, kPass4, &kPageLayoutGroup),
    Group(kDcdBooklet, kDoc, kPass4, &kBookletGroup),
    Group(kDcdPoster, kDoc, kPass4, &kPosterGroup),
    Group(183, kDoc, kPass4, &kImageSmoothingGroup),
    Group(480, kDoc, kPass4, &kAdjustGroup),
    Group(357, kDoc, kPass4, &kBalanceGroup),
    Group(481, kDoc, kPass4, &kGrayCorrectionGroup),
    Group(482, kDoc, kPass4, &kFineLinesGroup),
    Group(358, kDoc, kPass4, &kColorSaverGroup),
    Group(76, kPrn, kPass4, &kOption76Group),
};
// Catches a row lost or added by accident, and must be changed together with the table. It does
// not notice a repeated id: on reading, the first row in table order that fits tag, scope and pass
// would hide the later one.
static_assert(std::size(kItems) == 71);
DVCFG_DATA constexpr DVCFGGROUP kItemGroup = {std::size(kItems), kItems};
// The root must be open to every scope and every pass, since the items are reached through it.
// With a single pass bit, the other two passes would skip the whole block. ResolveDvScope returns
// kDvScopeAll unchanged before it looks at the combined document and printer bits.
DVCFG_DATA constexpr DVCFGENTRY kRootEntries[] = {Group(kDcdRootId, kDvScopeAll, kDvPassAll, &kItemGroup)};

}  // namespace

// Stands outside the unnamed namespace because the walks in dvcfgwalk.cpp start from it. With
// constinit, an initializer that needed code at load time would fail to compile, so the table is
// usable before any dynamic initialization has run.
DVCFG_DATA constinit const DVCFGGROUP kDrvCfgRoot = {1, kRootEntries};
