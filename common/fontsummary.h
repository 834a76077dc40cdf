// The font helpers both PCL DLLs compile in, so that the PCL UI DLL and the
// renderer read device-font data alike: driver-information items, the
// symbol-set value of a selection string, 16-bit metric rescaling, the key
// comparison of the font summary file, and the file's reader and writer over
// bytes in memory (the format is in include/devfont.h). Every count, offset
// and size of stored bytes is checked against their length before it is read.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "devfont.h"

// The data of the first item of `type` (1, 2 or 3) in a driver-information
// list {16-bit total size, 16-bit version, items {16-bit type, 16-bit data
// size, data}} of `size` bytes at `info`; items of other types are skipped by
// their size. NULL when there is none, for another type, or when the list or
// an item before it runs past the list's total size or past `size`; else
// *dataSize holds the item's data size.
const BYTE* FindFontInfoItem(const BYTE* info, size_t size, WORD type, WORD* dataSize);

// The PCL symbol-set value of the first ESC ( <number> <upper-case letter> in
// a selection string: number x 32 + letter - 64 (ESC ( 8U gives 277); 0 when
// there is none. Numbers above 2047 are no symbol set.
WORD GetSymbolSetValue(std::string_view select);

// MulDiv(value, numerator, denominator) truncated to 16 bits; the value
// unchanged for a denominator of 0 (a record that names no resolution).
SHORT MulDivShort(SHORT value, int numerator, int denominator);

// Whether two 1256-byte PCLDEVMODE images share one device-font list: the same
// device name (without regard to case), DEVMODE layout and driver versions,
// sizes, both with DM_PRINTQUALITY and the same print quality, the same
// private marker, pages per sheet 1 in both or above 1 in both, the same model
// name (without regard to case), resident-font list, resolution table and
// font capability word.
bool SameFontKey(const BYTE* a, const BYTE* b);

// Whether the bytes begin with a valid summary head: the version text, key
// size 1256, and a first-entry offset within the bytes.
bool FontSummaryHeadValid(std::span<const BYTE> file);

// The entry whose key shares a list with `key` (SameFontKey): true with the
// entry's offset and its list's offset and length, all inside `file`. False
// for a file without a valid head, with no such entry, or whose entries run
// past its end before one matches.
struct FontSummaryHit {
  size_t entry = 0;
  size_t list = 0;
  size_t listSize = 0;
};
bool FontSummaryFind(std::span<const BYTE> file, const BYTE* key, FontSummaryHit* hit);

// The file after storing `list` for `key`: a file without a valid head is made
// anew with `texts` (at most nine, each cut to 64 bytes) behind the head;
// otherwise its head and texts are kept. The new entry comes first, followed
// by the old entries whose end stays within kFontSummaryBudget minus the new
// list's size (none when the list alone is larger), other than one for the
// same key; the count is renewed.
std::vector<BYTE> FontSummaryStore(std::span<const BYTE> file, const BYTE* key, std::span<const BYTE> list,
                                        std::span<const std::string_view> texts);

// The file with the entry at `entry` (one FontSummaryFind found) moved to
// the front, the others in their order.
std::vector<BYTE> FontSummaryMoveToFront(std::span<const BYTE> file, size_t entry);
