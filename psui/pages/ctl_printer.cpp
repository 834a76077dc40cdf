// The printer picture control ("TvrPtrBmp"): binds to a sheet's context,
// loads the outside DLLs that paint the printer, keeps the selected input
// and output bin, and paints the frame and the picture.
#include "psui/pages/ctl_printer.h"

#include <cstring>

#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"

namespace {

// Keeps all state for one picture window in its extra bytes and in the UIDATA bound to it by
// WM_USER; TorvanePrinterBmpControl sends each message to a small handler. Binding comes first: it
// stores the context, loads the DLLs, realises the palette and records the selected bins. Later
// messages change one stored word and invalidate, and Paint rebuilds the configuration record from
// the context each time. Without a context or loaded DLLs the window still paints its frame.
// Destruction releases the palette before the DLLs, because the palette routine lives in one of
// them.
constexpr char16_t kWorkaroundEvent[] = u"TVR_EVNT_BGP_WORKAROUND";
constexpr DWORD kPathUnits = 260;

// Null until WM_USER has bound a context and again after Destroy, so callers test the result
// before using it.
UIDATA* BoundContext(HWND window) {
  return reinterpret_cast<UIDATA*>(static_cast<LONG_PTR>(GetWindowLongW(window, kPrinterUiData)));
}

// The match is case-sensitive and skips installable groups, so a feature that exists only as an
// installable option is not found. The ppd must not be null.
const UIGROUP* DocumentGroup(const PPDOBJ* ppd, const char* keyword) {
  for (const UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<const UIGROUP*>(g->head.link))
    if (g->installable == 0 && g->head.keyword != nullptr && strcmp(g->head.keyword, keyword) == 0) return g;
  return nullptr;
}

// The option the working record selects in a document group, or 0xFFFF.
WORD DocumentSelection(const UIDATA* ui, const UIGROUP* group) {
  // classIndex is the position in docOptions, so a group beyond that array counts as having no
  // selection.
  if (group == nullptr || group->classIndex >= sizeof(ui->devMode.docOptions)) return 0xFFFF;
  const BYTE selected = ui->devMode.docOptions[group->classIndex];
  // The byte 0xFF means no selection and is widened, so that it cannot be taken for option 255.
  return selected == 0xFF ? 0xFFFF : selected;
}

// The selected input as the pages give it: the InputSlot option when the
// record holds Windows bin numbers, else dmDefaultSource less 255.
WORD SelectedInput(const UIDATA* ui) {
  if ((ui->devMode.flags2 & PSDM2_WIN_BIN_INDEX) != 0)
    return DocumentSelection(ui, ui->ppd != nullptr ? ui->ppd->predefined[UIGRP_INPUTSLOT] : nullptr);
  // Printer-specific bins start at 256 in Windows, so 256 gives 1 and 258 gives 3.
  return static_cast<WORD>(ui->devMode.dm.dmDefaultSource - 255);
}

void RealizePalette(HWND window, const PRINTERPICTURESLOTS& slots, HDC dc, bool* changed) {
  // Only the existence of the event matters: it is never waited on, and its handle is closed at
  // once so that this window does not keep it alive.
  HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, kWorkaroundEvent);
  UINT code = kManagePalRealize;
  if (event != nullptr) {
    code = kManagePalWorkaround;
    CloseHandle(event);
  }
  const int result = slots.managePal(dc, window, code);
  if (changed != nullptr) *changed = result != 0;
}

void Bind(HWND window, WPARAM mode, UIDATA* given) {
  // A null context leaves the earlier binding in place, so the mode can be changed alone.
  if (given != nullptr) SetWindowLongW(window, kPrinterUiData, reinterpret_cast<LONG_PTR>(given));
  SetWindowWord(window, kPrinterMode, static_cast<WORD>(mode));
  UIDATA* ui = BoundContext(window);
  if (ui == nullptr) return;
  LoadBitmapDLLs(ui);
  const PRINTERPICTURESLOTS slots = GetPictureSlots(ui);
  // This also catches a failed load, since LoadBitmapDLLs leaves all the slots empty then. The
  // context and mode stay stored, but the bins are not set.
  if (slots.managePal == nullptr) return;
  BYTE id[256] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterDataW(ui->printer, u"BitmapId", &type, id, sizeof(id), &needed) == ERROR_SUCCESS && needed > 0 &&
      (id[0] == 5 || id[0] == 6))
    SetWindowWord(window, kPrinterTwoCarts, 1);
  HDC dc = GetDC(window);
  RealizePalette(window, slots, dc, nullptr);
  ReleaseDC(window, dc);
  // Sent rather than stored directly, so that the option number passes through the same
  // translation to a picture index as later changes. SendMessageW returns after the word is
  // written.
  SendMessageW(window, WM_USER + 1, SelectedInput(ui), 0);
  const UIGROUP* output = DocumentGroup(ui->ppd, "QKOutputBin");
  // OutputBin is consulted only when the document has no QKOutputBin group.
  if (output == nullptr) output = DocumentGroup(ui->ppd, "OutputBin");
  if (output != nullptr) SetWindowWord(window, kPrinterOutput, DocumentSelection(ui, output));
  InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  RECT r{};
  GetClientRect(window, &r);
  DrawEdge1(dc, r.left, r.top, r.right, r.bottom);
  UIDATA* ui = BoundContext(window);
  const PRINTERPICTURESLOTS slots = ui != nullptr ? GetPictureSlots(ui) : PRINTERPICTURESLOTS{};
  if (slots.paintPrt != nullptr && slots.pictures != nullptr) {
    const WORD input = GetWindowWord(window, kPrinterInput), output = GetWindowWord(window, kPrinterOutput);
    // Starts at zero because the fillers change only their own bits and may return without writing
    // anything.
    PRINTERCONFIG config{};
    InitInputPrinterConfig(ui, input, &config);
    InitOutputPrinterConfig(ui, &config);
    InitDuplexPrinterConfig(ui, &config);
    InitCartridgePrinterConfig(ui, GetWindowWord(window, kPrinterTwoCarts), &config);
    config.word[4] = 0;
    // The input goes in the low half and the output in the high half: input 2 with output 1 gives
    // 0x00010002. In the other modes the word stays 0, so no bin is marked.
    if (GetWindowWord(window, kPrinterMode) == 0) config.word[5] = static_cast<DWORD>(input) | DWORD(output) << 16;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The picture starts 3 pixels in, clear of the frame. The second size is reduced by 1/64 and
    // 1/32: a width of 128 gives 128 - 2 - 4 = 122, while the first size is 123.
    slots.paintPrt(dc, slots.pictures, slots.pictures, r.left + 3, r.top + 3, width - 5, height - 5,
                   width - (width >> 6) - (width >> 5), height - (height >> 6) - (height >> 5), 0, 0, 100,
                   config.word, 128, 0);
  }
  EndPaint(window, &ps);
}

LRESULT QueryNewPalette(HWND window) {
  UIDATA* ui = BoundContext(window);
  const PRINTERPICTURESLOTS slots = ui != nullptr ? GetPictureSlots(ui) : PRINTERPICTURESLOTS{};
  // With no palette routine the window is simply repainted and the message reported as handled.
  if (slots.managePal == nullptr) {
    InvalidateRect(window, nullptr, TRUE);
    return 1;
  }
  HDC dc = GetDC(window);
  bool changed = false;
  RealizePalette(window, slots, dc, &changed);
  ReleaseDC(window, dc);
  // A zero result from ManagePal means that nothing needs repainting.
  if (!changed) return 0;
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

void Destroy(HWND window) {
  UIDATA* ui = BoundContext(window);
  if (ui != nullptr) {
    const PRINTERPICTURESLOTS slots = GetPictureSlots(ui);
    if (slots.managePal != nullptr) {
      HDC dc = GetDC(window);
      // Must run before UnloadBitmapDLLs, which unmaps the code this pointer leads to.
      slots.managePal(dc, window, kManagePalRelease);
      ReleaseDC(window, dc);
    }
    UnloadBitmapDLLs(ui);
  }
  // The context itself is not freed here; only the window's link to it is cut.
  SetWindowLongW(window, kPrinterUiData, 0);
}

void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The pen must be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void DrawEdge1(HDC dc, int left, int top, int right, int bottom) {
  // The edge pixels are inset 0: the last column is right - 1, the last row
  // bottom - 1.
  constexpr COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(122, 122, 122), kWhite = RGB(255, 255, 255);
  Line(dc, kBlack, left + 2, top + 2, right - 2, top + 2);
  Line(dc, kBlack, left + 2, top + 2, left + 2, bottom - 2);
  Line(dc, kGrey, left + 1, top + 1, right - 1, top + 1);
  Line(dc, kGrey, left + 1, top + 1, left + 1, bottom - 1);
  // The white lines come last, so they win the shared corner pixels. LineTo leaves out its end
  // point, so the grey top line ends at right - 2, where the white right edge then covers it.
  Line(dc, kWhite, left + 2, bottom - 3, right - 2, bottom - 3);
  Line(dc, kWhite, right - 2, top + 1, right - 2, bottom - 1);
}

// Returns a copy: changes to it reach the context only through SetPictureSlots. The context must
// not be null.
PRINTERPICTURESLOTS GetPictureSlots(const UIDATA* uidata) {
  PRINTERPICTURESLOTS slots{};
  memcpy(&slots, uidata->printerPicture, sizeof(slots));
  return slots;
}

namespace {

void SetPictureSlots(UIDATA* uidata, const PRINTERPICTURESLOTS& slots) {
  memcpy(uidata->printerPicture, &slots, sizeof(slots));
}

// `directory` + "\" + `name` into `path` (kPathUnits); FALSE when too long.
bool JoinPath(LPCWSTR directory, LPCWSTR name, LPWSTR path) {
  size_t at = 0;
  for (LPCWSTR s = directory; *s != 0; ++s) {
    // Keeps one unit for the terminator, so the longest path is 259 characters. After a failure
    // the buffer holds an unfinished path and must not be used.
    if (at + 1 >= kPathUnits) return false;
    path[at++] = *s;
  }
  if (at + 1 >= kPathUnits) return false;
  path[at++] = u'\\';
  for (LPCWSTR s = name; *s != 0; ++s) {
    if (at + 1 >= kPathUnits) return false;
    path[at++] = *s;
  }
  path[at] = 0;
  return true;
}

}  // namespace

BOOL LoadBitmapDLLs(UIDATA* uidata) {
  PRINTERPICTURESLOTS slots = GetPictureSlots(uidata);
  // Returning here keeps a second binding from loading the DLLs again and raising their reference
  // counts, which a single unload would not bring back to zero.
  if (slots.utility != nullptr && slots.pictures != nullptr && slots.managePal != nullptr && slots.paintPrt != nullptr)
    return TRUE;
  WCHAR name[kPathUnits] = {};
  if (!GetBitmapDllName(uidata->printer, uidata->ppd, name, kPathUnits)) return FALSE;
  LPWSTR directory = GetOurDirectory(uidata->printer, uidata->heap);
  if (directory == nullptr) return FALSE;
  WCHAR path[kPathUnits] = {};
  slots = PRINTERPICTURESLOTS{};
  if (JoinPath(directory, GetFileName_PrtBitmapUtilDLL(), path)) slots.utility = LoadLibraryW(path);
  // As a data file the picture DLL only supplies resources and none of its code runs, so both
  // entry points come from the utility DLL.
  if (slots.utility != nullptr && JoinPath(directory, name, path))
    slots.pictures = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Freed on success and failure alike, once both paths have been built.
  HeapFree(uidata->heap, 0, directory);
  if (slots.pictures != nullptr) {
    slots.managePal = GetProcAs<MANAGEPALPROC>(slots.utility, "ManagePal");
    slots.paintPrt = GetProcAs<PAINTPRTPROC>(slots.utility, "PaintPrt");
  }
  // The one test for every failed step: if either DLL is missing the lookups were skipped and both
  // pointers are still null.
  if (slots.managePal == nullptr || slots.paintPrt == nullptr) {
    if (slots.pictures != nullptr) FreeLibrary(slots.pictures);
    if (slots.utility != nullptr) FreeLibrary(slots.utility);
    SetPictureSlots(uidata, PRINTERPICTURESLOTS{});
    return FALSE;
  }
  SetPictureSlots(uidata, slots);
  return TRUE;
}

void UnloadBitmapDLLs(UIDATA* uidata) {
  const PRINTERPICTURESLOTS slots = GetPictureSlots(uidata);
  if (slots.pictures != nullptr) FreeLibrary(slots.pictures);
  if (slots.utility != nullptr) FreeLibrary(slots.utility);
  // Clearing the slots makes a second call harmless and lets LoadBitmapDLLs load afresh.
  SetPictureSlots(uidata, PRINTERPICTURESLOTS{});
}

LRESULT CALLBACK TorvanePrinterBmpControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
    case WM_PALETTECHANGED: return 0;
    case WM_USER: Bind(window, wParam, reinterpret_cast<UIDATA*>(lParam)); return 0;
    case WM_USER + 1: {
      UIDATA* ui = BoundContext(window);
      // The word holds a picture index, not the option number that was sent; the output bin below
      // is stored as sent.
      SetWindowWord(window, kPrinterInput, ui != nullptr ? FindBitmapInputIndex(ui, static_cast<WORD>(wParam)) : 0);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_USER + 2:
      SetWindowWord(window, kPrinterOutput, static_cast<WORD>(wParam));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_USER + 3: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_QUERYNEWPALETTE: return QueryNewPalette(window);
    // Claims the background as erased, so that Windows does not blank the window before each
    // paint.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(window); return 0;
    case WM_DESTROY:
      Destroy(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
