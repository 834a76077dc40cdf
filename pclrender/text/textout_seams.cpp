// The text services before their bodies exist: each fails clearly (an empty
// string, a size of 0, nothing written, a run left whole).
#include <cstring>

#include "pclrender/text/textout.h"

LONG DeviceFontSizeValue(PDEV*, FONTOBJ*, int) { return 0; }

int GetFontSelectString(PDEV*, LPSTR buffer, DWORD length, int, ULONG, LONG) {
  if (buffer != nullptr && length > 0) buffer[0] = '\0';
  return 0;
}

void SelectTextColor(PDEV*, PCLOUT*, ULONG, const RECTL*) {}

void WriteCodesThroughSymbolSets(PDEV*, PCLOUT*, ULONG, const WCHAR*, ULONG) {}

void ClipGlyphRun(PDEV*, CLIPOBJ*, const GLYPHPOS*, ULONG, FONTOBJ*, RECTL*, RECTL*, TEXTRUN*) {}

BOOL IsDbcsFont(FONTOBJ*) { return FALSE; }
