// The replay of kept band text as PCL bitmap soft fonts: each band-text font
// takes one slot of the download table per 224 glyph handles (a ring of
// slots), each slot one soft font with a format 20 descriptor (resolution-
// specified bitmap font, 68 bytes) and format 4 class 1 characters (16-byte
// descriptor, then the rows), all words big-endian.
#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/bandtext_keep.h"
#include "pclrender/text/bandtext_slots.h"
#include "pclrender/text/textout.h"

namespace {

// Prints the kept text records left after the band, downloading glyph bitmaps as soft fonts on the
// way. PlayBandTextRecords takes the records in list order; a bitmap record goes through
// SelectBitmapFont, DownloadBitmapGlyphs and PrintBitmapFontText, in that order, because each
// relies on what the one before has put in the printer. The PDEV remembers the last font id, the
// selected font and the cursor, so that repeated escapes are left out. These values must be set to
// unknown wherever the printer's own state may differ.
constexpr WORD kCharHeaderSize = 16;
constexpr DWORD kHeaderCharge = 64;
constexpr WORD kUnknown = 0xFFFF;

// Ink of a replayed string goes through the pattern: ROP 252 (source or
// pattern or destination), 168 while a page overlay is pending.
constexpr ULONG kTextRop = 252;

// Negative values go out in two's complement: -5 becomes FF FB.
void PutBe16(BYTE* at, LONG value) { Put16Be(at, static_cast<uint16_t>(value)); }

// ESC*c<id>D unless it was the last id given so.
void SendFontId(PDEV* pdev, PCLOUT* out, WORD id) {
  if (pdev->wLastFontIdD == id) return;
  PclCmd(out, '*', 'c', id, 'D');
  pdev->wLastFontIdD = id;
}

// ESC(0<id>X unless it is the selected soft font; the text buffer's id
// follows while text goes there.
void SendFontSelect(PDEV* pdev, PCLOUT* out, WORD id) {
  if (pdev->wSelSoftFont == id) return;
  char esc[16];
  const int n = BuildEscSeqUnsigned(esc, '(', '0', 'X', id);
  WriteSpoolBuffer(out, esc, static_cast<SHORT>(n));
  pdev->wSelSoftFont = id;
  if (pdev->fTextSwitch != 0) pdev->wTextSoftFont = id;
}

// Makes slot `index` the current soft font: its id, its selection, its place
// in the use order and its page of last use.
void MakeSlotCurrent(PDEV* pdev, PCLOUT* out, int index) {
  // The index must be of a slot in use; there is no test for NULL here.
  DLFONTSLOT* slot = SlotAt(pdev, index);
  SendFontId(pdev, out, slot->fontId);
  SendFontSelect(pdev, out, slot->fontId);
  // Ids follow the slot index, so this compares the slot with the tail of the use order and skips
  // the move when it is already there.
  if (slot->fontId != static_cast<WORD>(kFirstSoftFontId + 1 + pdev->wLruTail)) MoveSlotToLruTail(pdev, index);
  slot->inUse = 1;
  slot->lastUsePage = pdev->wPageCount;
  // The soft font has replaced whatever device font or symbol set was selected, so neither may be
  // taken as current any more.
  pdev->wCurDevFont = kUnknown;
  pdev->wTTSymbolSet = kUnknown;
}

// A new slot for the font, alone in its ring, no block claimed; -1 when the
// table cannot grow.
int NewFontSlot(PDEV* pdev, const BANDTEXTFONT* font) {
  int index = -1;
  DLFONTSLOT* slot = AllocDownloadSlot(pdev, &index);
  if (slot == nullptr) return -1;
  slot->kind = kSlotKindBitmap;
  slot->uniq = font->iUniq;
  // Block number and header flag stay 0 from the allocation: the slot has no block and nothing in
  // the printer yet.
  slot->doubleByte = font->fDbcs != 0 ? 1 : 0;
  return index;
}

// The slot of the font's ring that carries `block`, claiming an unclaimed one
// or joining a new slot to the ring (its descriptor sent); -1 without room.
int SlotOfBlock(PDEV* pdev, BANDTEXTFONT* font, WORD block, bool claim) {
  const int first = FindBitmapFontSlot(pdev, font);
  if (first < 0) return -1;
  int unclaimed = -1;
  int index = first;
  // The count of used slots bounds the walk, so a ring that never leads back to its first slot
  // cannot loop for ever.
  for (WORD walked = 0; walked <= UsedSlotCount(pdev); ++walked) {
    const DLFONTSLOT* slot = SlotAt(pdev, index);
    if (slot->subFont == block) return index;
    if (slot->subFont == 0 && unclaimed < 0) unclaimed = index;
    index = slot->chainNext;
    if (index == first || SlotAt(pdev, index) == nullptr) break;
  }
  if (!claim) return -1;
  // The font's first slot is made before any block is known, so the first block asked for takes it
  // over instead of adding another slot.
  if (unclaimed >= 0) {
    SlotAt(pdev, unclaimed)->subFont = block;
    return unclaimed;
  }
  const int added = NewFontSlot(pdev, font);
  if (added < 0) return -1;
  // Fetched only now, since NewFontSlot may have moved the whole table.
  DLFONTSLOT* head = SlotAt(pdev, first);
  DLFONTSLOT* slot = SlotAt(pdev, added);
  // The new slot goes in right behind the first one: a ring 0, 4 becomes 0, 7, 4.
  slot->chainNext = head->chainNext;
  head->chainNext = static_cast<WORD>(added);
  slot->subFont = block;
  return DownloadBitmapFontHeader(pdev, font, added) ? added : -1;
}

void LowerMemory(PDEV* pdev, DLFONTSLOT* slot, DWORD bytes) {
  // The printer's remaining memory is counted only while tracking is on, but the slot's own charge
  // is kept in either case.
  if (pdev->memoryTracking != 0) pdev->lMemLeft -= static_cast<LONG>(bytes);
  slot->chargedBytes += bytes;
}

}  // namespace

// The character goes into the font whose id was last sent with ESC*c#D, so the caller must have
// sent that id.
void SendBitmapCharacter(PCLOUT* out, BYTE code, const BITMAPCHAR& glyph) {
  BYTE head[kCharHeaderSize] = {4, 0, 14, 1, 0, 0};
  PutBe16(head + 6, glyph.left);
  // The kept offset counts downwards from the origin to the top row, while the descriptor wants it
  // upwards: -30 is sent as 30.
  PutBe16(head + 8, -glyph.originY);
  PutBe16(head + 10, glyph.cx);
  PutBe16(head + 12, glyph.cy);
  // The advance is in quarter dots, so 25 pixels are sent as 100.
  PutBe16(head + 14, glyph.advance * 4);
  const DWORD n = static_cast<DWORD>((glyph.cx + 7) / 8 * glyph.cy);
  PclCmd(out, '*', 'c', code, 'E');
  static constexpr BYTE kContinuation[2] = {4, 1};
  // Large bitmaps go out in pieces of at most kBitmapGlyphPiece bytes. The first carries the
  // 16-byte descriptor, later ones the 2-byte continuation head, and each ESC(s#W count includes
  // that head. A glyph without bytes sends no data at all.
  for (DWORD done = 0; done < n;) {
    const DWORD piece = std::min(n - done, kBitmapGlyphPiece);
    const BYTE* header = done == 0 ? head : kContinuation;
    const DWORD headerSize = done == 0 ? kCharHeaderSize : sizeof kContinuation;
    PclCmd(out, '(', 's', static_cast<LONG>(piece + headerSize), 'W');
    WriteSpoolBuffer(out, header, static_cast<SHORT>(headerSize));
    OutPutBytes(out, glyph.bits + done, piece);
    done += piece;
  }
}

// `d` must hold kBitmapFontHeaderSize bytes and `dpi` must not be 0. Fields not set below stay 0
// from the memset.
void BuildBitmapFontDescriptor(BYTE* d, const BITMAPFONTSIZES& m, const char* faceName, LONG dpi) {
  // An em of 100 pixels at 600 dpi gives 100 * 72 / 600 = 12 points, from which 48 and 36 are
  // stored below.
  const LONG points = MulDiv(m.emHeight, 72, dpi);
  std::memset(d, 0, kBitmapFontHeaderSize);
  PutBe16(d + 0, kBitmapFontHeaderSize);
  d[2] = 20;
  d[3] = 2;
  PutBe16(d + 6, m.ascender);
  PutBe16(d + 8, m.maxAdvance);
  PutBe16(d + 10, m.ascender + m.descender);
  d[13] = 1;
  PutBe16(d + 14, 629);
  PutBe16(d + 16, m.advance * 4);
  PutBe16(d + 18, points * 4);
  PutBe16(d + 20, points * 3);
  d[25] = 254;
  PutBe16(d + 38, 255);
  // Exactly 16 bytes are copied whatever the length of the name, so faceName must be at least that
  // long; no terminator is added.
  std::memcpy(d + 48, faceName, 16);
  PutBe16(d + 64, dpi);
  PutBe16(d + 66, dpi);
}

ULONG BandTextRop(const PDEV* pdev) { return BandPageOverlayPending(pdev) ? 168 : kTextRop; }

void SelectKeptColor(PDEV* pdev, PCLOUT* out, ULONG rgb, BOOL fill) {
  REALBRUSH brush{};
  brush.bKind = kBrushKindSolid;
  brush.ajColour[0] = static_cast<BYTE>(rgb & 0xFF);
  brush.ajColour[1] = static_cast<BYTE>((rgb >> 8) & 0xFF);
  brush.ajColour[2] = static_cast<BYTE>((rgb >> 16) & 0xFF);
  // The same weighting as the band bitmap uses, kept here as a level from 0 (black) to 255 (white)
  // rather than cut to one bit.
  const ULONG grey = ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4;
  brush.wValue = static_cast<WORD>(grey);
  // `fill` matters only on a colour device; the other call gets FALSE in both cases.
  if (pdev->fColour != 0)
    SelectPclColorBrush(pdev, out, &brush, fill, 0xF0F0);
  else
    SelectPclBrush(pdev, out, &brush, FALSE);
}

void FillKeptRect(PDEV* pdev, PCLOUT* out, const RECTL& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The cursor moves take the page's n-up placement, while the width and height below are sent as
  // they stand.
  const PCLNUP nup = BandPageNup(pdev);
  MoveCursorX(out, &pdev->wCursorX, &nup, static_cast<SHORT>(rect.left));
  MoveCursorY(out, &pdev->wCursorY, &nup, static_cast<SHORT>(rect.top));
  PclCmd(out, '*', 'c', rect.right - rect.left, 'A');
  PclCmd(out, '*', 'c', rect.bottom - rect.top, 'B');
  PclCmd(out, '*', 'c', 5, 'P');
}

void FillOpaqueRect(PDEV* pdev, PCLOUT* out, const TEXTRECORD* record) {
  const RECTL& r = record->rclOpaque;
  if (r.left == 0 || r.top == 0 || r.right == 0 || r.bottom == 0) return;
  if (r.right <= r.left || r.bottom <= r.top) return;
  SelectKeptColor(pdev, out, record->opaqueColor, TRUE);
  FillKeptRect(pdev, out, r);
}

// No colour is chosen here, so the text colour must still be selected when this is called.
void FillExtraRects(PDEV* pdev, PCLOUT* out, const TEXTRECORD* record) {
  const RECTL* extra = RecordExtras(record);
  for (ULONG i = 0; i < record->cExtra; ++i) FillKeptRect(pdev, out, extra[i]);
}

int FindBitmapFontSlot(PDEV* pdev, const BANDTEXTFONT* font) {
  const WORD used = UsedSlotCount(pdev);
  for (int i = 0; i < used; ++i) {
    const DLFONTSLOT* slot = SlotAt(pdev, i);
    // An outline download may carry the same iUniq, so the kind bit is tested too. Of a ring of
    // slots, the one with the lowest index is found.
    if ((slot->kind & kSlotKindBitmap) != 0 && slot->uniq == font->iUniq) return i;
  }
  return -1;
}

BOOL SelectBitmapFont(PDEV* pdev, BANDTEXTFONT* font) {
  int index = FindBitmapFontSlot(pdev, font);
  if (index < 0) index = NewFontSlot(pdev, font);
  if (index < 0) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  DLFONTSLOT* slot = SlotAt(pdev, index);
  // The short way needs all three: the slot made current before, its header in the printer, and
  // its font still selected. Otherwise the longer way below restores what is missing.
  if (slot->inUse != 0 && (slot->flags & kSlotHeaderSent) != 0 && pdev->wSelSoftFont == slot->fontId) {
    SendFontId(pdev, &out, slot->fontId);
    slot->lastUsePage = pdev->wPageCount;
    return TRUE;
  }
  if (!DownloadBitmapFontHeader(pdev, font, index)) return FALSE;
  MakeSlotCurrent(pdev, &out, index);
  return TRUE;
}

BOOL DownloadBitmapFontHeader(PDEV* pdev, BANDTEXTFONT* font, int index) {
  // A negative index stands for the font's first slot; if it has none, SlotAt gives NULL and the
  // call fails.
  if (index < 0) index = FindBitmapFontSlot(pdev, font);
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if ((slot->flags & kSlotHeaderSent) == 0) {
    // A new header starts an empty font in the printer, so no character may still count as
    // downloaded.
    std::memset(slot->codeBits, 0, sizeof slot->codeBits);
    const LONG dpi = pdev->wResolution != 0 ? pdev->wResolution : 600;
    BYTE d[kBitmapFontHeaderSize];
    const BITMAPFONTSIZES sizes = {font->ascender, font->descender, font->maxAdvance, font->advance, font->emHeight};
    BuildBitmapFontDescriptor(d, sizes, font->faceName, dpi);
    // Forgetting the last id forces ESC*c#D out, so the descriptor is sure to land under this
    // slot's id.
    pdev->wLastFontIdD = kUnknown;
    SendFontId(pdev, &out, slot->fontId);
    PclCmd(&out, ')', 's', kBitmapFontHeaderSize, 'W');
    WriteSpoolBuffer(&out, d, kBitmapFontHeaderSize);
    slot->flags |= kSlotHeaderSent;
    if (pdev->memoryTracking != 0) pdev->lMemLeft -= static_cast<LONG>(kHeaderCharge);
    // Set, not added: the slot's charge starts afresh with the header, and each character adds to
    // it later.
    slot->chargedBytes = kHeaderCharge;
  }
  MakeSlotCurrent(pdev, &out, index);
  return TRUE;
}

BOOL DownloadBitmapGlyphs(PDEV* pdev, BANDTEXTFONT* font, const TEXTRECORD* record) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  const TEXTGLYPH* glyphs = RecordGlyphs(record);
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    const ULONG hg = glyphs[i].hg;
    // Glyph handle 500 lies in block 500 / 224 + 1 = 3, at place 52 within it. Blocks count from 1
    // because 0 marks an unclaimed slot.
    const WORD block = static_cast<WORD>(hg / kBitmapFontGlyphs + 1);
    const BYTE code = static_cast<BYTE>(hg % kBitmapFontGlyphs + kBitmapFontFirstCode);
    const int index = SlotOfBlock(pdev, font, block, true);
    if (index < 0) return FALSE;
    // Looked up again for each glyph, since claiming a block may have enlarged and moved the
    // table.
    DLFONTSLOT* slot = SlotAt(pdev, index);
    SendFontId(pdev, &out, slot->fontId);
    WORD& bits = slot->codeBits[code / 16];
    // Code 85 is bit 5 of word 5.
    const WORD bit = static_cast<WORD>(1u << (code % 16));
    const KEPTGLYPH* glyph = FindKeptGlyph(font, hg);
    // A glyph with no kept bitmap is left unmarked, so a later record looks for it again.
    if ((bits & bit) != 0 || glyph == nullptr) continue;
    const DWORD n = static_cast<DWORD>((glyph->cx + 7) / 8 * glyph->cy);
    // A blank glyph sends nothing but is still marked below, so it is not looked at again.
    if (n > 0) {
      // A glyph of 20 by 30 pixels takes 3 * 30 = 90 bytes and is charged 106 with its descriptor.
      LowerMemory(pdev, slot, n + kCharHeaderSize);
      const BITMAPCHAR c = {glyph->xOrigin, glyph->yOrigin, glyph->cx, glyph->cy, glyph->advance,
                            reinterpret_cast<const BYTE*>(glyph) + glyph->dpBits};
      SendBitmapCharacter(&out, code, c);
    }
    bits = static_cast<WORD>(bits | bit);
  }
  return TRUE;
}

BOOL PrintBitmapFontText(PDEV* pdev, BANDTEXTFONT* font, const TEXTRECORD* record) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  SelectPclRop(pdev, &out, BandTextRop(pdev));
  // The background is filled before the text colour is selected, because it selects a colour of
  // its own.
  FillOpaqueRect(pdev, &out, record);
  SelectTextColor(pdev, &out, record->textColor, record->cExtra != 0 ? RecordExtras(record) : nullptr);
  const PCLNUP nup = BandPageNup(pdev);
  const TEXTGLYPH* glyphs = RecordGlyphs(record);
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    const ULONG hg = glyphs[i].hg;
    // Blocks are only looked up here, never claimed: a glyph whose block was not downloaded before
    // makes the call fail.
    const int index = SlotOfBlock(pdev, font, static_cast<WORD>(hg / kBitmapFontGlyphs + 1), false);
    if (index < 0) return FALSE;
    MoveCursorX(&out, &pdev->wCursorX, &nup, static_cast<SHORT>(glyphs[i].x));
    MoveCursorY(&out, &pdev->wCursorY, &nup, static_cast<SHORT>(glyphs[i].y));
    // Neighbouring glyphs may sit in different blocks and so in different fonts; within one block
    // no escape is sent.
    SendFontSelect(pdev, &out, SlotAt(pdev, index)->fontId);
    const BYTE code = static_cast<BYTE>(hg % kBitmapFontGlyphs + kBitmapFontFirstCode);
    WriteSpoolBuffer(&out, &code, 1);
    // The printer moved its cursor by the character's advance.
    pdev->wCursorX = kPclCursorUnknown;
    // With eM11 above 0 the row is taken as unchanged and its remembered value stays; otherwise
    // the advance may have moved the cursor down the page too.
    if (!(font->xform.eM11 > 0)) pdev->wCursorY = kPclCursorUnknown;
  }
  FillExtraRects(pdev, &out, record);
  return TRUE;
}

void FreeTextRecord(PDEV* pdev, TEXTRECORD* record) {
  // Walking the links instead of the records lets the head and a middle record be unlinked in the
  // same way.
  TEXTRECORD** link = reinterpret_cast<TEXTRECORD**>(&pdev->pTextRecords2);
  while (*link != nullptr && *link != record) link = &(*link)->pNext;
  if (*link == record) *link = record->pNext;
  // The memory is released even if the record was not found in the list.
  GlobalFree(record);
}

BOOL PlayBandTextRecords(PDEV* pdev) {
  for (;;) {
    // Each round starts again from the head, because the record printed before has been freed.
    // Records already painted into a band are passed over and stay in the list.
    TEXTRECORD* record = static_cast<TEXTRECORD*>(pdev->pTextRecords2);
    while (record != nullptr && record->fRasterized != 0) record = record->pNext;
    if (record == nullptr) return TRUE;
    BANDTEXTFONT* font = FindBandTextFont(pdev, record->iUniq);
    // On a failure this record and those after it stay in the list, while the ones already printed
    // are gone.
    if (font == nullptr) return FALSE;
    if (record->fDevice != 0) {
      PCLOUT out;
      BindPdevOutput(pdev, &out);
      if (!PlayDeviceFontRecord(pdev, &out, font, record)) return FALSE;
    } else if (!SelectBitmapFont(pdev, font) || !DownloadBitmapGlyphs(pdev, font, record) ||
               !PrintBitmapFontText(pdev, font, record)) {
      return FALSE;
    }
    // Freed only once it has been printed in full; without this the next round would pick the same
    // record again.
    FreeTextRecord(pdev, record);
  }
}
