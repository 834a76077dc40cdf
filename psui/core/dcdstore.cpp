// The stored configuration blocks of a printer: the current defaults
// ("DefDrvCfgData" in printer data and per user), the installed document
// defaults, the install-time block fetched through the profile utility DLL
// (GetDCD, two calls: size, then data) and the two group-membership queries.
#include "psui/core/dcdstore.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/filenames.h"

namespace {

// Turns a printer's settings into a stored block and back, and applies a block registered at
// installation. Saving builds a block from the device mode and printer data and writes it to the
// registry; restoring reads one, checks its root record and parses it into the caller's
// structures. The installation path reads a reference from HKLM, fetches the block through a DLL,
// applies it and saves the result with the same functions. A full save deletes the reference;
// otherwise a per-user mark keeps the same configuration file from being applied again. Returned
// blocks and C strings are GlobalAlloc memory that the caller frees.
constexpr char kInstallKeyFormat[] = "SOFTWARE\\Torvane\\DrvCfg\\%s";
// Per-user mark of an install-time block applied for a user who may not
// write printer data: the configuration file it came from.
constexpr char16_t kUserAppliedValue[] = u"DCDInstallApplied";

// A new block of the given types from the settings; null when none results.
PBYTE GenerateBlock(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* pd, DWORD mask, DWORD* size) {
  *size = 0;
  // The casts only satisfy the parameter types of the initialiser; callers here pass settings they
  // expect to keep unchanged.
  CreateCfgDataCntrl* dcd =
      InitCreateCfgDataCntrl(printer, const_cast<PSDEVMODE*>(dm), const_cast<PRINTERDATA*>(pd));
  if (dcd == nullptr) return nullptr;
  PBYTE copy = nullptr;
  if (GenerateDrvCfgDataBlockByType(dcd, mask)) {
    // The generated block belongs to the control structure and goes away with it below, so the
    // result has to be a separate copy. *size is set only once that copy exists, which keeps a
    // null result paired with size 0.
    copy = static_cast<PBYTE>(GlobalAlloc(GPTR, dcd->blockSize));
    if (copy != nullptr) {
      memcpy(copy, dcd->block, dcd->blockSize);
      *size = dcd->blockSize;
    }
  }
  FreeCreateCfgDataCntrl(dcd);
  return copy;
}

// Writes "DefDrvCfgData" in the printer's per-user key and logs it.
BOOL WriteUserBlock(HANDLE printer, const BYTE* block, DWORD size) {
  return WriteUserPrinterValue(printer, u"DefDrvCfgData", block, size);
}

// Whether the caller may write printer data: the probe value written through
// the serialised access.
bool ProbePrinterData(HANDLE printer) {
  // The probe really writes the value, so a successful call leaves PRT_HKLM_REG_WRITE_TEST behind
  // in printer data.
  DWORD one = 1;
  return TvrSetPrinterDataW(printer, u"PRT_HKLM_REG_WRITE_TEST", REG_DWORD, reinterpret_cast<BYTE*>(&one),
                            sizeof(one)) == ERROR_SUCCESS;
}

}  // namespace

BOOL IsDcdBlock(const BYTE* block, DWORD size) {
  // The size test must precede both reads, because they touch the first eight bytes. The DWORD at
  // offset 4 is the root record's own length: in a 200-byte buffer a recorded 240 fails, while a
  // shorter root record followed by extra bytes passes.
  return block != nullptr && size >= kDcdHeadSize && Get32Le(block) == kDcdRootId &&
         Get32Le(block + 4) >= kDcdHeadSize && Get32Le(block + 4) <= size;
}

BOOL ApplyDcdBlock(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, const BYTE* block, DWORD size) {
  // Rejecting foreign data before the parser is set up means that dm and pd stay untouched in that
  // case.
  if (!IsDcdBlock(block, size)) return FALSE;
  ParseCfgDataCntrl* dcd = InitParseCfgDataCntrl(printer, dm, pd, block, size);
  if (dcd == nullptr) return FALSE;
  BOOL ok = RestoreDrvCfgDataBlockToCurSet(dcd);
  FreeParseCfgDataCntrl(dcd);
  return ok;
}

BOOL WriteCurSetDrvCfgDataToReg(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* pd) {
  if (printer == nullptr || dm == nullptr || pd == nullptr) return FALSE;
  DWORD size = 0;
  PBYTE block = GenerateBlock(printer, dm, pd, kDcdBlockDocument | kDcdBlockPrinter, &size);
  if (block == nullptr) return FALSE;
  // Printer data comes first, but its failure does not end the function: the per-user copy is
  // still attempted and the failure is carried in ok.
  BOOL ok = SavePrinterDataToRegistry(printer, block, size, PAIR_DEFDRVCFG);
  // The call stands left of && so that it runs even when ok is already FALSE. Restoring prefers
  // the per-user block, so leaving this copy old would hide the new defaults. A failed probe gives
  // FALSE, which sends the install-time attempt down its per-user branch.
  if (ProbePrinterData(printer)) ok = WriteUserBlock(printer, block, size) && ok;
  else ok = FALSE;
  GlobalFree(block);
  return ok;
}

BOOL RestoreCurSetByDrvCfgDataFromReg(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd) {
  if (printer == nullptr || dm == nullptr || pd == nullptr) return FALSE;
  DWORD size = 0;
  PBYTE block = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &size, u"DefDrvCfgData");
  // Printer data is consulted only when the user has no value at all. A per-user value that exists
  // but is no valid block makes the restore return FALSE without trying the shared one.
  if (block == nullptr) block = GetPrinterDataFromRegistry(printer, &size, PAIR_DEFDRVCFG);
  if (block == nullptr) return FALSE;
  BOOL applied = ApplyDcdBlock(printer, dm, pd, block, size);
  GlobalFree(block);
  return applied;
}

BOOL WriteDocSettingDCDForPerProf(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* pd) {
  if (printer == nullptr || dm == nullptr || pd == nullptr) return FALSE;
  DWORD size = 0;
  // Only the document part is requested here, unlike the defaults block, which also carries the
  // printer part.
  PBYTE block = GenerateBlock(printer, dm, pd, kDcdBlockDocument, &size);
  if (block == nullptr) return FALSE;
  BOOL ok = SetPrinterDataW(printer, u"DCD_InstalledDocDefaults", REG_BINARY, block, size) == ERROR_SUCCESS;
  GlobalFree(block);
  return ok;
}

LPSTR GetPrtDevNameWORemoteName(HANDLE printer) {
  DWORD needed = 0;
  (void)TvrGetPrinterA(printer, 2, nullptr, 0, &needed);
  // The first call is expected to fail and serves only to report the buffer size; zero means that
  // not even the size could be learned.
  if (needed == 0) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2A*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return nullptr;
  LPSTR name = nullptr;
  if (TvrGetPrinterA(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) && info->pPrinterName != nullptr &&
      info->pPrinterName[0] != 0) {
    LPCSTR whole = info->pPrinterName;
    LPCSTR last = strrchr(whole, '\\');
    // "\\server\Laser" gives "Laser" and a plain "Laser" stays whole. The last[1] test keeps a
    // name ending in a backslash from becoming an empty string.
    LPCSTR part = last != nullptr && last[1] != 0 ? last + 1 : whole;
    // part points into the printer information, which is freed below, so the name needs its own
    // allocation.
    name = static_cast<LPSTR>(GlobalAlloc(GPTR, strlen(part) + 1));
    if (name != nullptr) memcpy(name, part, strlen(part) + 1);
  }
  GlobalFree(info);
  return name;
}

BOOL SaveCurDevmodeForDrvCfgSetup(HANDLE printer, const PSDEVMODE* dm) {
  if (printer == nullptr || dm == nullptr) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  if (info == nullptr) return FALSE;
  PSDEVMODE copy;
  // The PIN is wiped in a local copy: the spooler's default must not carry it, while the caller's
  // settings keep theirs.
  memcpy(&copy, dm, sizeof(copy));
  memset(copy.holdPin, 0, sizeof(copy.holdPin));
  // pDevMode points at a stack variable, so info must not be used after this function; it is freed
  // right after the write.
  info->pDevMode = &copy.dm;
  BOOL ok = TvrSetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), 0);
  GlobalFree(info);
  return ok;
}

namespace {

std::string InstallKey(LPCSTR name) {
  char key[300];
  // Keeps the formatted path inside key. The format takes 27 bytes with its terminator, so names
  // up to 273 characters pass; 24 characters of prefix, 273 of name and the terminator make 298 of
  // 300 bytes. A null or longer name yields an empty string, which callers treat as no key.
  if (name == nullptr || strlen(name) > sizeof(key) - sizeof(kInstallKeyFormat)) return {};
  wsprintfA(key, kInstallKeyFormat, name);
  return key;
}

// A string value of an open key in a new GlobalAlloc block 5 bytes larger
// than the value; null when absent.
LPSTR ReadKeyString(HKEY key, LPCSTR value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) return nullptr;
  // Registry strings may be stored without a terminator. GPTR zeroes the memory, so the extra
  // bytes end the text in any case.
  auto text = static_cast<LPSTR>(GlobalAlloc(GPTR, size + 5));
  if (text == nullptr) return nullptr;
  // If the value grew since the size query, this call fails with ERROR_MORE_DATA and the result is
  // null rather than a cut string.
  if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS) {
    GlobalFree(text);
    return nullptr;
  }
  return text;
}

}  // namespace

DWORD DrvGetDCDInstallRef(LPCSTR name, LPSTR* configFile, LPSTR* shortDesc, DWORD* remote) {
  *configFile = *shortDesc = nullptr;
  *remote = 0;
  std::string path = InstallKey(name);
  HKEY key = nullptr;
  // Nothing has been allocated yet, so this early return leaves both strings null as the failure
  // contract requires.
  if (path.empty() || RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  *configFile = ReadKeyString(key, "DCDConfigFile");
  *shortDesc = ReadKeyString(key, "DCDShortDesc");
  DWORD type = 0, value = 0, size = sizeof(value);
  // The flag is optional: a missing value or one of another type leaves *remote at 0 and does not
  // fail the lookup.
  if (RegQueryValueExA(key, "DCDRemoteConfigInstall", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
          ERROR_SUCCESS && type == REG_DWORD) {
    *remote = value;
  }
  RegCloseKey(key);
  // A reference counts only with both strings. With one missing, the other is freed and all
  // outputs are reset, so callers never have to free after a result of 1.
  if (*configFile != nullptr && *shortDesc != nullptr) return 0;
  if (*configFile != nullptr) GlobalFree(*configFile);
  if (*shortDesc != nullptr) GlobalFree(*shortDesc);
  *configFile = *shortDesc = nullptr;
  *remote = 0;
  return 1;
}

HMODULE LoadProfileUtility() {
  WCHAR dir[MAX_PATH] = {};
  DWORD needed = 0;
  // dir holds WCHARs but the call takes bytes, hence sizeof(dir). The directory is the base of the
  // full paths below, which keeps the DLL search order out of the load.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof(dir), &needed)) {
    return nullptr;
  }
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return nullptr;
  std::u16string base(dir);
  std::u16string name(GetFileName_KVNUtilUtilDLL());
  LPCWSTR sub = version.dwMajorVersion == 5 ? u"\\3\\" : version.dwMajorVersion > 5 ? u"\\4\\" : u"\\2\\";
  HMODULE module = LoadLibraryW((base + sub + name).c_str());
  if (module == nullptr && version.dwMajorVersion > 4) module = LoadLibraryW((base + u"\\2\\" + name).c_str());
  return module;
}

namespace {

using GETDCD = DWORD(WINAPI*)(BYTE* request);

// Lays out the seven little-endian DWORDs that GetDCD takes. The first holds the length of the
// whole request, 28 bytes. The DWORD at offset 20 works both ways: it passes the buffer size in,
// and the caller reads the reported size from it after the call.
void FillRequest(BYTE request[28], LPCSTR configFile, LPCSTR shortDesc, BYTE* buffer, DWORD size, DWORD remote) {
  Put32Le(request, 28);
  Put32Le(request + 4, 1);
  Put32Le(request + 8, static_cast<DWORD>(reinterpret_cast<uintptr_t>(configFile)));
  Put32Le(request + 12, static_cast<DWORD>(reinterpret_cast<uintptr_t>(shortDesc)));
  Put32Le(request + 16, static_cast<DWORD>(reinterpret_cast<uintptr_t>(buffer)));
  Put32Le(request + 20, size);
  Put32Le(request + 24, remote);
}

}  // namespace

PBYTE DrvGetDCD(LPCSTR configFile, LPCSTR shortDesc, DWORD* size, DWORD remote) {
  *size = 0;
  HMODULE module = LoadProfileUtility();
  if (module == nullptr) return nullptr;
  auto getDcd = GetProcAs<GETDCD>(module, "GetDCD");
  PBYTE block = nullptr;
  BYTE request[28];
  // A null buffer with size 0 asks only for the size needed. The module stays loaded until both
  // calls are done; the block is memory allocated here, so it outlives FreeLibrary.
  FillRequest(request, configFile, shortDesc, nullptr, 0, remote);
  if (getDcd != nullptr && getDcd(request) == 0 && Get32Le(request + 20) != 0) {
    DWORD room = Get32Le(request + 20);
    block = static_cast<PBYTE>(GlobalAlloc(GPTR, room));
    if (block != nullptr) {
      // Rebuilt completely before the second call, since the first one had access to the request
      // and its size field is now input again.
      FillRequest(request, configFile, shortDesc, block, room, remote);
      DWORD reported = Get32Le(request + 20);
      // The size handed back must lie within the buffer that was given.
      if (getDcd(request) == 0 && (reported = Get32Le(request + 20)) != 0 && reported <= room) {
        *size = reported;
      } else {
        GlobalFree(block);
        block = nullptr;
      }
    }
  }
  FreeLibrary(module);
  return block;
}

BOOL DisplayDCDInstallErrMsg(HWND owner, LPCSTR name) {
  // At a settings assembly there is no window to own a box: nothing is shown
  // and the reference stays for the next assembly.
  if (owner == nullptr || name == nullptr) return FALSE;
  char caption[200] = {}, format[1000] = {}, part[1000] = {}, text[1000] = {};
  LoadStringA(ghResource, 1650, caption, sizeof(caption));
  LoadStringA(ghResource, 1651, format, sizeof(format));
  for (UINT id : {1652u, 1667u}) {
    // Emptied on each pass so that a string resource that fails to load adds nothing instead of
    // repeating the previous part.
    part[0] = 0;
    LoadStringA(ghResource, id, part, sizeof(part));
    // The limit leaves room for the terminator that strncat appends: with 600 characters in
    // format, at most 399 more are taken.
    strncat(format, part, sizeof(format) - strlen(format) - 1);
  }
  std::string whole(format);
  size_t at = whole.find("%s");
  // The name is inserted by plain text replacement, not through a format function, so other
  // percent signs in the resource or in the name stay literal. Only the first %s is replaced.
  if (at != std::string::npos) whole.replace(at, 2, name);
  // text starts zeroed and its last byte is never written, so a message longer than 999 characters
  // is cut but still terminated.
  strncpy(text, whole.c_str(), sizeof(text) - 1);
  return MessageBoxA(owner, text, caption, MB_ICONERROR | MB_RETRYCANCEL) == IDRETRY;
}

BOOL ClearDCDInstallRef(LPCSTR name) {
  std::string path = InstallKey(name);
  // The empty-path test matters because an empty subkey name must not reach the delete call.
  return !path.empty() && RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS;
}

DWORD WriteDCDInstallRefToPrtObjReg(HANDLE printer, LPCSTR configFile, LPCSTR shortDesc) {
  // Both strings are written even if the first write fails, and the first error is the one
  // reported.
  DWORD first = SetPrinterDataA(printer, "DCDConfigFile", REG_SZ, reinterpret_cast<const BYTE*>(configFile),
                                static_cast<DWORD>(strlen(configFile) + 1));
  DWORD second = SetPrinterDataA(printer, "DCDShortDesc", REG_SZ, reinterpret_cast<const BYTE*>(shortDesc),
                                 static_cast<DWORD>(strlen(shortDesc) + 1));
  return first != ERROR_SUCCESS ? first : second;
}

namespace {

// Whether this user already had the install-time block of `configFile`
// applied (marked in the per-user key when printer data could not be written).
bool AppliedForUser(HANDLE printer, LPCSTR configFile) {
  DWORD size = 0;
  PBYTE mark = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &size, kUserAppliedValue);
  if (mark == nullptr) return false;
  // The mark is stored with its terminator, so "a.dcd" has a size of 6. The size is compared
  // first, which keeps memcmp within both buffers. A reference to another configuration file does
  // not match and is applied anew.
  bool same = size == strlen(configFile) + 1 && memcmp(mark, configFile, size) == 0;
  GlobalFree(mark);
  return same;
}

void MarkAppliedForUser(HANDLE printer, LPCSTR configFile) {
  HKEY key = nullptr;
  // TRUE is the last argument here because the value is about to be written. If the key cannot be
  // had, no mark is left and the next attempt applies the block again.
  if (!GetPrtObjUserRegHandle(printer, HKEY_CURRENT_USER, &key, TRUE)) return;
  (void)RegSetValueExW(key, kUserAppliedValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(configFile),
                       static_cast<DWORD>(strlen(configFile) + 1));
  RegCloseKey(key);
}

// Applies the block and stores the settings; TRUE when both the settings and
// the printer's defaults were written.
bool ApplyAndStore(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd, const BYTE* block, DWORD size) {
  if (!ApplyDcdBlock(printer, dm, pd, block, size)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  BOOL saved = SaveEnvironment(printer, info, dm, pd, ppd, SAVE_PRINTERDATA | SAVE_PSDEVMODE);
  if (info != nullptr) GlobalFree(info);
  // The defaults block is written only after the environment was saved.
  bool stored = saved && WriteCurSetDrvCfgDataToReg(printer, dm, pd);
  // Each call stands left of && so that an earlier failure does not skip the later writes; stored
  // then reports whether all of them succeeded.
  stored = SaveCurDevmodeForDrvCfgSetup(printer, dm) && stored;
  stored = WriteDocSettingDCDForPerProf(printer, dm, pd) && stored;
  return stored;
}

}  // namespace

DWORD FindAndUseInstallDCD2(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd, LPCSTR name) {
  LPSTR configFile = nullptr, shortDesc = nullptr;
  DWORD remote = 0;
  if (DrvGetDCDInstallRef(name, &configFile, &shortDesc, &remote) != 0) return kInstallDcdNoReference;
  DWORD result = kInstallDcdApplied;
  // Checked before anything is written or fetched, so a user who was already served keeps later
  // changes to the settings. The answer still counts as applied.
  if (AppliedForUser(printer, configFile)) {
    GlobalFree(configFile);
    GlobalFree(shortDesc);
    return result;
  }
  // Remembered rather than acted on at once: the block is applied even if this copy fails, but the
  // reference then stays in HKLM, since it was not fully carried over to printer data.
  bool copied = WriteDCDInstallRefToPrtObjReg(printer, configFile, shortDesc) == ERROR_SUCCESS;
  DWORD size = 0;
  PBYTE block = DrvGetDCD(configFile, shortDesc, &size, remote);
  if (block == nullptr || !IsDcdBlock(block, size)) {
    // Neither the reference nor the user's mark is touched here, so a later attempt starts from
    // the same state.
    result = kInstallDcdNoBlock;
  } else if (ApplyAndStore(printer, dm, pd, ppd, block, size) && copied) {
    (void)ClearDCDInstallRef(name);
  } else {
    // Applied for this user only: kept per user, so that it is not applied
    // over the user's own settings at the next assembly.
    DWORD userSize = 0;
    // Generated anew from dm and pd instead of storing the fetched block, so that the user's copy
    // holds both document and printer settings in the form that the restore function reads first.
    PBYTE userBlock = GenerateBlock(printer, dm, pd, kDcdBlockDocument | kDcdBlockPrinter, &userSize);
    if (userBlock != nullptr) {
      (void)WriteUserBlock(printer, userBlock, userSize);
      GlobalFree(userBlock);
    }
    MarkAppliedForUser(printer, configFile);
  }
  if (block != nullptr) GlobalFree(block);
  GlobalFree(configFile);
  GlobalFree(shortDesc);
  return result;
}

BOOL FindAndUseInstallDCDEx(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd, HWND owner) {
  if (printer == nullptr || dm == nullptr || pd == nullptr) return FALSE;
  LPSTR name = GetPrtDevNameWORemoteName(printer);
  if (name == nullptr) return FALSE;
  DWORD result;
  // Only a missing block repeats the attempt; no reference or an applied block ends the loop.
  while ((result = FindAndUseInstallDCD2(printer, dm, pd, ppd, name)) == kInstallDcdNoBlock) {
    // Must come before the error box: without an owner that function returns FALSE, which would
    // look like Cancel and delete the reference.
    if (owner == nullptr) break;  // no box: the reference is tried again later
    if (!DisplayDCDInstallErrMsg(owner, name)) {
      (void)ClearDCDInstallRef(name);
      // After Cancel, result still holds kInstallDcdNoBlock, so the function returns FALSE.
      break;
    }
  }
  GlobalFree(name);
  return result == kInstallDcdApplied;
}

BOOL FindAndUseInstallDCD(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd) {
  return FindAndUseInstallDCDEx(printer, dm, pd, ppd, nullptr);
}

namespace {

// Whether the calling thread's token (else the process token) lists the
// built-in group `rid` among its groups.
BOOL TokenHasBuiltinGroup(DWORD rid) {
  HANDLE token = nullptr;
  // A thread that is not impersonating has no token of its own, so the first call fails and the
  // process token is used. While impersonating, the answer describes the impersonated user.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return FALSE;
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID group = nullptr;
  BOOL member = FALSE;
  DWORD needed = 0;
  (void)GetTokenInformation(token, TokenGroups, nullptr, 0, &needed);
  auto* groups = needed != 0 ? static_cast<TOKEN_GROUPS*>(GlobalAlloc(GPTR, needed)) : nullptr;
  // The conditions run in order, so the SID is allocated only once the group list has been read,
  // and FreeSid is needed only inside this block.
  if (groups != nullptr && GetTokenInformation(token, TokenGroups, groups, needed, &needed) &&
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &group)) {
    // Being listed is enough: the attributes of the group entry are not read. The loop stops at
    // the first match.
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i) member = EqualSid(groups->Groups[i].Sid, group);
    FreeSid(group);
  }
  if (groups != nullptr) GlobalFree(groups);
  CloseHandle(token);
  return member;
}

}  // namespace

BOOL Is_Administrator() { return TokenHasBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS); }
// 0x223 is 547, the relative identifier of the built-in Power Users group.
BOOL Is_Power_User() { return TokenHasBuiltinGroup(0x223); }
