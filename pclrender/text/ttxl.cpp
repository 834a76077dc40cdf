// PCL XL TrueType fonts: not written yet; each step answers that it cannot,
// so that the text takes the way it takes for a font that cannot be sent.
#include "pclrender/text/ttxl.h"

BOOL DownloadSubFontGlyph(PDEV*, PCLOUT*, FONTOBJ*, int, BOOL, BOOL, HGLYPH, WCHAR, BOOL, STROBJ*, WORD*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL DownloadXlDbcsGlyph(PDEV*, PCLOUT*, FONTOBJ*, int, HGLYPH, WCHAR, BOOL, STROBJ*, WORD*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL SelectXlTrueTypeFont(PDEV*, PCLOUT*, FONTOBJ*, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL DownloadXlTrueTypeGlyph(PDEV*, PCLOUT*, FONTOBJ*, WORD, int, WCHAR, STROBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

ULONG XlGlyphRunCodes(PDEV*, BYTE*, const WORD*, ULONG, FONTOBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}
