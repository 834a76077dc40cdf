// The list converters of the settings table for a printer's text stamps,
// overlays (printer macros) and font files, and for a document's two
// selected text stamps and two selected overlays. Signatures and results
// are those of the table's converters (dvcfg.h); the lists are reached
// through the context's printer name and handle.
#pragma once

#include "pclui/model/dcd/dvcfg.h"

// Item 288: every "Watermark" record as an element {1 name, 2 text, 3 face,
// 4 size, 6 character set, 7 angle, 8 colour, 9 to 13 the layout values,
// 14 strike-out, 15 underline, 17 italic, 18 weight, 19 pitch, 20 family,
// 5 style}. The reader stores each element with a name and a text through
// UpdateWatermark, under the id of the stamp of the same name (a new one
// when none).
short WriteTextStamps(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadTextStamps(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
// Item 0x20001: every macro up to the first one without a name as an
// element {1 name, 3 id, 4 kind (kinds 4, 5, 6 as 2, 3, 4), 5 value code}.
// The reader adds each element with a name and an id through MacroRequest.
short WriteOverlayList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadOverlayList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
// Item 0x20201: the soft fonts, then the cartridges, as elements {1 soft-font
// path or 2 cartridge path, 3 description, 4 value code}. The reader adds
// each element with a path through FontFileRequest, which reads the file
// into the list: a path outside the driver's font folders (FontFilePathAllowed)
// is refused with ERROR_ACCESS_DENIED as the last error, and the other
// elements are still added.
short WriteFontFiles(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadFontFiles(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
// TRUE when `path`, with "." and ".." resolved, names a file inside the
// folder of the printer's driver file or the Windows font folder, and, when
// the file exists, its final path (links followed) does too.
BOOL FontFilePathAllowed(HANDLE printer, LPCSTR path);

// The selections (argument: a WORD, 1 for the first selection, 2 for the
// second): each writes one element {1 name, option, {pages code}} for the
// selection, nothing for an empty name; the first entry's reader takes
// every element and fills the selection its pages code names (17 both).
// Overlays: `overlayName1`/`overlayName2`, option byte 467 (child 4), pages
// byte 466 (child 3). Text stamps: the stamp ids of watermarkOptions[2] and
// [3] by name, option watermarkOptions[1] (child 3), pages
// watermarkOptions[0] (child 2).
short WriteOverlaySelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which);
short ReadOverlaySelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* which);
short WriteTextStampSelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which);
short ReadTextStampSelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* which);

// The option and pages codes of the selections.
inline constexpr LONG kDvSelectionOptionOn = 26;
inline constexpr LONG kDvSelectionOptionOff = 27;
inline constexpr LONG kDvPagesBoth = 17;
inline constexpr LONG kDvPagesFirstOff = 18;
inline constexpr LONG kDvPagesSecondOff = 19;
inline constexpr LONG kDvPagesFirstOn = 20;
inline constexpr LONG kDvPagesSecondOn = 21;
