// The device-font list of VJKEW2DA; see devfontlist.h.
#include "pclui/model/devfonts/devfontlist.h"

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/fonts/fontfiles.h"

namespace {

// This is passed to the shared font sources as their way to reach resources. `size` is written
// only when the resource is found, so a caller that reads it regardless must set it first, as
// FindResidentFontList does.
const BYTE* Resource(HANDLE module, UINT type, UINT id, DWORD* size) {
  HMODULE self = static_cast<HMODULE>(module);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (found == nullptr) return nullptr;
  *size = SizeofResource(self, found);
  // The bytes belong to the loaded module: they need no freeing and are valid only while it stays
  // loaded.
  return static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
}

}  // namespace

const BYTE* FindResidentFontList(HMODULE module, const PCLDEVMODE* devmode, DWORD* size) {
  *size = 0;
  return Resource(module, kResTypeResidentFonts, devmode->modelRecord.residentFontList + 1u, size);
}

FontParse ReadResidentFontResource(HMODULE module, int index, bool scalableOnly, DevFontWork* out, bool* missing) {
  return ParseResidentFont(Resource, module, index, scalableOnly, out, missing);
}

void ScaleFontMetrics(const PCLDEVMODE* devmode, DevFontWork* font) {
  ScaleFontWork(font, GetDevmodeResolution(devmode, 0));
}

int BuildDeviceFontList(const PCLDEVMODE* devmode, LPCSTR printerName, HANDLE printer, HMODULE module,
                        std::vector<BYTE>* out) {
  // Clearing first makes the early return below leave an empty list.
  out->clear();
  DevFontSources build;
  build.resolution = GetDevmodeResolution(devmode, 0);
  build.scalableOnly = devmode->pagesPerSheetIndex != 0;
  int result = AddResidentFonts(&build, Resource, module, devmode->modelRecord.residentFontList);
  // Only an error of the resident fonts ends the build at once; the sources after it return
  // nothing that is checked here.
  if (result != kFontBuildOk) return result;
  AddAdditionalFonts(&build, devmode, printer);
  // Both list files are written back, as every open of them is.
  HRECLIST soft = OpenSoftFontList(printerName, printer);
  AddSoftFonts(&build, soft);
  if (soft != nullptr) CloseSoftFontList(soft, printer);
  HRECLIST cartridges = OpenCartridgeList(printerName, printer);
  AddCartridgeFonts(&build, cartridges);
  if (cartridges != nullptr) CloseCartridgeList(cartridges, printer);
  if (DoubleByteFontsWanted(devmode, printer)) AddDoubleByteFontFile(&build, printer);
  *out = build.list.Finish(reinterpret_cast<const BYTE*>(devmode));
  // The error is read after Finish, so one recorded in the list by a later source is still
  // reported.
  return build.list.error;
}
