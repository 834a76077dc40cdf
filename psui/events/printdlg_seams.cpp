// Seams of the print-time dialogs and the QDF step: each answers as a person
// who accepts the defaults, so that a job runs through every event; the
// dialogs' own pages replace them.
#include <string>

#include "psui/events/printdlg.h"

INT_PTR ShowAccountIdPrompt(HWND, UIDATA*) { return kAccountIdOk; }

INT_PTR ShowJobSummary(HWND, UIDATA*) { return kSummaryPrint; }

INT_PTR ShowFaxDialog(HWND, UIDATA*) { return kFaxSend; }

INT_PTR ShowOutputFileDialog(HWND, PSDEVMODE* dm) {
  return dm != nullptr && dm->outputFile[0] != 0 ? IDOK : IDCANCEL;
}

DWORD RunLocalQDF(HANDLE printer, HINSTANCE, LPCWSTR spooledFile, MANUALDUPLEX* record) {
  if (record != nullptr) record->result = 0;
  HANDLE file = CreateFileW(spooledFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  static constexpr char kHeader[] = "%!PS-Adobe-3.0\n";
  DWORD written = 0;
  WritePrinter(printer, const_cast<char*>(kHeader), sizeof kHeader - 1, &written);
  BYTE block[4096];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got != 0) {
    if (!WritePrinter(printer, block, got, &written)) break;
  }
  CloseHandle(file);
  return 0;
}

INT_PTR showManualDuplexDlg(HWND, HINSTANCE, UINT, LPCWSTR) { return 0; }
