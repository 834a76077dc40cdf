// The manual-duplex instructions after a converted job: the renderer's PDEV
// and DEVMODE say whether and which kind, and the dialog DLL VJKEW2DU shows
// them, started through rundll32 or called in this process.
#include "pclui/events/jobprogs.h"

#include <string>

#include "common/launch.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclescape.h"
#include "pclui/events/jobesc.h"
#include "pclui/model/tables/pclutil.h"

namespace {

using ShowInstructionsProc = void(CALLBACK*)(HWND, HINSTANCE, LPCWSTR, int);

// Where the PDEV copy (5012) and the job's DEVMODE (5013) keep what the step
// reads.
constexpr size_t kPdevDuplexBinding = 280;    // byte: 2 = the second binding
constexpr size_t kPdevManualDuplex = 2056;    // 32-bit manual-duplex word
constexpr size_t kDevmodeJobOrigin = 1076;    // byte: 0x80 = a converted job
constexpr BYTE kConvertedJob = 0x80;

constexpr DWORD kManualDuplexOn = 0x01;
constexpr DWORD kManualDuplexFirstKind = 0x02;
constexpr DWORD kManualDuplexSecondKind = 0x04;
constexpr DWORD kManualDuplexThirdKind = 0x20;

constexpr char16_t kDialogDll[] = u"VJKEW2DU.DLL";
constexpr char16_t kAnimationDll[] = u"VJKEW2B1.DLL";

DWORD ReadDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

// The system's text of `error` under the printer's name, owned by the
// foreground window when it could be made active.
void ShowAllocationFailure(HANDLE printer, DWORD error) {
  HWND foreground = GetForegroundWindow();
  HWND owner = SetActiveWindow(foreground) != nullptr ? foreground : nullptr;
  LPWSTR text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  BYTE* block = ReadPrinterBlock(printer, 2);
  LPCWSTR caption = block != nullptr ? reinterpret_cast<const PRINTER_INFO_2W*>(block)->pPrinterName : nullptr;
  MessageBoxW(owner, text != nullptr ? text : u"", caption, MB_ICONINFORMATION);
  if (block != nullptr) GlobalFree(block);
  if (text != nullptr) LocalFree(text);
}

}  // namespace

int ManualDuplexMode(const BYTE* pdev, const BYTE* devmode) {
  const DWORD word = ReadDword(pdev + kPdevManualDuplex);
  const bool secondKind = (word & kManualDuplexSecondKind) != 0 && (word & kManualDuplexFirstKind) == 0;
  if ((word & kManualDuplexOn) == 0 || !(secondKind || (word & kManualDuplexThirdKind) != 0)) return 0;
  if (devmode[kDevmodeJobOrigin] != kConvertedJob) return 0;
  if ((word & kManualDuplexThirdKind) != 0) return 3;
  return pdev[kPdevDuplexBinding] == 2 ? 2 : 1;
}

int ShowManualDuplexInstructions(HANDLE printer, HDC dc) {
  auto* pdev = static_cast<BYTE*>(GlobalAlloc(GPTR, kPclEscPdevSize));
  auto* devmode = pdev != nullptr ? static_cast<BYTE*>(GlobalAlloc(GPTR, kPclEscDevmodeSize)) : nullptr;
  ScopeGuard release([&] {
    if (devmode != nullptr) GlobalFree(devmode);
    if (pdev != nullptr) GlobalFree(pdev);
  });
  if (devmode == nullptr) {
    ShowAllocationFailure(printer, GetLastError());
    return 1;
  }
  if (SendPclEscape(dc, PCLESC_DEVMODE, 0, nullptr, kPclEscDevmodeSize, devmode) <= 0 ||
      SendPclEscape(dc, PCLESC_GET_PDEV, 0, nullptr, kPclEscPdevSize, pdev) <= 0) {
    return 1;
  }
  const int mode = ManualDuplexMode(pdev, devmode);
  if (mode == 0) return 1;
  std::u16string directory = OwnDirectoryW();
  if (directory.empty()) return 1;
  if (directory.back() == u'\\') directory.pop_back();
  const std::u16string dialogDll = directory + u"\\" + kDialogDll;
  const std::u16string modeText = std::u16string(1, static_cast<char16_t>(u'0' + mode));
  if (PrinterDwordValue(printer, u"ShowInstructionsInOwnProcess") == 0) {
    // The instructions' own reader splits its line at blanks and takes no
    // quotes, so the animation DLL goes by file name and is found through
    // the current directory.
    const std::u16string command = QuotedArgument(SystemProgramPath(u"rundll32.exe")) + u" " +
                                   QuotedArgument(dialogDll) + u",showManualDuplexDlg " + modeText + u" " +
                                   kAnimationDll;
    LaunchProgram(command.c_str(), directory.c_str(), SW_HIDE, 0, FALSE);
    return 1;
  }
  HMODULE dialog = LoadLibraryW(dialogDll.c_str());
  if (dialog == nullptr) return 1;
  if (auto show = GetProcAs<ShowInstructionsProc>(dialog, "showManualDuplexDlgW")) {
    const std::u16string line = modeText + u" " + directory + u"\\" + kAnimationDll;
    show(nullptr, gPclUiModule, line.c_str(), 0);
  }
  FreeLibrary(dialog);
  return 1;
}
