// Text of GDI over the platform's TrueType faces: a LOGFONTW is mapped to
// the face of its family and style (Windows names to their metric-compatible
// Debian faces, unknown ones to the default sans face), sized by its height
// (negative: the em, positive: the cell), and its glyphs are rendered hinted
// at one bit a pixel in the text colour, over the background colour when
// the mode is OPAQUE.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fonts.h"
#include "gdi/gdiobj.h"
#include "gdi/printdc.h"
#include "win/printdc.h"
#include "text.h"

namespace {

struct Realized {
  const PlatFace* face = nullptr;
  double em = 0;
  LONG ascent = 0, descent = 0;
  LONG averageWidth = 0, maxWidth = 0;
  LONG weight = FW_NORMAL;
  bool italic = false;
  LONG escapement = 0;  // tenths of a degree, counter-clockwise
};

// The context's font as it is drawn; false when no face is installed.
bool Realize(tvr::GdiDc* d, Realized* out) {
  LOGFONTW lf{};
  if (auto f = tvr::GdiGet(d->s.font, OBJ_FONT)) lf = f->font;
  const std::string family = tvr::Utf16ToUtf8(tvr::View(lf.lfFaceName));
  const bool bold = lf.lfWeight >= 600;
  out->face = PlatFaceFindOrDefault(family, bold, lf.lfItalic != 0);
  if (out->face == nullptr) return false;
  const PlatFaceInfo& info = PlatFaceInfoOf(out->face);
  const double units = info.unitsPerEm != 0 ? info.unitsPerEm : 2048;
  const double asc = info.winAscent != 0 ? info.winAscent : info.ascender;
  const double desc = info.winDescent != 0 ? info.winDescent : -info.descender;
  const LONG height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
  out->em = height < 0 ? -height : height * units / std::max(asc + desc, 1.0);
  out->ascent = static_cast<LONG>(std::lround(asc * out->em / units));
  out->descent = static_cast<LONG>(std::lround(desc * out->em / units));
  out->averageWidth = static_cast<LONG>(std::lround(info.avgCharWidth * out->em / units));
  out->maxWidth = static_cast<LONG>(std::lround(info.maxAdvance * out->em / units));
  out->weight = lf.lfWeight != 0 ? lf.lfWeight : FW_NORMAL;
  out->italic = lf.lfItalic != 0;
  out->escapement = lf.lfEscapement % 3600;
  return true;
}

PlatGlyphXform Upright(const Realized& r) { return PlatGlyphXform{r.em, 0, 0, -r.em}; }

// The code point at unit `i` of a run and the units it takes (2 for a pair).
ULONG CodeAt(LPCWSTR text, size_t count, size_t i, size_t* units) {
  const ULONG c = text[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    *units = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  *units = 1;
  return c;
}

// The code points of a run of UTF-16 units (pairs joined).
std::vector<ULONG> CodePoints(LPCWSTR text, size_t count) {
  std::vector<ULONG> out;
  size_t units = 1;
  for (size_t i = 0; i < count; i += units) out.push_back(CodeAt(text, count, i, &units));
  return out;
}

// The advance of the run in 28.4 pixels.
LONG Advance(const Realized& r, LPCWSTR text, size_t count) {
  LONG total = 0;
  for (ULONG c : CodePoints(text, count)) {
    PlatGlyph g;
    if (PlatFaceRenderGlyph(r.face, PlatFaceGlyphIndex(r.face, c), Upright(r), false, &g)) total += g.advanceX;
  }
  return total;
}

LONG Pixels(LONG fix) { return (fix + 8) >> 4; }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Where the units of a run go along the baseline: each unit's advance in
// pixels (the caller's widths as given, else the face's with the character
// extra after every character and the justification's extra on the break
// characters) and their sum. The second unit of a pair advances nothing.
struct Layout {
  std::vector<INT> advances;
  std::vector<LONG> extras;  // the extra pixels of each unit (0 with the caller's widths)
  LONG width = 0;
};

Layout Lay(const Realized& r, const tvr::GdiState& s, LPCWSTR text, size_t count, const INT* dx) {
  Layout out;
  out.advances.assign(count, 0);
  out.extras.assign(count, 0);
  if (dx != nullptr) {
    for (size_t i = 0; i < count; ++i) out.width += out.advances[i] = dx[i];
    return out;
  }
  int breaksSeen = 0;
  LONG pen = 0;
  // The break extra that does not divide evenly goes, a pixel each, to the
  // first breaks.
  const int share = s.breakCount > 0 ? s.breakExtra / s.breakCount : 0;
  const int rest = s.breakCount > 0 ? s.breakExtra % s.breakCount : 0;
  size_t units = 1;
  for (size_t i = 0; i < count; i += units) {
    const ULONG c = CodeAt(text, count, i, &units);
    PlatGlyph g;
    const LONG before = Pixels(pen);
    if (PlatFaceRenderGlyph(r.face, PlatFaceGlyphIndex(r.face, c), Upright(r), false, &g)) pen += g.advanceX;
    LONG mine = s.charExtra;
    if (c == u' ' && s.breakCount > 0) {
      mine += share + (breaksSeen < std::abs(rest) ? (rest > 0 ? 1 : -1) : 0);
      ++breaksSeen;
    }
    out.extras[i] = mine;
    out.advances[i] = static_cast<INT>(Pixels(pen) - before + mine);
    out.width += out.advances[i];
  }
  return out;
}

// What a bound printer context's host hears of a run: the whole text state
// in device pixels.
void Tell(HDC dc, tvr::GdiDc* d, const tvr::GdiBitmap& target, const Realized& r, POINT reference, POINT origin,
          const Layout& lay, LPCWSTR text, size_t count, UINT options, const RECT* rect) {
  if (!tvr::PrintDcHearsText(dc)) return;
  PLATTEXTOUT call{};
  call.text = text;
  call.count = static_cast<UINT>(count);
  call.reference = reference;
  call.align = d->s.align;
  call.origin = origin;
  if (auto f = tvr::GdiGet(d->s.font, OBJ_FONT)) call.font = f->font;
  if (call.font.lfHeight == 0) call.font.lfHeight = -static_cast<LONG>(std::lround(r.em));
  call.em = static_cast<LONG>(std::lround(r.em));
  call.ascent = r.ascent;
  call.descent = r.descent;
  call.advances = lay.advances.data();
  call.width = lay.width;
  call.textColor = d->s.text;
  call.bkMode = d->s.bkMode;
  call.bkColor = d->s.back;
  call.charExtra = d->s.charExtra;
  call.breakExtra = d->s.breakExtra;
  call.breakCount = d->s.breakCount;
  call.options = rect != nullptr ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0;
  if (call.options != 0) call.rect = *rect;
  if (!d->s.clipped) {
    call.clipKind = PLATCLIP_NONE;
    call.clipBox = RECT{0, 0, target.width, target.height};
  } else if (d->s.clipFigures.empty()) {
    call.clipKind = PLATCLIP_RECT;
    call.clipBox = d->s.clip;
  } else {
    call.clipKind = PLATCLIP_POLYGON;
    call.clipBox = d->s.clip;
    call.clipPoints = d->s.clipPoints.data();
    call.clipFigureCounts = d->s.clipFigures.data();
    call.clipFigures = static_cast<UINT>(d->s.clipFigures.size());
  }
  tvr::PrintDcTextOut(dc, call);
}

// The rectangle a run may touch: the clip box, cut by ExtTextOut's
// clipping rectangle (device coordinates) when it asks for one.
RECT RunBox(tvr::GdiDc* d, const tvr::GdiBitmap& target, UINT options, const RECT* rect) {
  RECT box = tvr::GdiClipBox(d, target);
  if ((options & ETO_CLIPPED) != 0 && rect != nullptr) {
    box = RECT{std::max(box.left, rect->left), std::max(box.top, rect->top), std::min(box.right, rect->right),
               std::min(box.bottom, rect->bottom)};
  }
  return box;
}

BOOL DrawTurned(HDC dc, tvr::GdiDc* d, tvr::GdiBitmap& target, const Realized& r, int x, int y, LPCWSTR text,
                size_t count, UINT options, const RECT* rect, const INT* dx);

// Draws the run with its top-left (or as the alignment says) at the logical
// point, within ExtTextOut's rectangle (device coordinates) for ETO_CLIPPED.
BOOL Draw(HDC dc, int x, int y, LPCWSTR text, size_t count, UINT options, const RECT* rect, const INT* dx) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  auto target = tvr::GdiTarget(d);
  if (d == nullptr || !target) return Fail(ERROR_INVALID_HANDLE);
  Realized r;
  if (!Realize(d, &r)) return Fail(ERROR_FILE_NOT_FOUND);
  if (r.escapement != 0) {
    tvr::GdiLoadDib(*target);
    const BOOL drawn = DrawTurned(dc, d, *target, r, x, y, text, count, options, rect, dx);
    tvr::GdiSyncDib(*target);
    return drawn;
  }
  tvr::GdiLoadDib(*target);
  const RECT box = RunBox(d, *target, options, rect);
  const bool figures = d->s.clipped && !d->s.clipFigures.empty();
  const Layout lay = Lay(r, d->s, text, count, dx);
  const LONG width = lay.width;
  const UINT align = d->s.align;
  int left = x + d->s.origin.x;
  if ((align & TA_CENTER) == TA_CENTER) left -= width / 2;
  else if ((align & TA_RIGHT) != 0) left -= width;
  int baseline = y + d->s.origin.y + r.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = y + d->s.origin.y;
  else if ((align & TA_BOTTOM) != 0) baseline = y + d->s.origin.y - r.descent;
  tvr::PrintDcText(dc, left - d->s.origin.x, baseline - d->s.origin.y, text, count, static_cast<int>(std::lround(r.em)));
  Tell(dc, d, *target, r, POINT{x + d->s.origin.x, y + d->s.origin.y}, POINT{left, baseline}, lay, text, count, options,
       rect);
  auto put = [&](int px, int py, COLORREF c) {
    if (px < box.left || px >= box.right || py < box.top || py >= box.bottom) return;
    if (figures && !tvr::GdiClipFiguresHold(d, px, py)) return;
    target->pixels[static_cast<size_t>(py) * static_cast<size_t>(target->width) + static_cast<size_t>(px)] =
        target->mono ? tvr::GdiToMono(c & 0xFFFFFF) : (c & 0xFFFFFF);
  };
  if (d->s.bkMode == OPAQUE) {
    for (int py = baseline - r.ascent; py < baseline + r.descent; ++py) {
      for (int px = left; px < left + width; ++px) put(px, py, d->s.back);
    }
  }
  LONG pen = left;
  size_t units = 1;
  for (size_t i = 0; i < count; i += units) {
    const ULONG c = CodeAt(text, count, i, &units);
    PlatGlyph g;
    if (PlatFaceRenderGlyph(r.face, PlatFaceGlyphIndex(r.face, c), Upright(r), true, &g)) {
      const int ox = static_cast<int>(pen);
      const size_t stride = (static_cast<size_t>(g.cx) + 7) / 8;
      for (LONG by = 0; by < g.cy; ++by) {
        for (LONG bx = 0; bx < g.cx; ++bx) {
          if ((g.bits[static_cast<size_t>(by) * stride + static_cast<size_t>(bx) / 8] & (0x80 >> (bx % 8))) != 0) {
            put(ox + g.left + bx, baseline + g.top + by, d->s.text);
          }
        }
      }
    }
    for (size_t k = i; k < i + units; ++k) pen += lay.advances[k];
  }
  tvr::GdiSyncDib(*target);
  if ((align & TA_UPDATECP) != 0) d->s.pos.x += width;
  return TRUE;
}

// A run whose font has an escapement: the baseline runs at that angle
// (counter-clockwise, y downwards) from the reference point, which the
// alignment places on the turned cell as on an upright one; an opaque
// background fills the turned cell.
BOOL DrawTurned(HDC dc, tvr::GdiDc* d, tvr::GdiBitmap& target, const Realized& r, int x, int y, LPCWSTR text,
                size_t count, UINT options, const RECT* rect, const INT* dx) {
  const RECT box = RunBox(d, target, options, rect);
  const bool figures = d->s.clipped && !d->s.clipFigures.empty();
  const double angle = r.escapement * 3.14159265358979323846 / 1800.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const PlatGlyphXform turned{r.em * c, -r.em * s, -r.em * s, -r.em * c};
  const Layout lay = Lay(r, d->s, text, count, dx);
  const LONG width = lay.width;
  const UINT align = d->s.align;
  // Distances along the baseline and down across it from the reference
  // point to the baseline origin.
  double along = 0, down = r.ascent;
  if ((align & TA_CENTER) == TA_CENTER) along = -width / 2;
  else if ((align & TA_RIGHT) != 0) along = -width;
  if ((align & TA_BASELINE) == TA_BASELINE) down = 0;
  else if ((align & TA_BOTTOM) != 0) down = -r.descent;
  const double ox = x + d->s.origin.x + along * c + down * s;
  const double oy = y + d->s.origin.y - along * s + down * c;
  // A printer context hears the run at its baseline origin, as an upright one.
  tvr::PrintDcText(dc, static_cast<int>(std::lround(ox)) - d->s.origin.x, static_cast<int>(std::lround(oy)) - d->s.origin.y,
                   text, count, static_cast<int>(std::lround(r.em)));
  Tell(dc, d, target, r, POINT{x + d->s.origin.x, y + d->s.origin.y},
       POINT{static_cast<LONG>(std::lround(ox)), static_cast<LONG>(std::lround(oy))}, lay, text, count, options, rect);
  auto put = [&](int px, int py, COLORREF colour) {
    if (px < box.left || px >= box.right || py < box.top || py >= box.bottom) return;
    if (figures && !tvr::GdiClipFiguresHold(d, px, py)) return;
    target.pixels[static_cast<size_t>(py) * static_cast<size_t>(target.width) + static_cast<size_t>(px)] =
        target.mono ? tvr::GdiToMono(colour & 0xFFFFFF) : (colour & 0xFFFFFF);
  };
  if (d->s.bkMode == OPAQUE) {
    for (int py = box.top; py < box.bottom; ++py) {
      for (int px = box.left; px < box.right; ++px) {
        const double rx = px + 0.5 - ox, ry = py + 0.5 - oy;
        const double u = rx * c - ry * s, v = rx * s + ry * c;  // along and down from the origin
        if (u >= 0 && u < width && v >= -r.ascent && v < r.descent) put(px, py, d->s.back);
      }
    }
  }
  double penX = ox * 16, penY = oy * 16;
  size_t units = 1;
  for (size_t unit = 0; unit < count; unit += units) {
    const ULONG code = CodeAt(text, count, unit, &units);
    PlatGlyph g;
    if (PlatFaceRenderGlyph(r.face, PlatFaceGlyphIndex(r.face, code), turned, true, &g)) {
      const int gx = static_cast<int>(std::lround(penX / 16)), gy = static_cast<int>(std::lround(penY / 16));
      const size_t stride = (static_cast<size_t>(g.cx) + 7) / 8;
      for (LONG by = 0; by < g.cy; ++by) {
        for (LONG bx = 0; bx < g.cx; ++bx) {
          if ((g.bits[static_cast<size_t>(by) * stride + static_cast<size_t>(bx) / 8] & (0x80 >> (bx % 8))) != 0) {
            put(gx + g.left + bx, gy + g.top + by, d->s.text);
          }
        }
      }
      if (dx != nullptr) {
        const INT step = units == 2 ? dx[unit] + dx[unit + 1] : dx[unit];
        penX += step * 16 * c;
        penY -= step * 16 * s;
      } else {
        penX += g.advanceX + lay.extras[unit] * 16 * c;
        penY += g.advanceY - lay.extras[unit] * 16 * s;
      }
    }
  }
  return TRUE;
}

// A DrawTextW line: its text without the prefix marks.
std::u16string WithoutPrefixes(std::u16string_view line, bool noPrefix) {
  if (noPrefix) return std::u16string(line);
  std::u16string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'&' && i + 1 < line.size()) ++i;  // "&&" is a plain "&"
    else if (line[i] == u'&') continue;
    out.push_back(line[i]);
  }
  return out;
}

// The lines of DrawTextW's text: at line breaks (not for DT_SINGLELINE),
// and for DT_WORDBREAK where the next word would pass the width.
std::vector<std::u16string> Lines(const Realized& r, std::u16string_view text, UINT format, LONG width) {
  std::vector<std::u16string> lines;
  std::vector<std::u16string_view> paragraphs;
  if ((format & DT_SINGLELINE) != 0) {
    paragraphs.push_back(text);
  } else {
    size_t at = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == u'\n') {
        std::u16string_view p = text.substr(at, i - at);
        if (!p.empty() && p.back() == u'\r') p.remove_suffix(1);
        paragraphs.push_back(p);
        at = i + 1;
      }
    }
  }
  const bool noPrefix = (format & DT_NOPREFIX) != 0;
  for (std::u16string_view p : paragraphs) {
    const std::u16string plain = WithoutPrefixes(p, noPrefix);
    if ((format & DT_WORDBREAK) == 0 || (format & DT_SINGLELINE) != 0) {
      lines.push_back(plain);
      continue;
    }
    std::u16string line;
    size_t i = 0;
    while (i < plain.size()) {
      size_t end = plain.find(u' ', i);
      if (end == std::u16string::npos) end = plain.size();
      const std::u16string word = plain.substr(i, end - i);
      const std::u16string tried = line.empty() ? word : line + u" " + word;
      if (!line.empty() && Pixels(Advance(r, tried.c_str(), tried.size())) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      i = end + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || size == nullptr || (text == nullptr && count > 0) || count < 0) return Fail(ERROR_INVALID_PARAMETER);
  Realized r;
  if (!Realize(d, &r)) return Fail(ERROR_FILE_NOT_FOUND);
  *size = SIZE{Lay(r, d->s, text, static_cast<size_t>(count), nullptr).width, r.ascent + r.descent};
  return TRUE;
}

extern "C" BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || metrics == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  Realized r;
  if (!Realize(d, &r)) return Fail(ERROR_FILE_NOT_FOUND);
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = r.ascent + r.descent;
  metrics->tmAscent = r.ascent;
  metrics->tmDescent = r.descent;
  metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - static_cast<LONG>(std::lround(r.em)));
  metrics->tmAveCharWidth = r.averageWidth;
  metrics->tmMaxCharWidth = r.maxWidth;
  metrics->tmWeight = r.weight;
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = u'?';
  metrics->tmBreakChar = u' ';
  metrics->tmItalic = r.italic ? 1 : 0;
  return TRUE;
}

extern "C" BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (text == nullptr || count < 0) return Fail(ERROR_INVALID_PARAMETER);
  return Draw(dc, x, y, text, static_cast<size_t>(count), 0, nullptr, nullptr);
}

extern "C" BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                   const INT* dx) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
    HBRUSH back = CreateSolidBrush(d->s.back);
    FillRect(dc, rect, back);
    DeleteObject(back);
  }
  if (text == nullptr || count == 0) return TRUE;
  RECT device{};
  if (rect != nullptr) {
    device = RECT{rect->left + d->s.origin.x, rect->top + d->s.origin.y, rect->right + d->s.origin.x,
                  rect->bottom + d->s.origin.y};
  }
  return Draw(dc, x, y, text, count, options, rect != nullptr ? &device : nullptr, dx);
}

extern "C" int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || rect == nullptr || text == nullptr) return 0;
  Realized r;
  if (!Realize(d, &r)) return 0;
  const size_t n = count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
  const std::vector<std::u16string> lines = Lines(r, std::u16string_view(text, n), format, rect->right - rect->left);
  const LONG lineHeight = r.ascent + r.descent;
  const LONG total = lineHeight * static_cast<LONG>(lines.size());
  if ((format & DT_CALCRECT) != 0) {
    LONG widest = 0;
    for (const auto& line : lines) widest = std::max(widest, Pixels(Advance(r, line.c_str(), line.size())));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  LONG y = rect->top;
  if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) y = rect->top + (rect->bottom - rect->top - total) / 2;
  else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0) y = rect->bottom - total;
  const RECT clip{rect->left + d->s.origin.x, rect->top + d->s.origin.y, rect->right + d->s.origin.x,
                  rect->bottom + d->s.origin.y};
  const UINT align = d->s.align;
  d->s.align = TA_TOP | TA_LEFT;
  for (const auto& line : lines) {
    const LONG width = Pixels(Advance(r, line.c_str(), line.size()));
    LONG x = rect->left;
    if ((format & DT_CENTER) != 0) x = rect->left + (rect->right - rect->left - width) / 2;
    else if ((format & DT_RIGHT) != 0) x = rect->right - width;
    Draw(dc, x, y, line.c_str(), line.size(), (format & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED, &clip, nullptr);
    y += lineHeight;
  }
  d->s.align = align;
  return total;
}
