// The toolkit bridge: the request lists, the call of the toolkit UI DLL,
// its feedback on the stored overlay list, the one-step overlay download
// after a job, and the printer's download targets.
#include "psui/events/toolkit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/core/ports.h"
#include "psui/core/dllinit.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/events/devdata.h"
#include "psui/events/overlays.h"
#include "psui/pages/prtquery.h"
#include "psui/pages/pserror.h"

namespace {

using VZToolKitProc = int(WINAPI*)(HWND, HINSTANCE, LPBYTE);

// The printer configuration record's flash and disk sizes.
constexpr DWORD kRecordFlashAt = 64;
// A byte offset into the record that GetPrinterChars returns; a value other than 0 there counts as
// a disk being present.
constexpr DWORD kRecordDiskAt = 72;
constexpr int kOverlayFileChars = 40;

// Converts to the ANSI code page, with `most` as the limit in bytes without the terminator. Null
// text gives an empty string.
std::string Ansi(LPCWSTR text, int most = 259) {
  if (text == nullptr) return {};
  char out[520] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, out, most < 519 ? most + 1 : 519, nullptr, nullptr);
  // WideCharToMultiByte writes no terminator when the text does not fit, so one is set here: a
  // limit of 40 uses 41 bytes and zeroes the last.
  out[most < 519 ? most : 519] = 0;
  return out;
}

// The driver directory with its trailing backslash, as UTF-16.
std::u16string DriverDirectory(HANDLE printer) {
  HANDLE heap = GetProcessHeap();
  LPWSTR dir = GetOurDirectory(printer, heap);
  // With no directory the result is empty, and a file name appended to it stands alone, without a
  // path.
  if (dir == nullptr) return {};
  std::u16string out(dir);
  HeapFree(heap, 0, dir);
  if (out.empty() || out.back() != u'\\') out += u'\\';
  return out;
}

// The number travels in the pointer argument itself, as AddTagToTagList expects for its number
// kinds.
BOOL AddNumber(TAGLIST* list, WORD id, WORD value) {
  return AddTagToTagList(list, id, TAG_WORD, reinterpret_cast<const void*>(static_cast<uintptr_t>(value)));
}

}  // namespace

// Copied byte by byte, since the field need not be aligned for a handle. devdata must not be null;
// OneStepDloadOverlay tests it before the call.
HANDLE DevDataPrinter(const BYTE* devdata) {
  HANDLE printer = nullptr;
  std::memcpy(&printer, devdata + kDevDataPrinter, sizeof printer);
  return printer;
}

DWORD DevDataDword(const BYTE* devdata, DWORD offset) { return Get32Le(devdata + offset); }

// Both forms of the list share ids 1, 2, 4, 5 and 6. On TRUE the caller owns the block and
// releases it with FreeTagList; on FALSE it is already freed. Whatever `list` held before is
// overwritten, not released.
BOOL CreateTagList(DWORD command, PPDOBJ* ppd, UIDATA* uidata, LPCSTR port, TAGLIST* list) {
  if (list == nullptr || uidata == nullptr || command < TOOLKIT_ONESTEP_DOWNLOAD || command > TOOLKIT_UPDATE_LIST) {
    return FALSE;
  }
  *list = TAGLIST{};
  const std::string printerName = Ansi(uidata->printerName);
  const std::string dllPath = Ansi((DriverDirectory(uidata->printer) + GetFileName_DrvUIHandlerDLL()).c_str());
  const std::string portList = port != nullptr ? port : "";
  bool ok = true;
  if (command == TOOLKIT_UPDATE_LIST) {
    ok = AddNumber(list, 1, 4) && AddNumber(list, 2, 3) &&
         AddTagToTagList(list, 4, TAG_STRING, printerName.c_str()) &&
         AddTagToTagList(list, 5, TAG_STRING, dllPath.c_str()) &&
         AddTagToTagList(list, 6, TAG_STRING, portList.c_str());
    HANDLE heap = GetProcessHeap();
    // Null stands for an empty list as well as an unreadable one; in both cases the request goes
    // out without any id 9 record.
    OVERLAYENTRY* stored = ok ? CreateOverlayListFromReg(uidata->printer, heap) : nullptr;
    for (OVERLAYENTRY* e = stored; ok && e != nullptr; e = e->next) ok = AddTagToTagList(list, 9, TAG_STRING, e->name);
    FreeOverlayList(heap, stored);
  } else {
    ok = AddNumber(list, 1, 3) && AddNumber(list, 2, 3) && AddNumber(list, 3, 1) &&
         AddTagToTagList(list, 4, TAG_STRING, printerName.c_str()) &&
         AddTagToTagList(list, 5, TAG_STRING, dllPath.c_str()) &&
         AddTagToTagList(list, 6, TAG_STRING, portList.c_str());
    if (ok && command == TOOLKIT_ONESTEP_DOWNLOAD) {
      const std::string file = Ansi(uidata->devMode.outputFile, kOverlayFileChars);
      ok = AddTagToTagList(list, 7, TAG_STRING, file.c_str());
    }
    // The devices are looked up only while the list is still good, because the lookup may have to
    // ask the printer.
    const DWORD devices = ok ? GetDownloadDevices(ppd, uidata, port) : 0;
    ok = ok && AddNumber(list, 11, 0) && AddNumber(list, 12, (devices & kDownloadFlash) != 0 ? 1 : 0) &&
         AddNumber(list, 13, (devices & kDownloadDisk) != 0 ? 1 : 0);
  }
  // The end record must come last, since a reader stops at id 0 and would miss whatever followed
  // it.
  if (ok) ok = EndTagList(list);
  if (!ok) FreeTagList(list);
  return ok ? TRUE : FALSE;
}

// The DLL and its entry point are tried before the arguments are checked, so a missing toolkit is
// shown to the user in any case. TRUE means that the toolkit was called; its own return value is
// not passed on.
BOOL CallToolKit(HWND window, DWORD command, PPDOBJ* ppd, UIDATA* uidata, LPCSTR port) {
  const std::u16string path =
      DriverDirectory(uidata != nullptr ? uidata->printer : nullptr) + GetFileName_MainToolkitUIUtilDLL();
  HMODULE toolkit = LoadLibraryW(path.c_str());
  if (toolkit == nullptr) {
    GeneralMessage(500, 510, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  ScopeGuard freeToolkit([&] { FreeLibrary(toolkit); });
  auto proc = GetProcAs<VZToolKitProc>(toolkit, "VZToolKit");
  if (proc == nullptr) {
    GeneralMessage(500, 511, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (ppd == nullptr || uidata == nullptr) return FALSE;
  TAGLIST list{};
  if (!CreateTagList(command, ppd, uidata, port, &list)) return FALSE;
  auto* bytes = static_cast<LPBYTE>(GlobalLock(list.handle));
  if (bytes != nullptr) {
    // The block stays locked during the call because the toolkit gets a plain pointer to it.
    proc(window, ghInstance, bytes);
    GlobalUnlock(list.handle);
  }
  FreeTagList(&list);
  return bytes != nullptr ? TRUE : FALSE;
}

namespace {

// The UI data is validated before its printer handle is used. A printer without a port is passed
// on with an empty port string.
BOOL CallForPage(HWND page, UIDATA* uidata, DWORD command) {
  if (!IsValidUiData(uidata)) return FALSE;
  HANDLE heap = GetProcessHeap();
  LPWSTR ports = GetPrinterPort(heap, uidata->printer);
  const std::string port = Ansi(ports);
  if (ports != nullptr) HeapFree(heap, 0, ports);
  return CallToolKit(page, command, uidata->ppd, uidata, port.c_str());
}

// Applies one feedback command to the stored list of `printer`.
BOOL RunFeedback(HANDLE heap, HANDLE printer, const TOOLKITFEEDBACK& record) {
  switch (record.command) {
    case FEEDBACK_DELETE:
      for (const OVERLAYENTRY* e = record.overlays; e != nullptr; e = e->next) {
        // The first name that is not found ends the run with FALSE; entries deleted before it stay
        // deleted.
        if (!DeleteOverlayFromReg(heap, printer, e)) return FALSE;
      }
      return TRUE;
    case FEEDBACK_DELETE_ALL:
      // The result is ignored because it is FALSE for a list that was already empty, which is no
      // failure here.
      DeleteAllOverlaysFromReg(printer);
      return TRUE;
    case FEEDBACK_ADD:
      for (const OVERLAYENTRY* e = record.overlays; e != nullptr; e = e->next) {
        // A name that is empty or already stored is skipped without an error, so only a failed
        // write gives FALSE. The check reads the stored list each time, so a name sent twice is
        // added once.
        if (VerifyOverlayDescriptiveName(heap, printer, e) && !AddOverlayToReg(printer, e->name)) return FALSE;
      }
      return TRUE;
    case FEEDBACK_NAME_FREE:
      return VerifyOverlayDescriptiveName(heap, printer, record.overlays);
    default:
      return FALSE;
  }
}

}  // namespace

BOOL CallDownloadOverlay(HWND page, UIDATA* uidata) { return CallForPage(page, uidata, TOOLKIT_DOWNLOAD); }
BOOL CallUpdateList(HWND page, UIDATA* uidata) { return CallForPage(page, uidata, TOOLKIT_UPDATE_LIST); }

// The record and its overlay entries live on a heap made for this one call, and destroying it
// releases them on every return path. The printer is the one named in the list.
BOOL WINAPI VZToolKitFeedBack(LPVOID, LPBYTE list) {
  if (list == nullptr) return FALSE;
  HANDLE heap = HeapCreate(0, 4096, 0);
  if (heap == nullptr) return FALSE;
  ScopeGuard dropHeap([&] { HeapDestroy(heap); });
  auto* record = static_cast<TOOLKITFEEDBACK*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(TOOLKITFEEDBACK)));
  if (record == nullptr || !ParseTheTags(heap, list, kTagListMost, record)) return FALSE;
  // Administer access is requested because the commands change the printer's stored data.
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE printer = nullptr;
  if (!OpenPrinterA(record->printerName, &printer, &defaults)) return FALSE;
  const BOOL result = RunFeedback(heap, printer, *record);
  ClosePrinter(printer);
  FreeOverlayList(heap, record->overlays);
  return result;
}

// Gives -1 when there is no job data or no UI data, 0 when the job does not write an overlay, and
// otherwise the result of the toolkit call.
int WINAPI OneStepDloadOverlay(LPBYTE devdata) {
  if (devdata == nullptr) return -1;
  PSDEVMODE* job = DevDataRecord(devdata);
  UIDATA* uidata = FillUiData(DevDataPrinter(devdata), &job->dm);
  if (uidata == nullptr) return -1;
  ScopeGuard release([&] { DestroyUiData(uidata); });
  if ((job->flags1 & kOutputOverlay) == 0) return 0;
  HANDLE heap = GetProcessHeap();
  LPWSTR ports = GetPrinterPort(heap, uidata->printer);
  const std::string port = Ansi(ports);
  if (ports != nullptr) HeapFree(heap, 0, ports);
  const BOOL sent = CallToolKit(GetDesktopWindow(), TOOLKIT_ONESTEP_DOWNLOAD, uidata->ppd, uidata, port.c_str());
  // The overlay file stays when the download was not made, so that nothing
  // the job wrote is lost.
  if (sent) DeleteFileW(uidata->devMode.outputFile);
  return sent;
}

// Finds the installable group with this keyword and judges its current option by name: "True" or a
// leading number above 0 counts as installed. "512MB" gives TRUE, while "0MB" and "None" give
// FALSE.
BOOL IsOptionInstalled(PPDOBJ* ppd, const PRINTERDATA* properties, LPCSTR keyword) {
  if (ppd == nullptr || properties == nullptr || keyword == nullptr) return FALSE;
  for (const UIGROUP* group = ppd->groups; group != nullptr;
       group = reinterpret_cast<const UIGROUP*>(group->head.link)) {
    if (group->installable == 0 || group->head.keyword == nullptr || std::strcmp(group->head.keyword, keyword) != 0) {
      continue;
    }
    // The index comes from the PPD, so it is checked against the option array before it is used.
    if (group->classIndex >= sizeof properties->options) return FALSE;
    const BYTE current = properties->options[group->classIndex];
    // 255 marks a group without a chosen option, which counts as not installed.
    if (current == 255) return FALSE;
    const LISTITEM* option = LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), current);
    if (option == nullptr || option->keyword == nullptr) return FALSE;
    const char* name = option->keyword;
    if (std::strcmp(name, "True") == 0) return TRUE;
    return name[0] >= '0' && name[0] <= '9' && std::atoi(name) > 0;
  }
  return FALSE;
}

// The printer's own configuration record comes first; the installable options of the PPD are
// consulted only when no record can be had.
DWORD GetDownloadDevices(PPDOBJ* ppd, UIDATA* uidata, LPCSTR port) {
  if (uidata == nullptr) return 0;
  const std::string printerName = Ansi(uidata->printerName);
  PVOID record = nullptr;
  HMODULE dll = nullptr;
  DWORD devices = 0;
  // A record that was obtained is final: if both sizes are 0 the answer is 0, and the options are
  // not asked.
  if (GetPrinterChars(printerName.c_str(), port != nullptr ? port : "", 4, &record, &dll) && record != nullptr) {
    const BYTE* bytes = static_cast<const BYTE*>(record);
    if (Get32Le(bytes + kRecordDiskAt) != 0) devices |= kDownloadDisk;
    if (Get32Le(bytes + kRecordFlashAt) != 0) devices |= kDownloadFlash;
    FreePrinterChars(record, dll);
    return devices;
  }
  // A failed query may still have loaded the DLL, so whatever was obtained is released here too.
  FreePrinterChars(record, dll);
  if (IsOptionInstalled(ppd, &uidata->printerData, "HardDisk")) devices |= kDownloadDisk;
  if (IsOptionInstalled(ppd, &uidata->printerData, "Flash")) devices |= kDownloadFlash;
  return devices;
}
