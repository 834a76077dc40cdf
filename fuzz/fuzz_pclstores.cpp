// Fuzzes every reader of the stored PCL lists. The input's first byte picks
// where its rest goes: a record list in memory (with each list's item rules),
// one list's value in printer data read through that list's operations,
// "PrinterConfig", or the soft-font and cartridge list files (with the
// "SoftFont" value they migrate from) read through the font-list operations.
// One reader an input keeps each input cheap; the corpus covers them all.
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/store/reclistname.h"
#include "fuzz/fuzzprinter.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kPrinter[] = "Fuzz Stores";
HANDLE gPrinter = nullptr;

// A printer of our driver over private state and driver folders.
void SetUpPrinter() {
  gPrinter = FuzzInstallPrinter("pclstores", {u"Fuzz Stores", u"Torvane PCL Driver", u"VJKEW2DD.DLL",
                                               u"TVRTEST.PPD", u"VJKEW2DA.DLL"});
}

// Walks a list in memory, reading every key of every record.
void WalkBytes(const uint8_t* data, size_t size, const RECLISTRULES* rules) {
  RECLIST_CheckBytes(data, static_cast<DWORD>(size), rules);
  HRECLIST list = RECLIST_FromBytes(data, static_cast<DWORD>(size), rules);
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    for (WORD key = 0; key < 14; key++) {
      const BYTE* item = nullptr;
      WORD length = 0;
      if (RECLIST_FindItemEx(list, key, &item, &length) && length > 0) (void)item[length - 1];
    }
  }
  RECLIST_Free(list);
}

void Put(const char* value, const uint8_t* data, size_t size) {
  static const BYTE kNothing = 0;
  SetPrinterDataA(gPrinter, value, REG_BINARY, size > 0 ? data : &kNothing, static_cast<DWORD>(size));
}

void ReadWatermarks() {
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  EnumWatermarks(kPrinter, &ids, &names);
  FreeListBlock(ids);
  FreeListBlock(names);
  CHAR text[64];
  BYTE font[60];
  DWORD colour = 0;
  WORD values[4];
  GetWatermark(kPrinter, 0, nullptr, text, font, &colour, values);
  GetWatermarkNameById(kPrinter, 1, text, sizeof text);
}

void ReadUserPapers() {
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  EnumUserPapers(kPrinter, &ids, &names, &sizes);
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(sizes);
  USERPAPERREC paper;
  GetUserPaper(kPrinter, 0, &paper);
}

void ReadAssocForms() {
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  EnumAssocForms(kPrinter, gPrinter, nullptr, &ids, &names, &sizes);
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(sizes);
  ASSOCFORMREC form;
  GetAssocForm(kPrinter, 0, &form);
}

void ReadMacros() {
  LPWORD ids = nullptr, kinds = nullptr;
  LPSTR names = nullptr;
  EnumMacros(kPrinter, &ids, &names, &kinds);
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(kinds);
  WORD id = 0, kind = 0, value = 0;
  CHAR name[64] = "";
  MACROREQUEST find{20, 3, &id, name, &kind, &value};
  MacroRequest(kPrinter, &find);
}

void ReadNamesById() {
  BYTE decoded[64];
  RECLIST_GetNameById(kPrinter, "TestList", 1, decoded, sizeof decoded, TRUE);
  RECLIST_GetNameById(kPrinter, "TestList", 1, decoded, sizeof decoded, FALSE);
}

void ReadConfig() {
  WORD field = 0;
  GetPrinterConfigField(nullptr, gPrinter, 9, &field);
  BYTE config[32];
  ReadPrinterConfig(gPrinter, config);
}

void PutFile(void (*name)(LPSTR, HANDLE), const uint8_t* data, size_t size) {
  CHAR path[MAX_PATH];
  name(path, gPrinter);
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (size > 0) WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

void ReadFontLists() {
  LPWORD kinds = nullptr, values = nullptr;
  LPSTR paths = nullptr, descriptions = nullptr;
  FONTFILEENUM all{&kinds, &values, &paths, &descriptions};
  EnumFontFiles(kPrinter, &all, gPrinter);
  FreeListBlock(kinds);
  FreeListBlock(values);
  FreeListBlock(paths);
  FreeListBlock(descriptions);
  HRECLIST list = OpenSoftFontList(kPrinter, gPrinter);
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* metrics = nullptr;
    WORD size = 0;
    if (GetSoftFontItems(list, nullptr, nullptr, nullptr, nullptr, &metrics, &size) && size > 0)
      (void)metrics[size - 1];
  }
  RECLIST_Free(list);
}

// What the first byte picks: the value its rest is stored as (none for the
// list in memory and the font files) and what then reads it.
struct Target {
  const char* value;
  void (*read)();
};
constexpr Target kTargets[] = {
    {nullptr, nullptr},  // the list in memory
    {"Watermark", ReadWatermarks},
    {"UserDefForms", ReadUserPapers},
    {"UserAssocForms", ReadAssocForms},
    {"Macro", ReadMacros},
    {"TestList", ReadNamesById},
    {"PrinterConfig", ReadConfig},
    {"SoftFont", ReadFontLists},  // with the two list files
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 17) return 0;
  if (gPrinter == nullptr) SetUpPrinter();
  const FuzzPrinterInput reset;
  const Target& target = kTargets[data[0] % std::size(kTargets)];
  const uint8_t* rest = data + 1;
  const size_t length = size - 1;
  if (target.value == nullptr) {
    WalkBytes(rest, length, nullptr);
    return 0;
  }
  Put(target.value, rest, length);
  if (target.read == ReadFontLists) {
    PutFile(GetSoftFontListFileName, rest, length);
    PutFile(GetCartridgeListFileName, rest, length);
  }
  target.read();
  return 0;
}
