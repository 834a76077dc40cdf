// PCL XL TrueType fonts: not written yet; each step answers that it cannot,
// so that the text takes the way it takes for a font that cannot be sent.
#include "pclrender/text/ttxl.h"

int DownloadSubFontGlyph(PDEV*, FONTOBJ*, HGLYPH, ULONG, WORD*, BOOL, STROBJ*, int, BOOL) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

int DownloadXlDbcsGlyph(PDEV*, FONTOBJ*, HGLYPH, ULONG, WORD*, BOOL, STROBJ*, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

BOOL SelectXlTrueTypeFont(PDEV*, FONTOBJ*, int, IFIMETRICS*, XFORMOBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

int DownloadXlTrueTypeGlyph(PDEV*, FONTOBJ*, ULONG, int, ULONG, STROBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

ULONG XlGlyphRunCodes(PDEV*, BYTE*, const HGLYPH*, ULONG, FONTOBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}
