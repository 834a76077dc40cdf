// DrvDeviceCapabilities of the PCL driver: the printer's PCLDEVMODE built
// with the caller's DEVMODE merged, then one answer per DC_ index from its
// fields, the model record and the model's tables; and DevQueryPrintEx.
#include "pclui/model/devmode/devcaps.h"

#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr DWORD kNotAnswered = 0xFFFFFFFF;
constexpr DWORD kNupValues[] = {1, 2, 4, 6, 9, 16};
constexpr WORD kBinCassette = 14;
constexpr WORD kModelNoStapleBin10 = 16;

// MAKELONG of two custom-size limits in tenths of a millimetre.
DWORD ExtentOf(const PCLDEVMODE* dm, int width, int length) {
  DWORD limits[4] = {};  // minimum width, minimum length, maximum width, maximum length
  if (!GetCustomSizeLimits(gPclUiModule, dm->modelRecord.customLimits, limits)) return 0;
  const DWORD w = static_cast<DWORD>(MulDiv(static_cast<int>(limits[width]), 254, 1200));
  const DWORD l = static_cast<DWORD>(MulDiv(static_cast<int>(limits[length]), 254, 1200));
  return (w & 0xFFFF) | (l << 16);
}

DWORD Staple(const PCLDEVMODE* dm) {
  const PCLMODELREC& model = dm->modelRecord;
  if ((model.finishCaps & MODEL_FINISH_STAPLE) == 0) return 0;
  const WORD bins = dm->installedBins;
  return (bins & (0x20 | 0x80 | 0x3800)) != 0 || ((bins & 0x10) != 0 && model.optionModel != kModelNoStapleBin10);
}

// DC_ENUMRESOLUTIONS: the distinct nonzero resolutions, dmPrintQuality first.
DWORD EnumResolutions(const PCLDEVMODE* dm, LONG* out) {
  WORD distinct[kPclResolutionSlots] = {};
  int count = 0;
  for (WORD dpi : dm->resolutions) {
    bool seen = dpi == 0;
    for (int i = 0; i < count; ++i) seen = seen || distinct[i] == dpi;
    if (!seen) distinct[count++] = dpi;
  }
  if (out == nullptr) return static_cast<DWORD>(count);
  // Never more pairs than counted, even for a quality that is not listed.
  int written = 0;
  const LONG first = dm->dmPublic.dmPrintQuality;
  if (count > 0) out[0] = out[1] = first, written = 1;
  for (int i = 0; i < count && written < count; ++i)
    if (distinct[i] != first) out[2 * written] = out[2 * written + 1] = distinct[i], ++written;
  return static_cast<DWORD>(count);
}

DWORD Personality(const PCLDEVMODE* dm, LPWSTR out) {
  const bool xl = (dm->modelRecord.colorCaps & MODEL_COLOR_PCLXL) != 0;
  if (out != nullptr) {
    std::memset(out, 0, (xl ? 2 : 1) * kCapsPersonalityChars * sizeof(WCHAR));
    lstrcpynW(out, u"PCL", kCapsPersonalityChars);
    if (xl) lstrcpynW(out + kCapsPersonalityChars, u"PCL XL", kCapsPersonalityChars);
  }
  return xl ? 2 : 1;
}

// The answers that need no list.
DWORD ValueCapability(const PCLDEVMODE* dm, WORD index) {
  const DEVMODEW& pub = dm->dmPublic;
  const PCLMODELREC& model = dm->modelRecord;
  switch (index) {
    case DC_FIELDS: return pub.dmFields;
    case DC_MINEXTENT: return ExtentOf(dm, 0, 1);
    case DC_MAXEXTENT: return ExtentOf(dm, 2, 3);
    case DC_DUPLEX:
      return (model.finishCaps & (MODEL_FINISH_DUPLEX_A | MODEL_FINISH_DUPLEX_B)) != 0 || dm->duplexUnit != 0;
    case DC_SIZE: return pub.dmSize;
    case DC_EXTRA: return pub.dmDriverExtra;
    case DC_DRIVER: return pub.dmDriverVersion;
    case DC_TRUETYPE: return 0xB;
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return kPclMaxCopies;
    case DC_BINADJUST:
      return pub.dmDefaultSource == kBinCassette && (model.finishCaps & MODEL_FINISH_BINADJUST) == 0 ? 1 : 2;
    case DC_COLLATE: return (model.finishCaps & MODEL_FINISH_COLLATE) != 0;
    case DC_PRINTRATE: case DC_PRINTRATEPPM: return model.printRate;
    case DC_PRINTRATEUNIT: return 1;
    case DC_PRINTERMEM: return static_cast<DWORD>(dm->installedMemory) * 1024;
    case DC_STAPLE: return Staple(dm);
    case DC_COLORDEVICE:
      return (model.colorCaps & MODEL_COLOR_COLOR) != 0 && (model.jobCaps & MODEL_JOB_FORCE_MONO) == 0;
    default: return kNotAnswered;
  }
}

// The answers with an output array.
DWORD ListCapability(HANDLE printer, LPCWSTR deviceName, const PCLDEVMODE* dm, WORD index, LPVOID output) {
  // The whole name: a cut one would open no printer's lists, or another's.
  const std::string name = NarrowText(deviceName);
  LPCSTR printerName = name.c_str();
  switch (index) {
    case DC_PAPERS: return GetPaperCaps(printerName, printer, dm, static_cast<LPWORD>(output), nullptr, nullptr);
    case DC_PAPERSIZE: return GetPaperCaps(printerName, printer, dm, nullptr, static_cast<LPPOINT>(output), nullptr);
    case DC_PAPERNAMES: return GetPaperCaps(printerName, printer, dm, nullptr, nullptr, static_cast<LPWSTR>(output));
    case DC_BINS: return static_cast<DWORD>(GetBinCaps(gPclUiModule, dm, static_cast<LPWORD>(output), nullptr));
    case DC_BINNAMES: return static_cast<DWORD>(GetBinCaps(gPclUiModule, dm, nullptr, static_cast<LPWSTR>(output)));
    case DC_ENUMRESOLUTIONS: return EnumResolutions(dm, static_cast<LONG*>(output));
    // No dependent files: the count is 0, and a buffer sized by it takes nothing.
    case DC_FILEDEPENDENCIES: return 0;
    case DC_PERSONALITY: return Personality(dm, static_cast<LPWSTR>(output));
    case DC_MEDIAREADY: return static_cast<DWORD>(GetMediaReady(printer, deviceName, static_cast<LPWSTR>(output), dm));
    case DC_NUP:
      if (output != nullptr) std::memcpy(output, kNupValues, sizeof kNupValues);
      return static_cast<DWORD>(std::size(kNupValues));
    default: return ValueCapability(dm, index);
  }
}

}  // namespace

TVR_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO) { return TRUE; }

TVR_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD index, LPVOID output,
                                              PDEVMODEW input) {
  if (index == DC_VERSION) return kPclSpecVersion;
  PCLDEVMODE dm;
  if (MakePclEnvironment(printer, gPclUiModule, &dm, deviceName, input, kPclEnvMerge | 2) == kPclEnvFailed)
    return kNotAnswered;
  return ListCapability(printer, deviceName, &dm, index, output);
}
