// The table of the option types 1 to 124: one row a type with its record
// kind, DEVMODE field and width, the documented range of its option-table
// entries, its choice list (resource type and the model word naming it), its
// scope, its special handling and its request codes.
#include "pclui/interface/optrec.h"

// clang-format off
// {type, kind, width, field, aux field, range minimum, maximum, list type, list word, scope, special, requests}
constexpr OPTTYPEROW kOptTypes[kOptTypeCount] = {
    {1, kKindRange, kWordField, 76, 0, 1, 2, 0, 0, kScopeDocument, kSpecialNone, {120, 0}},
    {2, kKindPaper, kWordField, 78, 0, 0, 0, 279, 386, kScopeDocument, kSpecialPaperFormat, {140, 0}},
    {3, kKindRange, kWordField, 86, 0, 1, 9999, 0, 0, kScopeDocument, kSpecialNone, {100, 0}},
    {4, kKindSource, kWordField, 88, 1092, 0, 0, 259, 356, kScopeDocument, kSpecialSourceTray, {150, 0}},
    {5, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {6, kKindRange, kWordField, 94, 0, 1, 3, 0, 0, kScopeDocument, kSpecialNone, {130, 0}},
    {7, kKindTrueType, kWordField, 98, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {2070, 0}},
    {8, kKindRange, kWordField, 100, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {110, 0}},
    {9, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {10, kKindRange, kDwordField, 200, 0, 1, 3, 0, 0, kScopeDocument, kSpecialNone, {1710, 0}},
    {11, kKindRange, kByteField, 224, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {2100, 0}},
    {12, kKindRange, kByteField, 225, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {2072, 0}},
    {13, kKindList, kByteField, 229, 0, 0, 0, 262, 360, kScopeDocument, kSpecialNone, {1670, 0}},
    {14, kKindRange, kByteField, 230, 0, 0, 8, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {15, kKindList, kByteField, 231, 0, 0, 0, 263, 362, kScopeDocument, kSpecialNone, {0, 0}},
    {16, kKindWideList, kByteField, 233, 0, 0, 0, 264, 364, kScopeDocument, kSpecialNone, {0, 0}},
    {17, kKindRange, kByteField, 234, 235, 0, 3, 0, 0, kScopeDocument, kSpecialEconomy, {0, 0}},
    {18, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {19, kKindRange, kByteField, 237, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1030, 0}},
    {20, kKindRange, kWordField, 434, 0, 0, 0, 0, 0, kScopePrinter, kSpecialMemory, {3090, 0}},
    {21, kKindRange, kByteField, 306, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {22, kKindRange, kByteField, 451, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {23, kKindRange, kByteField, 459, 0, 0, 255, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {24, kKindRange, kWordField, 462, 0, 0, 255, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {25, kKindRange, kNoField, 0, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {26, kKindRange, kByteField, 466, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {27, kKindName, kByteField, 468, 467, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {28, kKindName, kByteField, 532, 467, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {29, kKindMedia, kByteField, 639, 0, 0, 0, 266, 366, kScopeDocument, kSpecialNone, {1085, 0}},
    {30, kKindShortList, kByteField, 654, 0, 0, 0, 272, 378, kScopeDocument, kSpecialNone, {0, 0}},
    {31, kKindRange, kSignedByteField, 658, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1720, 0}},
    {32, kKindRange, kSignedByteField, 659, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1730, 0}},
    {33, kKindRange, kSignedByteField, 660, 0, 0, 40, 0, 0, kScopeDocument, kSpecialNone, {1740, 0}},
    {34, kKindShortList, kByteField, 661, 0, 0, 0, 272, 378, kScopeDocument, kSpecialNone, {0, 0}},
    {35, kKindRange, kSignedByteField, 662, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1750, 0}},
    {36, kKindRange, kSignedByteField, 663, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1760, 0}},
    {37, kKindRange, kSignedByteField, 664, 0, 0, 40, 0, 0, kScopeDocument, kSpecialNone, {1770, 0}},
    {38, kKindShortList, kByteField, 665, 0, 0, 0, 272, 378, kScopeDocument, kSpecialNone, {0, 0}},
    {39, kKindRange, kSignedByteField, 666, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1780, 0}},
    {40, kKindRange, kSignedByteField, 667, 0, -100, 100, 0, 0, kScopeDocument, kSpecialNone, {1790, 0}},
    {41, kKindRange, kSignedByteField, 668, 0, 0, 40, 0, 0, kScopeDocument, kSpecialNone, {1800, 0}},
    {42, kKindList, kByteField, 655, 0, 0, 0, 270, 374, kScopeDocument, kSpecialNone, {1470, 0}},
    {43, kKindRange, kByteField, 656, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {44, kKindRange, kByteField, 657, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {45, kKindRange, kWordField, 92, 0, 1, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {46, kKindRange, kByteField, 669, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {47, kKindRange, kByteField, 605, 602, 0, 7, 0, 0, kScopeDocument, kSpecialBytePair, {0, 0}},
    {48, kKindRange, kDwordField, 188, 0, 1, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {49, kKindRange, kDwordField, 192, 0, 1, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {50, kKindResolution, kWordField, 90, 232, 0, 0, 261, 358, kScopeDocument, kSpecialNone, {0, 0}},
    {51, kKindRange, kWordField, 402, 460, 0, 0, 0, 0, kScopePrinter, kSpecialInstalledByte, {0, 0}},
    {52, kKindRange, kWordField, 404, 461, 0, 0, 0, 0, kScopePrinter, kSpecialInstalledByte, {0, 0}},
    {53, kKindRange, kByteField, 458, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {54, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {55, kKindRange, kNoField, 0, 0, 0, 1, 0, 0, kScopePrinter, kSpecialConstantOne, {0, 0}},
    {56, kKindRange, kNoField, 0, 0, 0, 65535, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {57, kKindList, kByteField, 448, 1093, 0, 0, 274, 368, kScopeDocument, kSpecialBinCode, {1090, 0}},
    {58, kKindList, kByteField, 449, 0, 0, 0, 275, 370, kScopeDocument, kSpecialNone, {1110, 0}},
    {59, kKindCharSets, kDwordField, 816, 820, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {60, kKindRange, kByteField, 226, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {2078, 0}},
    {61, kKindRange, kNoField, 0, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {62, kKindPlacement, kByteField, 671, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {1840, 0}},
    {63, kKindRange, kByteField, 670, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {64, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {65, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {66, kKindRange, kByteField, 670, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {67, kKindRange, kByteField, 670, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {68, kKindRange, kByteField, 1077, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1020, 0}},
    {69, kKindRange, kByteField, 1078, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {70, kKindRange, kByteField, 1080, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {71, kKindRange, kByteField, 603, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1070, 0}},
    {72, kKindRange, kByteField, 1081, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {73, kKindRange, kByteField, 1082, 0, 0, 3, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {74, kKindRange, kByteField, 1083, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {75, kKindLong, kDwordField, 1084, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {76, kKindRange, kByteField, 1088, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {77, kKindHold, kByteField, 650, 651, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {1600, 1620}},
    {78, kKindRange, kByteField, 450, 0, 0, 4, 0, 0, kScopeDocument, kSpecialNone, {1100, 0}},
    {79, kKindList, kByteField, 231, 234, 0, 0, 284, 362, kScopeDocument, kSpecialDarkEconomy, {1140, 0}},
    {80, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {81, kKindRange, kWordField, 396, 0, 0, 0, 0, 0, kScopePrinter, kSpecialValueOnly, {0, 0}},
    {82, kKindRange, kWordField, 464, 0, 0, 255, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {83, kKindRange, kByteField, 1089, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1250, 0}},
    {84, kKindRange, kByteField, 1090, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {85, kKindRange, kByteField, 653, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {1235, 0}},
    {86, kKindRange, kByteField, 652, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {87, kKindRange, kByteField, 227, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {1680, 0}},
    {88, kKindRange, kByteField, 604, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1690, 0}},
    {89, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {90, kKindRange, kByteField, 1091, 0, 0, 99, 0, 0, kScopeDocument, kSpecialNone, {1170, 0}},
    {91, kKindRange, kWordField, 1096, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNone, {1390, 0}},
    {92, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {93, kKindRange, kByteField, 1094, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {94, kKindProfile, kDwordField, 1100, 1108, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {95, kKindAccount, kByteField, 1124, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1630, 0}},
    {96, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {97, kKindRange, kByteField, 1079, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {0, 0}},
    {98, kKindRange, kByteField, 670, 232, 0, 2, 0, 0, kScopeDocument, kSpecialScreening, {0, 0}},
    {99, kKindRange, kByteField, 1226, 0, 1, 0, 0, 0, kScopePrinterCounted, kSpecialNone, {0, 0}},
    {100, kKindRange, kByteField, 1227, 0, 0, 1, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {101, kKindRange, kByteField, 1228, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {1120, 0}},
    {102, kKindRange, kByteField, 1229, 0, 1, 0, 0, 0, kScopePrinter, kSpecialNone, {0, 0}},
    {103, kKindNone, kNoField, 0, 0, 0, 0, 0, 0, kScopeOutsideProfile, kSpecialNone, {0, 0}},
    {104, kKindList, kByteField, 1230, 0, 0, 0, 286, 390, kScopeDocument, kSpecialNone, {1490, 0}},
    {105, kKindList, kByteField, 1231, 0, 0, 0, 286, 390, kScopeDocument, kSpecialNone, {1500, 0}},
    {106, kKindList, kByteField, 1232, 0, 0, 0, 286, 390, kScopeDocument, kSpecialNone, {1480, 0}},
    {107, kKindRange, kWordField, 400, 0, 0, 0, 0, 0, kScopePrinter, kSpecialValueOnly, {0, 0}},
    {108, kKindRange, kByteField, 1104, 0, 0, 1, 0, 0, kScopePrinter, kSpecialNone, {2110, 0}},
    {109, kKindRange, kByteField, 1233, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1040, 0}},
    {110, kKindRange, kByteField, 1234, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1180, 0}},
    {111, kKindRange, kByteField, 1235, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1190, 0}},
    {112, kKindRange, kByteField, 1237, 0, 0, 1, 0, 0, kScopeOutsideProfile, kSpecialNone, {1807, 0}},
    {113, kKindRange, kByteField, 1236, 0, 0, 1, 0, 0, kScopeOutsideProfile, kSpecialNone, {2095, 0}},
    {114, kKindRange, kByteField, 1238, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1703, 0}},
    {115, kKindRange, kByteField, 1239, 0, 0, 1, 0, 0, kScopeDocument, kSpecialNone, {1704, 0}},
    {116, kKindRange, kByteField, 1242, 0, 0, 5, 0, 0, kScopeDocument, kSpecialNone, {1702, 0}},
    {117, kKindRange, kSignedByteField, 1240, 0, -6, 6, 0, 0, kScopeDocument, kSpecialNone, {1701, 0}},
    {118, kKindRange, kByteField, 1241, 0, 0, 5, 0, 0, kScopeDocument, kSpecialNone, {1700, 0}},
    {119, kKindList, kByteField, 1243, 0, 0, 0, 0, 0, kScopeDocument, kSpecialNoChoices, {1530, 0}},
    {120, kKindRange, kSignedByteField, 1244, 0, -5, 5, 0, 0, kScopeDocument, kSpecialNone, {1540, 0}},
    {121, kKindRange, kSignedByteField, 1245, 0, -5, 5, 0, 0, kScopeDocument, kSpecialNone, {1550, 0}},
    {122, kKindRange, kSignedByteField, 1246, 0, -5, 5, 0, 0, kScopeDocument, kSpecialNone, {1560, 0}},
    {123, kKindRange, kSignedByteField, 1247, 0, -5, 5, 0, 0, kScopeDocument, kSpecialNone, {1570, 0}},
    {124, kKindRange, kByteField, 1248, 0, 0, 2, 0, 0, kScopeDocument, kSpecialNone, {1230, 0}},
};
// clang-format on

namespace {

// Checks that row i describes type i + 1, the rule that lets FindOptType index the table instead
// of searching it. Row 0 must be type 1 and row 16 must be type 17. A row that is swapped,
// repeated or left out in the middle makes the result false. A list that is too short is caught as
// well: the array has a fixed bound, so the absent rows are zero-filled, and their type 0 never
// equals i + 1.
constexpr bool RowsInTypeOrder() {
  for (int i = 0; i < kOptTypeCount; ++i)
    if (kOptTypes[i].type != i + 1) return false;
  return true;
}
// The extra block is the zero block that ends the list. ReadMedia clears the record from
// kMediaBlocks up to this size and fills at most kMediaBlockMax blocks, so the last one stays
// zero. WriteMedia takes a zero id as the end. If the size and the block constants drifted apart,
// the clearing would no longer match the area that is filled.
static_assert(kOptKindSize[kKindMedia] == kMediaBlocks + (kMediaBlockMax + 1) * kMediaBlockSize);
// A list item is three words, 6 bytes. CopyChoices writes its end marker after the last item it
// copied, which for a full list is at item index kListItemMax, so the record needs room for one
// item more than the maximum. ReadList zeroes exactly kOptKindSize minus kListItems bytes, and so
// depends on this sum too.
static_assert(kOptKindSize[kKindList] == kListItems + (kListItemMax + 1) * 6);
// Wide items are four words, 8 bytes, with the same maximum as the plain list and the same extra
// place for the marker. ReadList passes 4 as the item width for this kind; a change there has to
// be matched here.
static_assert(kOptKindSize[kKindWideList] == kListItems + (kListItemMax + 1) * 8);
// The source list has no place for a marker, hence no plus 1. ReadSource zeroes the whole list,
// fills at most kSourceItemMax items of four words each, and writes nothing after them, so a full
// list ends exactly at the end of the record.
static_assert(kOptKindSize[kKindSource] == kSourceItems + kSourceItemMax * 8);
// Short items are two words, 4 bytes, and have a maximum of their own. This is the kind that
// reaches the default branch in ReadList, which passes the same width and the same maximum to
// CopyChoices.
static_assert(kOptKindSize[kKindShortList] == kListItems + (kShortListItemMax + 1) * 4);

}  // namespace

// Turns a type number into its row, or NULL when the type has no record, so callers must test the
// result. The row lies in a constant table that lives as long as the program and is not to be
// freed. Several types may share a devmode field yet differ in handling: 15 and 79 both use byte
// 231, and 63, 66, 67 and 98 all use byte 670. The type, not the field, is therefore the key.
const OPTTYPEROW* FindOptType(WORD type) {
  // The array is declared with kOptTypeCount as its bound, so this ties the range test below to
  // the real number of rows. It would fail if the bound were ever left to the initialisers and the
  // two numbers parted.
  static_assert(sizeof kOptTypes / sizeof kOptTypes[0] == kOptTypeCount);
  // Type numbers start at 1. This test must come before the indexing: type 0 would give index -1,
  // and a type above kOptTypeCount would point past the last row.
  if (type < 1 || type > kOptTypeCount) return nullptr;
  // Type 17 takes index 16, the economy row with field 234 and aux field 235. The step from number
  // to index is right only while the rows stay in type order.
  const OPTTYPEROW* row = &kOptTypes[type - 1];
  // Types such as 5, 9 and 18 have a row only to keep the later ones at their index. Their kind is
  // kKindNone and they have no field, so they are reported just like a number outside the table,
  // and callers need a single test for both cases.
  return row->kind == kKindNone ? nullptr : row;
}

// Runs the order check while compiling, so a misplaced row stops the build instead of making
// FindOptType return the row of another type, whose field and width would then be read and
// written. A new type goes at the end with the next number, and kOptTypeCount has to grow with it.
static_assert(RowsInTypeOrder());
