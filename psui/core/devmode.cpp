// The PSDEVMODE's defaults from the PPD and the locale, the test for a
// current record, the halftone table, the colour adjustment check and the
// CRC-32 that identifies a record.
#include "psui/core/devmode.h"

#include <array>
#include <cstring>

#include "psui/core/ppd/ppdobj.h"

namespace {

// Builds a complete driver record from a PPD and tells whether a stored one still belongs to that
// PPD. SetDefaultDevMode clears the record, fills the public fields and then derives the option
// words, the halftone table and the document option bytes, which partly read what was set before.
// Frequency and angle are later found through the halftone entry whose resolution equals
// dmPrintQuality. The colour adjustment check and the CRC functions stand apart and work only on
// what they are given.
constexpr char16_t kNoneName[] = u"(None)";

// Copies a wide string into a field of `units` units, always terminated.
void CopyWide(WCHAR* out, size_t units, LPCWSTR text) {
  size_t i = 0;
  // Stops one unit early to leave room for the terminator. A null text copies nothing and gives an
  // empty string.
  for (; text != nullptr && i + 1 < units && text[i] != 0; i++) out[i] = text[i];
  out[i] = 0;
}

// The public fields of the defaults.
void DefaultPublicPart(DEVMODEW* pub, LPCWSTR deviceName, PPDOBJ* ppd, BOOL a4) {
  CopyWide(pub->dmDeviceName, 32, deviceName);
  pub->dmSpecVersion = 0x0401;
  pub->dmDriverVersion = PSDEVMODE_DRIVER_VERSION;
  pub->dmSize = PSDEVMODE_PUBLIC_SIZE;
  pub->dmDriverExtra = PSDEVMODE_PRIVATE_SIZE;
  pub->dmFields = PSDM_DEFAULT_FIELDS;
  // These bits are added only when the PPD backs them, while the values below are stored either
  // way: dmCollate is 1 even where DM_COLLATE stays clear.
  if (ppd->colorDevice) pub->dmFields |= PSDM_COLOR_FIELDS;
  if (PpdSupportDuplex(ppd)) pub->dmFields |= DM_DUPLEX;
  if (PpdFindCollateCode(ppd, TRUE) != nullptr) pub->dmFields |= DM_COLLATE;
  pub->dmOrientation = 1;
  pub->dmPaperSize = static_cast<SHORT>(a4 ? 9 : 1);
  pub->dmScale = 100;
  pub->dmCopies = 1;
  pub->dmDefaultSource = 15;
  pub->dmPrintQuality = static_cast<SHORT>(PpdDefaultResolution(ppd));
  pub->dmColor = static_cast<SHORT>(ppd->colorDevice ? 2 : 1);
  pub->dmDuplex = 1;
  pub->dmTTOption = 3;
  pub->dmCollate = 1;
  pub->dmICMMethod = 1;
  pub->dmICMIntent = 2;
}

// The option words from the PPD, with the resolution variant of its default.
void DefaultOptionWords(PSDEVMODE* dm, PPDOBJ* ppd) {
  // The default 0x40010800 is PSDM1_FONT_SUBST, PSDM1_CTRLD_END and PSDM1_ENUM_DEV_FONTS together;
  // the PPD can only add bits to it here.
  dm->flags1 = PSDM1_DEFAULT;
  if (ppd->landscape == 2) dm->flags1 |= PSDM1_LANDSCAPE_MINUS90;
  if (ppd->languageLevel > 1) dm->flags1 |= PSDM1_COMPRESS_HIGH;
  if (ppd->protocols & 4) dm->flags1 |= PSDM1_BINARY;
  dm->flags2 = 0;
  auto* res = reinterpret_cast<RESOPTION*>(UIGROUP_GetDefaultOption(ppd->predefined[UIGRP_RESOLUTION]));
  if (res != nullptr && res->flag) dm->flags1 |= PSDM1_RES_VARIANT;
  if (res != nullptr && res->factor == 4) dm->flags2 |= PSDM2_RES_KIND4;
}

// The document option bytes from the group defaults, then the country's paper.
void DefaultDocOptions(PSDEVMODE* dm, PPDOBJ* ppd) {
  BYTE options[256] = {};
  // The scratch array limits the group count: with 256 groups or more the bytes stay 0 and the
  // count is 0. Only the part that fits docOptions is copied.
  DWORD count = ppd->docGroups < 256 ? PpdDefaultDocumentStickyFeatures(ppd, options) : 0;
  memcpy(dm->docOptions, options, sizeof(dm->docOptions));
  dm->docOptionCount = static_cast<WORD>(count);
  UIGROUP* pages = ppd->predefined[UIGRP_PAGESIZE];
  if (pages == nullptr || pages->installable || pages->classIndex >= sizeof(dm->docOptions)) return;
  // 0xFFFF means not found. When A4 is wanted but missing, Letter is tried; when that is missing
  // too, the byte keeps the group default.
  WORD index = 0xFFFF;
  if (dm->dm.dmPaperSize == 9) PpdFindUiOptionWithName(UIGROUP_GetOptions(pages), "A4", &index);
  if (index == 0xFFFF) PpdFindUiOptionWithName(UIGROUP_GetOptions(pages), "Letter", &index);
  if (index != 0xFFFF) dm->docOptions[pages->classIndex] = static_cast<BYTE>(index);
}

}  // namespace

BOOL SetDefaultDevMode(PSDEVMODE* dm, LPCWSTR deviceName, PPDOBJ* ppd, BOOL a4) {
  if (dm == nullptr || ppd == nullptr) return 0;
  // Fields not assigned below rely on this clearing. Unused halftone entries keep resolution 0, so
  // they match only a dmPrintQuality of 0.
  memset(dm, 0, sizeof(*dm));
  DefaultPublicPart(&dm->dm, deviceName, ppd, a4);
  dm->signature1 = PSDEVMODE_SIGNATURE;
  dm->signature2 = PSDEVMODE_SIGNATURE;
  DefaultOptionWords(dm, ppd);
  dm->downloadFormat = GetDefdownloadFmt();
  dm->formSubstitution = 2;
  DefaultColorAdj(&dm->colorAdjust);
  // The count must start at 0, because the callback uses it as the next index into the halftone
  // table.
  HTENUMSTATE state{dm, ppd, 0};
  UIGROUP* resolutions = ppd->predefined[UIGRP_RESOLUTION];
  if (resolutions != nullptr)
    LISTOBJ_Enum(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(resolutions)), GetFreqAngValues, &state);
  dm->nupBorders = 1;
  CopyWide(dm->stampFirst, 40, kNoneName);
  CopyWide(dm->stampOther, 40, kNoneName);
  strcpy(dm->overlayFirst, "(None)");
  strcpy(dm->overlayOther, "(None)");
  dm->printColor = ppd->colorDevice ? 1 : 0;
  dm->icmMethod = 2;
  // Ties the record to its PPD: IsLatestPSDEVMODE rejects it once the PPD's crc differs.
  dm->ppdCrc = ppd->crc;
  dm->charSets = 0x3C0001;
  // Must come after DefaultPublicPart, because the page size option is picked from dmPaperSize.
  DefaultDocOptions(dm, ppd);
  dm->fillCoarse = 0;
  dm->overlapMetric = IsMetricCountry(0) ? 1 : 0;
  dm->grayCorrection = 1;
  return 1;
}

// The device name only has to be present. It is not compared with dmDeviceName, so a record
// carrying another name can still pass.
BOOL IsLatestPSDEVMODE(const PSDEVMODE* dm, LPCWSTR deviceName, const PPDOBJ* ppd) {
  if (dm == nullptr || deviceName == nullptr || ppd == nullptr) return 0;
  return dm->dm.dmDriverVersion == PSDEVMODE_DRIVER_VERSION && dm->dm.dmSize == PSDEVMODE_PUBLIC_SIZE &&
         dm->dm.dmDriverExtra == PSDEVMODE_PRIVATE_SIZE && dm->signature1 == PSDEVMODE_SIGNATURE &&
         dm->signature2 == PSDEVMODE_SIGNATURE && dm->ppdCrc == ppd->crc;
}

BOOL GetFreqAngValues(LISTITEM* item, PVOID context) {
  auto* state = static_cast<HTENUMSTATE*>(context);
  if (state->count >= 8) return FALSE;
  auto* option = reinterpret_cast<RESOPTION*>(item);
  PSHALFTONE* entry = &state->dm->halftone[state->count++];
  SHORT dpi = static_cast<SHORT>(KeywordNumber(item->keyword));
  entry->xRes = dpi;
  entry->yRes = dpi;
  // A zero in the option counts as not given, and the value for the whole PPD takes its place.
  PSREAL freq = option->screenFreq != 0 ? option->screenFreq : state->ppd->screenFreq;
  PSREAL angle = option->screenAngle != 0 ? option->screenAngle : state->ppd->screenAngle;
  // The shift drops 8 fraction bits: a stored 15360 gives a frequency of 60.
  entry->frequency = static_cast<SHORT>(freq >> 8);
  entry->angle = static_cast<SHORT>(angle >> 8);
  // FALSE after the eighth entry ends the enumeration; the check at the top covers a call that
  // arrives with the table already full.
  return state->count < 8;
}

namespace {

// The entry of dmPrintQuality, or null.
const PSHALFTONE* CurrentHalftone(const PSDEVMODE* dm) {
  for (const PSHALFTONE& entry : dm->halftone)
    if (entry.xRes == dm->dm.dmPrintQuality && entry.yRes == dm->dm.dmPrintQuality) return &entry;
  return nullptr;
}

}  // namespace

SHORT GetCurrentFreq(const PSDEVMODE* dm) {
  const PSHALFTONE* entry = CurrentHalftone(dm);
  return entry != nullptr ? entry->frequency : 60;
}

SHORT GetCurrentAng(const PSDEVMODE* dm) {
  const PSHALFTONE* entry = CurrentHalftone(dm);
  return entry != nullptr ? entry->angle : 45;
}

void SetCurrentFreq(PSDEVMODE* dm, SHORT value) {
  // When no entry matches, nothing is stored and GetCurrentFreq still answers 60.
  for (PSHALFTONE& entry : dm->halftone)
    if (entry.xRes == dm->dm.dmPrintQuality && entry.yRes == dm->dm.dmPrintQuality) entry.frequency = value;
}

void SetCurrentAng(PSDEVMODE* dm, SHORT value) {
  for (PSHALFTONE& entry : dm->halftone)
    if (entry.xRes == dm->dm.dmPrintQuality && entry.yRes == dm->dm.dmPrintQuality) entry.angle = value;
}

DWORD GetDefdownloadFmt() { return 2; }

void DefaultColorAdj(COLORADJUSTMENT* adjustment) {
  *adjustment = COLORADJUSTMENT{};
  adjustment->caSize = sizeof(COLORADJUSTMENT);
  adjustment->caRedGamma = adjustment->caGreenGamma = adjustment->caBlueGamma = 10000;
  adjustment->caReferenceWhite = 10000;
}

namespace {

// Puts `fallback` into a field outside [low, high]; TRUE when it was inside.
template <typename T>
bool KeepInRange(T* field, int low, int high, T fallback) {
  // Both sides compare as int, so a WORD of 65000 and a SHORT of -100 each keep their true value.
  if (*field >= low && *field <= high) return true;
  *field = fallback;
  return false;
}

}  // namespace

BOOL WINAPI ValidateColorAdj(COLORADJUSTMENT* a) {
  constexpr WORD kCaNegative = 0x1;
  constexpr WORD kCaLogFilter = 0x2;
  if (a == nullptr) return 0;
  // One unknown flag is enough to reset everything: caFlags 0x5 leaves 0x4 after the mask.
  if (a->caSize != sizeof(COLORADJUSTMENT) || (a->caFlags & ~(kCaNegative | kCaLogFilter)) != 0) {
    DefaultColorAdj(a);
    return 0;
  }
  bool ok = KeepInRange<WORD>(&a->caIlluminantIndex, 0, 8, 0);
  // The &= evaluates its right side even when ok is already false, so later fields are still
  // corrected; && would stop at the first bad one.
  ok &= KeepInRange<WORD>(&a->caRedGamma, 1344, 65000, 10000);
  ok &= KeepInRange<WORD>(&a->caGreenGamma, 1344, 65000, 10000);
  ok &= KeepInRange<WORD>(&a->caBlueGamma, 1344, 65000, 10000);
  ok &= KeepInRange<WORD>(&a->caReferenceBlack, 0, 4000, 0);
  ok &= KeepInRange<WORD>(&a->caReferenceWhite, 6000, 10000, 10000);
  ok &= KeepInRange<SHORT>(&a->caContrast, -100, 100, 0);
  ok &= KeepInRange<SHORT>(&a->caBrightness, -100, 100, 0);
  ok &= KeepInRange<SHORT>(&a->caColorfulness, -100, 100, 0);
  ok &= KeepInRange<SHORT>(&a->caRedGreenTint, -100, 100, 0);
  return ok ? 1 : 0;
}

DWORD CalcCRC32(const BYTE* bytes, DWORD size, DWORD crc) {
  static constexpr auto kTable = [] {
    std::array<DWORD, 256> table{};
    for (DWORD n = 0; n < 256; n++) {
      DWORD c = n;
      // One step per bit, lowest first. For n = 0x80 seven shifts leave 1, and the eighth step
      // gives 0xEDB88320.
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  // With no final inversion, a result can be passed back in as `crc` to continue over the next
  // block. A size of 0 returns `crc` unchanged.
  for (DWORD i = 0; i < size; i++) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

DWORD Filter_CalcCRC32(const DEVMODEW* dm) {
  if (dm == nullptr || dm->dmSize < PSDM_MIN_PUBLIC) return 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
  DWORD fields = dm->dmFields | DM_COLLATE;
  // Lowest byte first, as the field lies in memory on a little-endian machine, so a record that
  // already has DM_COLLATE gets the same value as a plain CalcCRC32.
  BYTE fieldBytes[4] = {BYTE(fields), BYTE(fields >> 8), BYTE(fields >> 16), BYTE(fields >> 24)};
  constexpr DWORD kAt = offsetof(DEVMODEW, dmFields);
  DWORD crc = CalcCRC32(bytes, kAt);
  crc = CalcCRC32(fieldBytes, 4, crc);
  // dmFields lies at offset 72, so the minimum dmSize of 76 leaves 0 bytes here and the
  // subtraction cannot wrap; a dmSize of 220 leaves 144.
  return CalcCRC32(bytes + kAt + 4, dm->dmSize - kAt - 4, crc);
}
