// The PCLDEVMODE's validity test and check value (CRC-CCITT, polynomial
// 0x1021, bytes shifted in at the low end), its version and resolution
// helpers, the settings comparison and the readers of the model tables.
#include "pclui/model/devmode/devmode.h"

#include <array>
#include <cstring>

#include "pclui/model/tables/modeldb.h"
#include "res_ids.h"

namespace {

// The CRC-CCITT table of polynomial 0x1021.
constexpr std::array<WORD, 256> MakeCrcTable() {
  std::array<WORD, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    // The byte starts in the top half of a 16-bit value, and eight shifts push it out, XORing
    // 0x1021 in whenever a one leaves bit 15. Bits above 15 pile up in `value` but are never
    // tested, and the cast to WORD drops them. For n = 1, 0x0100 reaches 0x8000 after seven
    // shifts; the eighth gives 0x10000 ^ 0x1021, cut to 0x1021.
    unsigned value = n << 8;
    for (int bit = 0; bit < 8; ++bit) value = (value & 0x8000) != 0 ? (value << 1) ^ 0x1021 : value << 1;
    table[n] = static_cast<WORD>(value);
  }
  return table;
}
constexpr std::array<WORD, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x1021 && kCrcTable[255] == 0x1EF0);

// The private fields that AreDevmodeSettingsEqual compares byte for byte
// (the texts are compared apart, without regard to case).
constexpr FieldRange kEqualRanges[] = {
    TVR_FIELD_SPAN(useSubstTable, spoolModeResolved),
    TVR_FIELD_SPAN(graphicsMode, economyColor),
    TVR_FIELD_SPAN(unreadSetting, pageParity),
    TVR_FIELD_SPAN(outputBin, installedOptionType22),
    TVR_FIELD_SPAN(autoSelectSource, duplexUnit),
    TVR_FIELD_SPAN(overlayOption, overlayName1),
    TVR_FIELD_SPAN(nupBorders, trayIds),
    TVR_FIELD_SPAN(trayIds, holdType),
    TVR_FIELD_SPAN(holdType, formOverlayName1),
    TVR_FIELD_SPAN(charSetMask1, charSetMask2),
    TVR_FIELD_SPAN(reverseOrder, posterSub6),
    TVR_FIELD_SPAN(posterSub6, printDelay),
    TVR_FIELD_SPAN(printDelay, sourceTrayCode),
    TVR_FIELD_SPAN(printQualitySub3, unusedBeforeAlternatePaper),
    TVR_FIELD_SPAN(alternatePaper, unusedBeforeProfileKind),
    TVR_FIELD_SPAN(jobAccounting, accountNumber),
    TVR_FIELD_SPAN(imageSmoothing, unusedBeforeSignature3),
};

const BYTE* Bytes(const void* record) { return static_cast<const BYTE*>(record); }

// The compared public fields.
bool PublicSettingsEqual(const DEVMODEW& a, const DEVMODEW& b) {
  // dmFields is not consulted, so a member counts even when its field bit is clear; differences in
  // the device name or form name do not matter.
  return a.dmOrientation == b.dmOrientation && a.dmPaperSize == b.dmPaperSize && a.dmCopies == b.dmCopies &&
         a.dmDefaultSource == b.dmDefaultSource && a.dmPrintQuality == b.dmPrintQuality &&
         a.dmColor == b.dmColor && a.dmDuplex == b.dmDuplex && a.dmTTOption == b.dmTTOption &&
         a.dmCollate == b.dmCollate && a.dmICMMethod == b.dmICMMethod && a.dmICMIntent == b.dmICMIntent &&
         a.dmDitherType == b.dmDitherType;
}

// Texts of a fixed field compared without regard to case, each ended by its
// NUL or by the field's end.
bool TextFieldsEqual(const char* a, const char* b, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    // Only a-z is folded; other bytes must match exactly. The NUL test below comes after this one,
    // so a shorter text differs from a longer one with the same start, while bytes behind a common
    // NUL are ignored.
    if (x != y) return false;
    if (x == '\0') return true;
  }
  return true;
}

bool ValidHeader(const DEVMODEW* dm) {
  return dm->dmSpecVersion == kPclSpecVersion && dm->dmSize == kPclPublicSize &&
         dm->dmDriverExtra == kPclDriverExtra;
}

}  // namespace

BOOL IsValidPclDevmode(const DEVMODEW* devmode) {
  if (devmode == nullptr || !ValidHeader(devmode)) return FALSE;
  const PCLDEVMODE* pcl = reinterpret_cast<const PCLDEVMODE*>(devmode);
  return pcl->privateMarker == kPclPrivateMarker && pcl->signature == kPclSignature &&
         pcl->signature2 == kPclSignature && pcl->signature3 == kPclSignature;
}

BOOL IsValidPclDevmodeBytes(const BYTE* bytes, size_t size) {
  if (bytes == nullptr || size < sizeof(PCLDEVMODE)) return FALSE;
  PCLDEVMODE copy;
  // The copy gives the test an aligned record whatever the address of `bytes`; input beyond the
  // record's size is ignored.
  std::memcpy(&copy, bytes, sizeof copy);
  return IsValidPclDevmode(&copy.dmPublic);
}

WORD CalcDevmodeCRC(const BYTE* bytes, size_t count) {
  WORD value = 0;
  // The high byte leaving the value picks the table entry. For "abc" the first two bytes only
  // shift in, giving 0x6162; then 0x6263 ^ kCrcTable[0x61] (0x7C87) gives 0x1EE4.
  for (size_t i = 0; bytes != nullptr && i < count; ++i)
    value = static_cast<WORD>(((value << 8) | bytes[i]) ^ kCrcTable[value >> 8]);
  return value;
}

// The device name (bytes 0-63) and the private part lie outside the sum, so renaming the printer
// or storing checkValue leaves it unchanged, but a change to a later public field needs a new
// checkValue.
WORD PclDevmodeCRC(const PCLDEVMODE* devmode) { return CalcDevmodeCRC(Bytes(devmode) + kPclCheckFirst, kPclCheckCount); }

BOOL IsDevmodeCrcValid(const DEVMODEW* devmode) {
  if (!IsValidPclDevmode(devmode)) return FALSE;
  const PCLDEVMODE* pcl = reinterpret_cast<const PCLDEVMODE*>(devmode);
  return pcl->checkValue == PclDevmodeCRC(pcl);
}

BOOL AcceptAnyDevmode(const DEVMODEW*) { return TRUE; }

WORD CheckDevmodeVersion(const DEVMODEW* devmode) {
  if (devmode == nullptr) return 0;
  // The two known sizes win over whatever dmSpecVersion says.
  if (devmode->dmSize == 212) return 0x0400;
  if (devmode->dmSize == 220) return 0x0401;
  return devmode->dmSpecVersion;
}

int GetDevmodeResolution(const PCLDEVMODE* devmode, int quality) {
  if (quality == 0) quality = devmode->dmPublic.dmPrintQuality;
  if (quality > 0) return quality;
  // DMRES_DRAFT -1 is entry 3 ... DMRES_HIGH -4 entry 0; others as HIGH.
  int entry = quality >= -3 ? quality + 4 : 0;
  while (entry > 0 && devmode->resolutions[entry] == 0) --entry;
  // Entry 0 is returned untested, so it may be 0. With resolutions 1200, 600, 0, 0 in entries 0 to
  // 3, DMRES_DRAFT starts at entry 3 and steps down to entry 1: 600.
  return devmode->resolutions[entry];
}

UINT GetDBCSAnsiCodePage() {
  const UINT codePage = GetACP();
  // These are the double-byte code pages: Japanese, simplified Chinese, Korean and traditional
  // Chinese.
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ? codePage : 0;
}

BOOL AreDevmodeSettingsEqual(const PCLDEVMODE* a, const PCLDEVMODE* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  if (!PublicSettingsEqual(a->dmPublic, b->dmPublic)) return FALSE;
  // The spans are half-open, and a private field outside them and the texts below never makes two
  // records differ; a new setting that should count must fall inside a span.
  for (const FieldRange& range : kEqualRanges)
    if (std::memcmp(Bytes(a) + range.first, Bytes(b) + range.first, range.count) != 0) return FALSE;
  // A memcmp would also see case and leftover bytes behind the NUL, so the texts are kept out of
  // the spans.
  return TextFieldsEqual(a->overlayName1, b->overlayName1, sizeof a->overlayName1) &&
         TextFieldsEqual(a->overlayName2, b->overlayName2, sizeof a->overlayName2) &&
         TextFieldsEqual(a->holdJobName, b->holdJobName, sizeof a->holdJobName) &&
         TextFieldsEqual(a->holdPin, b->holdPin, sizeof a->holdPin);
}

bool ReadModelTable(HMODULE module, UINT type, WORD index, MODELTABLE* table) {
  table->size = LoadDeviceResource(module, type, index + 1u, table->bytes, sizeof table->bytes);
  return table->size >= 8;
}

WORD TableWord(const MODELTABLE* table, size_t offset) { return ReadLe16(table->bytes, table->size, offset); }

int SourceCount(const MODELTABLE* sources) {
  int count = TableWord(sources, 0);
  // Without the size test, a size below 8 would turn into a huge unsigned quotient. A full table
  // of 272 bytes holds (272 - 8) / 24 = 11 entries.
  const int fits = sources->size >= 8 ? static_cast<int>((sources->size - 8) / kSourceEntrySize) : 0;
  if (count > fits) count = fits;
  return count > kPclTraySlots ? kPclTraySlots : count;
}

WORD SourceWord(const MODELTABLE* sources, int entry, int word) {
  // Word 1 of entry 2 is at 8 + 48 + 2 = 58. `entry` and `word` are not checked here: a word of 12
  // or more reads into the next entry, and an offset beyond the table gives 0.
  return TableWord(sources, 8 + entry * kSourceEntrySize + 2 * word);
}

BOOL ResolutionHasVariant(HMODULE module, const PCLMODELREC* model, int dpi) {
  MODELTABLE table;
  if (dpi <= 0 || !ReadModelTable(module, RT_PCL_RESOLUTIONS, model->resolutionTable, &table)) return FALSE;
  // Each 8-byte entry has its dpi at offset 0 and its flag at 4, so entry 2 uses offsets 24 and
  // 28. Slots beyond a short table read as 0 and cannot match, since dpi is positive here.
  for (int entry = 0; entry < kPclResolutionSlots; ++entry)
    if (TableWord(&table, 8 + 8 * entry) == dpi && TableWord(&table, 12 + 8 * entry) != 0) return TRUE;
  return FALSE;
}
