// The profile utility bound for each operation, the records of its exports
// (32-bit fields, pointers included, each beginning with its size and the
// version 1), the profile nodes, the MRU list and the loading of a profile.
#include "psui/request/profile_util.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/prtadmin.h"
#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/filenames.h"

namespace {

using RECORDPROC = DWORD(WINAPI*)(BYTE* record);

// The export of the table as its real signature.
RECORDPROC Export(FARPROC address) { return reinterpret_cast<RECORDPROC>(reinterpret_cast<void (*)()>(address)); }

// The records have 32-bit fields, so only the low 32 bits of the address are kept.
DWORD PointerWord(const void* pointer) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(pointer)); }

// The printer's and the driver's names and a profile name as ANSI strings
// for the records.
struct AnsiNames {
  // The records hold the addresses of these arrays, not copies. An AnsiNames object must therefore
  // live until the export has returned, which is why each operation keeps it as a local beside its
  // record.
  char printer[MAX_PATH] = {};
  char driver[MAX_PATH] = {};
  char profile[MAX_PATH] = {};
  AnsiNames(UIDATA* context, LPCWSTR profileName) {
    CopyUnicode2Str(printer, context->printerName, sizeof(printer));
    CopyUnicode2Str(driver, context->driverName, sizeof(driver));
    CopyUnicode2Str(profile, profileName, sizeof(profile));
  }
};

// A document block of the sheet's settings (GlobalAlloc) and its size; null
// when none results.
PBYTE DocumentBlock(UIDATA* context, DWORD* size) {
  *size = 0;
  // The writer builds the block from the printer, the devmode and the printer data. It owns that
  // block, so the bytes are copied before FreeCreateCfgDataCntrl, and the caller releases the copy
  // with GlobalFree. The size stays 0 unless a copy is returned.
  CreateCfgDataCntrl* writer = InitCreateCfgDataCntrl(context->printer, &context->devMode, &context->printerData);
  if (writer == nullptr) return nullptr;
  PBYTE copy = nullptr;
  if (GenerateDrvCfgDataBlockByType(writer, kDcdBlockDocument) && writer->blockSize != 0) {
    copy = static_cast<PBYTE>(GlobalAlloc(GPTR, writer->blockSize));
    if (copy != nullptr) {
      memcpy(copy, writer->block, writer->blockSize);
      *size = writer->blockSize;
    }
  }
  FreeCreateCfgDataCntrl(writer);
  return copy;
}

void PutId(BYTE* at, const BYTE identifier[16]) { memcpy(at, identifier, 16); }

// Makes the 16-byte identifier of a built-in profile: the word in little-endian order, then twelve
// zero bytes. A word of 0x01020304 gives 04 03 02 01 and the zeros.
void FixedId(BYTE out[16], DWORD first) {
  memset(out, 0, 16);
  Put32Le(out, first);
}

// Notes in the devmode which profile the settings came from. The load functions call it only after
// the settings were applied, so a failed load does not set a new mark.
void SetMarks(UIDATA* context, DWORD mark, const BYTE identifier[16]) {
  context->devMode.profileMark = mark;
  memcpy(context->devMode.profileId, identifier, 16);
}

std::u16string ProfileName(UINT id) {
  // The zeroed buffer makes a resource that cannot be loaded an empty name; a longer text is cut
  // to 63 characters.
  WCHAR text[64] = {};
  LoadStringW(ghResource, id, text, 64);
  return text;
}

// The loaded utility for the length of one operation.
struct Utility {
  // Must stay declared before `loaded`. Members are initialised in this order, and the initialiser
  // of `loaded` fills the table; the other way round, the table would be cleared after loading and
  // the module handle lost.
  KVNUTILITY table{};
  bool loaded;
  Utility() : loaded(LoadKVNUtility(&table) != 0) {}
  // Runs after a failed load too. LoadKVNUtility leaves the table zeroed then, so there is no
  // module to release.
  ~Utility() { UnloadKVNUtility(&table); }
};

}  // namespace

BOOL LoadKVNUtility(KVNUTILITY* table) {
  if (table == nullptr) return FALSE;
  // Cleared before anything can fail, so that UnloadKVNUtility finds a null module after an early
  // return.
  memset(table, 0, sizeof *table);
  std::u16string name(GetFileName_KVNUtilUtilDLL());
  WCHAR dir[MAX_PATH] = {};
  DWORD needed = 0;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  HMODULE module = nullptr;
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof(dir), &needed) &&
      GetVersionExW(&version)) {
    std::u16string base(dir);
    // The subdirectory follows the Windows driver version: major version 5 and up looks in 3 first
    // and then in 2, version 4 looks in 2 only.
    bool above4 = version.dwMajorVersion > 4;
    module = LoadLibraryW((base + (above4 ? u"\\3\\" : u"\\2\\") + name).c_str());
    if (module == nullptr && above4) module = LoadLibraryW((base + u"\\2\\" + name).c_str());
  }
  if (module == nullptr) module = LoadLibraryW(name.c_str());
  if (module == nullptr) return FALSE;
  static constexpr const char* kExports[] = {"DrvProfileWizard", "WritePerProfile", "EnumPerProfs",
                                             "EnumSpecificPerProf", "GetPerProf", "DeletePerProf",
                                             "ChangePerProf", "DoesMaxPerProfsExist"};
  // Has to keep the order of kExports, since the loop pairs both by index. The static_assert
  // catches a difference in number, not one in order.
  FARPROC* slots[] = {&table->DrvProfileWizard, &table->WritePerProfile, &table->EnumPerProfs,
                      &table->EnumSpecificPerProf, &table->GetPerProf, &table->DeletePerProf,
                      &table->ChangePerProf, &table->DoesMaxPerProfsExist};
  static_assert(sizeof(kExports) / sizeof(kExports[0]) == sizeof(slots) / sizeof(slots[0]));
  table->module = module;
  for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i) {
    *slots[i] = GetProcAddress(module, kExports[i]);
    // All exports or none: one missing name releases the module and clears the table, so the
    // operations can call any entry of a loaded table without testing it.
    if (*slots[i] == nullptr) {
      FreeLibrary(module);
      memset(table, 0, sizeof *table);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL UnloadKVNUtility(KVNUTILITY* table) {
  if (table == nullptr) return FALSE;
  if (table->module != nullptr) FreeLibrary(table->module);
  // Cleared so that a second call does not release the module again. The export addresses stay in
  // the table but lead nowhere once the module is gone.
  table->module = nullptr;
  return TRUE;
}

BOOL Is_PowerOrAdmin(UIDATA* context) {
  return context != nullptr && IsUserAdminOnPrinter(context->printerName) ? 1 : 0;
}

// Nodes -------------------------------------------------------------------------

DWORD WINAPI EnumUserProfileCallback(LPVOID node, LPBYTE profile) {
  // The node is the address that enumProfiles put at offset 20 of its record. 0 is returned only
  // when a profile node was added.
  if (node == nullptr || profile == nullptr) return 1;
  // Offset 80 holds the 32-bit address of the ANSI name, the flags are at 8 and the identifier
  // takes bytes 12 to 27.
  const char* ansi = reinterpret_cast<const char*>(static_cast<uintptr_t>(Get32Le(profile + 80)));
  if (ansi == nullptr) return 1;
  WCHAR name[MAX_PATH] = {};
  CopyStr2Unicode(name, ansi, MAX_PATH);
  // Bit 0 alone separates the kinds: flags of 9 give admin, flags of 10 give user.
  DWORD flags = Get32Le(profile + 8);
  AddProfileFeature(name, (flags & 1) != 0 ? u"admin" : u"user", profile + 12, flags, static_cast<UINODE*>(node));
  return 0;
}

// Adds the factory profile first, then the installed one if the printer has it, then those the
// utility reports through the callback. Without the utility the built-in entries still appear and
// the answer is TRUE.
BOOL enumProfiles(UIDATA* context, UINODE* node) {
  if (context == nullptr || node == nullptr) return FALSE;
  BYTE id[16];
  FixedId(id, kFactoryProfileWord);
  AddProfileFeature(ProfileName(1654).c_str(), u"factory", id, kFixedProfileFlags, node);
  DWORD type = 0, needed = 0;
  // Asks for the size only, with no buffer. ERROR_MORE_DATA therefore means that the value exists,
  // which is all that matters here; LoadInstalled reads the data.
  DWORD r = TvrGetPrinterDataW(context->printer, u"DCD_InstalledDocDefaults", &type, nullptr, 0, &needed);
  if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) {
    FixedId(id, kInstalledProfileWord);
    AddProfileFeature(ProfileName(1655).c_str(), u"installed", id, kFixedProfileFlags, node);
  }
  Utility utility;
  if (!utility.loaded) return TRUE;
  AnsiNames names(context, nullptr);
  // Six words: size, version, printer name, 11, the callback and the node that comes back to it as
  // its first argument.
  BYTE record[24] = {};
  Put32Le(record, sizeof(record));
  Put32Le(record + 4, 1);
  Put32Le(record + 8, PointerWord(names.printer));
  Put32Le(record + 12, 11);
  Put32Le(record + 16, PointerWord(reinterpret_cast<void*>(&EnumUserProfileCallback)));
  Put32Le(record + 20, PointerWord(node));
  Export(utility.table.EnumPerProfs)(record);
  return TRUE;
}

// The utility's operations ------------------------------------------------------

BOOL canAddProfile(UIDATA* context, BOOL admin) {
  if (context == nullptr) return FALSE;
  Utility utility;
  if (!utility.loaded) return FALSE;
  AnsiNames names(context, nullptr);
  BYTE record[20] = {};
  Put32Le(record, sizeof(record));
  Put32Le(record + 4, 1);
  Put32Le(record + 8, PointerWord(names.printer));
  Put32Le(record + 12, admin ? 9 : 10);
  // Two conditions: the call itself succeeded, and the word it may set at offset 16 is still 0,
  // meaning the maximum is not reached. A failed call thus counts as no room.
  return Export(utility.table.DoesMaxPerProfsExist)(record) == 0 && Get32Le(record + 16) == 0;
}

BOOL SaveProfile(UIDATA* context, LPCWSTR name, UINODE* node) {
  if (context == nullptr || name == nullptr) return FALSE;
  Utility utility;
  if (!utility.loaded) return FALSE;
  DWORD size = 0;
  PBYTE block = DocumentBlock(context, &size);
  if (block == nullptr) return FALSE;
  AnsiNames names(context, name);
  static const char kVersion[] = "1.0";
  BYTE record[92] = {};
  // The third word is 9 for an administrator and 10 otherwise, the same numbers canAddProfile asks
  // with. Their bit 0 is the one that later tells admin from user.
  const DWORD words[] = {92, 1, 8u + (getIsAdministrator(context) ? 1u : 2u)};
  for (size_t i = 0; i < 3; ++i) Put32Le(record + 4 * i, words[i]);
  // Begins at offset 28 because the three words before end at 12 and bytes 12 to 27 are left for
  // the identifier. The 16 words end at 28 + 64 = 92, the record's size, so a word more or less
  // here must change both.
  const DWORD tail[] = {896, 1, 1, 1, 0, 0, 0, PointerWord(kVersion), PointerWord(block), 1, size,
                        PointerWord(names.printer), PointerWord(names.driver), 0, PointerWord(names.profile), 0};
  for (size_t i = 0; i < sizeof(tail) / sizeof(tail[0]); ++i) Put32Le(record + 28 + 4 * i, tail[i]);
  BOOL saved = FALSE;
  // On success the record is read back: the utility's flags at offset 8 and the new identifier at
  // 12. They go into the node, where a later change, load or delete finds them.
  if (Export(utility.table.WritePerProfile)(record) == 0) {
    DWORD flags = Get32Le(record + 8);
    AddProfileFeature(name, (flags & 1) != 0 ? u"admin" : u"user", record + 12, flags, node);
    // Keeps the checksum of the settings as they were saved; it is set only after a successful
    // write.
    context->devMode.profileCrc = Filter_CalcCRC32(&context->devMode.dm);
    saved = TRUE;
  }
  // The record holds the block's address, so the block can be released only after the export has
  // returned.
  GlobalFree(block);
  return saved;
}

BOOL ChangeProfile(UIDATA* context, LPCWSTR name, const BYTE identifier[16], DWORD flags) {
  if (context == nullptr || name == nullptr || identifier == nullptr) return FALSE;
  Utility utility;
  if (!utility.loaded) return FALSE;
  DWORD size = 0;
  PBYTE block = DocumentBlock(context, &size);
  if (block == nullptr) return FALSE;
  AnsiNames names(context, name);
  static const char kVersion[] = "1.0";
  // Five words reach offset 20, the identifier fills 20 to 35, then come the name at 36 and a
  // number at 40. The 13 words of the tail cover 68 to 119; what lies between and behind them
  // stays zero.
  BYTE record[140] = {};
  const DWORD head[] = {140, 1, PointerWord(names.printer), 2, flags};
  for (size_t i = 0; i < 5; ++i) Put32Le(record + 4 * i, head[i]);
  PutId(record + 20, identifier);
  Put32Le(record + 36, PointerWord(names.profile));
  Put32Le(record + 40, 4092);
  const DWORD tail[] = {384, 1, 1, 1, 0, 0, 0, PointerWord(kVersion), 0x10001, PointerWord(block), size,
                        PointerWord(names.printer), PointerWord(names.driver)};
  for (size_t i = 0; i < sizeof(tail) / sizeof(tail[0]); ++i) Put32Le(record + 68 + 4 * i, tail[i]);
  // Unlike SaveProfile, nothing is read back and no node is added, since the profile keeps its
  // identifier and its node.
  BOOL changed = Export(utility.table.ChangePerProf)(record) == 0;
  GlobalFree(block);
  return changed;
}

BOOL DeleteProfile(UIDATA* context, LPCWSTR name, const BYTE identifier[16], DWORD flags) {
  if (context == nullptr || name == nullptr || identifier == nullptr) return FALSE;
  Utility utility;
  if (!utility.loaded) return FALSE;
  AnsiNames names(context, name);
  // Filled without a gap: five words to offset 20, the identifier to 36 and the name's address in
  // the last four bytes.
  BYTE record[40] = {};
  const DWORD head[] = {40, 1, 2, PointerWord(names.printer), flags};
  for (size_t i = 0; i < 5; ++i) Put32Le(record + 4 * i, head[i]);
  PutId(record + 20, identifier);
  Put32Le(record + 36, PointerWord(names.profile));
  return Export(utility.table.DeletePerProf)(record) == 0;
}

// Loading -------------------------------------------------------------------------

namespace {

BOOL LoadFactory(UIDATA* context) {
  if (context->ppd == nullptr) return FALSE;
  PSDEVMODE& dm = context->devMode;
  // SetDefaultDevMode refills the structure this key lies in, so the key is kept aside and put
  // back after success.
  HKEY listKey = dm.userListKey;
  WCHAR device[32] = {};
  // Copied out because the name lies in the very structure that is about to be refilled.
  CopyStringW(device, dm.dm.dmDeviceName, 32);
  if (!SetDefaultDevMode(&dm, device, context->ppd, IsMetricCountry(TRUE))) return FALSE;
  dm.userListKey = listKey;
  DWORD zero = 0;
  WriteUserPrinterValue(context->printer, u"EnableSummary", reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
  BYTE swEnable = 0;
  LPCWSTR driver = context->driverName;
  if (driver != nullptr) {
    WCHAR start[5] = {};
    // Five units hold the first four letters and the closing zero, so the comparison sees only how
    // the driver name begins, in either case.
    CopyStringW(start, driver, 5);
    swEnable = lstrcmpiW(start, u"Vosk") == 0 ? 1 : 0;
  }
  TvrSetPrinterDataW(context->printer, u"SWEnable", REG_BINARY, &swEnable, 1);
  BYTE id[16];
  FixedId(id, kFactoryProfileWord);
  // Comes last, as the defaults set above would otherwise be able to replace the marks.
  SetMarks(context, kFixedProfileMark, id);
  return TRUE;
}

BOOL LoadInstalled(UIDATA* context) {
  DWORD type = 0, needed = 0;
  // The first call has no buffer and gives only the size. Anything but ERROR_MORE_DATA with a size
  // above 0 means there is nothing to load.
  if (TvrGetPrinterDataW(context->printer, u"DCD_InstalledDocDefaults", &type, nullptr, 0, &needed) !=
          ERROR_MORE_DATA ||
      needed == 0) {
    return FALSE;
  }
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return FALSE;
  // Keeps the buffer's capacity apart from `needed`, which the second call overwrites with the
  // length it delivered; that length is what ApplyDcdBlock gets. The block is applied only if the
  // read succeeded.
  DWORD size = needed;
  BOOL loaded = TvrGetPrinterDataW(context->printer, u"DCD_InstalledDocDefaults", &type, block, size, &needed) ==
                    ERROR_SUCCESS &&
                ApplyDcdBlock(context->printer, &context->devMode, &context->printerData, block, needed);
  GlobalFree(block);
  if (loaded) {
    BYTE id[16];
    FixedId(id, kInstalledProfileWord);
    SetMarks(context, kFixedProfileMark, id);
  }
  return loaded;
}

// The bits of the job option word that choose where the output goes, its
// hold kind and the keep-duplicates flag.
constexpr DWORD kOutputBits = 0x3FF;

// Calls the same export twice with one record. The first call, with the buffer field still 0, puts
// the needed size at offset 40; the second, with the buffer's address at 36, fetches the block and
// its real size.
BOOL LoadFromUtility(UIDATA* context, LPCWSTR name, const BYTE identifier[16], DWORD flags) {
  Utility utility;
  if (!utility.loaded) return FALSE;
  AnsiNames names(context, name);
  BYTE record[44] = {};
  const DWORD head[] = {44, 1, PointerWord(names.printer), flags};
  for (size_t i = 0; i < 4; ++i) Put32Le(record + 4 * i, head[i]);
  PutId(record + 16, identifier);
  Put32Le(record + 32, PointerWord(names.profile));
  RECORDPROC getPerProf = Export(utility.table.GetPerProf);
  if (getPerProf(record) != 0 || Get32Le(record + 40) == 0) return FALSE;
  // Taken before the second call, which writes the same field again. Without it the size handed
  // back could not be compared with the buffer.
  DWORD room = Get32Le(record + 40);
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, room));
  if (block == nullptr) return FALSE;
  Put32Le(record + 36, PointerWord(block));
  BOOL loaded = FALSE;
  DWORD size = 0;
  // The size handed back must lie within the buffer that was given.
  if (getPerProf(record) == 0 && (size = Get32Le(record + 40)) != 0 && size <= room) {
    // Clears bits 0 to 9, so output choices of the earlier settings do not linger where the
    // profile's block says nothing about them. This waits until a usable block has arrived.
    context->devMode.flags1 &= ~kOutputBits;
    loaded = ApplyDcdBlock(context->printer, &context->devMode, &context->printerData, block, size);
  }
  GlobalFree(block);
  if (loaded) SetMarks(context, kUtilityProfileMark, identifier);
  return loaded;
}

}  // namespace

// The kind, compared with regard to case, chooses the source. The two built-in kinds need neither
// name, identifier nor flags; user and admin share one path and need an identifier. An unknown
// kind changes nothing.
BOOL LoadProfile(UIDATA* context, LPCWSTR name, LPCWSTR kind, const BYTE identifier[16], DWORD flags) {
  if (context == nullptr || kind == nullptr) return FALSE;
  if (lstrcmpW(kind, u"factory") == 0) return LoadFactory(context);
  if (lstrcmpW(kind, u"installed") == 0) return LoadInstalled(context);
  if ((lstrcmpW(kind, u"user") == 0 || lstrcmpW(kind, u"admin") == 0) && identifier != nullptr) {
    return LoadFromUtility(context, name, identifier, flags);
  }
  return FALSE;
}

// The MRU list ---------------------------------------------------------------------

PBYTE getBlankMruList() {
  // The caller owns the list and releases it with GlobalFree; null means that no memory was
  // available.
  auto* list = static_cast<PBYTE>(GlobalAlloc(GPTR, kMruBytes));
  if (list != nullptr) MruListInit(list);
  return list;
}

// Moves one profile forward in the stored history: the list is read, MruListPromote changes it,
// and it is written back whole. It returns nothing, so a failure here does not affect the answer
// of the load or save before it.
void UpdateMruList(UIDATA* context, UINODE* profileNode, const BYTE identifier[16]) {
  if (context == nullptr || identifier == nullptr) return;
  PBYTE list = getBlankMruList();
  if (list == nullptr) return;
  PVOID stored = getUserRegData(context, u"MRU_PROFILES");
  // A stored value shorter than kMruBytes is ignored and the history begins again from the blank
  // list. A longer one gives only its first kMruBytes.
  if (stored != nullptr && GlobalSize(stored) >= kMruBytes) memcpy(list, stored, kMruBytes);
  destroyUserRegData(stored);
  DWORD counter = 0;
  if (MruListPromote(list, identifier, &counter)) {
    // The node gets the same counter the list now holds, so the open sheet shows the new order
    // without another enumeration. A null node skips this, but the list is still stored.
    if (profileNode != nullptr) NodeSetLongAt(profileNode, u"lastUsed", static_cast<LONG>(counter));
    setUserRegData(context, u"MRU_PROFILES", list, kMruBytes, REG_BINARY);
  }
  GlobalFree(list);
}
