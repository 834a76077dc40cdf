// The document events' helpers: DEVDATA and JOBINFO read through their
// escapes, the JOBINFO built for the graphics DLL, the QDF test, temporary
// file names, the output-file prompt and the first page's checks.
#include "psui/events/docjob.h"

#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "common/scopeguard.h"
#include "psui/core/dllinit.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/stamp.h"
#include "psui/events/overlays.h"
#include "psui/events/printdlg.h"
#include "win/printdc.h"

namespace {

// A two-step escape read into a new block of at least `least` bytes.
BYTE* ReadByEscape(HDC hdc, int code, DWORD least, DWORD* sizeOut) {
  // Called without an output buffer, the escape returns the size it needs. A size below `least` is
  // refused, so callers may read the fixed fields without further checks.
  const int size = ExtEscape(hdc, code, 0, nullptr, 0, nullptr);
  if (size <= 0 || static_cast<DWORD>(size) < least) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size)));
  if (block == nullptr) return nullptr;
  // On failure the block is freed and the caller's size is left untouched; on success the caller
  // owns the block and releases it with GlobalFree.
  if (ExtEscape(hdc, code, 0, nullptr, size, reinterpret_cast<LPSTR>(block)) <= 0) {
    GlobalFree(block);
    return nullptr;
  }
  if (sizeOut != nullptr) *sizeOut = static_cast<DWORD>(size);
  return block;
}

size_t Units(LPCWSTR text) { return text != nullptr ? std::char_traits<char16_t>::length(text) : 0; }

size_t Units(const WCHAR* text, size_t most) {
  // Stops at `most` even without a terminator, for fixed arrays that may be filled to the end.
  size_t n = 0;
  while (n < most && text[n] != 0) ++n;
  return n;
}

}  // namespace

// Turns a string offset in a JOBINFO into a pointer, after checking that the whole string lies
// inside the block. The result points into `info` and lives no longer than it does.
LPCWSTR JobInfoString(const BYTE* info, DWORD size, DWORD field) {
  if (info == nullptr || size < kJobInfoStrings || field + 4 > kJobInfoStrings) return nullptr;
  const DWORD at = Get32Le(info + field);
  // Offsets count from the start of the block and strings begin at 32, so the 0 of an unset field
  // reads as no string. 34 is accepted, while 33 would split a UTF-16 unit.
  if (at < kJobInfoStrings || at >= size || (at - kJobInfoStrings) % 2 != 0) return nullptr;
  // Looks for the terminator within the block, so later string calls cannot run past its end.
  for (DWORD p = at; p + 1 < size; p += 2) {
    if (info[p] == 0 && info[p + 1] == 0) return reinterpret_cast<LPCWSTR>(info + at);
  }
  return nullptr;
}

BYTE* GetDEVDATA(HDC hdc) { return ReadByEscape(hdc, ESC_GET_DEVDATA, kDevDataLeast, nullptr); }

BYTE* GetJOBINFO(HDC hdc, DWORD* size) { return ReadByEscape(hdc, ESC_GET_JOBINFO, kJobInfoStrings, size); }

// Lays out 32 bytes of fixed fields followed by the strings, each field holding its string's
// offset from the start. JobInfoString reads the same layout back.
std::basic_string<BYTE> BuildJobInfo(const PSDEVMODE* dm, const DOCINFOW* docInfo, LPCWSTR qdfFile) {
  std::basic_string<BYTE> info(kJobInfoStrings, 0);
  std::basic_string<BYTE> strings;
  auto add = [&](DWORD field, const char16_t* text, size_t units) {
    // A null text leaves its field at 0, which means absent; an empty text still gets an offset
    // and a terminator.
    if (text == nullptr) return;
    // The offset is taken before the text is appended. With a document name of "Doc" first, it
    // lands at 32 and fills 8 bytes with its terminator, so the next string starts at 40.
    Put32Le(info.data() + field, static_cast<DWORD>(kJobInfoStrings + strings.size()));
    for (size_t i = 0; i < units; ++i) {
      strings.push_back(static_cast<BYTE>(text[i]));
      strings.push_back(static_cast<BYTE>(text[i] >> 8));
    }
    strings.append(2, 0);
  };
  if (docInfo != nullptr) {
    add(kJobInfoDocName, docInfo->lpszDocName, Units(docInfo->lpszDocName));
    add(kJobInfoAppOutput, docInfo->lpszOutput, Units(docInfo->lpszOutput));
  }
  if (dm != nullptr && (dm->flags1 & kOutputToFile) != 0) add(kJobInfoPsFile, dm->outputFile, Units(dm->outputFile, 39));
  add(kJobInfoQdfFile, qdfFile, Units(qdfFile));
  info += strings;
  // Written after the strings are joined on, because only then is the total size known.
  Put32Le(info.data() + kJobInfoSize, static_cast<DWORD>(info.size()));
  // The addresses of the DOCINFOW and of its original output string are kept so that KeepJobInfo
  // can restore lpszOutput after StartDoc.
  Put32Le(info.data() + kJobInfoDocInfo, static_cast<DWORD>(reinterpret_cast<uintptr_t>(docInfo)));
  Put32Le(info.data() + kJobInfoOutput,
          static_cast<DWORD>(reinterpret_cast<uintptr_t>(docInfo != nullptr ? docInfo->lpszOutput : nullptr)));
  return info;
}

BOOL SetJobInfo(BYTE* devdata, HDC hdc, const DOCINFOW* docInfo, LPCWSTR qdfFile) {
  if (devdata == nullptr) return FALSE;
  std::basic_string<BYTE> info = BuildJobInfo(DevDataRecord(devdata), docInfo, qdfFile);
  ExtEscape(hdc, ESC_SET_JOBINFO, static_cast<int>(info.size()), reinterpret_cast<LPCSTR>(info.data()), 0, nullptr);
  return TRUE;
}

BOOL IsQDFNeeded(BYTE* devdata, PPDOBJ* ppd) {
  if (devdata == nullptr) return FALSE;
  const PSDEVMODE* dm = DevDataRecord(devdata);
  // A layout value of 2 or more, or reverse order, needs the pass on any printer. Duplex needs it
  // only where the PPD says that the sheets are turned by hand.
  if (dm->qdfLayout >= 2 || dm->reverseOrder != 0) return TRUE;
  return dm->dm.dmDuplex != DMDUP_SIMPLEX && ppd != nullptr && ppd->manualDuplex != 0;
}

BOOL CreateUniqueFileName(LPCWSTR prefix, LPWSTR buffer, DWORD length) {
  // GetTempFileNameW expects a buffer of MAX_PATH units and takes no length, so a shorter one is
  // refused here.
  if (buffer == nullptr || length < MAX_PATH) return FALSE;
  WCHAR folder[MAX_PATH] = {};
  const DWORD got = GetTempPathW(MAX_PATH, folder);
  // With a unique number of 0 the function picks an unused name and also creates the file, which
  // reserves the name.
  if (got != 0 && got < MAX_PATH && GetTempFileNameW(folder, prefix, 0, buffer) != 0) return TRUE;
  // The root of the temporary directory's drive, with a TEMP folder of its own.
  WCHAR root[MAX_PATH] = u"C:\\TEMP";
  // A temporary path on D: gives D:\TEMP; without a drive letter C:\TEMP stays. The result of
  // CreateDirectoryW is not needed, since an existing folder also makes it fail.
  if (got >= 2 && folder[1] == u':') root[0] = folder[0];
  CreateDirectoryW(root, nullptr);
  return GetTempFileNameW(root, prefix, 0, buffer) != 0;
}

INT_PTR WINAPI PromptOutputFileName(LPBYTE devdata) {
  if (devdata == nullptr) return 0;
  HWND owner = GetForegroundWindow();
  if (owner != nullptr) SetForegroundWindow(owner);
  const INT_PTR result = ShowOutputFileDialog(owner, DevDataRecord(devdata));
  // Cancel becomes 0, so callers need to test for just one value.
  return result == IDCANCEL ? 0 : result;
}

// Shows a message box naming the printer and returns once it is closed; the job's fate is left to
// the caller. If the name cannot be read, the message appears with an empty one.
void InstallErrorTrap(HANDLE printer) {
  WCHAR caption[256] = {}, format[256] = {}, text[512] = {};
  LoadStringW(ghResource, 500, caption, 256);
  LoadStringW(ghResource, 1590, format, 256);
  DWORD needed = 0;
  // This first call only asks for the size; it fails by design and leaves the needed bytes in
  // `needed`.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::u16string name;
  if (needed != 0) {
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (info != nullptr && GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
        info->pPrinterName != nullptr) {
      // Copied out because pPrinterName points into the block that is freed next.
      name = info->pPrinterName;
    }
    if (info != nullptr) GlobalFree(info);
  }
  // The text's one %s is the printer's name.
  std::u16string shown(format);
  const size_t mark = shown.find(u"%s");
  // Plain replacement instead of a format call, so a percent sign in the printer's name is shown
  // as it is.
  if (mark != std::u16string::npos) shown.replace(mark, 2, name);
  lstrcpynW(text, shown.c_str(), 512);
  MessageBoxW(nullptr, text, caption, MB_OK);
}

// Resets each of the two overlay names in the working record to the localised "none" text when the
// registry list no longer holds it. An empty or unreadable list therefore resets both.
void CheckOverlaySetting(UIDATA* uidata) {
  if (!IsValidUiData(uidata)) return;
  WCHAR noneWide[64] = {};
  LoadStringW(ghResource, 193, noneWide, 64);
  char none[64] = {};
  // One byte less than the array is offered, so the zeroed last byte always ends the string.
  WideCharToMultiByte(CP_ACP, 0, noneWide, -1, none, 63, nullptr, nullptr);
  HANDLE heap = GetProcessHeap();
  OVERLAYENTRY* stored = CreateOverlayListFromReg(uidata->printer, heap);
  char* names[2] = {uidata->devMode.overlayFirst, uidata->devMode.overlayOther};
  for (char* name : names) {
    bool found = false;
    for (const OVERLAYENTRY* e = stored; e != nullptr && !found; e = e->next) found = std::strcmp(e->name, name) == 0;
    if (!found) lstrcpynA(name, none, 64);
  }
  FreeOverlayList(heap, stored);
}

// Keeps `name` if a stamp in the chosen list still bears it, and otherwise overwrites it with
// "(None)". The buffer must hold 40 units.
void CheckSimpleTextSetting(UIDATA* uidata, BOOL fromPrinterList, LPWSTR name) {
  if (!IsValidUiData(uidata) || name == nullptr) return;
  DWORD printerCount = 0, userCount = 0;
  GetNumSimpleText(uidata->printer, &printerCount, &userCount);
  const DWORD count = fromPrinterList ? printerCount : userCount;
  const DWORD store = fromPrinterList ? 1 : 2;
  for (DWORD number = 1; number <= count && number <= kMaxStamps; ++number) {
    WCHAR tokens[kStampChars] = {};
    DWORD type = 0;
    // Two bytes are held back so that the zeroed last unit ends the text. A number without a
    // stored value is skipped, and the search goes on with the next.
    if (!GetCFGRegData(uidata->printer, StampValueName(number).c_str(), &type, reinterpret_cast<LPBYTE>(tokens),
                       sizeof tokens - 2, store)) {
      continue;
    }
    // The stamp's name is its 17th field, or its first when it has fewer.
    std::u16string all(tokens);
    std::u16string field;
    size_t start = 0;
    int index = 0;
    std::u16string firstField;
    // The test includes the end position so that an empty last field counts: "a,b," gives three
    // fields, and an empty text gives one.
    while (start <= all.size()) {
      size_t comma = all.find(u',', start);
      if (comma == std::u16string::npos) comma = all.size();
      const std::u16string part = all.substr(start, comma - start);
      if (index == 0) firstField = part;
      if (index == 16) field = part;
      ++index;
      start = comma + 1;
    }
    // With 16 fields or fewer, the 17th (index 16) was never reached, so the first one serves as
    // the name.
    if (index < 17) field = firstField;
    if (field == std::u16string(name, Units(name, 40))) return;
  }
  lstrcpynW(name, u"(None)", 40);
}

// Makes a bare file name absolute against the current directory: "out.ps" in C:\Work becomes
// C:\Work\out.ps. A name with a colon or backslash is kept as given. An empty result means
// failure, which StartDocPre tests for.
std::u16string JobOutputPath(LPCWSTR name) {
  std::u16string path(name != nullptr ? name : u"");
  if (path.find(u':') == std::u16string::npos && path.find(u'\\') == std::u16string::npos) {
    WCHAR current[MAX_PATH] = {};
    const DWORD got = GetCurrentDirectoryW(MAX_PATH, current);
    if (got == 0 || got >= MAX_PATH) return {};
    path = std::u16string(current) + u"\\" + path;
  }
  // A path needs room for its terminator within MAX_PATH, so 259 units are the most that pass.
  if (path.size() >= MAX_PATH) return {};
  return path;
}
