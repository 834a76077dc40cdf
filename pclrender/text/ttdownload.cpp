// The TrueType fonts of the download slot table: finding and adding a font's
// slots, its table buffer (an index of the tables a download uses, then the
// file or a compact copy of the face), the tables test, the outline-or-bitmap
// decision, and the table's reset at a job start and release.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "byteorder.h"
#include "pclrender/text/fontquery.h"
#include "pclrender/text/textout_impl.h"

namespace {

// Keeps the TrueType side of the download slot table. CanDownloadAsOutline chooses between
// outlines and bitmaps, FindDownloadSlot and NewTrueTypeSlot tie a font to a slot, and
// AddChainedSlot extends it to a ring of slots. LoadTrueTypeTables gives a ring one shared buffer,
// which CmapLookup then reads. Since several slots may point to the same buffer, the release code
// has to make sure that it is freed once, after the last user has let go.
constexpr ULONG kSimulationBits = FO_SIM_BOLD | FO_SIM_ITALIC;
constexpr WORD kTrueTypeAsBitmaps = 2;
constexpr BYTE kDbcsCapsPcl5 = 0x80;  // PDEV byte 0x238
constexpr BYTE kDbcsCapsXl = 0x01;    // PDEV byte 0x239
// The tables of the buffer's index, in its order.
constexpr TtTableId kIndexTables[] = {kTtCvt, kTtFpgm, kTtHead, kTtHhea, kTtHmtx, kTtMaxp, kTtPrep,
                                      kTtOs2, kTtPclt, kTtPost, kTtCmap, kTtLoca, kTtGlyf};
// The index is a 16-byte head and 16 bytes for each of the 13 tables, 224 bytes together; adding a
// table to the list moves the face data behind it.
static_assert(16 + 16 * std::size(kIndexTables) == kFontTableIndexSize);
// The tables a download cannot do without.
constexpr TtTableId kNeededTables[] = {kTtOs2, kTtCmap, kTtGlyf, kTtHead, kTtLoca, kTtPost, kTtHhea, kTtHmtx, kTtMaxp};

DWORD Pad4(DWORD n) { return (n + 3) & ~3u; }

// The span points at the file view the graphics engine returns and copies nothing; it is empty
// when there is no file.
std::span<const BYTE> FontFile(FONTOBJ* pfo) {
  ULONG size = 0;
  const BYTE* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &size));
  if (file == nullptr || size == 0) return {};
  return {file, size};
}

// Whether the face carries the IFIMETRICS family name.
bool FaceHasFamily(const TTFACE& face, FONTOBJ* pfo) {
  // The family name is found by a byte offset from the start of IFIMETRICS, and an offset of 0 or
  // less means no name. The length count stops at 256 characters.
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr || ifi->dpwszFamilyName <= 0) return false;
  const WCHAR* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  size_t chars = 0;
  while (family[chars] != 0 && chars < 256) ++chars;
  return TtFaceHasFamily(face, family, chars);
}

// The face of the font in its file: a collection's face by family name, a
// double-byte font's single face only when its name matches.
bool FindFileFace(FONTOBJ* pfo, std::span<const BYTE> file, TTFACE* face) {
  if (file.empty()) return false;
  if (TtIsCollection(file)) {
    const DWORD count = TtCollectionCount(file);
    for (DWORD i = 0; i < count; ++i) {
      DWORD at = 0;
      // Opening a face overwrites *face, so after a failed search it may hold a face that did not
      // match; callers go by the result.
      if (TtCollectionFaceOffset(file, i, &at) && TtOpenFace(file, at, face) && FaceHasFamily(*face, pfo)) return true;
    }
    return false;
  }
  if (!TtOpenFace(file, 0, face)) return false;
  return !IsDbcsFont(pfo) || FaceHasFamily(*face, pfo);
}

// The compact copy of a face: its offset table and directory, then each
// indexed table but "glyf", padded to 4, with the directory rewritten.
std::vector<BYTE> CompactFace(const TTFACE& face) {
  std::vector<TtTableId> kept;
  for (TtTableId id : kIndexTables)
    if (id != kTtGlyf && TtHasTable(face, id)) kept.push_back(id);
  // An offset table takes 12 bytes and each directory record 16, so 12 kept tables put the first
  // table at 204.
  const DWORD dir = 12 + 16 * static_cast<DWORD>(kept.size());
  std::vector<BYTE> copy(dir);
  // The directory lies at the face's own offset, but table offsets count from the start of the
  // file, also in a collection. Only the 4 version bytes and the table count are filled in; the
  // other 6 bytes of the offset table stay zero.
  std::memcpy(copy.data(), face.data + face.faceOffset, 4);
  Put16Be(copy.data() + 4, static_cast<WORD>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    const TTTABLE& t = face.tables[kept[i]];
    // The record address is worked out anew for each table, because the insert below may move the
    // vector's storage.
    BYTE* rec = copy.data() + 12 + 16 * i;
    Put32Be(rec, t.tag);
    Put32Be(rec + 4, t.checksum);
    // The table starts at the current end, which the padding keeps on a multiple of 4: 54 bytes at
    // 204 end at 258, and the next table starts at 260. The recorded length leaves the padding
    // out.
    Put32Be(rec + 8, static_cast<DWORD>(copy.size()));
    Put32Be(rec + 12, t.length);
    copy.insert(copy.end(), face.data + t.offset, face.data + t.offset + t.length);
    copy.resize(Pad4(static_cast<DWORD>(copy.size())));
  }
  return copy;
}

// The buffer of a slot's font: the index, then `data`.
PVOID MakeTableBuffer(std::span<const BYTE> data) {
  TTFACE face;
  if (!TtOpenFace(data, 0, &face)) return nullptr;
  // GPTR memory is zeroed, so a table the face lacks keeps an all-zero index record. The block
  // must be freed with GlobalFree, and OpenTableFace relies on GlobalSize for its length.
  BYTE* buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kFontTableIndexSize + data.size()));
  if (buffer == nullptr) return nullptr;
  DWORD* index = reinterpret_cast<DWORD*>(buffer);
  index[2] = kFontTableIndexSize;
  index[3] = 12 + 16u * face.numTables;
  for (size_t i = 0; i < std::size(kIndexTables); ++i) {
    const TTTABLE& t = face.tables[kIndexTables[i]];
    if (t.length == 0) continue;
    // Record i starts at byte 16 + 16 * i, so "head", third in the list, is at 48. Its offset
    // counts from the buffer start: a table at 204 in the face is recorded as 428.
    DWORD* rec = index + 4 + 4 * i;
    rec[0] = t.tag, rec[1] = t.checksum, rec[2] = t.offset + kFontTableIndexSize, rec[3] = t.length;
  }
  std::memcpy(buffer + kFontTableIndexSize, data.data(), data.size());
  return buffer;
}

}  // namespace

// Bits count from the top of each word: key 35 is word 2, mask 0x1000. The codeBits arrays count
// from the bottom, so the two kinds must not be mixed. The array must reach word key / 16, which
// for the full key range means 8192 bytes.
void SetKeyBit(BYTE* bits, WORD key) {
  WORD* words = reinterpret_cast<WORD*>(bits);
  words[key / 16] = static_cast<WORD>(words[key / 16] | (0x8000 >> (key % 16)));
}

bool HasKeyBit(const BYTE* bits, WORD key) {
  const WORD* words = reinterpret_cast<const WORD*>(bits);
  return (words[key / 16] & (0x8000 >> (key % 16))) != 0;
}

bool OpenFontFileFace(FONTOBJ* pfo, TTFACE* face) { return FindFileFace(pfo, FontFile(pfo), face); }

// Opens the face stored behind the index. A block no larger than the index has no face in it.
bool OpenTableFace(PVOID tables, TTFACE* face) {
  if (tables == nullptr) return false;
  const SIZE_T size = GlobalSize(tables);
  if (size <= kFontTableIndexSize) return false;
  return TtOpenFace({static_cast<const BYTE*>(tables) + kFontTableIndexSize, size - kFontTableIndexSize}, 0, face);
}

// Returns the slot's buffer, building it on first use; the slot table keeps ownership, so callers
// must not free it. A failure leaves the pointer null and a later call tries again.
PVOID LoadTrueTypeTables(PDEV* pdev, int index, FONTOBJ* pfo) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr) return nullptr;
  if (slot->tables != nullptr) return slot->tables;
  std::span<const BYTE> file = FontFile(pfo);
  TTFACE face;
  if (!FindFileFace(pfo, file, &face)) return nullptr;
  std::vector<BYTE> compact;
  std::span<const BYTE> data = file;
  // A collection or a double-byte font is cut down to the one face without its "glyf" data, which
  // keeps the buffer small; other fonts are copied whole. Code that needs glyph outlines of a
  // compact copy has to take them from the font file.
  if (TtIsCollection(file) || IsDbcsFont(pfo)) {
    compact = CompactFace(face);
    data = compact;
  }
  slot->tables = MakeTableBuffer(data);
  // Chained slots share their first slot's buffer.
  for (int i = slot->chainNext, n = 0; i != index && n < UsedSlotCount(pdev); i = SlotAt(pdev, i)->chainNext, ++n)
    SlotAt(pdev, i)->tables = slot->tables;
  return slot->tables;
}

void ReleaseSlotTables(PDEV* pdev, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr || slot->tables == nullptr) return;
  bool shared = false;
  // The chain is a ring that leads back to the starting slot; the count ends the walk should it
  // not.
  for (int i = slot->chainNext, n = 0; i != index && n < UsedSlotCount(pdev); i = SlotAt(pdev, i)->chainNext, ++n)
    shared = shared || SlotAt(pdev, i)->tables == slot->tables;
  // The buffer is freed only when no other slot of the ring still points to it; otherwise just
  // this slot's pointer is dropped.
  if (!shared) GlobalFree(slot->tables);
  slot->tables = nullptr;
}

bool CmapLookup(PVOID tables, DWORD code, STROBJ* pstro, WORD* glyph) {
  // A string that already holds glyph indices needs no lookup, so the value passes through and the
  // tables may be null.
  if (pstro != nullptr && (pstro->flAccel & kStrGlyphIndices) != 0) {
    *glyph = static_cast<WORD>(code);
    return true;
  }
  TTFACE face;
  return OpenTableFace(tables, &face) && TtCmapLookup(face, code, glyph);
}

// Tests the font file itself, so no slot is needed. An OpenType font with CFF outlines has no
// "glyf" table and fails here, which sends it to bitmaps.
BOOL HasDownloadTables(PDEV*, FONTOBJ* pfo) {
  TTFACE face;
  if (pfo == nullptr || !OpenFontFileFace(pfo, &face)) return FALSE;
  for (TtTableId id : kNeededTables)
    if (!TtHasTable(face, id)) return FALSE;
  DWORD sub = 0;
  WORD encoding = 0;
  return TtFindWindowsCmap(face, &sub, &encoding) ? TRUE : FALSE;
}

// The answer also selects which kind of slot FindDownloadSlot looks for, so the steps of one
// download must use the same answer.
BOOL CanDownloadAsOutline(PDEV* pdev, FONTOBJ* pfo) {
  if (pdev->wTTOption == kTrueTypeAsBitmaps) return FALSE;
  if (IsDbcsFont(pfo)) {
    // The low byte of fontCaps holds the PCL 5 bits and the high byte the PCL XL ones.
    const BYTE caps = pdev->bPdl == kPdlPclXl ? static_cast<BYTE>(pdev->fontCaps >> 8) & kDbcsCapsXl
                                              : static_cast<BYTE>(pdev->fontCaps) & kDbcsCapsPcl5;
    if (caps == 0) return FALSE;
  }
  if (!HasDownloadTables(pdev, pfo)) return FALSE;
  if (pdev->bPdl == kPdlPclXl) return TRUE;
  FLOATL m[4];
  if (!GetTextXform(pfo, m)) return FALSE;
  // Scalable PCL fonts print equally scaled text turned by a multiple of 90 degrees.
  const LONG x = IntHypot(std::lround(1000 * m[0]), std::lround(1000 * m[1]));
  // The row lengths are compared in rounded thousandths, so tiny differences do not matter: scales
  // 0.05 and 0.05 give 50 and 50 and pass, 0.05 and 0.06 give 50 and 60 and mean bitmaps.
  const LONG y = IntHypot(std::lround(1000 * m[2]), std::lround(1000 * m[3]));
  // The direction is read from PDEV, not from the matrix just fetched, so aeFontXform must already
  // be set for this text.
  const FLOATL* d = pdev->aeFontXform;
  const bool aligned = (d[0] == 0 && d[3] == 0) || (d[1] == 0 && d[2] == 0);
  return x == y && aligned ? TRUE : FALSE;
}

// A bitmap slot matches by iUniq alone, as its glyphs were rendered for one realization. An
// outline can serve other sizes of the same TrueType font, so iTTUniq is enough if the simulated
// styles agree. Double-byte fonts skip the style test; WritePclSoftFontText turns their bold and
// italic on by command.
int FindDownloadSlot(PDEV* pdev, FONTOBJ* pfo, BOOL outline) {
  const ULONG wantKind = outline ? 0 : kSlotKindBitmap;
  const bool dbcs = outline && IsDbcsFont(pfo);
  for (int i = 0; i < UsedSlotCount(pdev); ++i) {
    const DLFONTSLOT* slot = SlotAt(pdev, i);
    if ((slot->kind & kSlotKindBitmap) != wantKind) continue;
    if (slot->uniq == pfo->iUniq) return i;
    if (outline && slot->ttUniq == pfo->iTTUniq &&
        (dbcs || (slot->kind & kSimulationBits) == (pfo->flFontType & kSimulationBits)))
      return i;
  }
  return -1;
}

// Records the identity that FindDownloadSlot compares later; without both numbers and the kind
// bits, the next glyph would not find this slot.
int NewTrueTypeSlot(PDEV* pdev, FONTOBJ* pfo, BOOL outline, BOOL doubleByte) {
  int index = -1;
  DLFONTSLOT* slot = AllocDownloadSlot(pdev, &index);
  if (slot == nullptr) return -1;
  slot->uniq = pfo->iUniq;
  slot->ttUniq = static_cast<ULONG>(pfo->iTTUniq);
  slot->kind = (pfo->flFontType & kSimulationBits) | (outline ? 0 : kSlotKindBitmap);
  slot->doubleByte = doubleByte ? 1 : 0;
  return index;
}

// Adds a slot right after the given one and copies the font's identity and buffer pointer. If slot
// 3 is alone and points to itself, adding slot 5 gives 3 to 5 and 5 back to 3. The sub-font number
// is left to the caller.
int AddChainedSlot(PDEV* pdev, int after) {
  if (SlotAt(pdev, after) == nullptr) return -1;
  int index = -1;
  DLFONTSLOT* slot = AllocDownloadSlot(pdev, &index);  // may move the table
  if (slot == nullptr) return -1;
  DLFONTSLOT* prev = SlotAt(pdev, after);
  slot->tables = prev->tables;
  slot->uniq = prev->uniq;
  slot->ttUniq = prev->ttUniq;
  slot->kind = prev->kind;
  slot->doubleByte = prev->doubleByte;
  slot->chainNext = prev->chainNext;
  prev->chainNext = static_cast<WORD>(index);
  return index;
}

// Slots keep their fonts and table buffers for the new job, but lose what they knew of the
// printer. A lastUsePage of 0 makes SelectBitmapSoftFont send the font header again.
void ResetDownloadFontTable(PDEV* pdev) {
  for (int i = 0; i < UsedSlotCount(pdev); ++i) {
    DLFONTSLOT* slot = SlotAt(pdev, i);
    slot->lastUsePage = 0;
    slot->inUse = 0;
    slot->lruNext = slot->lruPrev = kNoSlot;
    std::memset(slot->glyphBits, 0, sizeof slot->glyphBits);
    std::memset(slot->codeBits, 0, sizeof slot->codeBits);
    // The job start empties the printer's soft fonts, so nothing stays charged.
    slot->chargedBytes = 0;
  }
  pdev->wLruHead = pdev->wLruTail = kNoSlot;
  std::memset(pdev->abFontState, 0, sizeof pdev->abFontState);
}

void FreeDownloadFontTable(PDEV* pdev) {
  for (int i = 0; i < UsedSlotCount(pdev); ++i) {
    DLFONTSLOT* slot = SlotAt(pdev, i);
    PVOID tables = slot->tables;
    if (tables == nullptr) continue;
    // Every slot sharing the buffer is cleared before it is freed, so the outer loop cannot meet
    // the same pointer again. Earlier slots were handled in their own turn.
    for (int k = i; k < UsedSlotCount(pdev); ++k)
      if (SlotAt(pdev, k)->tables == tables) SlotAt(pdev, k)->tables = nullptr;
    GlobalFree(tables);
  }
  // The table goes last, since the loop above reads the slots in it. The memory estimate is not
  // touched here; PurgeDbcsDownloadFonts credits it before calling.
  if (pdev->pSlotTable != nullptr) GlobalFree(pdev->pSlotTable);
  pdev->pSlotTable = nullptr;
  pdev->wLruHead = pdev->wLruTail = kNoSlot;
}
