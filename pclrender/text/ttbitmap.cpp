// Bitmap soft fonts of rendered TrueType glyphs: not written yet; each step
// answers that it cannot, so that the text is drawn another way.
#include "pclrender/text/ttxl.h"

BOOL SelectBitmapSoftFont(PDEV*, FONTOBJ*, int, IFIMETRICS*, XFORMOBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

int DownloadBitmapGlyph(PDEV*, FONTOBJ*, HGLYPH, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}
