// TrueType soft-font download shared by the PCL 5 outline fonts, the PCL XL
// fonts and the bitmap soft fonts made from TrueType glyphs: the slots of a
// font, its table buffer, the global TrueType data of a font header, the
// printer-memory budget and the PCL 5 outline steps; the PCL XL and bitmap
// entry points are in ttxl.h.
#pragma once

#include <vector>

#include "pclrender/text/bandtext_slots.h"
#include "pclrender/text/textout.h"
#include "pclrender/text/ttfile.h"
#include "pclrender/text/ttxl.h"

// The reserve kept free beyond every download, in bytes.
inline constexpr DWORD kFontMemoryReserve = 50000;
// Glyphs a sub-font carries (codes 32 to 255).
inline constexpr DWORD kSubFontGlyphs = 224;

// ---- The font's table buffer (GlobalAlloc, held in DLFONTSLOT.tables). ----
// A 224-byte index (0, 0, 224, the directory size, then 13 records {tag,
// checksum, offset from the buffer start, length} in host order for "cvt ",
// "fpgm", "head", "hhea", "hmtx", "maxp", "prep", "OS/2", "PCLT", "post",
// "cmap", "loca", "glyf") followed by the font data: the whole file of a
// single-byte font, else a compact copy of the face's directory and tables
// without "glyf".
inline constexpr DWORD kFontTableIndexSize = 224;
// The slot's table buffer, built on first use (chained slots share their
// first slot's); NULL when the file is missing or malformed or memory runs out.
PVOID LoadTrueTypeTables(PDEV* pdev, int slot, FONTOBJ* pfo);
// Opens the face held in a table buffer (the outlines of a compact copy are
// not in it: glyf has length 0). False for a malformed buffer.
[[nodiscard]] bool OpenTableFace(PVOID tables, TTFACE* face);
// Opens the face of the FONTOBJ in its font file itself (a collection's face
// found by family name); false when there is no file or no such face.
[[nodiscard]] bool OpenFontFileFace(FONTOBJ* pfo, TTFACE* face);
// Frees a slot's table buffer unless another slot of its ring uses it.
void ReleaseSlotTables(PDEV* pdev, int slot);

// The glyph index of a character code through the table buffer's "cmap"
// (the string's glyph indices stand as they are when STROBJ says so).
[[nodiscard]] bool CmapLookup(PVOID tables, DWORD code, STROBJ* pstro, WORD* glyph);

// The global TrueType data of a font header: the offset table and directory
// of "cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep" (those
// present; "gdir" always, empty), then the tables, each padded to 4 bytes.
// `withMetrics` false leaves out "hhea" and "hmtx". Returns the number of
// directory entries; 0 when the face lacks "head" or "maxp", or the data would
// not fit a 16-bit size field when `limit16` is set.
DWORD BuildGlobalTrueTypeData(const TTFACE& face, bool withMetrics, bool limit16, std::vector<BYTE>* data);

// ---- Slots of TrueType fonts. ----
// The first slot in table order that holds the font for an outline (o TRUE)
// or bitmap download, -1 for none.
int FindDownloadSlot(PDEV* pdev, FONTOBJ* pfo, BOOL outline);
// A new slot for the font (Uniq, TTUniq, simulation bits, bitmap bit, double-
// byte flag), -1 when memory runs out.
int NewTrueTypeSlot(PDEV* pdev, FONTOBJ* pfo, BOOL outline, BOOL doubleByte);
// A further slot of the same font inserted into the ring after `index`: new
// id, the same tables, Uniq, TTUniq and Kind, header bit clear, off the
// eviction list; -1 when memory runs out.
int AddChainedSlot(PDEV* pdev, int index);
// Marks a key (glyph index or code) in a 65,536-bit map (GlyphBits,
// ComponentBits) and tests it.
void SetKeyBit(BYTE* bits, WORD key);
bool HasKeyBit(const BYTE* bits, WORD key);

// ---- The download decision. ----
// TRUE when the font's outlines can be downloaded in this job's language,
// FALSE when it goes as bitmaps.
BOOL CanDownloadAsOutline(PDEV* pdev, FONTOBJ* pfo);

// ---- The printer font memory budget. ----
// Makes room for `bytes` (plus the reserve): TRUE when the memory left covers
// it, or after FreePrinterFontMemory deleted enough fonts that the current
// page does not use (only with a device-font list; slot `keep` is held out of
// the deletions). *deleted tells whether fonts were deleted (PCL 5 callers
// then select their font again).
[[nodiscard]] BOOL ReserveFontMemory(PDEV* pdev, PCLOUT* out, int keep, DWORD bytes, BOOL* deleted);
// Charges a download to the slot and, with memory tracking on, to the memory
// left (which stops at 0 rather than wrap).
void ChargeFontMemory(PDEV* pdev, DLFONTSLOT* slot, DWORD bytes);
// Deletes the least recently selected fonts that are in the printer, not used
// on the current page and not marked in use, until the memory left reaches
// `bytes`; each deletion credits the slot's charge. TRUE when it does.
BOOL FreePrinterFontMemory(PDEV* pdev, PCLOUT* out, PVOID fontList, DWORD bytes);

// ---- PCL 5 outline fonts. ----
// Makes the font current as a PCL 5 TrueType soft font (header downloaded
// when the printer lacks it, then its size and id selected). FALSE when it
// cannot be.
BOOL SelectPclTrueTypeFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo);
// Before a single-byte glyph code is sent: the symbol set of its 224-glyph
// range (outline) or the sub-font's slot (bitmap) made current.
void SelectGlyphRange(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, WORD glyph);

// Whole-font steps of PCL 5 outline fonts, after the slot is found: a
// single-byte glyph under glyph + 256, a double-byte glyph under its
// double-byte code (first byte low); *outCode gets the code the text sends.
// FALSE when the glyph cannot be found.
BOOL DownloadPcl5Glyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot, HGLYPH hg, WCHAR code, BOOL map,
                       STROBJ* pstro, WORD* outCode);
BOOL DownloadPcl5DbcsGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot, HGLYPH hg, WCHAR code, BOOL map,
                           STROBJ* pstro, WORD* outCode);

// ---- The routes of device text. ----
// Makes the run's TrueType font current (PCL 5 outline font, PCL XL font, or
// nothing yet for bitmap fonts, whose sub-fonts are selected glyph by glyph).
BOOL MakeTrueTypeFontCurrent(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo);
// Makes sure one glyph of the run is in the printer; *outCode gets the code
// the text sends for it. FALSE when it cannot (the batch goes another way).
BOOL DownloadTrueTypeGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro,
                           WORD* outCode);
// Whether the font file holds every table a download needs.
BOOL HasDownloadTables(PDEV* pdev, FONTOBJ* pfo);
// Replaces a double-byte string's glyph indices (pwszOrg) by character codes.
BOOL GlyphIndicesToCodes(FONTOBJ* pfo, STROBJ* pstro);
