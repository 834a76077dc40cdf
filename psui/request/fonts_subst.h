// The font requests' storage: the TrueType substitution table of the
// printer as the engine edits it one face at a time, its nodes, and the font
// download with the output settings put aside.
#pragma once

#include "psui/core/prtdata.h"
#include "psui/core/uidata.h"
#include "psui/request/routines2_nodes.h"

// The pairs of stored multi-string bytes (face, font, ..., an empty face;
// a font may be empty), each prepended, so the list runs backwards; reading
// stops at the end of the bytes or a string that does not end within them.
// Null for none. FreeSubTable frees it.
TTSUBSTNODE* ParseSubTablePairs(const BYTE* bytes, DWORD size);
// The stored substitution pairs (only when "TTFontSubTableVer" is 2), each
// prepended, so the list runs backwards; null otherwise. FreeSubTable frees it.
TTSUBSTNODE* getSubTableFromReg(UIDATA* context);
// The device font of the face in the printer's current table into `buffer`
// (64 units), "Download" when it substitutes nothing; 1 when the face has an
// entry.
BOOL getSubFont(UIDATA* context, LPCWSTR face, LPWSTR buffer);
// Replaces the face's stored entry by (face, font), "Download" standing for
// no font; an entry equal to the face's default is not stored. The list is
// written only with the sheet's permission. 1.
BOOL setSubFont(UIDATA* context, LPCWSTR face, LPCWSTR font);
// With the permission, stores an empty list so the defaults apply: 1; else 0.
BOOL SetDefaultSubTable(UIDATA* context);
// Nodes for a TrueType face under "\PSDevmode\FontSubstitution\Options" and
// for a device font family under "\PSDevmode\DevFontSubs", each once.
void AddTTSubFont(LPCWSTR face, UINODE* root);
void AddDevSubFont(LPCWSTR name, UINODE* root);
// The printer's TrueType faces and device font families as nodes; the
// window layer has no font enumeration of a printer and the font cards'
// family list is not written yet, so both add nothing and answer 1 with
// ERROR_CALL_NOT_IMPLEMENTED.
DWORD EnumTTSubFonts(UIDATA* context, UINODE* root);
DWORD EnumDevFontFamilies(UIDATA* context, UINODE* root);
// Shows the font download dialog over `window` with the output kind, hold
// kind, keep-duplicates flag and account tracking off, and puts them back
// afterwards. 1.
BOOL downloadFonts(UIDATA* context, HWND window);
// The modal font download dialog; not written yet: 0 with
// ERROR_CALL_NOT_IMPLEMENTED.
INT_PTR RunDownloadFontsDialog(UIDATA* context, HWND window);
