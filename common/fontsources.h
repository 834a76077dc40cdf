// The sources of a device-font list as both PCL DLLs read them, each into
// the shared builder of fontmetrics.h under one attempt counter: the model's
// resident fonts (resource types 265 and 258 of the DLL's own module), the
// metric files named in printer data "AdditionalFonts", the soft fonts and
// cartridges of the per-printer list files (fontlistfile.h) and the
// double-byte metrics file VJKEW2F0.DFM in the driver directory. Each DLL
// reaches its own resources and opens its own list files; everything read
// from them goes through these functions, so both lists come out alike.
//
// VJKEW2F0.DFM: a 32-bit count N, then N 32-bit offsets from the file's
// start, each of an aligned-layout metric record whose 16-bit size stands at
// its byte 2; every count, offset and size is checked against the file's
// length, and the first record that breaks them ends the source.
#pragma once

#include <vector>

#include "common/fontmetrics.h"
#include "common/reclist.h"
#include "pcldevmode.h"
#include "win/windows.h"

// Result codes of a list build.
constexpr int kFontBuildOk = 0;
constexpr int kFontBuildNoResource = -2;
constexpr int kFontBuildDamaged = -3;
constexpr int kFontBuildNoMemory = -4;

// The resource types of the resident fonts.
constexpr UINT kResTypeFontMetrics = 258;
constexpr UINT kResTypeResidentFonts = 265;

// The double-byte metrics file's name in the driver directory.
inline constexpr char kDoubleByteFontFile[] = "VJKEW2F0.DFM";

// A resource of `module` by type and numeric id: its bytes and *size, or
// NULL when there is none. Each DLL passes its own way to its resources.
typedef const BYTE* (*FontResourceLookup)(HANDLE module, UINT type, UINT id, DWORD* size);

// One list being built.
struct DevFontSources {
  DevFontListBuilder list;
  int resolution = 0;         // the PCLDEVMODE's (GetDevmodeResolution of 0)
  bool scalableOnly = false;  // pages per sheet above 1: bitmap fonts left out
  int attempts = 0;
  // The shared counter: an attempt is made while its value before the
  // increment is at most kDevFontMaxAttempts, so a source's last (empty)
  // attempt counts as well.
  bool Attempt() { return attempts++ <= kDevFontMaxAttempts; }
  // Rescales the font to `resolution` and adds it; a font the list cannot
  // store (area limits, the record limit) is dropped.
  void Insert(DevFontWork& font);
};

// The metric resource of resident font `index` (type 258, id index + 1)
// parsed into `out` (location type 2, resident id index + 1). kDamaged also
// when the resource is missing (then *missing is set).
FontParse ParseResidentFont(FontResourceLookup lookup, HANDLE module, int index, bool scalableOnly,
                            DevFontWork* out, bool* missing);

// The resident fonts of list `residentList` (type 265, id + 1): signed
// 16-bit indices ended by a negative one; a font the scalable-only filter
// drops is passed over within the same attempt. No list resource means no
// resident fonts. kFontBuildOk, kFontBuildNoResource (a metric resource is
// missing) or kFontBuildDamaged (one cannot be read or stored).
int AddResidentFonts(DevFontSources* build, FontResourceLookup lookup, HANDLE module, WORD residentList);

// Reads the metric file at `path` whole (at most 1 MB, shared reading) and
// parses it with location type `locationType`, bitmap fonts refused when the
// devmode's pages per sheet is not 1; TRUE when it yields a font, its four
// path strings absent.
BOOL LoadSoftFontMetrics(const PCLDEVMODE* devmode, LPCSTR path, WORD locationType, DevFontWork* out);

// The files of printer data "AdditionalFonts" (narrow paths separated by
// ';'), each read with LoadSoftFontMetrics as location type 2; the first
// empty name or unreadable file ends the source.
void AddAdditionalFonts(DevFontSources* build, const PCLDEVMODE* devmode, HANDLE printer);

// The soft fonts of an open soft-font list, from its first record: each
// attempt walks on to the next record with items 1, 2 and 5 whose metrics
// parse (packed or aligned by their version word, location type item 4 or
// 1); the metrics path (item 2) and the download path (item 3, when not
// empty) are stored as directory and file name. NULL or an empty list: no
// soft fonts (the one empty attempt still counts).
void AddSoftFonts(DevFontSources* build, HRECLIST soft);

// The fonts of an open cartridge list: while the counter is at most 450,
// every font of the next cartridge (items 1, 2 and 4, a file with the magic
// 0xCAC) that yields fonts, each font counted. NULL: no cartridges.
void AddCartridgeFonts(DevFontSources* build, HRECLIST cartridges);

// Whether the double-byte fonts belong in the list: the model's fonts carry
// MODEL_FONT_DBCS (devmode byte 392) and printer data "DBCSpfm" exists with
// a nonzero size (its content is not used).
bool DoubleByteFontsWanted(const PCLDEVMODE* devmode, HANDLE printer);

// The fonts of a double-byte metrics file of `size` bytes, in file order,
// location type 2, appended behind the sorted fonts.
void AddDoubleByteFonts(DevFontSources* build, const BYTE* data, size_t size);

// VJKEW2F0.DFM of the printer's driver directory read whole (shared
// reading, at most 16 MB) and added; nothing when it cannot be read.
void AddDoubleByteFontFile(DevFontSources* build, HANDLE printer);
