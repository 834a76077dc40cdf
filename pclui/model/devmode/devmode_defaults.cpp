// The model defaults of a PCLDEVMODE (SetDefaultPclDevMode): the public
// fields from the model record, the private fields from the model's choice,
// source, resolution, optional-tray and bin tables, and the tray table.
#include <cstdio>
#include <cstring>

#include "pclui/model/devmode/prtevents.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/modeltray.h"
#include "res_ids.h"

namespace {

constexpr WORD kResolutionFallback = 300;

// The message boxes of a model that cannot be loaded, narrow text.
void ShowDefaultsError(LPCSTR caption, LPCSTR text) { MessageBoxA(nullptr, text, caption, MB_OK); }

// The model name and record into modelName and modelRecord; a zeroed record
// (and the two boxes) when they cannot be loaded, so the defaults still complete.
void LoadDefaultModel(HMODULE module, PCLDEVMODE* dm) {
  int index = GetModelIndex(module, dm->driverNameA);
  if (index < 0) index = 0;
  char probe[8] = {};
  if (LoadStringA(module, kModelNameBase, probe, sizeof probe) == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "hInst=%X(%X), resId=%d", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(module)),
                  static_cast<unsigned>(reinterpret_cast<UINT_PTR>(module)), kModelNameBase);
    ShowDefaultsError("LoadString failed", text);
  }
  if (!LoadModelRecord(reinterpret_cast<LPBYTE>(dm->modelName), index, module)) {
    char text[sizeof dm->driverNameA + 24];
    std::snprintf(text, sizeof text, "%.*s (%d)", static_cast<int>(sizeof dm->driverNameA), dm->driverNameA, index);
    ShowDefaultsError("GetPrtrInfo failed", text);
    std::memset(&dm->modelRecord, 0, sizeof dm->modelRecord);
  }
}

// The public fields from the model's capabilities.
void SetDefaultPublic(HMODULE module, PCLDEVMODE* dm) {
  DEVMODEW& pub = dm->dmPublic;
  const PCLMODELREC& model = dm->modelRecord;
  pub.dmSpecVersion = kPclSpecVersion;
  pub.dmDriverVersion = kPclDriverVersion;
  pub.dmSize = kPclPublicSize;
  pub.dmDriverExtra = kPclDriverExtra;
  pub.dmFields = kPclDefaultFields;
  const bool forceMono = (model.jobCaps & MODEL_JOB_FORCE_MONO) != 0;
  const bool color = (model.colorCaps & MODEL_COLOR_COLOR) != 0 && !forceMono;
  pub.dmColor = color ? 2 : 1;
  if (color || (model.modelClass != 0 && forceMono)) {
    pub.dmFields |= DM_COLOR | DM_ICMMETHOD | DM_ICMINTENT;
    pub.dmICMMethod = 1;
    pub.dmICMIntent = 2;
  }
  if ((model.finishCaps & MODEL_FINISH_COLLATE) != 0) {
    pub.dmFields |= DM_COLLATE;
    pub.dmCollate = 1;
  }
  pub.dmMediaType = 1;
  pub.dmDitherType = 3;
  pub.dmPaperSize = isUSA() ? 1 : 9;
  pub.dmTTOption = (model.fontCaps & MODEL_FONT_NO_TTDOWNLOAD) != 0 ? 1 : 2;
  pub.dmOrientation = 1;
  pub.dmCopies = 1;
  pub.dmDuplex = 1;
  MODELTABLE sources;
  pub.dmDefaultSource = 1;
  if (ReadModelTable(module, RT_PCL_SOURCES, model.sourceTable, &sources)) {
    const int entry = TableWord(&sources, 2);
    if (entry < SourceCount(&sources)) pub.dmDefaultSource = static_cast<SHORT>(SourceWord(&sources, entry, 1));
  }
}

// The head words of the choice tables: graphics mode, darkness, smoothing.
void SetDefaultChoices(HMODULE module, PCLDEVMODE* dm) {
  const PCLMODELREC& model = dm->modelRecord;
  MODELTABLE table;
  if (ReadModelTable(module, RT_PCL_GRAPHICSMODE, model.graphicsModeTable, &table)) {
    dm->graphicsMode = static_cast<BYTE>(TableWord(&table, 2));
    dm->graphicsModeDefault = TableWord(&table, 2);
    dm->graphicsModeSecond = TableWord(&table, 4);
  }
  if (ReadModelTable(module, RT_PCL_DARKNESS2, model.darknessTable, &table) ||
      ReadModelTable(module, RT_PCL_DARKNESS, model.darknessTable, &table))
    dm->printDarkness = static_cast<BYTE>(TableWord(&table, 2));
  if (ReadModelTable(module, RT_PCL_SMOOTHING, model.smoothingTable, &table)) {
    dm->smoothing = static_cast<BYTE>(TableWord(&table, 2));
    dm->economyMono = static_cast<BYTE>(TableWord(&table, 4));
  }
}

// The resolutions (highest first, a repeated dpi once), the default and its
// variant flag; 300 dpi throughout without a table.
void SetDefaultResolutions(HMODULE module, PCLDEVMODE* dm) {
  MODELTABLE table;
  if (!ReadModelTable(module, RT_PCL_RESOLUTIONS, dm->modelRecord.resolutionTable, &table)) {
    for (WORD& dpi : dm->resolutions) dpi = kResolutionFallback;
    dm->defaultResolution = kResolutionFallback;
    return;
  }
  int used = 0;
  for (int entry = 0; entry < kPclResolutionSlots; ++entry) {
    const WORD dpi = TableWord(&table, 8 + 8 * entry);
    if (dpi == 0 || (used > 0 && dm->resolutions[used - 1] == dpi)) continue;
    dm->resolutions[used++] = dpi;
  }
  const int entry = TableWord(&table, 0) < kPclResolutionSlots ? TableWord(&table, 0) : 0;
  dm->defaultResolution = TableWord(&table, 8 + 8 * entry);
  dm->resolutionVariant = TableWord(&table, 12 + 8 * entry) != 0 ? 1 : 0;
}

// The installed options: duplex unit, flash, sources (all of the source
// table while the tray table is built, then the optional-tray default) and bins.
void SetDefaultInstalled(HMODULE module, PCLDEVMODE* dm) {
  const PCLMODELREC& model = dm->modelRecord;
  dm->installedMemory = model.standardMemory;
  BYTE duplex = (model.finishCaps & MODEL_FINISH_DUPLEX_A) != 0 ? 1 : 0;
  if ((model.finishCaps & MODEL_FINISH_DUPLEX_B) != 0) duplex |= 2;
  if (duplex == 0 && (model.paperCaps & MODEL_PAPER_DUPLEX) != 0) duplex = 3;
  dm->duplexUnit = duplex;
  dm->flashMemory = model.flashOption == 2 ? 1 : 0;
  MODELTABLE table;
  dm->installedSources = 0xFFFF;
  if (ReadModelTable(module, RT_PCL_SOURCES, model.sourceTable, &table)) {
    dm->installedSources = 0;
    for (int entry = 0; entry < SourceCount(&table); ++entry) dm->installedSources |= SourceWord(&table, entry, 0);
  }
  DEVMODEW* pub = &dm->dmPublic;
  BuildTrayTable(module, pub);
  FillTrayMediaAttr(module, pub);
  dm->installedSources = ReadModelTable(module, RT_PCL_OPTTRAYS, model.optTrayTable, &table) ? TableWord(&table, 2)
                                                                                              : 0xFFFF;
  // Every tray has its slot now; the trays not installed by default are
  // marked (negated) against the final mask.
  BuildTrayTable(module, pub);
  dm->installedBins = ReadModelTable(module, RT_PCL_BINS, model.binTable, &table) ? TableWord(&table, 2) : 0;
}

// The fixed private defaults that depend only on the model record.
void SetDefaultOptions(PCLDEVMODE* dm, LPCWSTR driverName, HANDLE printer) {
  const PCLMODELREC& model = dm->modelRecord;
  const UINT dbcs = GetDBCSAnsiCodePage();
  dm->useSubstTable = 1;
  dm->listPrinterFonts = dbcs == 0 ? 1 : 0;
  dm->spoolMode = 2;
  dm->noRotate180 = (model.colorCaps & MODEL_COLOR_ROTATE) != 0 ? 0 : 1;
  dm->autoSelectSource = model.modelClass != 0 ? 1 : 0;
  dm->nupBorders = 1;
  dm->statusWindow = IsOemEditionPrinter(printer, driverName) ? 1 : 0;
  dm->colorCorrection = model.modelClass != 0 ? 4 : 0;
  dm->colorPlane1Adjust[2] = dm->colorPlane2Adjust[2] = dm->colorPlane3Adjust[2] = 10;
  dm->watermarkOptions[1] = model.modelClass != 0 ? 1 : 0;  // the layer: behind the page
  dm->charSetMask1 = 0x80000001;
  dm->printQuality = 1;
  dm->installedOptionDcd26 = 1;
  dm->sheetsPerBundle = 16;
  dm->outputBinCode = 1;
  dm->profileKind = 4;
  dm->profileId[0] = 1;
  dm->printerCollation = 1;
  dm->grayCorrection = 1;
  const bool option = (dbcs == 949 && (model.fontCaps & MODEL_FONT_DBCS_949) != 0) ||
                      (dbcs == 936 && (model.fontCaps & MODEL_FONT_DBCS_936) != 0) ||
                      (dbcs == 950 && (model.fontCaps & MODEL_FONT_DBCS_950) != 0);
  dm->dbcsFontOption = option ? 1 : 0;
}

}  // namespace

void SetDefaultPclDevMode(HMODULE module, PCLDEVMODE* devmode, WORD, WORD, HANDLE printer, LPCWSTR driverName) {
  if (devmode == nullptr) return;
  WCHAR deviceName[CCHDEVICENAME];
  char driverNameA[sizeof devmode->driverNameA], printerNameA[sizeof devmode->printerNameA];
  std::memcpy(deviceName, devmode->dmPublic.dmDeviceName, sizeof deviceName);
  std::memcpy(driverNameA, devmode->driverNameA, sizeof driverNameA);
  std::memcpy(printerNameA, devmode->printerNameA, sizeof printerNameA);
  std::memset(devmode, 0, sizeof *devmode);
  std::memcpy(devmode->dmPublic.dmDeviceName, deviceName, sizeof deviceName);
  std::memcpy(devmode->driverNameA, driverNameA, sizeof driverNameA);
  std::memcpy(devmode->printerNameA, printerNameA, sizeof printerNameA);
  // A name that fills its field is cut, so the model lookup reads a terminated text.
  devmode->driverNameA[sizeof driverNameA - 1] = '\0';
  devmode->printerNameA[sizeof printerNameA - 1] = '\0';
  LoadDefaultModel(module, devmode);
  SetDefaultPublic(module, devmode);
  devmode->signature = devmode->signature2 = devmode->signature3 = kPclSignature;
  devmode->privateMarker = kPclPrivateMarker;
  SetDefaultInstalled(module, devmode);
  SetDefaultResolutions(module, devmode);
  SetDefaultChoices(module, devmode);
  SetDefaultOptions(devmode, driverName, printer);
  DEVMODEW& pub = devmode->dmPublic;
  if (pub.dmPrintQuality == 0) pub.dmPrintQuality = static_cast<SHORT>(devmode->defaultResolution);
  if (pub.dmPrintQuality < 0) pub.dmPrintQuality = static_cast<SHORT>(GetDevmodeResolution(devmode, pub.dmPrintQuality));
  pub.dmYResolution = pub.dmPrintQuality;
  devmode->checkValue = PclDevmodeCRC(devmode);
}
