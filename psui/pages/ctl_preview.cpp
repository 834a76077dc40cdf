// The page preview control ("TvrPaper"): its records, the messages by which
// a page feeds it the sheet's settings, the geometry of the sheet in the
// client area, the caption line with the paper name, and painting.
#include "psui/pages/ctl_preview.h"

#include <algorithm>
#include <cstring>

#include "psui/core/dllinit.h"
#include "psui/core/stamp.h"
#include "psui/pages/drawutil.h"
#include "psui/pages/paper.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"
#include "res_ids.h"

namespace {

constexpr size_t kStampBytes = sizeof(SIMPLETEXTINFO);
// TakeRecord copies exactly this many bytes from the sender's pointer, so control and pages must
// agree on the record's size; a changed field stops the build here.
static_assert(kStampBytes == 652);
constexpr size_t kLayoutBytes = sizeof(PREVIEWLAYOUT);
constexpr WORD kLayoutBooklet = 3;
constexpr WORD kLayoutPoster = 4;
// The n-up grids of the eight pages-per-sheet choices: 1, 2, 3, 4, 6, 9,
// 12 and 16 logical pages, the smaller count first.
constexpr BYTE kGrids[8][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
// Caption work buffers and the longest name taken.
constexpr size_t kCaptionBuffer = 256;
constexpr int kCaptionFaceUnits = 32;  // 31 characters and the terminator

template <typename T>
T* Block(HWND window, int offset) {
  // A slot is one 32-bit LONG, so a pointer survives the round trip only where pointers are 32
  // bits wide, as the holder's asserted 12-byte size also demands.
  return reinterpret_cast<T*>(static_cast<LONG_PTR>(GetWindowLongW(window, offset)));
}

PREVIEWFONTHOLDER* Fonts(HWND window) { return Block<PREVIEWFONTHOLDER>(window, kPreviewFonts); }

// The geometry is reached only through the font holder, so this gives null before OnCreate has
// stored the holder and after FreeBlocks has cleared its slot.
PREVIEWGEOMETRY* Geometry(HWND window) {
  PREVIEWFONTHOLDER* fonts = Fonts(window);
  return fonts != nullptr ? fonts->geometry : nullptr;
}

// Points per inch turned into pixels of the screen: the preview's line
// height of 8 points.
int LineHeight(HWND window) {
  HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  // MulDiv rounds to the nearest whole pixel: at 96 dots per inch, 8 * 96 / 72 = 10.67 gives 11.
  return MulDiv(8, dpi, 72);
}

// Runs after a failed OnCreate and again on WM_DESTROY, since a -1 from WM_CREATE makes Windows
// destroy the window. Null blocks are skipped and each slot is zeroed, so the second run finds
// nothing left to free.
void FreeBlocks(HWND window) {
  for (int offset : {kPreviewStampFirst, kPreviewStampOther, kPreviewLayout}) {
    void* block = Block<void>(window, offset);
    if (block != nullptr) GlobalFree(block);
    SetWindowLongW(window, offset, 0);
  }
  PREVIEWFONTHOLDER* fonts = Fonts(window);
  if (fonts != nullptr) {
    if (fonts->captionFont != nullptr) DeleteObject(fonts->captionFont);
    if (fonts->geometry != nullptr) LocalFree(fonts->geometry);
    // The handle is stored inside the block it names, so it has to be read out before the unlock
    // and the free.
    HGLOBAL self = fonts->self;
    GlobalUnlock(self);
    GlobalFree(self);
  }
  SetWindowLongW(window, kPreviewFonts, 0);
  for (int offset : {kPreviewGridFirst, kPreviewGridSecond, kPreviewOrientation, kPreviewDuplex})
    SetWindowWord(window, offset, 0);
}

LRESULT OnCreate(HWND window) {
  // GPTR zero-fills the blocks, so a paint that comes before the first layout record sees layout
  // kind 0 and takes the n-up path.
  void* first = GlobalAlloc(GPTR, kStampBytes);
  void* other = GlobalAlloc(GPTR, kStampBytes);
  void* layout = GlobalAlloc(GPTR, kLayoutBytes);
  SetWindowLongW(window, kPreviewStampFirst, reinterpret_cast<LONG_PTR>(first));
  SetWindowLongW(window, kPreviewStampOther, reinterpret_cast<LONG_PTR>(other));
  SetWindowLongW(window, kPreviewLayout, reinterpret_cast<LONG_PTR>(layout));
  auto* geometry = static_cast<PREVIEWGEOMETRY*>(LocalAlloc(LPTR, sizeof(PREVIEWGEOMETRY)));
  // GHND zero-fills too, and the null captionFont is what tells CaptionFont that no font has been
  // made yet. The lock is held until FreeBlocks, because the window slot keeps the locked pointer,
  // not the handle.
  HGLOBAL holder = GlobalAlloc(GHND, sizeof(PREVIEWFONTHOLDER));
  auto* fonts = holder != nullptr ? static_cast<PREVIEWFONTHOLDER*>(GlobalLock(holder)) : nullptr;
  if (fonts != nullptr) {
    fonts->geometry = geometry;
    fonts->self = holder;
    SetWindowLongW(window, kPreviewFonts, reinterpret_cast<LONG_PTR>(fonts));
  } else {
    // Without a holder FreeBlocks has no way to find the geometry, so both are released here.
    if (holder != nullptr) GlobalFree(holder);
    if (geometry != nullptr) LocalFree(geometry);
  }
  // Tested only after the blocks that were obtained are in their slots, so one FreeBlocks call
  // cleans up whichever mix succeeded.
  if (first == nullptr || other == nullptr || layout == nullptr || geometry == nullptr || fonts == nullptr) {
    FreeBlocks(window);
    return -1;
  }
  const auto instance = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(window, GWL_HINSTANCE)));
  // Created with no size; it shows nothing until OnCaption moves it under the sheet.
  HWND caption = CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewCaptionId)), instance, nullptr);
  if (caption == nullptr) {
    FreeBlocks(window);
    return -1;
  }
  return 0;
}

// The sheet's place and scale for a paper of `width` by `height`: the sheet
// keeps the paper's proportions inside the window, centred across its
// narrow direction, with room for the caption under it.
void OnPaperSize(HWND window, WORD width, WORD height) {
  PREVIEWGEOMETRY* g = Geometry(window);
  if (g == nullptr) return;
  const int lineHeight = LineHeight(window);
  const int w = width, h = height;
  // Stored before the zero test, so an empty paper is still recorded although the sheet box and
  // the scale keep their old values.
  g->paperWidth = w;
  g->paperHeight = h;
  const bool landscape = h < w;
  const int big = std::max(w, h);
  if (big == 0) return;  // no paper: the sheet keeps its last place
  RECT r{};
  GetWindowRect(window, &r);
  const int winW = r.right - r.left, winH = r.bottom - r.top;
  // The paper's longer side takes the full window extent and the other its share. Paper 2100 by
  // 2970 in a window of 100 by 140 gives pw = 71 and ph = 140.
  const int pw = static_cast<SHORT>(MulDiv(winW, w, big));
  const int ph = static_cast<SHORT>(MulDiv(winH, h, big));
  // Paper units per pixel times 100, taking the coarser direction so that both sides fit. In the
  // same example max(2958, 2121) = 2958, so fw = 71, fh = 100 and the stored scale is 29.
  const int s = std::max(MulDiv(w, 100, pw), MulDiv(h, 100, ph));
  const int fw = MulDiv(w, 100, s), fh = MulDiv(h, 100, s);
  g->scale = s / 100;
  // With a line height of 11 this reserves 11 + 1 = 12 pixels; a preview with another control
  // identifier reserves none.
  const int caption = GetDlgCtrlID(window) == kPreviewCaptionedId ? lineHeight + lineHeight / 7 : 0;
  if (!landscape) {
    const int mx = static_cast<SHORT>((winW - pw) / 2);
    g->top = 0;
    // OnPaint's box adds the 6 pixels back, so its left edge lands on mx. In the example mx = 14,
    // left = 8 and right = 85.
    g->left = mx - 6;
    g->right = mx + fw;
    g->bottom = winH - caption;
  } else {
    const int my = static_cast<SHORT>((winH - ph) / 2);
    g->left = 0;
    g->top = my - 6;
    g->right = winW;
    g->bottom = fh + my + 6 - caption;
  }
}

// The caption's font: the stored one, or one made from the parent's font
// with the preview's line height and the language DLL's face.
HFONT CaptionFont(HWND window, int lineHeight) {
  PREVIEWFONTHOLDER* fonts = Fonts(window);
  // Made once and kept until FreeBlocks, so a later change of the parent's font does not reach the
  // caption. The caller must have checked that the holder exists; OnCaption does so through
  // Geometry.
  if (fonts->captionFont != nullptr) return fonts->captionFont;
  LOGFONTW font{};
  auto parentFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0));
  if (parentFont != nullptr) GetObjectW(parentFont, sizeof(font), &font);
  font.lfHeight = -lineHeight;
  // Only size-independent traits such as weight and character set are kept from the parent's font;
  // its face name is wiped before the resource string is loaded.
  memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
  LoadStringW(ghResource, IDS_PS_PREVIEW_FONT, font.lfFaceName, kCaptionFaceUnits);
  fonts->captionFont = CreateFontIndirectW(&font);
  return fonts->captionFont;
}

// The width of `count` ANSI bytes of `text` on `dc`.
int AnsiWidth(HDC dc, LPCSTR text, int count) {
  WCHAR wide[kCaptionBuffer];
  // A count of 0 is an error to MultiByteToWideChar, so empty text skips the call and is measured
  // as 0 units.
  const int units = count > 0 ? MultiByteToWideChar(CP_ACP, 0, text, count, wide, kCaptionBuffer) : 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, wide, units, &size);
  return size.cx;
}

// Cuts `name` to what fits `room` pixels on `dc`, with "..." after a cut;
// a lead byte and its trail byte are one character.
void FitCaption(HDC dc, LPCSTR name, int room, LPSTR shown) {
  const int length = static_cast<int>(strlen(name));
  if (AnsiWidth(dc, name, length) < room) {
    memcpy(shown, name, length + 1);
    return;
  }
  const int dots = AnsiWidth(dc, "...", 3);
  int fits = 0;
  for (int at = 0; at < length;) {
    // A lead byte that is the last byte of the name counts as a single step, so the scan does not
    // run past the terminator.
    const int step = IsDBCSLeadByte(static_cast<BYTE>(name[at])) && at + 1 < length ? 2 : 1;
    // Each prefix is measured whole, together with the dots. With room 100 and dots of 9 pixels, a
    // prefix of 90 is kept and one of 91 ends the loop. If not even the first character fits, only
    // the dots remain.
    if (AnsiWidth(dc, name, at + step) + dots >= room) break;
    at += step;
    fits = at;
  }
  memcpy(shown, name, fits);
  // The fourth byte is the terminator.
  memcpy(shown + fits, "...", 4);
}

LRESULT OnCaption(HWND window, LPCSTR name) {
  auto* copy = static_cast<LPSTR>(LocalAlloc(LPTR, kCaptionBuffer));
  auto* shown = static_cast<LPSTR>(LocalAlloc(LPTR, kCaptionBuffer));
  PREVIEWGEOMETRY* g = Geometry(window);
  if (copy == nullptr || shown == nullptr || g == nullptr) {
    if (copy != nullptr) LocalFree(copy);
    if (shown != nullptr) LocalFree(shown);
    return -1;
  }
  // The zero-filled buffer and the limit of 255 bytes leave a terminator after a long name; a null
  // name gives an empty caption.
  if (name != nullptr) strncpy(copy, name, kCaptionBuffer - 1);
  const int lineHeight = LineHeight(window);
  RECT r{};
  GetWindowRect(window, &r);
  const int winW = r.right - r.left;
  HWND caption = GetDlgItem(window, kPreviewCaptionId);
  // The place comes from the stored sheet bottom, so the paper size has to be sent before the
  // caption; OnPaperSize does not move this child itself.
  MoveWindow(caption, 1, g->bottom - 1, winW, lineHeight + lineHeight / 6, TRUE);
  HFONT font = CaptionFont(window, lineHeight);
  if (font != nullptr) SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(window);
  const int a = MulDiv(winW, GetDeviceCaps(dc, LOGPIXELSX), 72);
  const int room = lineHeight > 0 ? a - a / lineHeight : a;
  FitCaption(dc, copy, room, shown);
  ReleaseDC(window, dc);
  SetWindowTextA(caption, shown);
  LocalFree(copy);
  LocalFree(shown);
  return 0;
}

void OnPaint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  PREVIEWPAINT paint{};
  paint.window = window;
  paint.layout = Block<PREVIEWLAYOUT>(window, kPreviewLayout);
  paint.stampFirst = Block<SIMPLETEXTINFO>(window, kPreviewStampFirst);
  paint.stampOther = Block<SIMPLETEXTINFO>(window, kPreviewStampOther);
  paint.geometry = Geometry(window);
  if (dc == nullptr || paint.layout == nullptr || paint.stampFirst == nullptr || paint.stampOther == nullptr ||
      paint.geometry == nullptr) {
    // BeginPaint must be paired with EndPaint on this early way out as well.
    if (dc != nullptr) EndPaint(window, &ps);
    return;
  }
  const PREVIEWGEOMETRY& g = *paint.geometry;
  // This inset box sets the cell size for the spacing and the page numbers. DrawPhysicalPage
  // derives its own cells from a rectangle inset by 8.
  paint.box = RECT{g.left + 6, g.top + 6, g.right, g.bottom - 6};
  paint.orientation = GetWindowWord(window, kPreviewOrientation);
  paint.duplex = GetWindowWord(window, kPreviewDuplex);
  // The window words are 0 until a page sends a grid, and both counts are divisors below, so 0
  // becomes 1.
  const int first = std::max<int>(GetWindowWord(window, kPreviewGridFirst), 1);
  const int second = std::max<int>(GetWindowWord(window, kPreviewGridSecond), 1);
  // The smaller count goes across a portrait sheet and down a landscape one: the grid {2, 3} gives
  // 2 columns and 3 rows in portrait, 3 columns and 2 rows in landscape.
  paint.columns = paint.orientation == DMORIENT_PORTRAIT ? first : second;
  paint.rows = paint.orientation == DMORIENT_PORTRAIT ? second : first;
  paint.turned = paint.columns != paint.rows;
  paint.cellHeight = (paint.box.bottom - paint.box.top) / paint.rows;
  paint.cellWidth = (paint.box.right - paint.box.left) / paint.columns;
  GetPageInfo(paint.columns, paint.rows, paint.cellHeight, paint.cellWidth, &paint.margin, &paint.indent,
              &paint.pitch);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The layout kind decides before the grid does. Poster and booklet currently draw nothing, so
  // their FALSE is dropped and the sheet stays blank; n-up cells of 8 pixels or less are not drawn
  // either.
  if (paint.layout->layoutKind == kLayoutPoster)
    (void)DrawPosterPage(dc, paint);
  else if (paint.layout->layoutKind == kLayoutBooklet)
    (void)DrawBookletPage(dc, paint);
  else if (paint.cellHeight > 8 && paint.cellWidth > 8)
    DrawPhysicalPage(dc, paint);
  SelectObject(dc, oldPen);
  EndPaint(window, &ps);
}

// Copies a caller's record of `bytes` into the block at `offset` and
// repaints; a null record is ignored.
void TakeRecord(HWND window, int offset, LPARAM record, size_t bytes) {
  void* block = Block<void>(window, offset);
  if (record == 0 || block == nullptr) return;
  // The contents are copied, so the sender may release its record once the message returns, but it
  // must supply at least `bytes` readable bytes.
  memcpy(block, reinterpret_cast<const void*>(record), bytes);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

bool IsPreviewStampAbsent(const SIMPLETEXTINFO* stamp) {
  static constexpr char16_t kNone[] = u"(None)";
  // The comparison includes the terminator, 14 bytes in all, so a longer text that merely begins
  // with "(None)" is a real stamp. A zero-filled record does not count as absent.
  return stamp == nullptr || memcmp(stamp->text, kNone, sizeof(kNone)) == 0;
}

LRESULT CALLBACK TorvanePaperControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_DESTROY: FreeBlocks(window); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_USER:
      // The pages send only the eight indexes of the table; others are left alone.
      if (wParam < 8) {
        SetWindowWord(window, kPreviewGridFirst, kGrids[wParam][0]);
        SetWindowWord(window, kPreviewGridSecond, kGrids[wParam][1]);
      }
      return 0;
    // Grid, orientation, duplex and paper size are only stored; the repaint is requested by
    // TakeRecord. Sending a record last therefore shows all the new settings together.
    case WM_USER + 1: SetWindowWord(window, kPreviewOrientation, static_cast<WORD>(wParam)); return 0;
    case WM_USER + 2: SetWindowWord(window, kPreviewDuplex, static_cast<WORD>(wParam)); return 0;
    // Both sizes are cut to 16 bits, so 65535 is the largest that arrives whole.
    case WM_USER + 3: OnPaperSize(window, static_cast<WORD>(wParam), static_cast<WORD>(lParam)); return 0;
    case WM_USER + 4: TakeRecord(window, kPreviewStampFirst, lParam, kStampBytes); return 0;
    case WM_USER + 5: TakeRecord(window, kPreviewStampOther, lParam, kStampBytes); return 0;
    case WM_USER + 6: TakeRecord(window, kPreviewLayout, lParam, kLayoutBytes); return 0;
    case WM_USER + 7: return OnCaption(window, reinterpret_cast<LPCSTR>(lParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
