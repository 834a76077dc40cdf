// The profile workers: the records handed to the profile utility VJKEW2PU
// (32-bit fields at fixed offsets, narrow strings), the block of a profile
// built from and applied to a PCLDEVMODE, and the two built-in entries.
#include "pclui/model/dcd/pclprofile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char kUtilityDll[] = "VJKEW2PU.DLL";
constexpr char kInstalledDocDefaults[] = "DCD_InstalledDocDefaults";
constexpr char kProfileVersion[] = "1.0";
constexpr DWORD kChangeSettingsMask = 0x1FFC, kRenameMask = 0x3C7C, kBlockFormat = 0x10001;
constexpr DWORD kSelectorFirst = 9, kSelectorSecond = 10;
constexpr UINT kFactoryNameId = 3003, kInstalledNameId = 3004, kMissingUtilityTextId = 23;
constexpr UINT kNameSize = 128, kMissingUtilityTextSize = 112;

typedef DWORD(WINAPI* PROFILEPROC)(LPBYTE record);

void PutPointer(LPBYTE record, size_t offset, const void* pointer) {
  // Each pointer slot in these records is four bytes wide, so a build with wider pointers stops
  // here instead of overwriting the next field.
  static_assert(sizeof pointer == 4);
  std::memcpy(record + offset, &pointer, sizeof pointer);
}

// The constants of the utility's records, from `offset`: 128, 1, 2, 7, 5, 0,
// 0 and the version string.
void PutConstants(LPBYTE record, size_t offset) {
  const DWORD words[] = {128, 1, 2, 7, 5, 0, 0};
  // Seven words take 28 bytes and the version pointer four more, so the constants fill 32 bytes:
  // from 28 they end before the field at 60, from 68 before the one at 100.
  for (size_t i = 0; i < std::size(words); ++i) Put32Le(record + offset + 4 * i, words[i]);
  PutPointer(record, offset + 28, kProfileVersion);
}

// The head of a 140-byte change record: its size, version 1, the printer,
// operation 2 on the profile of `kind` and `id`, the mask of what changes and
// the constants at 68.
void ChangeRecordHead(LPBYTE record, LPCSTR printer, DWORD kind, const BYTE* id, DWORD mask) {
  Put32Le(record, 140);
  Put32Le(record + 4, 1);
  PutPointer(record, 8, printer);
  Put32Le(record + 12, 2);
  Put32Le(record + 16, kind);
  std::memcpy(record + 20, id, 16);
  // The id ends at byte 35, so the word at 36 stays as the caller zeroed it; SaveOrChange puts its
  // value1 there, while a rename leaves it 0.
  Put32Le(record + 40, mask);
  PutConstants(record, 68);
}

// The export `name` of the utility, loaded for one call.
struct Utility {
  HMODULE module = nullptr;
  PROFILEPROC proc = nullptr;
  // A failure is not reported here. A null module means the DLL did not load, and a module with a
  // null proc means the export is absent; LoadPclProfile uses the difference for the code in its
  // message.
  explicit Utility(LPCSTR name) {
    module = LoadSiblingDll(gPclUiModule, kUtilityDll);
    proc = module != nullptr ? GetProcAs<PROFILEPROC>(module, name) : nullptr;
  }
  // After this, proc points into a DLL that may be unloaded, so each call through it has to happen
  // while the Utility object is alive.
  ~Utility() {
    if (module != nullptr) FreeLibrary(module);
  }
  Utility(const Utility&) = delete;
  Utility& operator=(const Utility&) = delete;
};

// A profile's block of `devmode`, freed with the object.
struct ProfileBlock {
  LPBYTE bytes = nullptr;
  DWORD size = 0;
  DWORD result = 0;
  ProfileBlock(const PCLDEVMODE* devmode, DWORD scopeMask, HANDLE printer, BOOL withHoldName) {
    result = CreateDCDFromDevmode(devmode, scopeMask, &bytes, &size, printer, withHoldName);
    // A creation that reports success without delivering bytes becomes 34 here, so callers need
    // only test result. A nonzero result of the creation itself is kept unchanged.
    if (result == 0 && (bytes == nullptr || size == 0)) result = kProfileNoBlock;
  }
  ~ProfileBlock() {
    if (bytes != nullptr) GlobalFree(bytes);
  }
  // A copy would free the same bytes a second time.
  ProfileBlock(const ProfileBlock&) = delete;
  ProfileBlock& operator=(const ProfileBlock&) = delete;
};

// Translated string `id` of the dialog DLL of `choice`, at most `limit`
// bytes; empty when it cannot be had.
std::string DialogText(WORD choice, UINT id, UINT limit) {
  HMODULE dialog = LoadDialogDll(choice);
  if (dialog == nullptr) return {};
  // The extra zero byte keeps the text terminated even when all `limit` bytes are filled.
  std::string text(limit + 1, '\0');
  const int length = CallLoadXlatedString(dialog, 1, id, text.data(), limit);
  FreeLibrary(dialog);
  // Building the result from c_str drops the unused zeros behind the text; otherwise the DLL name
  // that LoadPclProfile appends would end up behind a NUL and not be shown.
  return length > 0 ? std::string(text.c_str()) : std::string();
}

// The record shared by saving and changing.
DWORD SaveOrChange(bool change, LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, LPBYTE id, DWORD value1,
                   DWORD value2, DWORD scopeMask, HANDLE printerHandle) {
  if (devmode == nullptr || id == nullptr) return kProfileFailed;
  // The export is bound before the block is built, so a missing utility answers 3 without the work
  // of CreateDCDFromDevmode.
  Utility utility(change ? "ChangePerProf" : "WritePerProfile");
  if (utility.proc == nullptr) return kProfileFailed;
  // The two operations judge the kind differently: kind 4 gives FALSE when saving, since 4 & 3 is
  // 0, but TRUE when changing. Kinds 1 and 2 give TRUE for both.
  const BOOL withHoldName = change ? kind != 0 : (kind & 3) != 0;
  // The records below hold only a pointer to the block's bytes, so this object must live until the
  // utility has returned.
  ProfileBlock block(devmode, scopeMask, printerHandle, withHoldName);
  if (block.result != 0) return block.result;
  if (!change) {
    BYTE record[92] = {};
    Put32Le(record, sizeof record);
    Put32Le(record + 4, 1);
    Put32Le(record + 8, kind);
    std::memcpy(record + 12, id, 16);
    PutConstants(record, 28);
    PutPointer(record, 60, block.bytes);
    Put32Le(record + 64, kBlockFormat);
    Put32Le(record + 68, block.size);
    PutPointer(record, 72, printer);
    PutPointer(record, 76, devmode->driverNameA);
    PutPointer(record, 80, devmode->modelName);
    Put32Le(record + 84, value1);
    Put32Le(record + 88, value2);
    const DWORD result = utility.proc(record);
    // The id is sent in the record and read back from the same 16 bytes. It is copied only on
    // success, so a failed save leaves the caller's id as it was.
    if (result == 0) std::memcpy(id, record + 12, 16);
    return result;
  }
  BYTE record[140] = {};
  ChangeRecordHead(record, printer, kind, id, kChangeSettingsMask);
  Put32Le(record + 36, value1);
  Put32Le(record + 100, kBlockFormat);
  PutPointer(record, 104, block.bytes);
  Put32Le(record + 108, block.size);
  // The printer is stored twice in a change record, at 8 by the head and again here, as it is in a
  // rename.
  PutPointer(record, 112, printer);
  PutPointer(record, 116, devmode->driverNameA);
  PutPointer(record, 120, devmode->modelName);
  (void)value2;
  return utility.proc(record);
}

// The 96-byte built-in entry of `which` (1 factory, 2 installed).
void FillBuiltInEntry(LPBYTE entry, DWORD which, LPCSTR printer, LPCSTR name) {
  // EnumPclProfiles fills the same buffer twice, so it is cleared each time. This also zeroes the
  // last 12 bytes of the 16-byte id, of which only the first word is set.
  std::memset(entry, 0, kProfileEntrySize);
  Put32Le(entry, kProfileEntrySize);
  Put32Le(entry + 4, 1);
  Put32Le(entry + 8, kProfileKindBuiltIn);
  Put32Le(entry + 12, which);
  PutConstants(entry, 28);
  Put32Le(entry + 60, kBlockFormat);
  PutPointer(entry, 68, printer);
  // Only the address of the name is stored, so the buffer behind it must stay valid until the
  // callback has returned.
  PutPointer(entry, 80, name);
}

// The display name of a built-in entry into `name` (kNameSize bytes).
void BuiltInName(WORD choice, UINT id, LPCSTR fallback, char* name) {
  const std::string text = DialogText(choice, id, kNameSize - 1);
  // Passing the text through "%s" keeps a percent sign in a translation from being read as a
  // format, and the result is cut to 127 characters plus the NUL.
  std::snprintf(name, kNameSize, "%s", text.empty() ? fallback : text.c_str());
}

bool HasInstalledDocDefaults(HANDLE printerHandle) {
  DWORD type = 0, needed = 0;
  // With no buffer this only asks for the size. The status is ignored: `needed` starts at 0, so a
  // query that leaves it alone counts as no stored defaults.
  TvrGetPrinterDataA(printerHandle, kInstalledDocDefaults, &type, nullptr, 0, &needed);
  return needed != 0;
}

// Offers the saved profiles of `selector` through the utility.
DWORD EnumSaved(LPCSTR printer, DWORD selector, const BYTE* id, DWORD value, PROFILEENUMPROC callback, LPVOID data) {
  static constexpr BYTE kNoId[16] = {};
  // A null id and an id of 16 zero bytes mean the same thing; the null test comes first because
  // memcmp must not read through a null pointer.
  const bool all = id == nullptr || std::memcmp(id, kNoId, sizeof kNoId) == 0;
  Utility utility(all ? "EnumPerProfs" : "EnumSpecificPerProf");
  if (utility.proc == nullptr) return kProfileFailed;
  if (all) {
    BYTE record[24] = {};
    Put32Le(record, sizeof record);
    Put32Le(record + 4, 1);
    PutPointer(record, 8, printer);
    Put32Le(record + 12, selector);
    PutPointer(record, 16, reinterpret_cast<const void*>(callback));
    PutPointer(record, 20, data);
    return utility.proc(record);
  }
  // This is the 24-byte record with the 16-byte id and `value` inserted after the selector: 24 +
  // 20 = 44, which moves the callback from 16 to 36 and its data from 20 to 40. `value` has no
  // place in the shorter record and is ignored there.
  BYTE record[44] = {};
  Put32Le(record, sizeof record);
  Put32Le(record + 4, 1);
  PutPointer(record, 8, printer);
  Put32Le(record + 12, selector);
  std::memcpy(record + 16, id, 16);
  Put32Le(record + 32, value);
  PutPointer(record, 36, reinterpret_cast<const void*>(callback));
  PutPointer(record, 40, data);
  return utility.proc(record);
}

}  // namespace

DWORD WritePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, LPBYTE id, DWORD value1, DWORD value2,
                      DWORD scopeMask, HANDLE printerHandle) {
  return SaveOrChange(false, printer, devmode, kind, id, value1, value2, scopeMask, printerHandle);
}

DWORD ChangePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, LPBYTE id, DWORD value1,
                       DWORD value2, DWORD scopeMask, HANDLE printerHandle) {
  return SaveOrChange(true, printer, devmode, kind, id, value1, value2, scopeMask, printerHandle);
}

DWORD RenamePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, const BYTE* id, DWORD newName) {
  if (devmode == nullptr || id == nullptr) return kProfileFailed;
  Utility utility("ChangePerProf");
  if (utility.proc == nullptr) return kProfileFailed;
  BYTE record[140] = {};
  // No block is built for a rename, so the fields from 100 to 111 that describe one stay zero, and
  // the mask differs from that of a settings change.
  ChangeRecordHead(record, printer, kind, id, kRenameMask);
  PutPointer(record, 112, printer);
  PutPointer(record, 116, devmode->driverNameA);
  PutPointer(record, 120, devmode->modelName);
  // The 32-bit value is stored exactly as the caller gave it, without a check.
  Put32Le(record + 124, newName);
  return utility.proc(record);
}

DWORD DeletePclProfile(LPCSTR printer, DWORD kind, const BYTE* id, DWORD value1) {
  if (id == nullptr) return kProfileFailed;
  Utility utility("DeletePerProf");
  if (utility.proc == nullptr) return kProfileFailed;
  BYTE record[40] = {};
  Put32Le(record, sizeof record);
  Put32Le(record + 4, 1);
  Put32Le(record + 8, 2);
  PutPointer(record, 12, printer);
  // Bit 3 is set whatever the kind, so kinds 1 and 2 go out as 9 and 10, the same numbers
  // EnumPclProfiles uses as selectors.
  Put32Le(record + 16, kind | 8);
  std::memcpy(record + 20, id, 16);
  Put32Le(record + 36, value1);
  return utility.proc(record);
}

DWORD LoadPclProfile(LPCSTR printer, DWORD kind, const BYTE* id, DWORD value1, DWORD scopeMask, PCLDEVMODE* devmode,
                     HANDLE printerHandle) {
  if (devmode == nullptr || id == nullptr) return kProfileFailed;
  LPBYTE block = nullptr;
  DWORD size = 0;
  {
    // The inner braces unload the utility before the block is applied. That is possible because
    // the block is in memory allocated here, not in memory of the DLL.
    Utility utility("GetPerProf");
    if (utility.proc == nullptr) {
      char code[16];
      // The code reads "1[0x0000]" when the DLL did not load and "4" when only the export is
      // missing; the second format simply ignores the extra argument. If the translated text
      // cannot be had, the box still shows the DLL name and this code.
      std::snprintf(code, sizeof code, utility.module == nullptr ? "1[0x%04X]" : "4", 0u);
      const std::string text = DialogText(devmode->modelRecord.modelClass, kMissingUtilityTextId,
                                          kMissingUtilityTextSize) +
                               " (" + kUtilityDll + ")" + code;
      MessageBoxA(nullptr, text.c_str(), printer, MB_ICONWARNING);
      return kProfileUtilityMissing;
    }
    BYTE record[44] = {};
    Put32Le(record, sizeof record);
    Put32Le(record + 4, 1);
    PutPointer(record, 8, printer);
    Put32Le(record + 12, kind);
    std::memcpy(record + 16, id, 16);
    Put32Le(record + 32, value1);
    // The first call goes out with a null buffer at 36 and serves to learn the block's size, which
    // is read from 40. An error or a size of 0 ends the fetch.
    if (utility.proc(record) == 0 && Get32Le(record + 40) != 0) {
      const DWORD first = Get32Le(record + 40);
      HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, first);
      auto* buffer = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
      PutPointer(record, 36, buffer);
      if (buffer != nullptr && utility.proc(record) == 0) {
        block = buffer;
        // The smaller of the two sizes counts, so the length never exceeds the allocation: 500
        // then 480 gives 480, and 500 then 600 gives 500.
        size = Get32Le(record + 40) < first ? Get32Le(record + 40) : first;
      } else if (handle != nullptr) {
        GlobalUnlock(handle);
        GlobalFree(handle);
      }
    }
  }
  // Every failed step of the fetch, from the size query to the second call, ends here with `block`
  // still null and `devmode` untouched.
  if (block == nullptr) return kProfileFailed;
  return DCDBlockToDevmode(printer, block, size, scopeMask, devmode, printerHandle, FALSE) ? 0 : kProfileFailed;
}

DWORD ApplyInstalledDocDefaults(LPCSTR printer, DWORD scopeMask, PCLDEVMODE* devmode, HANDLE printerHandle) {
  DWORD type = 0, needed = 0;
  TvrGetPrinterDataA(printerHandle, kInstalledDocDefaults, &type, nullptr, 0, &needed);
  if (needed == 0 || devmode == nullptr) return kProfileFailed;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, needed);
  auto* block = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
  if (block == nullptr) {
    if (handle != nullptr) GlobalFree(handle);
    return kProfileFailed;
  }
  DWORD read = 0;
  // The value is read in a second call and may have changed since its size was asked, so a read of
  // no bytes is treated like an error.
  if (TvrGetPrinterDataA(printerHandle, kInstalledDocDefaults, &type, block, needed, &read) != ERROR_SUCCESS ||
      read == 0) {
    // A read that fails (a busy spooler, no memory) says nothing about the
    // stored block, so it is kept for the next time.
    GlobalUnlock(handle);
    GlobalFree(handle);
    return kProfileFailed;
  }
  // The length is held to the allocated size: `needed` 300 and `read` 280 apply 280 bytes.
  const DWORD size = read < needed ? read : needed;
  return DCDBlockToDevmode(printer, block, size, scopeMask, devmode, printerHandle, TRUE) ? 0 : kProfileFailed;
}

DWORD EnumPclProfiles(LPCSTR printer, DWORD flags, const BYTE* id, DWORD value, PROFILEENUMPROC callback,
                      LPVOID data, WORD dialogChoice, HANDLE printerHandle) {
  DWORD result = kProfileFailed;
  if ((flags & 4) != 0 && callback != nullptr) {
    // The first word of the id selects the built-in entries: 1 offers only the factory entry, 2
    // only the installed one. A null id or any other first word, zero included, offers both.
    const DWORD first = id != nullptr ? Get32Le(id) : 0;
    char factoryName[kNameSize], installedName[kNameSize];
    BYTE entry[kProfileEntrySize];
    if (id == nullptr || first != kProfileInstalledId) {
      BuiltInName(dialogChoice, kFactoryNameId, " Factory Defaults", factoryName);
      FillBuiltInEntry(entry, kProfileFactoryId, printer, factoryName);
      // The callback's result is recorded but does not stop the enumeration. `entry` is reused for
      // the next profile, so a callback must copy whatever it wants to keep.
      result = static_cast<DWORD>(callback(data, entry));
    }
    // The id is tested first, so the printer data is not queried when only the factory entry is
    // wanted.
    if ((id == nullptr || first != kProfileFactoryId) && HasInstalledDocDefaults(printerHandle)) {
      BuiltInName(dialogChoice, kInstalledNameId, " Installed Defaults", installedName);
      FillBuiltInEntry(entry, kProfileInstalledId, printer, installedName);
      result = static_cast<DWORD>(callback(data, entry));
    }
    flags &= ~4u;
  }
  if ((flags & 1) != 0) result = EnumSaved(printer, kSelectorFirst, id, value, callback, data);
  // Each step replaces the result of the one before: with flags 7 the caller gets the result for
  // selector 10, even if an earlier step failed.
  if ((flags & 2) != 0) result = EnumSaved(printer, kSelectorSecond, id, value, callback, data);
  return result;
}
