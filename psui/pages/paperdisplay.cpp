// ChangePaperDisplay: what every page sends the page-preview control from
// the working record (stamps, n-up grid, orientation, duplex binding, the
// layout record, the paper's size and name), and the values it is built of.
#include <cstring>
#include <utility>

#include "common/strcopy.h"
#include "psui/core/forms.h"
#include "psui/core/stamp.h"
#include "psui/pages/drawutil.h"
#include "psui/pages/paper.h"
#include "res_ids.h"
#include "win/prsht.h"

namespace {

// Turns the working record into the messages of the preview control, which take codes from WM_USER
// up. ChangePaperDisplay asks PreviewStampRecord, BuildPreviewLayout and PreviewPaperSize for
// their values in turn and passes structures and the form name by address. Those buffers are
// locals, which works because SendDlgItemMessageW returns after the control has handled the
// message, so a posted message could not replace it.
constexpr char16_t kNoStamp[] = u"(None)";
constexpr WORD kLayoutBooklet = 3;

// The terminator is compared too, so "(None" and "(None) 2" both count as real stamp names.
bool IsNoStamp(LPCWSTR name) {
  for (size_t i = 0;; ++i) {
    if (name[i] != kNoStamp[i]) return false;
    if (name[i] == 0) return true;
  }
}

// Looks the stamp up in one store; TRUE with `record` holding it.
bool FindStamp(UIDATA* ui, const PSDEVMODE* dm, LPCWSTR name, DWORD store, SIMPLETEXTINFO* record) {
  memset(record, 0, sizeof(*record));
  CopyStringW(record->text, name, 100);
  record->store = store;
  STAMPLOOKUP lookup{const_cast<PSDEVMODE*>(dm), record};
  return ParseSimpleTextInReg(ui->printer, dm, &lookup) != FALSE;
}

}  // namespace

// The store noted in the record is tried first, then the other one. An empty name, "(None)" or a
// stamp found in neither store gives a "(None)" record.
void PreviewStampRecord(UIDATA* uidata, const PSDEVMODE* dm, bool second, SIMPLETEXTINFO* record) {
  WCHAR name[41] = {};
  CopyStringW(name, second ? dm->stampOther : dm->stampFirst, 40);
  // Folding a nonzero store to 1 lets 1 - store name the other store below.
  const DWORD store = (second ? dm->stampOtherStore : dm->stampFirstStore) != 0 ? 1 : 0;
  if (name[0] != 0 && !IsNoStamp(name) &&
      (FindStamp(uidata, dm, name, store, record) || FindStamp(uidata, dm, name, 1 - store, record)))
    return;
  // FindStamp has already written the name and store, so a failed search must be wiped.
  memset(record, 0, sizeof(*record));
  CopyStringW(record->text, kNoStamp, 100);
  CopyStringW(record->name, kNoStamp, 100);
}

void BuildPreviewLayout(UIDATA* uidata, const PSDEVMODE* dm, PREVIEWLAYOUT* layout) {
  (void)uidata;
  memset(layout, 0, sizeof(*layout));
  layout->borders = dm->nupBorders;
  layout->mirror = (dm->flags1 >> 24) & 1;
  layout->rotate180 = (dm->flags1 >> 21) & 1;
  layout->envelope = GetFormIconID(dm->dm.dmFormName) == IDI_PS_ENVELOPE ? 1 : 0;
  layout->order = dm->nupOrder;
  layout->alternateStamps = dm->overlayOddEven;
  layout->stampInFront = dm->stampOver;
  layout->layoutKind = dm->qdfLayout;
  layout->bindingEdge = dm->bindingEdge;
  layout->foldMark = dm->foldMarks;
  layout->posterSize = dm->posterSize;
  layout->cropMarks = dm->cropMarks;
}

BOOL PreviewPaperSize(UIDATA* uidata, PSDEVMODE* dm, WORD* width, WORD* height) {
  VALIDATEDFORM form{};
  ValidateDevModeForm(uidata->printer, dm, &form, uidata->ppd);
  if (form.form.Size.cx <= 0 || form.form.Size.cy <= 0) return FALSE;
  // The division brings the size into WORD range: 210000 by 297000 becomes 820 by 1160.
  WORD w = static_cast<WORD>(form.form.Size.cx / 256);
  WORD h = static_cast<WORD>(form.form.Size.cy / 256);
  const bool landscape = dm->dm.dmOrientation == DMORIENT_LANDSCAPE;
  // Swaps when the shape disagrees with the orientation: 820 by 1160 in landscape becomes 1160 by
  // 820.
  if (landscape == (w < h)) std::swap(w, h);
  // A booklet turns the sheet once more, so this must follow the orientation step.
  if (dm->qdfLayout == kLayoutBooklet) std::swap(w, h);
  *width = w;
  *height = h;
  return TRUE;
}

void ChangePaperDisplay(HWND page, UIDATA* uidata, PSDEVMODE* dm) {
  const int preview = IDC_PS_PREVIEW;
  SIMPLETEXTINFO stamp{};
  PreviewStampRecord(uidata, dm, false, &stamp);
  SendDlgItemMessageW(page, preview, WM_USER + 4, 0, reinterpret_cast<LPARAM>(&stamp));
  PreviewStampRecord(uidata, dm, true, &stamp);
  SendDlgItemMessageW(page, preview, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&stamp));
  // With both switches on the grid is sent as 0; one switch alone leaves nupIndex in force.
  const bool printerNup = dm->printerNup != 0 && dm->printerNup2 != 0;
  SendDlgItemMessageW(page, preview, WM_USER, printerNup ? 0 : dm->nupIndex, 0);
  SendDlgItemMessageW(page, preview, WM_USER + 1, static_cast<WPARAM>(dm->dm.dmOrientation), 0);
  const UIGROUP* duplex = uidata->ppd->predefined[UIGRP_DUPLEX];
  // The bound keeps the index inside docOptions; option 0 is sent as 1.
  if (duplex != nullptr && duplex->classIndex < sizeof(dm->docOptions))
    SendDlgItemMessageW(page, preview, WM_USER + 2, dm->docOptions[duplex->classIndex] + 1u, 0);
  PREVIEWLAYOUT layout{};
  BuildPreviewLayout(uidata, dm, &layout);
  SendDlgItemMessageW(page, preview, WM_USER + 6, 0, reinterpret_cast<LPARAM>(&layout));
  WORD width = 0, height = 0;
  if (PreviewPaperSize(uidata, dm, &width, &height))
    SendDlgItemMessageW(page, preview, WM_USER + 3, width, height);
  char name[33] = {};
  CopyUnicode2Str(name, dm->dm.dmFormName, 33);
  SendDlgItemMessageW(page, preview, WM_USER + 7, 0, reinterpret_cast<LPARAM>(name));
}
