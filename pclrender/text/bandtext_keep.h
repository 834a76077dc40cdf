// What the band-text files share: the parts of a TEXTRECORD behind its head,
// the kept glyph of a handle, and the font facts and device-font fields that
// come from the device-font text writer.
#pragma once

#include "pclrender/device/outbuf.h"
#include "pclrender/text/bandtext.h"

inline RECTL* RecordExtras(TEXTRECORD* r) { return reinterpret_cast<RECTL*>(reinterpret_cast<BYTE*>(r) + r->dpExtra); }
inline const RECTL* RecordExtras(const TEXTRECORD* r) {
  return reinterpret_cast<const RECTL*>(reinterpret_cast<const BYTE*>(r) + r->dpExtra);
}
inline TEXTGLYPH* RecordGlyphs(TEXTRECORD* r) {
  return reinterpret_cast<TEXTGLYPH*>(reinterpret_cast<BYTE*>(r) + r->dpGlyphs);
}
inline const TEXTGLYPH* RecordGlyphs(const TEXTRECORD* r) {
  return reinterpret_cast<const TEXTGLYPH*>(reinterpret_cast<const BYTE*>(r) + r->dpGlyphs);
}
inline WORD* RecordCodes(TEXTRECORD* r) { return reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(r) + r->dpCodes); }
inline const WORD* RecordCodes(const TEXTRECORD* r) {
  return reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(r) + r->dpCodes);
}

// The kept bitmap of glyph handle `hg` of the font, or NULL.
const KEPTGLYPH* FindKeptGlyph(const BANDTEXTFONT* font, ULONG hg);
// Unlinks `record` from the PDEV's record list and frees it.
void FreeTextRecord(PDEV* pdev, TEXTRECORD* record);

// The font's size value (its height) and whether it is a double-byte font.
DWORD BandFontSizeValue(PDEV* pdev, FONTOBJ* pfo, const TEXTRUN* run);
BOOL BandFontIsDbcs(FONTOBJ* pfo);
// The device-font fields of a new record (flag, record number, simulations,
// size value, codes) from the run state; nothing without a device font.
void FillDeviceFontFields(PDEV* pdev, TEXTRECORD* record, FONTOBJ* pfo, STROBJ* pstro, const TEXTRUN* run);
// Prints a record of a substituted device font after the band; FALSE when it
// cannot be printed so.
BOOL PlayDeviceFontRecord(PDEV* pdev, PCLOUT* out, const BANDTEXTFONT* font, const TEXTRECORD* record);

// The raster operation of replayed text: 168 while a page overlay is pending, else 252.
ULONG BandTextRop(const PDEV* pdev);
// A page overlay or watermark is pending (text then goes through ROP 168).
BOOL BandPageOverlayPending(const PDEV* pdev);
// Selects the solid colour `rgb` (0x00BBGGRR) for text, or with `fill` for
// rectangle fills.
void SelectKeptColor(PDEV* pdev, PCLOUT* out, ULONG rgb, BOOL fill);
// The record's opaque rectangle in its colour, when all four of its
// coordinates are set and it is not empty; its extra rectangles in the
// colour selected.
void FillOpaqueRect(PDEV* pdev, PCLOUT* out, const TEXTRECORD* record);
void FillExtraRects(PDEV* pdev, PCLOUT* out, const TEXTRECORD* record);
// Fills `rect` (page rows) with the selected colour: cursor to its top left,
// ESC*c#A, ESC*c#B, ESC*c5P; nothing for an empty rectangle.
void FillKeptRect(PDEV* pdev, PCLOUT* out, const RECTL& rect);
