// The drawing side's record helpers over the stream writer: records built
// and counted, object handles, the mix and brush origin records, the bitmap
// information with its page flags, and the last extended pen kept in the
// values last recorded.
#include <cstring>

#include "byteorder.h"
#include "pclrender/record/temfdraw.h"

// Starts a record with a zeroed head, so that fields can be appended behind it; TemfEmit fills the
// head in once the size is known.
TEMFRECBUF TemfRecord() {
  TEMFRECBUF rec;
  rec.bytes.assign(kTemfHead, 0);
  return rec;
}

BOOL TemfEmit(PDEV* pdev, DWORD type, TEMFRECBUF* rec) {
  const auto size = static_cast<DWORD>(rec->bytes.size());
  TemfPutHead(rec->bytes.data(), type, size);
  return TemfWriteRecord(pdev, rec->bytes.data(), size);
}

BOOL TemfEmitBare(PDEV* pdev, DWORD type) {
  BYTE head[kTemfHead];
  TemfPutHead(head, type, kTemfHead);
  return TemfWriteRecord(pdev, head, kTemfHead);
}

DWORD TemfNextHandle(PDEV* pdev) { return pdev->dwNextObject++; }

// A background mix of 11 (R2_NOP) leaves the background alone, hence transparent mode 1; other
// values give opaque mode 2. Mix 0x0B0D records mode 1 and ROP2 13.
BOOL TemfRecordMix(PDEV* pdev, MIX mix) {
  if (!TemfRecordValue(pdev, kTemfBkMode, ((mix >> 8) & 0xFF) == 11 ? 1 : 2)) return FALSE;
  return TemfRecordValue(pdev, kTemfRop2, mix & 0xFF);
}

BOOL TemfRecordBrushOrigin(PDEV* pdev, const POINTL* origin) {
  const POINTL at = origin != nullptr ? *origin : POINTL{0, 0};
  // Only an origin passed in as (0, 0) is skipped; a null one goes on to write a (0, 0) record.
  if (origin != nullptr && at.x == 0 && at.y == 0) return TRUE;
  TEMFRECBUF rec = TemfRecord();
  TemfAdd32(&rec, static_cast<DWORD>(at.x));
  TemfAdd32(&rec, static_cast<DWORD>(at.y));
  return TemfEmit(pdev, EMR_SETBRUSHORGEX, &rec);
}

BOOL TemfRecordNonZeroOrigin(PDEV* pdev, const POINTL* origin) {
  if (origin == nullptr) return TRUE;
  return TemfRecordBrushOrigin(pdev, origin);
}

bool IsUnusualRop3(DWORD rop3) {
  return rop3 != 0x00 && rop3 != 0xAA && rop3 != 0xCC && rop3 != 0xF0 && rop3 != 0xFF;
}

std::vector<BYTE> TemfBitmapInfo(PDEV* pdev, LONG width, LONG height, WORD bitsPerPixel, const DWORD* colours,
                                 DWORD count) {
  // The table has an entry for each pixel value, 2 at 1 bit and 256 at 8, and none from 24 bits
  // up. Entries beyond count stay black, and these are passed to NoteColourUse as well.
  const DWORD table = bitsPerPixel >= 24 ? 0 : DWORD{1} << bitsPerPixel;
  std::vector<DWORD> entries(table, 0);
  for (DWORD i = 0; i < table && i < count; ++i) entries[i] = colours[i] & 0xFFFFFF;
  std::vector<BYTE> info(TemfBitmapInfoSize(table), 0);
  TemfPutBitmapInfo(info.data(), width, height, bitsPerPixel, entries.data(), table);
  for (DWORD c : entries) NoteColourUse(pdev, c);
  if (table == 256) TemfSetPageFlags(pdev, kTemfFlag256);
  if (table == 0) TemfSetPageFlags(pdev, kTemfFlags24Bit);
  return info;
}

LINEATTRS TemfLastPen(const PDEV* pdev) {
  LINEATTRS la{};
  std::memcpy(&la, &pdev->adwRecorded[kTemfPenAttrs], sizeof la);
  return la;
}

// The attributes fill 8 consecutive values from kTemfPenAttrs, which the assertion ties to the
// structure's size. The copy is bytewise: pstyle keeps the caller's pointer, not the style array,
// and TemfLastPen hands that pointer back.
void TemfKeepLastPen(PDEV* pdev, const LINEATTRS* la, DWORD colour) {
  static_assert(sizeof(LINEATTRS) == 8 * sizeof(DWORD));
  std::memcpy(&pdev->adwRecorded[kTemfPenAttrs], la, sizeof *la);
  pdev->adwRecorded[kTemfPenColour] = colour;
}
