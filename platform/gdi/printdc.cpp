// Printer device contexts: the escapes, pages, resets and mapping modes of
// contexts that a host has bound to its printer hooks.
#include "gdi/printdc.h"

#include <map>
#include <mutex>

#include "gdi/gdiobj.h"
#include "win/printdc.h"

namespace {

// What is kept for one context. An entry can exist without hooks, because setting a mapping mode
// creates one too; `bound` tells the two cases apart.
struct Binding {
  PLATPRINTERHOOKS hooks{};
  void* context = nullptr;
  bool bound = false;
  int mapMode = MM_TEXT;
};

struct Bindings {
  std::mutex lock;
  std::map<HDC, Binding> of;
};

Bindings& B() {
  static Bindings b;
  return b;
}

// A copy of the context's binding; false when it has none.
bool Bound(HDC dc, Binding* out) {
  // The copy lets callers run a hook after the lock is released, so a hook may call back into
  // these functions without deadlocking on the non-recursive mutex. Only the `context` pointer is
  // copied, so the host must keep its object alive while hooks may run.
  std::lock_guard guard(B().lock);
  auto it = B().of.find(dc);
  if (it == B().of.end() || !it->second.bound) return false;
  *out = it->second;
  return true;
}

}  // namespace

namespace tvr {

void PrintDcForget(HDC dc) {
  std::lock_guard guard(B().lock);
  // Without this, a later context with the same handle value would inherit the old hooks and
  // mapping mode.
  B().of.erase(dc);
}

void PrintDcText(HDC dc, int x, int baseline, LPCWSTR text, size_t count, int em) {
  Binding b;
  if (Bound(dc, &b) && b.hooks.text != nullptr) b.hooks.text(b.context, x, baseline, text, static_cast<UINT>(count), em);
}

bool PrintDcHearsText(HDC dc) {
  Binding b;
  return Bound(dc, &b) && b.hooks.textOut != nullptr;
}

void PrintDcTextOut(HDC dc, const PLATTEXTOUT& call) {
  Binding b;
  // The hook is looked up again because the binding may have changed since PrintDcHearsText
  // answered.
  if (Bound(dc, &b) && b.hooks.textOut != nullptr) b.hooks.textOut(b.context, &call);
}

}  // namespace tvr

extern "C" BOOL PlatSetPrinterHooks(HDC dc, const PLATPRINTERHOOKS* hooks, void* context) {
  if (tvr::GdiDcOf(dc) == nullptr) return FALSE;
  std::lock_guard guard(B().lock);
  // An existing entry is reused, so its mapping mode survives both binding and unbinding; null
  // hooks unbind.
  Binding& b = B().of[dc];
  b.bound = hooks != nullptr;
  b.hooks = hooks != nullptr ? *hooks : PLATPRINTERHOOKS{};
  b.context = hooks != nullptr ? context : nullptr;
  return TRUE;
}

extern "C" int WINAPI ExtEscape(HDC dc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out) {
  Binding b;
  // Zero is how ExtEscape reports an escape that is not supported.
  if (!Bound(dc, &b) || b.hooks.escape == nullptr) return 0;
  return b.hooks.escape(b.context, escape, inSize, in, outSize, out);
}

extern "C" int WINAPI StartPage(HDC dc) {
  Binding b;
  if (!Bound(dc, &b) || b.hooks.startPage == nullptr) return SP_ERROR;
  return b.hooks.startPage(b.context);
}

extern "C" int WINAPI EndPage(HDC dc) {
  Binding b;
  if (!Bound(dc, &b) || b.hooks.endPage == nullptr) return SP_ERROR;
  return b.hooks.endPage(b.context);
}

extern "C" HDC WINAPI ResetDCW(HDC dc, const DEVMODEW* devmode) {
  Binding b;
  if (!Bound(dc, &b) || b.hooks.resetDC == nullptr) return nullptr;
  return b.hooks.resetDC(b.context, devmode) ? dc : nullptr;
}

extern "C" int WINAPI SetMapMode(HDC dc, int mode) {
  if (tvr::GdiDcOf(dc) == nullptr || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  std::lock_guard guard(B().lock);
  Binding& b = B().of[dc];
  // A new entry starts at MM_TEXT, so the first call returns that; 0 is left to mean failure.
  const int old = b.mapMode;
  b.mapMode = mode;
  return old;
}

extern "C" int WINAPI GetMapMode(HDC dc) {
  if (tvr::GdiDcOf(dc) == nullptr) return 0;
  std::lock_guard guard(B().lock);
  // A lookup with find keeps a mere query from creating an entry.
  auto it = B().of.find(dc);
  return it != B().of.end() ? it->second.mapMode : MM_TEXT;
}

namespace {

// Moves the points by the viewport origin, `sign` 1 to device units and -1
// to logical ones: every mapping mode draws in MM_TEXT units here.
BOOL MovePoints(HDC dc, LPPOINT points, int count, int sign) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || points == nullptr || count < 0) {
    SetLastError(d == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With the origin at (10, 20), LPtoDP turns (5, 5) into (15, 25) and DPtoLP turns it back. A
  // count of 0 succeeds and changes nothing, but `points` must still not be null.
  for (int i = 0; i < count; ++i) {
    points[i].x += sign * d->s.origin.x;
    points[i].y += sign * d->s.origin.y;
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count) { return MovePoints(dc, points, count, -1); }

extern "C" BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count) { return MovePoints(dc, points, count, 1); }
