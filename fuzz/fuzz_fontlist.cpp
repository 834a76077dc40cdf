// Fuzzes the readers of the cartridge list file: the input is the file's
// content in the printer's driver folder; the list is loaded as the driver
// loads it and every record read through the font-file item reader, its
// metrics touched to their last byte.
#include <cstdint>

#include "fuzz/fuzzprinter.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"

namespace {

constexpr char kPrinter[] = "Fuzz Font Lists";
HANDLE gPrinter = nullptr;
CHAR gPath[MAX_PATH];  // the printer's cartridge list file

void SetUp() {
  gPrinter = FuzzInstallPrinter("fontlist", {u"Fuzz Font Lists", u"Torvane PCL Driver", u"VJKEW2DD.DLL",
                                              u"VJKEW2DA.DLL", u"VJKEW2DA.DLL"});
  GetCartridgeListFileName(gPath, gPrinter);
}

void PutFile(const uint8_t* data, size_t size) {
  HANDLE file = CreateFileA(gPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (size > 0) WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  if (gPrinter == nullptr) SetUp();
  PutFile(data, size);
  HRECLIST list = OpenCartridgeList(kPrinter, gPrinter);
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* id = nullptr;
    LPCSTR path = nullptr;
    const BYTE* value = nullptr;
    const BYTE* metrics = nullptr;
    WORD length = 0;
    GetFontFileItems(list, &id, &path, &value, &metrics, &length);
    if (metrics != nullptr && length > 0) (void)*static_cast<const volatile BYTE*>(&metrics[length - 1]);
  }
  RECLIST_Free(list);
  return 0;
}
