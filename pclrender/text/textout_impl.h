// The pieces of PclTextOut that its files share: the font of a call (its
// metrics, transform and device record), the route writers (PCL 5 text, PCL XL
// text, HP-GL/2 and PCL XL outlines), the substitution of device fonts for
// TrueType faces; the TrueType download steps are in ttdownload.h.
#pragma once

#include <vector>

#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/textout.h"
#include "pclrender/text/ttdownload.h"

// TrueType options of the PDEV (wTTOption, the job's dmTTOption).
inline constexpr WORD kTrueTypeAsGraphics = 1;
inline constexpr WORD kTrueTypeOutlines = 4;

// Whether a glyph position can be sent as a 16-bit cursor position; glyphs
// placed outside that range are not printed rather than printed elsewhere.
inline bool FitsCursor(LONG x, LONG y) { return x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767; }

// The grey of an RGB colour (red in the low byte).
inline LONG TextGrey(ULONG rgb) {
  return static_cast<LONG>((5 * (rgb & 0xFF) + 9 * ((rgb >> 8) & 0xFF) + 2 * ((rgb >> 16) & 0xFF)) >> 4);
}

// The font transform of a FONTOBJ (M11, M12, M21, M22); false without one.
bool GetTextXform(FONTOBJ* pfo, FLOATL m[4]);
// The length of the vector (x, y) of font units through the transform, in pixels.
double XformLength(const FLOATL m[4], double x, double y);
// The device-font record (1-based) of a device FONTOBJ, 0 when its face is out of range.
ULONG DeviceRecordOfFont(PDEV* pdev, FONTOBJ* pfo);
// The page placement of PCL 5 cursor moves and size values.
PCLNUP TextNup(const PDEV* pdev);
// Rescales a height (pitch FALSE) or pitch size value into the n-up cell.
LONG ScaleSizeForCell(const PCLNUP& nup, LONG value, BOOL pitch);

// Makes the run's font current in the printer (PCL 5 and HP-GL/2 jobs).
// FALSE when a TrueType font cannot be made current.
BOOL SelectTextFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, STROBJ* pstro, TEXTRUN* run);

// The 1-based record to print a TrueType string with, or 0.
ULONG FindSubstituteDeviceFont(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro);
// The device name paired with `family` in the PDEV's "FontSubstitutes", or NULL.
const char* LookupFontSubstitute(const PDEV* pdev, const char* family);
// The first record whose face is `name` with the weight and slant asked, or 0.
ULONG FindDeviceFontByName(PDEV* pdev, const char* name, BOOL bold, BOOL italic);
ULONG FindDeviceFontByPanose(PDEV* pdev, const IFIMETRICS* ifi, BOOL bold, BOOL italic);
// Whether the record can print every character of `text` (`count`).
BOOL CanDeviceFontShowText(PDEV* pdev, ULONG record, const WCHAR* text, ULONG count);
// The double-byte range tests: TRUE when every character passes (Big5, GB,
// Shift-JIS, Johab), HasHanjaText TRUE when some character is Hanja.
BOOL TestBig5Text(const WCHAR* text, ULONG count);
BOOL TestGbText(const WCHAR* text, ULONG count);
BOOL TestShiftJisText(const WCHAR* text, ULONG count);
BOOL IsJohabTextPrintable(const WCHAR* text, ULONG count);
BOOL HasHanjaText(const WCHAR* text, ULONG count);
// The code page of a double-byte character set (932, 949, 936, 950, 1361), 0 for others.
UINT DbcsCodePage(unsigned charSet);
// One character in code page `codePage`: its one or two bytes into `bytes`
// and their count, 0 when the code page has no mapping for it.
int CharToCodePage(UINT codePage, WCHAR ch, BYTE bytes[2]);
// Whether the symbol-set table entry `entry` serves the font's code pages.
bool SymbolSetEligible(const DEVFONTVIEW& font, int entry);
// The byte of `ch` in the code page of table entry `entry`, -1 when it has none.
int SymbolSetByte(PDEV* pdev, int entry, WCHAR ch);
// The table entry of code-page resource id `id`, -1 for none.
int SymbolSetEntryOfId(WORD id);

// One batch of a run in PCL 5 (PCL XL goes to WriteXlText): 1 written, 0 the
// batch cannot be written as text, -1 no font metrics.
int WritePclText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                 TEXTRUN* run, ULONG first, ULONG last);
// WritePclText for text in a downloaded TrueType font: the batch's glyphs
// downloaded first (0 when one cannot be, before any text is sent), then
// placed and sent as codes of the font's glyph ranges or double-byte codes.
int WritePclSoftFontText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                         TEXTRUN* run, ULONG first, ULONG last);
// The print direction of a font transform (ESC&a#P): 90, 270, 180 or 0.
int PclPrintDirection(const FLOATL m[4]);
int WriteXlText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                TEXTRUN* run, ULONG first, ULONG last);
// WriteXlText for text in a downloaded TrueType font (PCL XL TrueType or
// bitmap font): the batch's glyphs downloaded first (0 when one cannot be,
// before any text is sent), then each sub-font's glyphs set in it by name.
int WriteXlSoftFontText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                        TEXTRUN* run, ULONG first, ULONG last);
// One glyph the printer gets: its position and code.
struct XlGlyph {
  LONG x;
  LONG y;
  WORD code;
};
// The glyphs of one SetFont: its symbol set and glyphs.
struct XlRun {
  WORD symbolSet = 0;
  std::vector<XlGlyph> glyphs;
};
// SetCursor to the run's first glyph, SetFont (symbol set, CharSize
// `unitsPerEm`, the name), the spacing to each next glyph (to `next` after
// the last, when given) and Text with the codes: bytes, or for a double-byte
// font 16-bit codes (byte-swapped double-byte codes unless `glyphIndices`).
void PutXlRun(PCLOUT* out, const XlRun& r, const BYTE* name, size_t nameSize, WORD unitsPerEm, bool dbcs,
              const XlGlyph* next, bool glyphIndices);
// CharBoldValue for the font's simulated bold, when it changes.
void SetXlBold(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, bool dbcs);
// The PCL XL character scale, angle and shear of the transform `m`.
void SetXlCharTransform(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, const FLOATL m[4]);
// The angle (0 to 359 degrees) PCL XL gives the transform's baseline.
LONG XlCharAngle(const FLOATL m[4]);
// The device characters of the run: a batch's glyphs as Unicode characters.
bool RunCharacters(const TEXTRUN* run, STROBJ* pstro, const GLYPHPOS* pos, ULONG count, ULONG first, ULONG last,
                   std::vector<WCHAR>* chars);

// The glyphs as outlines: HP-GL/2 (PDL 1) and PCL XL (PDL 2) paths. TRUE
// when every glyph was drawn.
// The opaque rectangle and the extra rectangles are painted through PclBitBlt on `pso`.
BOOL WriteHpglTextOutlines(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix);
BOOL WriteXlTextOutlines(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix);
// TRUE for a double-byte TrueType font that must go as outlines.
BOOL NeedsTrueTypeOutlineText(PDEV* pdev, FONTOBJ* pfo);
// TRUE when the system is Windows XP or later (version 5.1 and up).
BOOL IsWindowsXpOrLater();
// How far the printer moves its cursor when it prints `code` in the device
// font: the record's width of the code in font units of its em, through the
// font transform `m`, in whole pixels.
LONG DeviceGlyphAdvance(const DEVFONTVIEW& font, const IFIMETRICS* ifi, const FLOATL m[4], WCHAR code);
// Byte-swaps the 16-bit codes of 256 and more.
void SwapDoubleByteCodes(WORD* codes, ULONG count);

