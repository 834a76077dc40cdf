// Band text until its bodies exist: nothing is kept (the caller draws every
// string itself), nothing is replayed or drawn, and each step fails clearly.
#include "pclrender/text/bandtext.h"

namespace {

BOOL NotYet() {
  EngSetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

}  // namespace

BOOL RecordBandText(PDEV*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, const TEXTRUN*) {
  return NotYet();
}
BOOL KeepGlyphBitmap(PDEV*, BANDTEXTFONT*, FONTOBJ*, STROBJ*, HGLYPH) { return NotYet(); }
BOOL MakeTextRecord(PDEV*, BANDTEXTFONT*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                    const TEXTRUN*) {
  return NotYet();
}
BANDTEXTFONT* FindBandTextFont(PDEV*, ULONG) { return nullptr; }
int FindBitmapFontSlot(PDEV*, const BANDTEXTFONT*) { return -1; }
BOOL SelectBitmapFont(PDEV*, BANDTEXTFONT*) { return NotYet(); }
BOOL DownloadBitmapFontHeader(PDEV*, BANDTEXTFONT*, int) { return NotYet(); }
BOOL DownloadBitmapGlyphs(PDEV*, BANDTEXTFONT*, const TEXTRECORD*) { return NotYet(); }
BOOL PrintBitmapFontText(PDEV*, BANDTEXTFONT*, const TEXTRECORD*) { return NotYet(); }
BOOL RasterizeTextRecord(PDEV*, TEXTRECORD*, LONG) { return NotYet(); }
BOOL SelectDeviceFont(PDEV*, const TEXTRECORD*, const BANDTEXTFONT*) { return NotYet(); }
BOOL PlayBandTextRecords(PDEV*) { return NotYet(); }
void FlushOverlappedText(PDEV*, const RECTL*, const RECTL*) {}
