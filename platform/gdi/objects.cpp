// GDI objects: the handle table, bitmaps (plain, compatible, DIB sections,
// from resources), pens, brushes, fonts, palettes, regions, the stock
// objects, and their selection into contexts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi/gdiobj.h"
#include "internal.h"
#include "win/module.h"
#include "win/window.h"

namespace {

// Maps opaque handles to shared GDI objects and implements the calls that create, query, change
// and delete them. A creator fills a GdiObject and passes it to GdiAdd, which issues the handle;
// later calls find the object again through GdiGet, by handle and often by type. Stock objects,
// system brushes and the default bitmap are made on first request and cached as handles beside the
// map. One recursive lock guards the table, since making a cached object adds to the map while the
// lock is already held. TvrResetGdi empties the map and the caches together.
struct Table {
  std::recursive_mutex lock;
  std::map<HGDIOBJ, std::shared_ptr<tvr::GdiObject>> live;
  // Counts the handles issued. A reset leaves it running, so a handle kept from before the reset
  // does not come to name a new object.
  ULONG_PTR next = 0;
  HGDIOBJ stock[20] = {};
  HGDIOBJ sysBrushes[25] = {};
  HGDIOBJ defaultBitmap = nullptr;  // the 1 x 1 bitmap every memory context starts with
};

Table& T() {
  static Table table;
  return table;
}

std::shared_ptr<tvr::GdiObject> NewObject(DWORD type) {
  auto o = std::make_shared<tvr::GdiObject>();
  o->type = type;
  return o;
}

// Caches the handle under its stock index. The stock flag makes DeleteObject leave the object in
// place and SetPaletteEntries refuse it. The caller holds the table lock.
HGDIOBJ Stock(int index, std::shared_ptr<tvr::GdiObject> o) {
  o->stock = true;
  T().stock[index] = tvr::GdiAdd(std::move(o));
  return T().stock[index];
}

// Builds the stock object of an index on its first request. Indexes with no branch here, such as 9
// or 18, give null and are not cached.
HGDIOBJ MakeStock(int index) {
  auto o = NewObject(OBJ_BRUSH);
  static constexpr COLORREF kBrushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                          RGB(64, 64, 64), RGB(0, 0, 0)};
  // The brushes from WHITE_BRUSH (0) to BLACK_BRUSH (4) are consecutive, so the index picks the
  // colour directly.
  if (index <= BLACK_BRUSH) {
    o->brush = LOGBRUSH{BS_SOLID, kBrushes[index], 0};
  } else if (index == NULL_BRUSH) {
    o->brush = LOGBRUSH{BS_NULL, 0, 0};
  } else if (index == WHITE_PEN || index == BLACK_PEN || index == NULL_PEN) {
    o->type = OBJ_PEN;
    o->pen = LOGPEN{static_cast<UINT>(index == NULL_PEN ? PS_NULL : PS_SOLID), {1, 0},
                    index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0)};
  } else if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != DEFAULT_PALETTE) {
    o->type = OBJ_FONT;
    o->font.lfHeight = -11;
    o->font.lfWeight = FW_NORMAL;
    const char16_t face[] = u"MS Shell Dlg";
    // The end of the array includes the terminator, so the face name is copied complete.
    std::copy(std::begin(face), std::end(face), o->font.lfFaceName);
  } else if (index == DEFAULT_PALETTE) {
    o->type = OBJ_PAL;
    static constexpr BYTE kVga[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                         {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                         {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : kVga) o->palette.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  } else {
    return nullptr;
  }
  return Stock(index, std::move(o));
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

namespace tvr {

// The bits come from calloc in CreateDIBSection, hence free; for other bitmaps the pointer is null
// and free does nothing.
GdiBitmap::~GdiBitmap() { std::free(dibBits); }

// Returns a shared reference, so the object stays alive for the caller even if its handle is
// deleted meanwhile. The lock covers the lookup only, not later use of the object's fields.
std::shared_ptr<GdiObject> GdiGet(HGDIOBJ handle) {
  std::lock_guard guard(T().lock);
  auto it = T().live.find(handle);
  return it == T().live.end() ? nullptr : it->second;
}

std::shared_ptr<GdiObject> GdiGet(HGDIOBJ handle, DWORD type) {
  auto o = GdiGet(handle);
  return o && o->type == type ? o : nullptr;
}

HGDIOBJ GdiAdd(std::shared_ptr<GdiObject> object) {
  std::lock_guard guard(T().lock);
  // Handles are multiples of four above a fixed base and never null: the first is 0x00A00004, the
  // second 0x00A00008.
  const HGDIOBJ h = reinterpret_cast<HGDIOBJ>(0x00A00000u + 4u * ++T().next);
  T().live[h] = std::move(object);
  return h;
}

// One monochrome 1 x 1 bitmap, a stock object: every memory context starts
// with it selected, as in Windows, so that making and deleting contexts
// leaves no bitmap behind.
HGDIOBJ GdiDefaultBitmap() {
  std::lock_guard guard(T().lock);
  if (T().defaultBitmap == nullptr) {
    // CreateBitmap takes the same lock again through GdiAdd, which the recursive mutex allows. If
    // it fails, the cached handle stays null and the next call tries again.
    T().defaultBitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    if (auto o = GdiGet(T().defaultBitmap)) o->stock = true;
  }
  return T().defaultBitmap;
}

COLORREF GdiToMono(COLORREF c) {
  // Weights the channels by perceived brightness with integer division. Pure green gives 255 * 59
  // / 100 = 150 and becomes white, while pure red gives 76 and becomes black.
  const int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return luminance >= 128 ? RGB(255, 255, 255) : 0;
}

}  // namespace tvr

extern "C" void TvrResetGdi() {
  std::lock_guard guard(T().lock);
  T().live.clear();
  // The cached handles must go with the map; left in place, GetStockObject and its like would
  // return handles that no longer resolve.
  std::fill(std::begin(T().stock), std::end(T().stock), nullptr);
  std::fill(std::begin(T().sysBrushes), std::end(T().sysBrushes), nullptr);
  T().defaultBitmap = nullptr;
  tvr::GdiResetContexts();
}

extern "C" HGDIOBJ WINAPI GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  std::lock_guard guard(T().lock);
  return T().stock[index] != nullptr ? T().stock[index] : MakeStock(index);
}

extern "C" HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index >= 25) return nullptr;
  std::lock_guard guard(T().lock);
  if (T().sysBrushes[index] == nullptr) {
    auto o = NewObject(OBJ_BRUSH);
    // The colour is read when the brush is first made; later calls return the same brush until a
    // reset.
    o->brush = LOGBRUSH{BS_SOLID, GetSysColor(index), 0};
    o->stock = true;
    T().sysBrushes[index] = tvr::GdiAdd(std::move(o));
  }
  return static_cast<HBRUSH>(T().sysBrushes[index]);
}

namespace {

std::shared_ptr<tvr::GdiBitmap> NewBitmap(int width, int height, bool mono) {
  auto b = std::make_shared<tvr::GdiBitmap>();
  b->width = width;
  b->height = height;
  b->mono = mono;
  // The sides are widened before multiplying so that the pixel count is computed in size_t.
  b->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), mono ? 0 : 0);
  return b;
}

HBITMAP AddBitmap(std::shared_ptr<tvr::GdiBitmap> b) {
  auto o = NewObject(OBJ_BITMAP);
  o->bitmap = std::move(b);
  return static_cast<HBITMAP>(tvr::GdiAdd(std::move(o)));
}

// The longest side CreateBitmap and CreateDIBSection accept. At four bytes a pixel a full square
// takes 2^30 bytes, which still fits the signed 32-bit arithmetic in GetBitmapBits.
constexpr int kMaxSide = 16384;

}  // namespace

extern "C" HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (tvr::InjectedFailure("CreateBitmap")) return nullptr;
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || planes != 1 ||
      (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A side of zero is accepted and becomes one pixel, so the bitmap is never empty. The copy below
  // still uses the requested sides and reads nothing in that case.
  auto b = NewBitmap(std::max(width, 1), std::max(height, 1), bitsPerPixel == 1);
  if (bits != nullptr) {
    const auto* in = static_cast<const BYTE*>(bits);
    // Rows of a device-dependent bitmap are padded to 16 bits.
    const size_t stride = bitsPerPixel == 1 ? ((static_cast<size_t>(width) + 15) / 16) * 2 : static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const BYTE* row = in + static_cast<size_t>(y) * stride;
        COLORREF c = 0;
        if (bitsPerPixel == 1) {
          // The highest bit is the leftmost pixel: x = 9 tests 0x40 in the second byte. A set bit
          // is white.
          c = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? RGB(255, 255, 255) : 0;
        } else {
          // The source bytes run blue, green, red and an ignored fourth, while COLORREF keeps red
          // lowest.
          c = RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
        }
        b->pixels[static_cast<size_t>(y) * static_cast<size_t>(b->width) + static_cast<size_t>(x)] = c;
      }
    }
  }
  return AddBitmap(std::move(b));
}

extern "C" HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) {
    Fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto target = tvr::GdiTarget(d);
  // The depth follows the bitmap selected in the context. A new memory context holds the
  // monochrome default bitmap, so asking through it yields a monochrome bitmap; a context without
  // a target gives 32 bits.
  return CreateBitmap(width, height, 1, target && target->mono ? 1 : 32, nullptr);
}

// Accepts uncompressed 24- and 32-bit headers. The bitmap holds two stores, the COLORREF pixels
// used here and the raw bits the caller writes to, which GdiLoadDib and GdiSyncDib carry across.
extern "C" HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
      (info->bmiHeader.biBitCount != 32 && info->bmiHeader.biBitCount != 24) ||
      info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biWidth > kMaxSide ||
      info->bmiHeader.biHeight == 0 || std::abs(info->bmiHeader.biHeight) > kMaxSide) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = NewBitmap(info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), false);
  b->dibBitCount = info->bmiHeader.biBitCount;
  // A negative height in the header means that the top row comes first.
  b->dibTopDown = info->bmiHeader.biHeight < 0;
  // DIB rows are padded to 32 bits: three pixels of 24 bits are 72 bits, rounded up to 12 bytes.
  const size_t stride = ((static_cast<size_t>(b->width) * static_cast<size_t>(b->dibBitCount) + 31) / 32) * 4;
  // Zeroed memory matches the black pixels of NewBitmap, so both stores start equal. The bitmap
  // owns this block, and the pointer given to the caller lasts only as long as the bitmap does.
  b->dibBits = std::calloc(stride * static_cast<size_t>(b->height), 1);
  if (b->dibBits == nullptr) return nullptr;
  if (bits != nullptr) *bits = b->dibBits;
  return AddBitmap(std::move(b));
}

extern "C" HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  auto o = NewObject(OBJ_PEN);
  o->pen = *pen;
  return static_cast<HPEN>(tvr::GdiAdd(std::move(o)));
}

extern "C" HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
  const LOGPEN pen{static_cast<UINT>(style), {width, 0}, colour};
  return CreatePenIndirect(&pen);
}

extern "C" HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  auto o = NewObject(OBJ_BRUSH);
  o->brush = *brush;
  if (brush->lbStyle == BS_PATTERN) {
    // For a pattern brush lbHatch carries a bitmap handle; one that does not name a bitmap makes
    // the call fail.
    auto pattern = tvr::GdiGet(reinterpret_cast<HGDIOBJ>(brush->lbHatch), OBJ_BITMAP);
    if (!pattern) return nullptr;
    // The brush keeps its own copy of the pattern's pixels.
    o->pattern = std::make_shared<tvr::GdiBitmap>();
    // Copied field by field because GdiBitmap forbids copying: dibBits stays null in the copy, so
    // the block is freed once, by its owner.
    o->pattern->width = pattern->bitmap->width;
    o->pattern->height = pattern->bitmap->height;
    o->pattern->mono = pattern->bitmap->mono;
    o->pattern->pixels = pattern->bitmap->pixels;
  }
  return static_cast<HBRUSH>(tvr::GdiAdd(std::move(o)));
}

extern "C" HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return CreateBrushIndirect(&brush);
}

extern "C" HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF colour) {
  const LOGBRUSH brush{BS_HATCHED, colour, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&brush);
}

extern "C" HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  auto o = NewObject(OBJ_FONT);
  o->font = *font;
  // Forces a terminator, as the caller's array may be filled to its last unit.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(tvr::GdiAdd(std::move(o)));
}

extern "C" HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                    DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW f{height, width, escapement, orientation, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline),
             static_cast<BYTE>(strikeOut), static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision),
             static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality), static_cast<BYTE>(pitchAndFamily), {}};
  // Copies at most 31 units; the array starts zeroed, so the name is always terminated. A null
  // face leaves it empty.
  for (int i = 0; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&f);
}

extern "C" HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  // 0x300 is the version number Windows defines for LOGPALETTE.
  if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto o = NewObject(OBJ_PAL);
  o->palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(tvr::GdiAdd(std::move(o)));
}

extern "C" HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = NewObject(OBJ_REGION);
  // Corners may come in either order and are sorted: (10, 20, 5, 8) is stored as left 5, top 8,
  // right 10, bottom 20.
  o->region = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(tvr::GdiAdd(std::move(o)));
}

extern "C" HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  return rect != nullptr ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Deleting a stock object reports success but changes nothing. An object still selected into a
// context is refused, without setting an error. Otherwise only the table's reference goes, and
// holders of a shared pointer keep the object until they release it.
extern "C" BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto o = tvr::GdiGet(object);
  if (!o) return Fail(ERROR_INVALID_HANDLE);
  if (o->stock) return TRUE;
  if (o->type == OBJ_BITMAP && o->bitmap->selectedIn > 0) return FALSE;
  if (tvr::GdiSelectedAnywhere(object)) return FALSE;
  std::lock_guard guard(T().lock);
  T().live.erase(object);
  return TRUE;
}

extern "C" DWORD WINAPI GetObjectType(HGDIOBJ object) {
  if (auto o = tvr::GdiGet(object)) return o->type;
  // Contexts are not in this table, so a handle unknown here is tried as a device context before
  // the answer is 0.
  if (tvr::GdiDc* d = tvr::GdiDcOf(static_cast<HDC>(object))) return d->memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

extern "C" int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  auto o = tvr::GdiGet(object);
  if (!o) return 0;
  // Shared by the cases below: a null buffer asks for the size needed, and a short buffer receives
  // the leading part of the record, with the number of bytes copied as the result.
  auto put = [&](const void* record, int bytes) {
    if (out == nullptr) return bytes;
    const int n = std::min(size, bytes);
    if (n <= 0) return 0;
    std::memcpy(out, record, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_BITMAP: {
      const tvr::GdiBitmap& b = *o->bitmap;
      const WORD bits = b.mono ? 1 : static_cast<WORD>(b.dibBitCount != 0 ? b.dibBitCount : 32);
      const LONG stride = b.mono ? ((b.width + 15) / 16) * 2 : ((b.width * bits + 31) / 32) * 4;
      const BITMAP bm{0, b.width, b.height, stride, 1, bits, b.dibBits};
      return put(&bm, sizeof bm);
    }
    case OBJ_PEN: return put(&o->pen, sizeof o->pen);
    case OBJ_BRUSH: return put(&o->brush, sizeof o->brush);
    case OBJ_FONT: return put(&o->font, sizeof o->font);
    case OBJ_PAL: {
      // A palette reports only its number of entries, as a WORD; GetPaletteEntries gives the
      // colours.
      const WORD count = static_cast<WORD>(o->palette.size());
      return put(&count, sizeof count);
    }
    default: return 0;
  }
}

extern "C" LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto o = tvr::GdiGet(bitmap, OBJ_BITMAP);
  if (!o || bits == nullptr || size <= 0) return 0;
  const tvr::GdiBitmap& b = *o->bitmap;
  auto* out = static_cast<BYTE*>(bits);
  if (b.mono) {
    const LONG stride = ((b.width + 15) / 16) * 2;
    const LONG total = std::min(size, stride * b.height);
    // The loop only sets bits, so black pixels and the padding at the end of each row depend on
    // this clearing.
    std::memset(out, 0, static_cast<size_t>(total));
    for (LONG i = 0; i < total * 8; ++i) {
      // Turns a running bit number into a pixel. With a width of 17 and rows of 4 bytes, bit 40 is
      // y = 1, x = 8, which lands in the top bit of byte 5; x from 17 to 31 is padding.
      const LONG y = i / (stride * 8), x = i % (stride * 8);
      if (x < b.width && y < b.height && b.pixels[static_cast<size_t>(y * b.width + x)] != 0) {
        out[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
    return total;
  }
  const LONG total = std::min<LONG>(size, b.width * b.height * 4);
  for (LONG i = 0; i < total / 4; ++i) {
    const COLORREF c = b.pixels[static_cast<size_t>(i)];
    out[i * 4] = GetBValue(c);
    out[i * 4 + 1] = GetGValue(c);
    out[i * 4 + 2] = GetRValue(c);
    out[i * 4 + 3] = 0;
  }
  return total;
}

extern "C" UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto o = tvr::GdiGet(palette, OBJ_PAL);
  if (!o) return 0;
  // Without a buffer the call answers how many entries the palette has, whatever the range asked
  // for.
  if (entries == nullptr) return static_cast<UINT>(o->palette.size());
  UINT n = 0;
  for (; n < count && start + n < o->palette.size(); ++n) entries[n] = o->palette[start + n];
  return n;
}

extern "C" UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto o = tvr::GdiGet(palette, OBJ_PAL);
  if (!o || entries == nullptr || o->stock) return 0;
  UINT n = 0;
  // Entries past the end are dropped, as the palette never grows here; the result tells how many
  // were stored.
  for (; n < count && start + n < o->palette.size(); ++n) o->palette[start + n] = entries[n];
  return n;
}

extern "C" UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  auto o = tvr::GdiGet(palette, OBJ_PAL);
  if (!o || o->palette.empty()) return CLR_INVALID;
  UINT best = 0;
  // A negative distance marks that no entry has been compared yet, so the first one is always
  // taken.
  long bestDistance = -1;
  for (UINT i = 0; i < o->palette.size(); ++i) {
    const PALETTEENTRY& e = o->palette[i];
    const long dr = e.peRed - GetRValue(colour), dg = e.peGreen - GetGValue(colour), db = e.peBlue - GetBValue(colour);
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index among equally near entries. In the default
    // palette RGB(130, 0, 0) is 4 away from entry 1 and 15625 from entry 13, so the answer is 1.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

extern "C" HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_BITMAP);
  if (found == nullptr) return nullptr;
  const auto* dib = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  const DWORD size = SizeofResource(instance, found);
  // The resource's size goes along so that the decoder can reject a DIB that does not fit in it,
  // which then gives null.
  return tvr::GdiBitmapFromDib(dib, size);
}
