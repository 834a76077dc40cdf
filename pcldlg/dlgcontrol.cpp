// DialogControl: the pages of a PCL sheet built from the per-model template
// record and the page flags of the context, and handed to compstui.
#include "pcldlg/dlgcontrol.h"

#include <vector>

#include "common/spoolaccess.h"
#include "pcldlg/dlgmodule.h"
#include "win/compstui.h"
#include "win/prsht.h"

namespace {

struct PageProc {
  WORD index;
  DLGPROC proc;
};

// Page procedures by template index.
constexpr PageProc kPageProcs[] = {
    {0, SetupDlgProc},    {1, PaperDlgProc},     {2, GraphicsDlgProc}, {3, FontDlgProc},
    {4, OverlayDlgProc},  {5, ColorDlgProc},     {6, AdvColorDlgProc}, {7, CnfgDlgProc},
    {8, fnWebDlg},        {9, AboutDlgProc},     {10, DeviceDlgProc},  {11, UserCustDlgProc},
    {12, AboutDlgProc},
};
static_assert(sizeof kPageProcs / sizeof kPageProcs[0] == 13);
constexpr bool PageProcsInOrder() {
  for (WORD i = 0; i < sizeof kPageProcs / sizeof kPageProcs[0]; ++i)
    if (kPageProcs[i].index != i) return false;
  return true;
}
static_assert(PageProcsInOrder());

constexpr WCHAR kOtherMakers[] = u"Other OEMs";
// The maker's name is read into 12 wide characters.
constexpr DWORD kManufacturerUnits = 12;

// The printer's maker from its printer data, else "Other OEMs".
void ReadManufacturer(HANDLE printer, WCHAR (&name)[kManufacturerUnits]) {
  DWORD type = 0;
  DWORD needed = 0;
  const DWORD status = TvrGetPrinterData(printer, u"Manufacturer", &type, reinterpret_cast<LPBYTE>(name),
                                         sizeof name, &needed);
  if (status != ERROR_SUCCESS) {
    for (size_t i = 0; i < sizeof kOtherMakers / sizeof kOtherMakers[0]; ++i) name[i] = kOtherMakers[i];
    return;
  }
  name[kManufacturerUnits - 1] = 0;  // a value that fills the buffer has no terminator of its own
}

// Whether the page of template index `index` with `flag` has a Help button.
bool PageHasHelp(bool documentSheet, WORD flag) {
  return documentSheet ? flag != kPageWithoutHelp : flag == kPageWithHelp;
}

}  // namespace

TVR_EXPORT LONG WINAPI DialogControl(PCLUIDATA* context, LPBYTE optRecs, PAGETEMPLATES templates, WORD pageCount,
                                     HANDLE printer) {
  (void)optRecs;
  if (context == nullptr || context->sheetCallback == nullptr) return 1;
  const bool documentSheet = pageCount == kDocumentPageCount;
  const WORD first = documentSheet ? 0 : kFirstDevicePage;
  const WORD count = documentSheet ? kDocumentPageCount : kDevicePageCount;
  WCHAR manufacturer[kManufacturerUnits] = {};
  if (documentSheet) ReadManufacturer(printer, manufacturer);

  std::vector<PROPSHEETPAGEW> pages;
  pages.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    const WORD index = static_cast<WORD>(first + i);
    const WORD flag = context->pageFlags[i];
    const WORD templateId = templates.ids[index];
    if (flag == kPageAbsent || templateId == 0) continue;
    if (documentSheet && flag == kPageWithWebHelp && !IsEcommSupported(manufacturer)) continue;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PageHasHelp(documentSheet, flag) ? PSP_HASHELP : 0;
    page.hInstance = gLanguageDll;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = kPageProcs[index].proc;
    page.lParam = reinterpret_cast<LPARAM>(context);
    pages.push_back(page);
  }

  LONG result = 0;
  for (PROPSHEETPAGEW& page : pages) {
    const LONG_PTR added = context->sheetCallback(context->sheetHandle, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                  reinterpret_cast<LPARAM>(&page), 0);
    if (added == 0) result = 1;
  }
  return result;
}
