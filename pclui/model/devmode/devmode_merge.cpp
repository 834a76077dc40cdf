// The merge of a caller's DEVMODE into a PCLDEVMODE (MergePclDevMode): the
// public fields one by one against the model's tables, the private fields of
// a valid PCLDEVMODE as a table of byte ranges, then the profile identity.
#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

// The private fields taken as they are from a valid input, as spans of
// consecutive fields [first, first + count). Texts are copied apart so that
// they stay terminated.
constexpr FieldRange kMergeRanges[] = {
    TVR_FIELD_SPAN(pageProtect, driverNameA),
    TVR_FIELD_SPAN(installedOptionType21, unusedBeforeModelName),
    TVR_FIELD_SPAN(graphicsModeResolved, unusedBeforeMemory),
    TVR_FIELD_SPAN(installedMemory, resolutions),
    TVR_FIELD_SPAN(outputBin, unusedBeforeJobHeader),
    TVR_FIELD_SPAN(jobHeaderSwitches, autoSelectSource),
    TVR_FIELD_SPAN(autoSelectSource, overlayOption),
    TVR_FIELD_SPAN(overlayOption, overlayName1),
    TVR_FIELD_SPAN(nupOrder, holdType),
    TVR_FIELD_SPAN(holdType, formOverlayName1),
    TVR_FIELD_SPAN(charSetMask1, holdJobName),
    FieldRange{offsetof(PCLDEVMODE, pageFormats), sizeof(PAGEFORMAT)},  // the first page format only
    TVR_FIELD_SPAN(jobOrigin, unusedBeforeAlternatePaper),
    TVR_FIELD_SPAN(alternatePaper, unusedBeforeProfileKind),
    TVR_FIELD_SPAN(printerCollation, unusedBeforeProfileId),
    TVR_FIELD_SPAN(jobAccounting, accountNumber),
    TVR_FIELD_SPAN(imageSmoothing, unusedBeforeSignature3),
};
constexpr size_t kMergeTexts[] = {offsetof(PCLDEVMODE, overlayName1), offsetof(PCLDEVMODE, overlayName2),
                                  offsetof(PCLDEVMODE, holdJobName),  offsetof(PCLDEVMODE, holdPin),
                                  offsetof(PCLDEVMODE, accountNumber), offsetof(PCLDEVMODE, computerName),
                                  offsetof(PCLDEVMODE, userName)};
constexpr size_t kMergeTextWidths[] = {64, 64, 25, 5, 17, 41, 41};
static_assert(std::size(kMergeTexts) == std::size(kMergeTextWidths));

// What the merge may read of an input DEVMODE: its public fields that lie
// inside its dmSize, and its private part only when it is a valid PCLDEVMODE.
struct MergeInput {
  const DEVMODEW* dm;
  DWORD fields;     // dmFields of input and base both
  bool pcl;         // a valid PCLDEVMODE
};

// True when a value lies in [low, high].
bool Within(int value, int low, int high) { return value >= low && value <= high; }

// True when the public field at [offset, offset + size) lies inside the input.
bool InputHas(const MergeInput& in, size_t offset, size_t size) { return offset + size <= in.dm->dmSize; }

// True when `bit` is in both dmFields and the field lies inside the input.
bool Takes(const MergeInput& in, DWORD bit, size_t offset, size_t size) {
  return (in.fields & bit) != 0 && InputHas(in, offset, size);
}

// A paper of the model's table, or a known paper above the standard range.
bool PaperAllowed(const PCLDEVMODE* out, SHORT paper, LPCSTR printerName, HANDLE printer) {
  const DWORD bit = PaperIdToCapBit(static_cast<WORD>(paper));
  if ((bit & GetPaperCapMask(out->modelRecord.paperTable)) == 0) return false;
  if (bit != kPaperCapUser) return true;
  return IsKnownPaperId(printerName, &out->dmPublic, static_cast<WORD>(paper), printer) != FALSE;
}

// The nearest value of [low, high] to `value`.
LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

// The custom size within the model's limits (tenths of a
// millimetre). A size outside them is brought to the nearer limit: a width
// just above the maximum is the widest paper the model takes, not the
// narrowest. A size of 0 is one the caller did not give: the base's is kept
// (and brought inside the limits). A model without limits keeps the base's.
void MergeCustomSize(PCLDEVMODE* out, const MergeInput& in) {
  DEVMODEW& pub = out->dmPublic;
  if (pub.dmPaperSize != static_cast<SHORT>(kPaperCustom)) {
    pub.dmPaperWidth = pub.dmPaperLength = 0;
    pub.dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
    return;
  }
  DWORD limits[4] = {};  // minimum width, minimum length, maximum width, maximum length
  GetCustomSizeLimits(gPclUiModule, out->modelRecord.customLimits, limits);
  LONG tenths[4];
  for (int i = 0; i < 4; ++i) tenths[i] = MulDiv(static_cast<int>(limits[i]), 254, 1200);
  if (tenths[2] > 0) {
    LONG width = pub.dmPaperWidth;
    if (InputHas(in, offsetof(DEVMODEW, dmPaperWidth), 2) && in.dm->dmPaperWidth != 0) width = in.dm->dmPaperWidth;
    pub.dmPaperWidth = static_cast<SHORT>(Clamp(width, tenths[0], tenths[2]));
  }
  if (tenths[3] > 0) {
    LONG length = pub.dmPaperLength;
    if (InputHas(in, offsetof(DEVMODEW, dmPaperLength), 2) && in.dm->dmPaperLength != 0)
      length = in.dm->dmPaperLength;
    pub.dmPaperLength = static_cast<SHORT>(Clamp(length, tenths[1], tenths[3]));
  }
  pub.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// A DMBIN value of an installed source of the model.
bool SourceInstalled(const PCLDEVMODE* out, SHORT bin) {
  MODELTABLE sources;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SOURCES, out->modelRecord.sourceTable, &sources)) return false;
  for (int entry = 0; entry < SourceCount(&sources); ++entry)
    if ((SourceWord(&sources, entry, 0) & out->installedSources) != 0 &&
        static_cast<SHORT>(SourceWord(&sources, entry, 1)) == bin)
      return true;
  return false;
}

// The print quality resolved against the model's resolutions; the resolution
// variant is dropped when the new resolution has none.
void MergeResolution(PCLDEVMODE* out, const MergeInput& in) {
  DEVMODEW& pub = out->dmPublic;
  if (Takes(in, DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality), 2)) {
    const SHORT quality = in.dm->dmPrintQuality;
    bool listed = false;
    for (WORD dpi : out->resolutions) listed = listed || (quality > 0 && dpi == quality);
    if (quality >= -4 && quality <= -1)
      pub.dmPrintQuality = static_cast<SHORT>(GetDevmodeResolution(out, quality));
    else
      pub.dmPrintQuality = static_cast<SHORT>(listed ? quality : out->defaultResolution);
  }
  if (!ResolutionHasVariant(gPclUiModule, &out->modelRecord, pub.dmPrintQuality)) out->resolutionVariant = 0;
  if (pub.dmPrintQuality > 0 && (pub.dmFields & DM_YRESOLUTION) != 0) pub.dmYResolution = pub.dmPrintQuality;
}

// Duplex, TrueType option (as far as the model allows it), dither type and colour.
void MergeOutputFields(PCLDEVMODE* out, const MergeInput& in) {
  DEVMODEW& pub = out->dmPublic;
  const DEVMODEW& src = *in.dm;
  const WORD fontCaps = out->modelRecord.fontCaps;
  if (Takes(in, DM_DUPLEX, offsetof(DEVMODEW, dmDuplex), 2) && src.dmDuplex >= 1 && src.dmDuplex <= 3)
    pub.dmDuplex = src.dmDuplex;
  if (Takes(in, DM_TTOPTION, offsetof(DEVMODEW, dmTTOption), 2)) {
    const SHORT tt = src.dmTTOption;
    if (tt == 1 || (tt == 2 && (fontCaps & MODEL_FONT_NO_TTDOWNLOAD) == 0) ||
        (tt == 4 && (fontCaps & MODEL_FONT_SUBSTITUTE) != 0))
      pub.dmTTOption = tt;
  }
  if (Takes(in, DM_DITHERTYPE, offsetof(DEVMODEW, dmDitherType), 4) && src.dmDitherType >= 1 &&
      src.dmDitherType <= 3)
    pub.dmDitherType = src.dmDitherType;
  if (Takes(in, DM_COLOR, offsetof(DEVMODEW, dmColor), 2) && (src.dmColor == 1 || src.dmColor == 2))
    pub.dmColor = src.dmColor;
}

// The public fields, each only when both dmFields have it and its value is
// one the model takes.
void MergePublic(PCLDEVMODE* out, const MergeInput& in, LPCSTR printerName, HANDLE printer) {
  DEVMODEW& pub = out->dmPublic;
  const DEVMODEW& src = *in.dm;
  if (Takes(in, DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation), 2) &&
      (src.dmOrientation == 1 || src.dmOrientation == 2))
    pub.dmOrientation = src.dmOrientation;
  if (Takes(in, DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize), 2) &&
      PaperAllowed(out, src.dmPaperSize, printerName, printer))
    pub.dmPaperSize = src.dmPaperSize;
  MergeCustomSize(out, in);
  if (Takes(in, DM_COPIES, offsetof(DEVMODEW, dmCopies), 2) && src.dmCopies >= 1 && src.dmCopies <= kPclMaxCopies)
    pub.dmCopies = src.dmCopies;
  if (Takes(in, DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource), 2) && SourceInstalled(out, src.dmDefaultSource))
    pub.dmDefaultSource = src.dmDefaultSource;
  if (Takes(in, DM_ICMMETHOD, offsetof(DEVMODEW, dmICMMethod), 4) && (src.dmICMMethod == 1 || src.dmICMMethod == 2))
    pub.dmICMMethod = src.dmICMMethod;
  if (Takes(in, DM_ICMINTENT, offsetof(DEVMODEW, dmICMIntent), 4) && src.dmICMIntent >= 1 && src.dmICMIntent <= 3)
    pub.dmICMIntent = src.dmICMIntent;
  MergeResolution(out, in);
  if (in.pcl) out->duplexUnit = reinterpret_cast<const PCLDEVMODE*>(in.dm)->duplexUnit;
  MergeOutputFields(out, in);
  // The printer's collation setting gates dmCollate; a public-only input
  // carries none, so the base's (the printer's) setting decides.
  const BYTE collation = in.pcl ? reinterpret_cast<const PCLDEVMODE*>(in.dm)->printerCollation : out->printerCollation;
  if (collation != 0 && Takes(in, DM_COLLATE, offsetof(DEVMODEW, dmCollate), 2) &&
      (src.dmCollate == 0 || src.dmCollate == 1))
    pub.dmCollate = src.dmCollate;
}

// The private fields of a valid input, as they are (texts kept terminated).
void MergePrivate(PCLDEVMODE* out, const PCLDEVMODE* in, const PCLDEVMODE* base) {
  BYTE* to = reinterpret_cast<BYTE*>(out);
  const BYTE* from = reinterpret_cast<const BYTE*>(in);
  for (const FieldRange& range : kMergeRanges) std::memcpy(to + range.first, from + range.first, range.count);
  for (size_t i = 0; i < std::size(kMergeTexts); ++i)
    lstrcpynA(reinterpret_cast<LPSTR>(to + kMergeTexts[i]), reinterpret_cast<LPCSTR>(from + kMergeTexts[i]),
              static_cast<int>(kMergeTextWidths[i]));
  // Values that later readers use as a table index or a count keep the
  // base's when out of range (0xFF is "not resolved").
  if (!Within(out->pagesPerSheetIndex, 0, 7)) out->pagesPerSheetIndex = base->pagesPerSheetIndex;
  if (!Within(out->spoolMode, 0, 2)) out->spoolMode = base->spoolMode;
  if (!Within(out->spoolModeResolved, 0, 2) && out->spoolModeResolved != 0xFF)
    out->spoolModeResolved = base->spoolModeResolved;
  if (!Within(out->graphicsMode, 0, 6)) out->graphicsMode = base->graphicsMode;
  if (!Within(out->graphicsModeResolved, 0, 6) && out->graphicsModeResolved != 0xFF)
    out->graphicsModeResolved = base->graphicsModeResolved;
  if (!Within(out->sheetsPerBundle, 1, 99)) out->sheetsPerBundle = base->sheetsPerBundle;
  if (out->posterSub6 > 0xFFFF) out->posterSub6 = base->posterSub6;
  if (!ResolutionHasVariant(gPclUiModule, &out->modelRecord, out->dmPublic.dmPrintQuality))
    out->resolutionVariant = 0;
}

bool HasIdentity(const PCLDEVMODE* dm) {
  return dm->profileKind != 0 && (dm->profileId[0] | dm->profileId[1] | dm->profileId[2] | dm->profileId[3]) != 0;
}

void TakeIdentity(PCLDEVMODE* out, const PCLDEVMODE* from) {
  out->profileKind = from->profileKind;
  std::memcpy(out->profileId, from->profileId, sizeof out->profileId);
}

}  // namespace

int MergePclDevMode(PCLDEVMODE* out, const DEVMODEW* input, PCLDEVMODECHECK inputCheck, const PCLDEVMODE* base,
                    PCLDEVMODECHECK baseCheck, LPCSTR printerName, HANDLE printer) {
  if (out == nullptr || base == nullptr) return 1;
  PCLDEVMODE merged = *base;
  merged.profileKind = 0;
  std::memset(merged.profileId, 0, sizeof merged.profileId);
  // Below the header nothing of the input can be read; it then lends nothing.
  if (input != nullptr && input->dmSize >= kDmHeaderSize) {
    const bool hasFields = input->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof input->dmFields;
    const MergeInput in{input, hasFields ? input->dmFields & base->dmPublic.dmFields : 0,
                        IsValidPclDevmode(input) != FALSE};
    MergePublic(&merged, in, printerName, printer);
    if (in.pcl) MergePrivate(&merged, reinterpret_cast<const PCLDEVMODE*>(input), base);
    const PCLDEVMODE* pcl = reinterpret_cast<const PCLDEVMODE*>(input);
    if (in.pcl && HasIdentity(pcl) && inputCheck != nullptr && inputCheck(input) &&
        AreDevmodeSettingsEqual(&merged, pcl)) {
      TakeIdentity(&merged, pcl);
      *out = merged;
      return 1;
    }
  }
  if (HasIdentity(base) && baseCheck != nullptr && baseCheck(&base->dmPublic) && AreDevmodeSettingsEqual(&merged, base))
    TakeIdentity(&merged, base);
  *out = merged;
  return 1;
}
