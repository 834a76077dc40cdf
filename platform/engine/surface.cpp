// Surfaces and devices of the engine: bitmaps with their memory layout, device
// surfaces with their hooks and banding mark, the registry of live engine
// objects and the device records through which the host hands GDI a driver.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "internal.h"
#include "win/error.h"
#include "win/spooler.h"

namespace {

// What the registry keeps for a live object: the kind that EngIsLive compares, so that a handle of
// another kind is turned away, and the function by which TvrResetEngine frees the object without
// knowing its type.
struct Live {
  EngKind kind;
  void (*destroy)(void*);
};

// Built on first use, so a call made while statics of other files are still being constructed
// finds the mutex ready.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<const void*, Live>& Registry() {
  static std::map<const void*, Live> r;
  return r;
}

// The counter is raised before it is returned, so the first value given out is 1; being atomic, it
// needs no registry lock.
ULONG NextUniq() {
  static std::atomic<ULONG> uniq{0};
  return ++uniq;
}

// ownBits is set only to memory that EngCreateBitmap allocated itself. For the caller's bits and
// for device surfaces it stays null, and free then does nothing.
void DestroySurface(void* p) {
  EngSurf* s = static_cast<EngSurf*>(p);
  std::free(s->ownBits);
  delete s;
}

// Bytes of one row of cx pixels at bpp bits, padded to 32 bits.
ULONG AlignedStride(LONG cx, ULONG bpp) { return ((static_cast<ULONG>(cx) * bpp + 31) / 32) * 4; }

}  // namespace

// The device as GDI knows it.
struct EngDevice {
  std::vector<DRVFN> fns;
  DHPDEV dhpdev;
  HANDLE printer;
  std::u16string dataFile;
  std::u16string driverPath;
  bool namesRead;
  EngDeviceInfo info;
};

void EngRemember(void* p, EngKind kind, void (*destroy)(void*)) {
  std::lock_guard<std::mutex> g(Lock());
  Registry()[p] = Live{kind, destroy};
}

void EngForget(void* p) {
  std::lock_guard<std::mutex> g(Lock());
  Registry().erase(p);
}

// Compares the address without dereferencing it, so it can be asked about a pointer whose object
// is already gone.
bool EngIsLive(const void* p, EngKind kind) {
  if (p == nullptr) return false;
  std::lock_guard<std::mutex> g(Lock());
  auto it = Registry().find(p);
  return it != Registry().end() && it->second.kind == kind;
}

extern "C" void TvrResetEngine() {
  // The entries are swapped out under the lock and destroyed after its release, since a destroy
  // function that called back into the registry would block on the non-recursive mutex. From the
  // swap on, the objects no longer count as live.
  std::map<const void*, Live> all;
  {
    std::lock_guard<std::mutex> g(Lock());
    all.swap(Registry());
  }
  for (auto& [p, live] : all) live.destroy(const_cast<void*>(p));
}

// The cast relies on the SURFOBJ standing at the start of EngSurf: the registry holds the record's
// address, EngLockSurface hands out the address of so, and the two must be equal for the lookup to
// succeed.
EngSurf* EngSurfOf(const SURFOBJ* pso) {
  return EngIsLive(pso, kEngSurface) ? reinterpret_cast<EngSurf*>(const_cast<SURFOBJ*>(pso)) : nullptr;
}

RECTL EngSurfRect(const SURFOBJ* pso) { return RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}; }

void EngTouch(SURFOBJ* pso) { pso->iUniq = NextUniq(); }

ULONG EngFormatBits(ULONG iFormat) {
  switch (iFormat) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// A known format alone is not enough: a device surface carries a compatible format in
// iBitmapFormat too, but its pvScan0 stays null.
bool EngHasBits(const SURFOBJ* pso) {
  return pso != nullptr && pso->pvScan0 != nullptr && EngFormatBits(pso->iBitmapFormat) != 0;
}

HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  if (tvr::InjectedFailure("EngCreateBitmap")) return nullptr;
  ULONG bpp = EngFormatBits(iFormat);
  if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || lWidth < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ULONG minStride = AlignedStride(sizl.cx, bpp);
  ULONG tight = (static_cast<ULONG>(sizl.cx) * bpp + 7) / 8;
  // For memory allocated here lWidth can widen a row but not undercut the 32-bit padding: 10
  // pixels at 24 bpp fill 30 bytes and minStride is 32, so lWidth 30 gives 32 and lWidth 40 gives
  // 40.
  ULONG stride = static_cast<ULONG>(lWidth) >= minStride ? static_cast<ULONG>(lWidth) : minStride;
  // The caller's bits already have a layout, so lWidth is taken as it is, provided a row of pixels
  // fits: in the same example 30 is accepted and 29 refused. An lWidth of 0 leaves the padded
  // stride.
  if (pvBits != nullptr && lWidth != 0) {
    if (static_cast<ULONG>(lWidth) < tight) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    stride = static_cast<ULONG>(lWidth);
  }
  // Computed in 64 bits and capped at 2^31 - 1, so the size fits cjBits and, as cy is at least 1,
  // the stride fits the signed lDelta.
  unsigned long long total = static_cast<unsigned long long>(stride) * static_cast<ULONG>(sizl.cy);
  if (total > 0x7FFFFFFFull) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  EngSurf* s = new EngSurf{};
  if (pvBits == nullptr) {
    s->ownBits = static_cast<BYTE*>(std::calloc(static_cast<size_t>(total), 1));
    if (s->ownBits == nullptr) {
      delete s;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    pvBits = s->ownBits;
  }
  SURFOBJ& so = s->so;
  so.hsurf = reinterpret_cast<HSURF>(s);
  so.sizlBitmap = sizl;
  so.cjBits = static_cast<ULONG>(total);
  so.pvBits = pvBits;
  bool topDown = (fl & BMF_TOPDOWN) != 0;
  // In a bottom-up bitmap the top row lies last in memory: with 3 rows of 32 bytes pvScan0 is
  // pvBits + 64 and lDelta is -32. Adding lDelta thus steps down the picture in both layouts.
  so.pvScan0 = topDown ? pvBits : static_cast<BYTE*>(pvBits) + (sizl.cy - 1) * stride;
  so.lDelta = topDown ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
  so.iUniq = NextUniq();
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
  EngRemember(s, kEngSurface, DestroySurface);
  return reinterpret_cast<HBITMAP>(s);
}

HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (tvr::InjectedFailure("EngCreateDeviceSurface")) return nullptr;
  if (sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EngSurf* s = new EngSurf{};
  s->so.dhsurf = dhsurf;
  s->so.hsurf = reinterpret_cast<HSURF>(s);
  s->so.sizlBitmap = sizl;
  s->so.iUniq = NextUniq();
  s->so.iBitmapFormat = iFormatCompat;
  s->so.iType = STYPE_DEVICE;
  EngRemember(s, kEngSurface, DestroySurface);
  return reinterpret_cast<HSURF>(s);
}

// The private record of a surface handle, or NULL.
static EngSurf* SurfOfHandle(HSURF h) { return EngSurfOf(reinterpret_cast<SURFOBJ*>(h)); }

static void DestroyDevice(void* p) { delete static_cast<EngDevice*>(p); }

static EngDevice* DeviceOf(HDEV hdev) {
  return EngIsLive(hdev, kEngDevice) ? reinterpret_cast<EngDevice*>(hdev) : nullptr;
}

BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  EngSurf* s = SurfOfHandle(hsurf);
  EngDevice* d = DeviceOf(hdev);
  if (s == nullptr || d == nullptr || (flHooks & ~static_cast<FLONG>(HOOK_FLAGS)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->dev = d;
  s->flHooks = flHooks;
  s->so.hdev = hdev;
  // The pdev is copied at this moment, so PlatDevSetPdev has to come before the association for
  // the SURFOBJ to carry it; EngDevicePdev reads the device's current value instead.
  s->so.dhpdev = d->dhpdev;
  return TRUE;
}

BOOL WINAPI EngMarkBandingSurface(HSURF hsurf) {
  EngSurf* s = SurfOfHandle(hsurf);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->banding = TRUE;
  return TRUE;
}

// No lock count is kept: the result points into the record itself and dies with EngDeleteSurface,
// locked or not, which is why EngUnlockSurface has nothing to do.
SURFOBJ* WINAPI EngLockSurface(HSURF hsurf) {
  EngSurf* s = SurfOfHandle(hsurf);
  return s != nullptr ? &s->so : nullptr;
}

void WINAPI EngUnlockSurface(SURFOBJ*) {}

BOOL WINAPI EngDeleteSurface(HSURF hsurf) {
  EngSurf* s = SurfOfHandle(hsurf);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The entry goes before the memory does. In the other order another thread could get the same
  // address for a new object, and this call would then erase that object's entry.
  EngForget(s);
  DestroySurface(s);
  return TRUE;
}

// Callback that EngEraseSurface passes to EngDrawOnDevice for surfaces without bits; ctx points at
// its iColor. It fills the whole of tmp.
static BOOL EraseTemp(SURFOBJ* tmp, POINTL, void* ctx) {
  ULONG color = *static_cast<ULONG*>(ctx);
  for (LONG y = 0; y < tmp->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < tmp->sizlBitmap.cx; ++x) EngSetPixel(tmp, x, y, color);
  return TRUE;
}

BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (pso == nullptr || prcl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL r;
  // A rectangle wholly off the surface counts as erased, and the clipping keeps the loops below
  // within the bitmap.
  if (!EngIntersect(*prcl, EngSurfRect(pso), &r)) return TRUE;
  if (!EngHasBits(pso)) return EngDrawOnDevice(pso, r, nullptr, false, EraseTemp, &iColor);
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) EngSetPixel(pso, x, y, iColor);
  EngTouch(pso);
  return TRUE;
}

// Devices ------------------------------------------------------------------------------

HDEV PlatDevCreate(const DRVENABLEDATA* pded, HANDLE hPrinter) {
  EngDevice* d = new EngDevice{};
  // The table is copied, so the driver's array need not outlive this call. Without a table the
  // device is still created, and EngDeviceFunc finds nothing in it.
  if (pded != nullptr && pded->pdrvfn != nullptr) d->fns.assign(pded->pdrvfn, pded->pdrvfn + pded->c);
  d->printer = hPrinter;
  EngRemember(d, kEngDevice, DestroyDevice);
  return reinterpret_cast<HDEV>(d);
}

void PlatDevSetPdev(HDEV hdev, DHPDEV dhpdev) {
  if (EngDevice* d = DeviceOf(hdev)) d->dhpdev = dhpdev;
}

void PlatDevSetInfo(HDEV hdev, const DEVINFO* pdi) {
  EngDevice* d = DeviceOf(hdev);
  if (d == nullptr || pdi == nullptr) return;
  EngDeviceInfo& info = d->info;
  // Starting again from the defaults keeps the palette of an earlier call from surviving when
  // hpalDefault yields none.
  info = EngDeviceInfo{};
  info.known = true;
  info.caps = pdi->flGraphicsCaps;
  info.ditherFormat = pdi->iDitherFormat;
  info.cxDither = pdi->cxDither;
  info.cyDither = pdi->cyDither;
  if (const EngPalette* pal = EngPaletteOf(pdi->hpalDefault)) info.palette = *pal;
}

// PlatDevDelete does not clear the dev pointers of surfaces, so the pointer is looked up in the
// registry before it is used.
static EngDevice* DeviceOfSurface(const SURFOBJ* pso) {
  EngSurf* s = EngSurfOf(pso);
  return s != nullptr && s->dev != nullptr ? DeviceOf(reinterpret_cast<HDEV>(s->dev)) : nullptr;
}

const EngDeviceInfo* EngDeviceInfoOf(const SURFOBJ* pso) {
  EngDevice* d = DeviceOfSurface(pso);
  return d != nullptr && d->info.known ? &d->info : nullptr;
}

DHPDEV EngDevicePdev(const SURFOBJ* pso) {
  EngDevice* d = DeviceOfSurface(pso);
  return d != nullptr ? d->dhpdev : nullptr;
}

void PlatDevDelete(HDEV hdev) {
  if (EngDevice* d = DeviceOf(hdev)) {
    EngForget(d);
    DestroyDevice(d);
  }
}

// The first entry with the index wins if the table holds duplicates. NULL covers a surface that is
// not live, a missing or deleted device and a function the driver does not offer.
PFN EngDeviceFunc(const SURFOBJ* pso, ULONG iFunc) {
  EngSurf* s = EngSurfOf(pso);
  if (s == nullptr || s->dev == nullptr || !EngIsLive(s->dev, kEngDevice)) return nullptr;
  for (const DRVFN& fn : s->dev->fns)
    if (fn.iFunc == iFunc) return fn.pfn;
  return nullptr;
}

// The hook bit that lets GDI call a drawing function, 0 for functions that
// need no hook (such as DrvRealizeBrush).
static FLONG HookBitOf(ULONG iFunc) {
  switch (iFunc) {
    case INDEX_DrvBitBlt: return HOOK_BITBLT;
    case INDEX_DrvStretchBlt: return HOOK_STRETCHBLT;
    case INDEX_DrvPlgBlt: return HOOK_PLGBLT;
    case INDEX_DrvTextOut: return HOOK_TEXTOUT;
    case INDEX_DrvPaint: return HOOK_PAINT;
    case INDEX_DrvStrokePath: return HOOK_STROKEPATH;
    case INDEX_DrvFillPath: return HOOK_FILLPATH;
    case INDEX_DrvStrokeAndFillPath: return HOOK_STROKEANDFILLPATH;
    case INDEX_DrvLineTo: return HOOK_LINETO;
    case INDEX_DrvCopyBits: return HOOK_COPYBITS;
    case INDEX_DrvStretchBltROP: return HOOK_STRETCHBLTROP;
    case INDEX_DrvTransparentBlt: return HOOK_TRANSPARENTBLT;
    case INDEX_DrvAlphaBlend: return HOOK_ALPHABLEND;
    case INDEX_DrvGradientFill: return HOOK_GRADIENTFILL;
    default: return 0;
  }
}

PFN PlatSurfaceHook(SURFOBJ* pso, ULONG iFunc) {
  EngSurf* s = EngSurfOf(pso);
  if (s == nullptr) return nullptr;
  FLONG bit = HookBitOf(iFunc);
  // A function with a hook bit needs both the bit and a table entry: with only HOOK_TEXTOUT set,
  // INDEX_DrvTextOut goes on to the table while INDEX_DrvBitBlt gives NULL.
  if (bit != 0 && (s->flHooks & bit) == 0) return nullptr;
  return EngDeviceFunc(pso, iFunc);
}

FLONG PlatSurfaceHooks(HSURF hsurf) {
  EngSurf* s = SurfOfHandle(hsurf);
  return s != nullptr ? s->flHooks : 0;
}

BOOL PlatSurfaceIsBanding(HSURF hsurf) {
  EngSurf* s = SurfOfHandle(hsurf);
  return s != nullptr && s->banding;
}

// Reads the data file and driver path of the device's printer once.
static void ReadDriverNames(EngDevice* d) {
  // A failed read leaves namesRead false, so the next call tries again.
  if (d->namesRead || d->printer == nullptr) return;
  DWORD needed = 0;
  GetPrinterDriverW(d->printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(d->printer, nullptr, 2, buf.data(), needed, &needed)) return;
  const DRIVER_INFO_2W* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  // The strings lie inside buf, which is freed on return, so they are copied into the device.
  if (info->pDataFile != nullptr) d->dataFile = info->pDataFile;
  if (info->pDriverPath != nullptr) d->driverPath = info->pDriverPath;
  d->namesRead = true;
}

// The result points into the device's own string: the caller must not free it or use it after
// PlatDevDelete. A driver record without a data file gives an empty string, not NULL.
LPWSTR WINAPI EngGetPrinterDataFileName(HDEV hdev) {
  EngDevice* d = DeviceOf(hdev);
  if (d == nullptr) return nullptr;
  ReadDriverNames(d);
  return d->namesRead ? d->dataFile.data() : nullptr;
}

LPWSTR WINAPI EngGetDriverName(HDEV hdev) {
  EngDevice* d = DeviceOf(hdev);
  if (d == nullptr) return nullptr;
  ReadDriverNames(d);
  return d->namesRead ? d->driverPath.data() : nullptr;
}
