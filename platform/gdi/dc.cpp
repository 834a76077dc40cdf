// Device contexts: memory contexts over bitmaps and window contexts over
// the windows' pictures, the selected objects and attributes, clipping,
// saved states, painting (BeginPaint, EndPaint, UpdateWindow) and the
// composed picture of a window and its children.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi/gdiobj.h"
#include "gdi/printdc.h"
#include "internal.h"
#include "user/wnd.h"

namespace {

// Keeps every device context and window picture in one static store: HDC values map to contexts it
// owns, HWND values to bitmaps it shares out. A drawing call goes from handle to context by
// GdiDcOf, then to pixels by GdiTarget, which gives the window's picture or the selected bitmap.
// Selecting, saving, restoring and deleting must keep each bitmap's selectedIn count equal to the
// states that hold it. Painting takes a fresh context in BeginPaint and deletes it in EndPaint,
// while PlatWindowPicture runs pending paints and copies a window tree into one new bitmap.
struct Contexts {
  // Guards the maps, the spare stores and the counter. Recycle and TakeStorage take no lock of
  // their own, so their caller must hold it.
  std::recursive_mutex lock;
  std::map<HDC, std::unique_ptr<tvr::GdiDc>> live;
  // Shared, because a drawing call may still hold a picture when a new size replaces it here.
  std::map<HWND, std::shared_ptr<tvr::GdiBitmap>> pictures;
  // Pixel storage of pictures that are gone, taken again by the next ones:
  // a dialog makes a picture for itself and each control, and fresh storage
  // for each would be zero pages the system must hand over one by one.
  std::vector<std::vector<COLORREF>> spare;
  // Counts up and is not set back by GdiResetContexts, so a handle from before a reset does not
  // name a later context.
  ULONG_PTR next = 0;
};

// The function-local static is built on first use, so no order of static initialization matters.
Contexts& C() {
  static Contexts contexts;
  return contexts;
}

// At most this many spare stores of at most this many pixels each are kept.
constexpr size_t kSpareMost = 16;
// 2^22 is 4194304 pixels, 16 MiB at four bytes each; a 2048 by 2048 picture just fits.
constexpr size_t kSparePixelsMost = size_t{1} << 22;

// Keeps the storage of a picture nothing else holds for the next picture.
void Recycle(std::shared_ptr<tvr::GdiBitmap>& picture) {
  // A use count of 1 means the caller's pointer is the only one. With more, a drawing call could
  // lose its pixels in the middle of its work.
  if (picture == nullptr || picture.use_count() != 1 || C().spare.size() >= kSpareMost ||
      picture->pixels.capacity() > kSparePixelsMost)
    return;
  // The bitmap object stays behind without pixels, so the caller must erase or replace it at once,
  // as GdiWindowPicture does.
  C().spare.push_back(std::move(picture->pixels));
}

// Storage for `count` pixels: a spare one large enough when there is one.
std::vector<COLORREF> TakeStorage(size_t count) {
  // Takes the first store that fits, not the closest in size.
  auto& spare = C().spare;
  for (auto it = spare.begin(); it != spare.end(); ++it) {
    // Capacity counts, not size: the caller's assign sets the size and allocates nothing when the
    // capacity is enough.
    if (it->capacity() < count) continue;
    std::vector<COLORREF> taken = std::move(*it);
    spare.erase(it);
    return taken;
  }
  // An empty vector is a valid answer; the caller's assign then allocates.
  return {};
}

// The state a new context starts from. It selects no bitmap: CreateCompatibleDC adds one, and a
// window context draws into the window's picture instead.
tvr::GdiState Fresh() {
  tvr::GdiState s{};
  s.pen = GetStockObject(BLACK_PEN);
  s.brush = GetStockObject(WHITE_BRUSH);
  s.font = GetStockObject(SYSTEM_FONT);
  s.palette = GetStockObject(DEFAULT_PALETTE);
  s.text = RGB(0, 0, 0);
  s.back = RGB(255, 255, 255);
  s.bkMode = OPAQUE;
  s.rop2 = R2_COPYPEN;
  s.stretchMode = BLACKONWHITE;
  return s;
}

HDC NewDc(std::unique_ptr<tvr::GdiDc> dc) {
  std::lock_guard guard(C().lock);
  // The counter is raised before use, so the first handle is 0x00D00004, the next 0x00D00008, and
  // none is null.
  const HDC h = reinterpret_cast<HDC>(0x00D00000u + 4u * ++C().next);
  C().live[h] = std::move(dc);
  return h;
}

// The bitmap object a state has selected.
std::shared_ptr<tvr::GdiObject> SelectedBitmap(const tvr::GdiState& s) { return tvr::GdiGet(s.bitmap, OBJ_BITMAP); }

// Gives up one state's hold on its bitmap. Call it once for each state dropped and before the
// bitmap field is overwritten; a state without a live bitmap changes nothing.
void Unselect(tvr::GdiState& s) {
  if (auto b = SelectedBitmap(s)) --b->bitmap->selectedIn;
}

}  // namespace

namespace tvr {

// The pointer is borrowed: it holds until DeleteDC or GdiResetContexts removes the context. An
// unknown or null handle gives null, which callers test.
GdiDc* GdiDcOf(HDC dc) {
  std::lock_guard guard(C().lock);
  auto it = C().live.find(dc);
  return it == C().live.end() ? nullptr : it->second.get();
}

// Both sides come out as at least 1, so a window with an empty client area still has a picture. A
// child of 300 by 40 in a parent of 200 by 100 gives 200 by 40. On failure the outputs stay
// unwritten.
bool GdiPictureSize(HWND window, int* width, int* height) {
  RECT r{};
  if (!GetClientRect(window, &r)) return false;
  *width = std::clamp<int>(r.right, 1, kPictureSideMost);
  *height = std::clamp<int>(r.bottom, 1, kPictureSideMost);
  // A child shows no more of itself than its parent's client area holds.
  RECT parent{};
  // The style is tested first because GetParent also answers with the owner of a popup, whose size
  // must not limit it.
  const HWND up = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(window) : nullptr;
  if (up != nullptr && GetClientRect(up, &parent)) {
    *width = std::min(*width, std::max<int>(parent.right, 1));
    *height = std::min(*height, std::max<int>(parent.bottom, 1));
  }
  return true;
}

// Returns the same bitmap to each caller until the size changes, so all contexts of a window draw
// into one picture. A new size means a new bitmap in the button face colour; the old content is
// not carried over.
std::shared_ptr<GdiBitmap> GdiWindowPicture(HWND window) {
  int w = 0, h = 0;
  if (!GdiPictureSize(window, &w, &h)) return nullptr;
  std::lock_guard guard(C().lock);
  // The sweep over gone windows runs only when this window has no entry yet, which keeps the usual
  // lookup short.
  if (C().pictures.count(window) == 0) {
    // The pictures of windows that are gone go when a new one comes.
    for (auto it = C().pictures.begin(); it != C().pictures.end();) {
      if (IsWindow(it->first)) {
        ++it;
        continue;
      }
      // The storage must be taken before the entry is erased, or it would be freed with the
      // bitmap.
      Recycle(it->second);
      it = C().pictures.erase(it);
    }
  }
  // For a new window this makes a null entry, which the next test catches.
  auto& picture = C().pictures[window];
  if (!picture || picture->width != w || picture->height != h) {
    // Recycling comes before TakeStorage so that a shrinking picture can get its own storage back:
    // going from 200 by 100 to 100 by 100 needs 10000 of the 20000 pixels it had.
    Recycle(picture);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    picture = std::make_shared<GdiBitmap>();
    picture->width = w;
    picture->height = h;
    picture->pixels = TakeStorage(count);
    // Writes every pixel, so nothing of the picture that used the spare storage before shows
    // through.
    picture->pixels.assign(count, GetSysColor(COLOR_BTNFACE));
  }
  return picture;
}

// Null means there is nothing to draw on: no context, a window that is gone or no live bitmap. The
// window's picture is looked up on each call, so a context kept over a resize draws into the new
// picture.
std::shared_ptr<GdiBitmap> GdiTarget(GdiDc* dc) {
  if (dc == nullptr) return nullptr;
  if (dc->window != nullptr) return IsWindow(dc->window) ? GdiWindowPicture(dc->window) : nullptr;
  auto b = SelectedBitmap(dc->s);
  return b ? b->bitmap : nullptr;
}

// Cuts the target's bounds with the clip rectangle, in device coordinates. Clip figures are not
// looked at here; Canvas tests them for each pixel.
RECT GdiClipBox(GdiDc* dc, const GdiBitmap& target) {
  RECT box{0, 0, target.width, target.height};
  if (dc->s.clipped) {
    box.left = std::max(box.left, dc->s.clip.left);
    box.top = std::max(box.top, dc->s.clip.top);
    box.right = std::min(box.right, dc->s.clip.right);
    box.bottom = std::min(box.bottom, dc->s.clip.bottom);
  }
  // Turns a crossed box into an empty one. With a target 100 wide and a clip from 120 to 150, left
  // is 120 and right 100, so right becomes 120 and loops over the box do not run.
  if (box.right < box.left) box.right = box.left;
  if (box.bottom < box.top) box.bottom = box.top;
  return box;
}

// Copies the pixels out to a DIB section's own bits; a bitmap without such bits is left as it is.
// GdiLoadDib is the way back, and Canvas calls the two around each drawing call.
void GdiSyncDib(GdiBitmap& b) {
  if (b.dibBits == nullptr) return;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which rounds up to 96 bits, or
  // 12 bytes.
  const size_t stride = ((static_cast<size_t>(b.width) * static_cast<size_t>(b.dibBitCount) + 31) / 32) * 4;
  auto* bits = static_cast<BYTE*>(b.dibBits);
  for (int y = 0; y < b.height; ++y) {
    // The pixels are stored from the top; a bottom-up section has its last row first in memory.
    BYTE* row = bits + stride * static_cast<size_t>(b.dibTopDown ? y : b.height - 1 - y);
    for (int x = 0; x < b.width; ++x) {
      const COLORREF c = b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
      BYTE* p = row + x * (b.dibBitCount / 8);
      // Blue comes first in memory. At 32 bits a pixel the fourth byte is not written and keeps
      // what the program put there.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
}

// Takes over what the program wrote straight into the bits, which no drawing call would otherwise
// notice. A fourth byte is ignored.
void GdiLoadDib(GdiBitmap& b) {
  if (b.dibBits == nullptr) return;
  const size_t stride = ((static_cast<size_t>(b.width) * static_cast<size_t>(b.dibBitCount) + 31) / 32) * 4;
  const auto* bits = static_cast<const BYTE*>(b.dibBits);
  for (int y = 0; y < b.height; ++y) {
    const BYTE* row = bits + stride * static_cast<size_t>(b.dibTopDown ? y : b.height - 1 - y);
    for (int x = 0; x < b.width; ++x) {
      const BYTE* p = row + x * (b.dibBitCount / 8);
      b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] = RGB(p[2], p[1], p[0]);
    }
  }
}

// Looks through the five selected handles of each live context. Regions need no test, since
// SelectClipRgn copies the rectangle and keeps no handle.
bool GdiSelectedAnywhere(HGDIOBJ object) {
  std::lock_guard guard(C().lock);
  for (const auto& [h, dc] : C().live) {
    const GdiState& s = dc->s;
    if (s.pen == object || s.brush == object || s.font == object || s.bitmap == object || s.palette == object) return true;
  }
  return false;
}

void GdiResetContexts() {
  std::lock_guard guard(C().lock);
  C().live.clear();
  C().pictures.clear();
  C().spare.clear();
}

}  // namespace tvr

// The given context is ignored, so each memory context starts from the same state.
extern "C" HDC WINAPI CreateCompatibleDC(HDC) {
  if (tvr::InjectedFailure("CreateCompatibleDC")) return nullptr;
  auto dc = std::make_unique<tvr::GdiDc>();
  dc->memory = true;
  dc->s = Fresh();
  dc->s.bitmap = tvr::GdiDefaultBitmap();
  // Matches the Unselect that DeleteDC or SelectObject will do for this state.
  if (auto b = SelectedBitmap(dc->s)) ++b->bitmap->selectedIn;
  return NewDc(std::move(dc));
}

extern "C" BOOL WINAPI DeleteDC(HDC dc) {
  // The context leaves the map under the lock but is taken apart after the lock is released.
  std::unique_ptr<tvr::GdiDc> gone;
  {
    std::lock_guard guard(C().lock);
    auto it = C().live.find(dc);
    if (it == C().live.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    gone = std::move(it->second);
    C().live.erase(it);
  }
  tvr::PrintDcForget(dc);
  Unselect(gone->s);
  // Each saved state holds a count of its own on its bitmap, besides the current state's.
  for (tvr::GdiState& s : gone->saved) Unselect(s);
  return TRUE;
}

// Makes a new context on each call, so each needs its own ReleaseDC. A null window stands for the
// desktop window.
extern "C" HDC WINAPI GetDC(HWND window) {
  if (window != nullptr && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto dc = std::make_unique<tvr::GdiDc>();
  dc->window = window != nullptr ? window : GetDesktopWindow();
  dc->s = Fresh();
  if (window != nullptr) {
    // This runs the window's procedure, before the context is registered and with no lock held
    // here. A window that names no font answers 0 and gets the system font.
    dc->s.font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (dc->s.font == nullptr) dc->s.font = GetStockObject(SYSTEM_FONT);
  }
  return NewDc(std::move(dc));
}

// Pictures hold the client area alone, so a window context has the same origin as a client one.
extern "C" HDC WINAPI GetWindowDC(HWND window) { return GetDC(window); }

// The window is ignored, since the handle alone finds the context.
extern "C" int WINAPI ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

extern "C" HWND WINAPI WindowFromDC(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  return d != nullptr ? d->window : nullptr;
}

// The rectangle and the erase flag are ignored: the whole window is invalidated, and BeginPaint
// sends WM_ERASEBKGND each time.
extern "C" BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) {
  if (window == nullptr) {
    for (HWND w : tvr::WndAll()) tvr::WndInvalidate(w);
    return TRUE;
  }
  if (!tvr::WndCheck(window)) return FALSE;
  tvr::WndInvalidate(window);
  return TRUE;
}

extern "C" BOOL WINAPI ValidateRect(HWND window, const RECT*) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  w->dirty = false;
  return TRUE;
}

// Sends WM_PAINT directly, so painting is done on return. The dirty flag is cleared by BeginPaint
// or ValidateRect, not here; a procedure that calls neither is sent WM_PAINT again next time.
extern "C" BOOL WINAPI UpdateWindow(HWND window) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  if (w->dirty) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

extern "C" HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto w = tvr::WndCheck(window);
  if (!w || paint == nullptr) return nullptr;
  const HDC dc = GetDC(window);
  std::memset(paint, 0, sizeof *paint);
  paint->hdc = dc;
  // The area to paint is the whole client area, as no smaller one is recorded.
  GetClientRect(window, &paint->rcPaint);
  // An answer of 0 means the procedure did not erase, so fErase tells the painter to do it.
  paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  // Cleared after the erase message, so an invalidation made while erasing asks for no further
  // paint, but one made later in the painting does.
  w->dirty = false;
  return dc;
}

extern "C" BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  return paint != nullptr && ReleaseDC(window, paint->hdc) == 1;
}

// The answers are the same for any handle. The sizes agree with each other: 800 pixels at 96 an
// inch are 211 mm, and 600 are 158 mm, both cut to whole numbers.
extern "C" int WINAPI GetDeviceCaps(HDC, int index) {
  switch (index) {
    case HORZRES: return 800;
    case VERTRES: return 600;
    case HORZSIZE: return 211;
    case VERTSIZE: return 158;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

extern "C" int WINAPI SaveDC(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return 0;
  // The copy holds the bitmap too, so its count goes up by one. The returned depth, 1 for the
  // first save, is the number RestoreDC takes.
  d->saved.push_back(d->s);
  if (auto b = SelectedBitmap(d->s)) ++b->bitmap->selectedIn;
  return static_cast<int>(d->saved.size());
}

extern "C" BOOL WINAPI RestoreDC(HDC dc, int saved) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  // Negative numbers count back from the newest. At depth 3, -1 gives 3 and -3 gives 1; 0 and
  // numbers out of range fail with nothing changed.
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return FALSE;
  Unselect(d->s);
  d->s = d->saved[static_cast<size_t>(target - 1)];
  // Starts above the restored state, whose count passes to the current one. At depth 3 with target
  // 2, saved[1] becomes current, saved[2] is unselected and one state remains.
  for (int i = target; i < depth; ++i) Unselect(d->saved[static_cast<size_t>(i)]);
  d->saved.resize(static_cast<size_t>(target - 1));
  return TRUE;
}

// Returns the handle replaced, for the caller to select back. A region is the exception: its
// answer is the kind of clip.
extern "C" HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  auto o = tvr::GdiGet(object);
  if (d == nullptr || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN: old = d->s.pen; d->s.pen = object; return old;
    case OBJ_BRUSH: old = d->s.brush; d->s.brush = object; return old;
    case OBJ_FONT: old = d->s.font; d->s.font = object; return old;
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    case OBJ_BITMAP: {
      // A bitmap lives in one memory context at a time; the stock default
      // bitmap in as many as there are.
      if (!d->memory || (o->bitmap->selectedIn > 0 && object != d->s.bitmap && !o->stock)) return nullptr;
      old = d->s.bitmap;
      // Must run before the new handle is stored, since it finds the old bitmap through the state.
      // Selecting the same bitmap again lowers and raises the count, leaving it as it was.
      Unselect(d->s);
      d->s.bitmap = object;
      ++o->bitmap->selectedIn;
      tvr::GdiClipReset(d);
      return old;
    }
    default: return nullptr;
  }
}

extern "C" HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    case OBJ_FONT: return d->s.font;
    case OBJ_BITMAP: return d->s.bitmap;
    case OBJ_PAL: return d->s.palette;
    default: return nullptr;
  }
}

extern "C" HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || !tvr::GdiGet(palette, OBJ_PAL)) return nullptr;
  HGDIOBJ old = d->s.palette;
  d->s.palette = palette;
  return static_cast<HPALETTE>(old);
}

// The screen has no palette: realizing maps nothing and answers 0 entries.
extern "C" UINT WINAPI RealizePalette(HDC dc) { return tvr::GdiDcOf(dc) != nullptr ? 0 : static_cast<UINT>(GDI_ERROR); }

namespace {

// Sets one field and returns its old value. Each caller passes the failure value its function is
// documented to give for a bad handle.
template <class T>
T Swap(HDC dc, T tvr::GdiState::*field, T value, T failed) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return failed;
  const T old = d->s.*field;
  d->s.*field = value;
  return old;
}

template <class T>
T Read(HDC dc, T tvr::GdiState::*field, T failed) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  return d == nullptr ? failed : d->s.*field;
}

}  // namespace

extern "C" COLORREF WINAPI SetTextColor(HDC dc, COLORREF c) { return Swap(dc, &tvr::GdiState::text, c, CLR_INVALID); }
extern "C" COLORREF WINAPI GetTextColor(HDC dc) { return Read(dc, &tvr::GdiState::text, CLR_INVALID); }
extern "C" COLORREF WINAPI SetBkColor(HDC dc, COLORREF c) { return Swap(dc, &tvr::GdiState::back, c, CLR_INVALID); }
extern "C" COLORREF WINAPI GetBkColor(HDC dc) { return Read(dc, &tvr::GdiState::back, CLR_INVALID); }
extern "C" int WINAPI SetBkMode(HDC dc, int mode) {
  return mode == TRANSPARENT || mode == OPAQUE ? Swap(dc, &tvr::GdiState::bkMode, mode, 0) : 0;
}
extern "C" int WINAPI GetBkMode(HDC dc) { return Read(dc, &tvr::GdiState::bkMode, 0); }
extern "C" int WINAPI SetROP2(HDC dc, int mode) {
  return mode >= R2_BLACK && mode <= R2_WHITE ? Swap(dc, &tvr::GdiState::rop2, mode, 0) : 0;
}
extern "C" int WINAPI GetROP2(HDC dc) { return Read(dc, &tvr::GdiState::rop2, 0); }
extern "C" int WINAPI SetStretchBltMode(HDC dc, int mode) {
  return mode >= BLACKONWHITE && mode <= HALFTONE ? Swap(dc, &tvr::GdiState::stretchMode, mode, 0) : 0;
}
extern "C" int WINAPI GetStretchBltMode(HDC dc) { return Read(dc, &tvr::GdiState::stretchMode, 0); }
// Failure is GDI_ERROR because 0 is a valid alignment, left and top.
extern "C" UINT WINAPI SetTextAlign(HDC dc, UINT align) {
  return Swap(dc, &tvr::GdiState::align, align, static_cast<UINT>(GDI_ERROR));
}
extern "C" int WINAPI SetTextCharacterExtra(HDC dc, int extra) {
  return Swap(dc, &tvr::GdiState::charExtra, extra, static_cast<int>(0x80000000u));
}
extern "C" int WINAPI GetTextCharacterExtra(HDC dc) {
  return Read(dc, &tvr::GdiState::charExtra, static_cast<int>(0x80000000u));
}
extern "C" BOOL WINAPI SetTextJustification(HDC dc, int breakExtra, int breakCount) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || breakCount < 0) return FALSE;
  // A count of 0 turns justification off and clears the extra with it.
  d->s.breakExtra = breakCount > 0 ? breakExtra : 0;
  d->s.breakCount = breakCount;
  return TRUE;
}

// Applies to coordinates given from now on; a clip already set is in device coordinates and stays
// where it is.
extern "C" BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  if (old != nullptr) *old = d->s.origin;
  d->s.origin = POINT{x, y};
  return TRUE;
}

extern "C" BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  if (old != nullptr) *old = d->s.brushOrg;
  d->s.brushOrg = POINT{x, y};
  return TRUE;
}

extern "C" int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return ERROR;
  RECT r{left + d->s.origin.x, top + d->s.origin.y, right + d->s.origin.x, bottom + d->s.origin.y};
  if (d->s.clipped) {
    r = RECT{std::max(r.left, d->s.clip.left), std::max(r.top, d->s.clip.top), std::min(r.right, d->s.clip.right),
             std::min(r.bottom, d->s.clip.bottom)};
  }
  // The result may be crossed: {0, 0, 50, 50} cut with {60, 0, 90, 50} is stored as {60, 0, 50,
  // 50}. GdiClipBox turns that into an empty box.
  d->s.clip = r;  // a clip of figures keeps them, within the smaller rectangle
  d->s.clipped = true;
  if (r.right <= r.left || r.bottom <= r.top) return NULLREGION;
  return d->s.clipFigures.empty() ? SIMPLEREGION : COMPLEXREGION;
}

extern "C" int WINAPI SelectClipRgn(HDC dc, HRGN region) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return ERROR;
  if (region == nullptr) {
    tvr::GdiClipReset(d);
    return SIMPLEREGION;
  }
  auto o = tvr::GdiGet(region, OBJ_REGION);
  if (!o) return ERROR;
  // Drops any figures of an earlier clip before the region's rectangle is set. The rectangle is
  // copied, so the region may be deleted afterwards.
  tvr::GdiClipReset(d);
  d->s.clip = o->region;  // a region is in device coordinates
  d->s.clipped = true;
  return o->region.right > o->region.left && o->region.bottom > o->region.top ? SIMPLEREGION : NULLREGION;
}

extern "C" int WINAPI GetClipBox(HDC dc, LPRECT rect) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  auto target = tvr::GdiTarget(d);
  if (d == nullptr || !target || rect == nullptr) return ERROR;
  const RECT box = tvr::GdiClipBox(d, *target);
  *rect = RECT{box.left - d->s.origin.x, box.top - d->s.origin.y, box.right - d->s.origin.x, box.bottom - d->s.origin.y};
  return box.right > box.left && box.bottom > box.top ? SIMPLEREGION : NULLREGION;
}

// The composed picture ------------------------------------------------------------------

namespace {

// Draws the window first and its children over it in list order, so a later child covers an
// earlier one. Pixels that fall outside the output are skipped.
void Compose(HWND window, tvr::GdiBitmap& out, POINT at) {
  // Must come before the picture is fetched: painting changes its content and may change its size.
  UpdateWindow(window);
  auto picture = tvr::GdiWindowPicture(window);
  if (!picture) return;
  for (int y = 0; y < picture->height; ++y) {
    const int oy = at.y + y;
    if (oy < 0 || oy >= out.height) continue;
    for (int x = 0; x < picture->width; ++x) {
      const int ox = at.x + x;
      if (ox < 0 || ox >= out.width) continue;
      out.pixels[static_cast<size_t>(oy) * static_cast<size_t>(out.width) + static_cast<size_t>(ox)] =
          picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->width) + static_cast<size_t>(x)];
    }
  }
  // Looked up again because the paint handler may have destroyed the window.
  auto w = tvr::WndGet(window);
  if (!w) return;
  // A copy, since painting a child can change the parent's list during the loop.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) {
    auto c = tvr::WndGet(child);
    // A hidden child is left out with all its descendants.
    if (!c || (c->style & WS_VISIBLE) == 0) continue;
    // A child's rectangle counts from its parent's corner: a parent at (10, 20) and a child at (5,
    // 7) give (15, 27).
    Compose(child, out, POINT{at.x + c->rect.left, at.y + c->rect.top});
  }
}

}  // namespace

// The caller owns the returned bitmap. Its size is taken before any painting; if a handler resizes
// the window, Compose cuts the picture to fit.
extern "C" HBITMAP PlatWindowPicture(HWND window) {
  int w = 0, h = 0;
  if (!tvr::GdiPictureSize(window, &w, &h)) return nullptr;
  HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
  auto o = tvr::GdiGet(bitmap, OBJ_BITMAP);
  if (!o) return nullptr;
  Compose(window, *o->bitmap, POINT{0, 0});
  return bitmap;
}
