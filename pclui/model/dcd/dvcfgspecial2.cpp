// Special item converters of the colour and font settings: the character-set
// switches, the double-byte font option (under a chunk named for the ANSI
// code page), the colour-plane adjustments, the screening choice and single
// signed bytes; the measurement leaves of user papers.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/dcd/dvcfgpairs.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

// The GDI character sets that item 448 carries, by child id 1 to 6.
constexpr WORD kCharSetChildren[] = {0, 238, 204, 161, 162, 186};
// Must equal the length of kCharSetChildren, since it bounds both the search below and the child
// ids accepted on reading.
constexpr int kCharSetChildCount = 6;

// Child ids start at 1, so 0 can mean that the item has no child for this character set. Set 204
// at index 2, for example, gives child 3.
int CharSetChild(WORD charSet) {
  for (int i = 0; i < kCharSetChildCount; ++i)
    if (kCharSetChildren[i] == charSet) return i + 1;
  return 0;
}

// Numbers are written at a fixed width of four bytes; a negative result means that the stream
// failed.
short WriteChild(PTAGSTREAM* stream, DWORD id, DWORD value) { return WriteNumberItem(stream, id, value, 4); }

// The model's character-set list (type 276: 8-byte head, 8-byte entries
// {code page, GDI character set, row of the character-set table, 0}).
bool LoadCharSetList(const PCLDEVMODE* dm, MODELTABLE* list, int* count) {
  if (!ReadModelTable(gPclUiModule, RT_PCL_CHARSETS, dm->modelRecord.charSetList, list)) return false;
  *count = TableWord(list, 0);
  // The count from the head is cut to the entries that the loaded bytes hold: a 40-byte table has
  // room for (40 - 8) / 8 = 4, whatever its head says. Callers can then index entries without
  // checking the size again.
  const int fits = (list->size - 8) / 8;
  if (*count > fits) *count = fits;
  return true;
}

// A colour plane: its mode byte and three adjustment bytes.
struct Plane {
  // Offsets into PCLDEVMODE rather than pointers, so one table serves the writer's const devmode
  // and the reader's writable one.
  size_t mode;
  size_t adjust;
};
// Index 0 to 2 belongs to sub-chunk ids 0x10000, 0x20000 and 0x30000; writer and reader both
// derive one from the other.
constexpr Plane kPlanes[3] = {{offsetof(PCLDEVMODE, colorPlane1Mode), offsetof(PCLDEVMODE, colorPlane1Adjust)},
                              {offsetof(PCLDEVMODE, colorPlane2Mode), offsetof(PCLDEVMODE, colorPlane2Adjust)},
                              {offsetof(PCLDEVMODE, colorPlane3Mode), offsetof(PCLDEVMODE, colorPlane3Adjust)}};
// The option shared by the planes takes the next id after the three plane sub-chunks.
constexpr DWORD kPlaneOptionChunk = 0x40000;

// Writes one plane as a sub-chunk. A mode without a map entry skips the whole plane, adjustments
// included, before anything is opened.
short WritePlane(PTAGSTREAM* stream, const BYTE* dm, int plane) {
  const DVCFGPAIR* mode = FindDvPair(&kPlaneModeMap, dm[kPlanes[plane].mode], false);
  if (mode == nullptr) return 0;
  // The adjustments are signed bytes and are widened with their sign, so a stored 0xFB goes out as
  // -5.
  const auto* adjust = reinterpret_cast<const signed char*>(dm + kPlanes[plane].adjust);
  if (!TAGSTREAM_OpenChunk(stream, DWORD(plane + 1) << 16)) return -1;
  if (WriteChild(stream, 9, static_cast<DWORD>(mode->dcd)) < 0 || WriteChild(stream, 6, DWORD(LONG(adjust[0]))) < 0 ||
      WriteChild(stream, 5, DWORD(LONG(adjust[1]))) < 0 ||
      WriteChild(stream, 8, DWORD((LONG(adjust[2]) - 10) * 10)) < 0) {
    // If a child fails, the half-written plane is dropped and reported as not written, so the
    // caller can go on with the next one. Only a failed discard is passed on as an error.
    return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
  }
  return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
}

// Applies the children of one plane sub-chunk (or of the option sub-chunk).
short ReadPlane(PTAGSTREAM* stream, BYTE* dm, DWORD sub) {
  // Becomes 1 as soon as one child changes the devmode, so a sub-chunk with nothing but unknown
  // children reports 0.
  short applied = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD raw = 0;
    // A child without a readable number is passed over but still closed below, which keeps the
    // loop in step with the stream.
    if (ReadNumberPayload(stream, &raw) != 0) {
      const LONG value = static_cast<LONG>(raw);
      if (sub == kPlaneOptionChunk) {
        // The option sub-chunk has one meaningful child, 9; others are ignored.
        const DVCFGPAIR* pair = tag == 9 ? FindDvPair(&kPlaneOptionMap, value, true) : nullptr;
        if (pair != nullptr) {
          dm[offsetof(PCLDEVMODE, colorPlaneOption)] = static_cast<BYTE>(pair->devmode);
          applied = 1;
        }
      } else if (sub >= 0x10000 && sub <= 0x30000 && (sub & 0xFFFF) == 0) {
        // The range test above keeps this index within 0 to 2, and the test of the low half
        // rejects ids such as 0x10001. Sub-chunk 0x20000 gives index 1.
        const Plane& plane = kPlanes[(sub >> 16) - 1];
        const DVCFGPAIR* pair = tag == 9 ? FindDvPair(&kPlaneModeMap, value, true) : nullptr;
        if (pair != nullptr) dm[plane.mode] = static_cast<BYTE>(pair->devmode);
        // Cutting to a byte keeps the two's complement form: -5 is stored as 0xFB, which
        // WritePlane reads back as -5.
        if (tag == 6) dm[plane.adjust] = static_cast<BYTE>(value);
        if (tag == 5) dm[plane.adjust + 1] = static_cast<BYTE>(value);
        // Reverses the scaling of WritePlane: 30 becomes 13 and -30 becomes 7. The division
        // truncates, so 35 also gives 13.
        if (tag == 8) dm[plane.adjust + 2] = static_cast<BYTE>(value / 10 + 10);
        // A mode counts only if the map knows it, whereas an adjustment counts for whatever number
        // it carries.
        if (pair != nullptr || tag == 6 || tag == 5 || tag == 8) applied = 1;
      }
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return applied;
}

// Whether code page `codePage` is installed: it converts a character.
bool CodePageInstalled(UINT codePage) {
  WCHAR unit = 0;
  // Page 0 is ruled out first because Windows takes it as the system's ANSI code page, for which
  // the conversion would succeed.
  return codePage != 0 && MultiByteToWideChar(codePage, 0, "A", 1, &unit, 1) == 1;
}

// Decides which of two screening fields and maps apply. WriteScreening and ReadScreening share the
// test so that they handle the same field.
bool UsesScreeningModel(const PCLDEVMODE* dm) { return (dm->modelRecord.colorCaps & MODEL_COLOR_SCREENING_MODEL) != 0; }

}  // namespace

// Writes one switch, 1 for on and 2 for off, per listed code page that is installed and whose
// character set has a child id. A list that cannot be loaded means no item.
short WriteCharSets(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  MODELTABLE list;
  int count = 0;
  if (!LoadCharSetList(dm, &list, &count)) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (int i = 0; i < count; ++i) {
    const WORD codePage = TableWord(&list, 8 + 8 * i);
    // The third word of the entry is an index into kCodePageTable; the character set and mask bits
    // are taken from that row, not from the list entry.
    const WORD row = TableWord(&list, 12 + 8 * i);
    // The row comes from model data, so it is checked before it indexes the table.
    if (row >= kCodePageRows || !CodePageInstalled(codePage)) continue;
    const int child = CharSetChild(kCodePageTable[row].charSet);
    if (child == 0) continue;
    // One common bit in either mask is enough for the set to count as on.
    const bool on = (kCodePageTable[row].mask1 & dm->charSetMask1) != 0 || (kCodePageTable[row].mask2 & dm->charSetMask2) != 0;
    if (WriteChild(stream, child, on ? 1 : 2) < 0) return -1;
    written = true;
  }
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  // With no child written the opened chunk is taken back, so no empty item remains in the stream.
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

// Works in two passes: the children are first gathered into masks to switch on and off, then these
// are combined with the masks the model and system support. The devmode is not touched until the
// whole item has been read.
short ReadCharSets(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  DWORD on1 = 0, on2 = 0, off1 = 0, off2 = 0;
  bool read = false;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD value = 0;
    if (tag >= 1 && tag <= kCharSetChildCount && ReadNumberPayload(stream, &value) != 0 && (value == 1 || value == 2)) {
      read = true;
      // Several rows may share a character set, so the bits of all of them are collected.
      for (const CODEPAGETABLE& row : kCodePageTable) {
        if (row.charSet != kCharSetChildren[tag - 1]) continue;
        (value == 1 ? on1 : off1) |= row.mask1;
        (value == 1 ? on2 : off2) |= row.mask2;
      }
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  // Without a usable switch the current masks are kept.
  if (!read) return 0;
  PCLDEVMODE* dm = context->devmode;
  DWORD all1 = 0, all2 = 0;
  MODELTABLE list;
  int count = 0;
  // Applies the same row and installation tests as WriteCharSets. If the list cannot be loaded the
  // supported masks stay 0, and so do the resulting ones.
  if (LoadCharSetList(dm, &list, &count))
    for (int i = 0; i < count; ++i) {
      const WORD row = TableWord(&list, 12 + 8 * i);
      if (row >= kCodePageRows || !CodePageInstalled(TableWord(&list, 8 + 8 * i))) continue;
      all1 |= kCodePageTable[row].mask1;
      all2 |= kCodePageTable[row].mask2;
    }
  // A bit survives if it is supported, was switched on and was not switched off. With supported 7,
  // on 3 and off 2 the result is 7 & ~2 & 3 = 1. Sets that the item does not mention end up off,
  // and off wins where two sets share a bit.
  dm->charSetMask1 = all1 & ~off1 & on1;
  dm->charSetMask2 = all2 & ~off2 & on2;
  return 1;
}

short WriteDbcsFontOption(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const UINT acp = GetACP();
  // The inner chunk id follows the ANSI code page: 932 gives 1, 936 and 950 give 3, 949 gives 4
  // and all others 2.
  const DWORD inner = acp == 932 ? 1 : acp == 936 || acp == 950 ? 3 : acp == 949 ? 4 : 2;
  if (!TAGSTREAM_OpenChunk(stream, id) || !TAGSTREAM_OpenChunk(stream, inner)) return -1;
  // The option is stored as value 13 when set and 14 when clear.
  if (WriteChild(stream, 1, context->devmode->dbcsFontOption != 0 ? 13 : 14) < 0) return -1;
  // Two chunks are open at this point, so two closes are needed, the inner one first.
  return TAGSTREAM_CloseChunk(stream) && TAGSTREAM_CloseChunk(stream) ? 1 : -1;
}

short ReadDbcsFontOption(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  DWORD tag = 0;
  // The first inner chunk is taken whatever its id, so settings written under another code page
  // are read as well.
  if (!TAGSTREAM_EnterChunk(stream, &tag)) return 0;
  short applied = 0;
  // Stops at the first child 1 that carries a number. A number other than 13 or 14 also ends the
  // search and counts as applied, with the option unchanged.
  while (applied == 0 && TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD value = 0;
    if (tag == 1 && ReadNumberPayload(stream, &value) != 0) {
      if (value == 13) context->devmode->dbcsFontOption = 1;
      if (value == 14) context->devmode->dbcsFontOption = 0;
      applied = 1;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  // Leaves the inner chunk entered at the top; the item's own chunk stays open for the caller.
  return TAGSTREAM_CloseChunk(stream) ? applied : -1;
}

// Builds the item from up to three plane sub-chunks and the option sub-chunk. Parts without a
// mapped value are left out, and if all are missing the item is discarded.
short WritePlaneAdjustments(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const BYTE* dm = reinterpret_cast<const BYTE*>(context->devmode);
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (int plane = 0; plane < 3; ++plane) {
    // A result of 0 is a skipped plane, not an error; only a negative one ends the item.
    const short result = WritePlane(stream, dm, plane);
    if (result < 0) return -1;
    if (result > 0) written = true;
  }
  const DVCFGPAIR* option = FindDvPair(&kPlaneOptionMap, context->devmode->colorPlaneOption, false);
  if (option != nullptr) {
    if (!TAGSTREAM_OpenChunk(stream, kPlaneOptionChunk) || WriteChild(stream, 9, static_cast<DWORD>(option->dcd)) < 0 ||
        !TAGSTREAM_CloseChunk(stream))
      return -1;
    written = true;
  }
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

short ReadPlaneAdjustments(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  BYTE* dm = reinterpret_cast<BYTE*>(context->devmode);
  short applied = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    // The sub-chunk id goes along as the selector. ReadPlane reads through unknown ids without
    // changing anything, so they do no harm to the loop.
    const short result = ReadPlane(stream, dm, tag);
    if (result < 0) return -1;
    if (result > 0) applied = 1;
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return applied;
}

short WriteScreening(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  const bool model = UsesScreeningModel(dm);
  const DVCFGPAIR* pair =
      FindDvPair(model ? &kScreeningModelMap : &kScreeningMap, model ? dm->screeningColorModel : dm->screening, false);
  // A value without a map entry is left out instead of being written as a default.
  return pair != nullptr ? WriteChild(stream, id, static_cast<DWORD>(pair->dcd)) : 0;
}

short ReadScreening(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  BYTE bytes[4] = {};
  if (TAGSTREAM_Read(stream, bytes, 4) < 4) return 0;
  PCLDEVMODE* dm = context->devmode;
  const bool model = UsesScreeningModel(dm);
  const DVCFGPAIR* pair =
      FindDvPair(model ? &kScreeningModelMap : &kScreeningMap, static_cast<LONG>(Get32Le(bytes)), true);
  // An unknown number leaves the field as it was, though the item still counts as read.
  if (pair != nullptr) (model ? dm->screeningColorModel : dm->screening) = static_cast<BYTE>(pair->devmode);
  return 1;
}

short WriteSignedByte(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  // The argument is the byte offset of the setting inside PCLDEVMODE, which lets one pair of
  // converters serve several fields. It must point into the structure, as it is not checked.
  const WORD offset = *static_cast<const WORD*>(argument);
  const auto value = static_cast<signed char>(reinterpret_cast<const BYTE*>(context->devmode)[offset]);
  // The sign is spread over all four bytes: 0xFB is written as 0xFFFFFFFB, that is -5.
  return WriteChild(stream, id, static_cast<DWORD>(LONG(value)));
}

short ReadSignedByte(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  BYTE bytes[4] = {};
  if (TAGSTREAM_Read(stream, bytes, 4) < 4) return 0;
  // Only the lowest byte is kept, which restores numbers from -128 to 127 exactly.
  reinterpret_cast<BYTE*>(context->devmode)[*static_cast<const WORD*>(argument)] = bytes[0];
  return 1;
}

// Converts a measurement leaf to 1200ths of its base unit as value * scale * 1200 / units, rounded
// down. For value 210, scale 10 and units 254 this is 2520000 / 254 = 9921. A result of 0 stands
// for a missing, short or unsuitable leaf.
WORD DimensionTo1200(const BYTE* leaf, DWORD size) {
  if (leaf == nullptr || size < 20) return 0;
  const DWORD value = Get32Le(leaf + 4), scale = Get32Le(leaf + 8), units = Get32Le(leaf + 12);
  // The test for zero units must come before the division below.
  if (Get32Le(leaf + 16) != 37 || units == 0) return 0;
  // A leaf already in 1200ths is passed through without the multiplication.
  if (scale == 1 && units == 1200) return static_cast<WORD>(value);
  // The product is formed in 32 bits and the result kept in 16, so value * scale must stay at or
  // below 3579139 and the quotient at or below 65535 for a true result.
  return static_cast<WORD>(value * scale * 1200u / units);
}
