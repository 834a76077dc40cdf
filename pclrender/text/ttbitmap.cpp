// Bitmap soft fonts of rendered TrueType glyphs: not written yet; each step
// answers that it cannot, so that the text is drawn another way.
#include "pclrender/text/ttxl.h"

BOOL SelectBitmapSoftFont(PDEV*, PCLOUT*, FONTOBJ*, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL DownloadBitmapGlyph(PDEV*, PCLOUT*, FONTOBJ*, HGLYPH, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
